#pragma once

struct lua_State;

// Wraps table.insert, remove, sort and foreachi of the state's table
// library: each charges the work it is about to do (the slots it shifts,
// the comparisons or calls it makes) to the script's count of steps before
// doing it, so a table whose length reads as a huge border cannot hold one
// instruction for minutes; and table.insert refuses a position below 1,
// whose shifting would run down through billions of slots.
void BoundTableFunctions(lua_State* L);
