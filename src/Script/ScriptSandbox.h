#pragma once

struct lua_State;

// Opens what a script may use: Lua's base (with coroutines), io (with os),
// string, math and table libraries, bounded where one call could crash or
// freeze the game. Scripts run with the player's rights: they read and
// write the player's files through io, as the game does.
// - Coroutines are counted like the script's own thread, and the string
//   and table functions charge their work to the same count
//   (BoundedCoroutineFunctions.h, BoundedStringFunctions.h,
//   BoundedTableFunctions.h).
// - xpcall never runs the script's message handler for a stop of the
//   script (BoundedProtectedCalls.h).
// - Every loader refuses precompiled chunks (ChunkLoaders.h).
// - What the script writes to stdout and stderr passes the log's bounds
//   (BoundedOutputFunctions.h).
// - collectgarbage keeps the collector's pause and step multiplier between
//   100 and 1000, so that no setting makes one call walk the heap at every
//   allocation.
// - io.popen is gone; os.exit quits the game the way its menu does, so the
//   settings and the profile are saved.
// - Scripts cannot make finalizers (newproxy), and the file metatable is
//   out of reach, from getmetatable and from the handles alike: Lua runs a
//   finalizer with the instruction count off.
void OpenScriptLibraries(lua_State* L);

// The global Update: hands the frame back.
int YieldFrame(lua_State* L);
