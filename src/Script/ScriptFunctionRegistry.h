#pragma once

#include "lua.hpp"

#include <span>

// A script function: registered as a global of every script's state.
struct ScriptFunction {
    const char* name;
    lua_CFunction function;
};

using ScriptFunctionTable = std::span<const ScriptFunction>;

// Adds the table to those every script state created afterwards receives.
// Tables are registered in the order added, so a later entry of a name
// replaces an earlier one; a table added again is ignored.
void AddScriptFunctionTable(ScriptFunctionTable table);

// Registers every added table's functions as globals of the state. A call
// given a number argument that is NaN or an infinity is refused: it logs
// one line naming the function and the argument and returns nothing.
void RegisterScriptFunctions(lua_State* L);

// The table entry's function behind the registered global at the index, or
// null when the value there is not one.
lua_CFunction RegisteredFunction(lua_State* L, int index);
