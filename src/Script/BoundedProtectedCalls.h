#pragma once

struct lua_State;

// Replaces the state's xpcall with one that never runs the script's message
// handler for a stop of the script (ScriptLimits.h): Lua 5.1 runs the
// handler of an error raised in the count hook with the hook off, so a
// handler that loops would hold the frame for ever. The stop is handed back
// as xpcall's error as it is; every other error goes to the handler as
// with Lua's own xpcall.
void BoundProtectedCalls(lua_State* L);
