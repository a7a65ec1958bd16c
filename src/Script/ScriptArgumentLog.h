#pragma once

#include "lua.hpp"

#include <string_view>

// Logs a fault of the running script function's argument at the index as
// "Function: argument N <text>". A script repeating the fault in a loop
// leaves a short log: each state logs its first fault of each function,
// argument and kind, then one line at the 10th, 100th and so on, with the
// count. The function is named by the registered name its closure keeps
// (RegisterScriptFunctions): Lua cannot name a function called through
// pcall.
void LogScriptArgumentFault(lua_State* L, int index, std::string_view kind, std::string_view text);
