#pragma once

struct lua_State;

// Bounds the state's table library: every function charges the work it
// does to the script's count of steps, a step per slot it shifts, visits
// or joins (and per comparison it makes, per key it walks), and the bytes
// it joins or compares, before it does it; so a table whose length reads
// as a huge border, or a sort of long texts, cannot hold one instruction
// for minutes. Positions and lengths are read as Lua's own
// functions read them, as C ints. table.insert refuses a position below 1,
// whose shifting would run down through billions of slots.
void BoundTableFunctions(lua_State* L);
