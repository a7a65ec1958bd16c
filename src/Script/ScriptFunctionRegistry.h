#pragma once

#include "lua.hpp"

#include <span>

// A script function: registered as a global of every script's state.
struct ScriptFunction {
    const char* name;
    lua_CFunction function;
    // What a refused call returns: the function's results when it has
    // nothing to tell, one letter each: 'n' 0, 'm' -1, 'b' false, 's' "",
    // 'h' the null handle, 'l' nil, 't' an empty table. Empty for none.
    const char* refused = "";
};

using ScriptFunctionTable = std::span<const ScriptFunction>;

// Adds the table to those every script state created afterwards receives.
// Tables are registered in the order added, so a later entry of a name
// replaces an earlier one; a table added again is ignored.
void AddScriptFunctionTable(ScriptFunctionTable table);

// Registers every added table's functions as globals of the state. A call
// given a number argument that is NaN, an infinity or beyond the float
// range is refused, as is one whose number argument is read from text that
// reads as such (ScriptCall): it logs one line naming the function and the
// argument, does nothing and returns the entry's refused results.
void RegisterScriptFunctions(lua_State* L);

// The table entry's function behind the registered global at the index, or
// null when the value there is not one.
lua_CFunction RegisteredFunction(lua_State* L, int index);
