#pragma once

struct lua_State;

// Bounds the state's string library: find, match, gmatch (and its old name
// gfind), gsub and rep are replaced with versions whose work is bounded and
// charged to the script's count of steps, so that no pattern can overflow
// the stack or backtrack without end inside one instruction, and no
// repetition can run past the memory the script may hold; byte, char, sub,
// lower, upper, reverse, format and dump charge the values and bytes they
// touch. Counts are read as Lua 5.1 reads them, as C ints.
void BoundStringFunctions(lua_State* L);
