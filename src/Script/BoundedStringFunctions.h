#pragma once

struct lua_State;

// Replaces string.find, match, gmatch (and its old name gfind), gsub and
// rep in the state's string library with versions whose work is bounded
// and charged to the script's count of steps: no pattern can overflow the
// stack or backtrack without end inside one instruction, and no repetition
// can run past the memory the script may hold.
void BoundStringFunctions(lua_State* L);
