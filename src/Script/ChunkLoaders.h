#pragma once

#include "lua.hpp"

#include <string>
#include <string_view>

// Lua 5.1 runs precompiled chunks through a verifier that lets crafted
// bytecode through, and such a chunk can crash or hang the game; scripts
// are loaded from source text only.

// Whether the chunk is precompiled (starts with Lua's binary signature).
bool IsPrecompiledChunk(std::string_view chunk);

// Logs the refusal of a precompiled chunk, naming where it came from, and
// pushes the error message for the script; returns LUA_ERRSYNTAX.
int RefusePrecompiledChunk(lua_State* L, const std::string& source);

// Replaces loadstring, load, loadfile and dofile with versions that refuse
// precompiled chunks. loadfile and dofile need a file name (without one
// Lua would read the game's standard input and wait), and read only a
// regular file that is not the game's standard input, however it is named
// (/dev/stdin, /proc/self/fd/0, a link to either): a terminal, a pipe or a
// device is refused with a log line too.
void GuardChunkLoaders(lua_State* L);
