#pragma once

struct lua_State;

// Replaces coroutine.resume and coroutine.wrap in the state's coroutine
// library with versions whose coroutines are counted like the script's own
// thread (StartCountedResume in ScriptLimits.h): a script cannot escape
// its limit by running its work in many short coroutines, nor catch a stop
// raised inside one. Everything else, results and errors alike, is Lua's.
void BoundCoroutineFunctions(lua_State* L);
