#include "Script/ScriptFunctionRegistry.h"

#include "Core/Log.h"
#include "Script/ScriptCall.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<ScriptFunctionTable>& AddedTables() {
    static std::vector<ScriptFunctionTable> tables;
    return tables;
}

// The first argument that is a number but not a finite one (0 for none).
int FirstNonFiniteNumber(lua_State* L) {
    for (int index = 1; index <= lua_gettop(L); ++index) {
        if (lua_type(L, index) == LUA_TNUMBER && !std::isfinite(lua_tonumber(L, index)))
            return index;
    }
    return 0;
}

// Every script function is called through this closure, the function its
// upvalue: NaN or an infinity would spread through positions, forces and
// settings and stay there, so a call given one does nothing.
int RefuseNonFiniteNumbers(lua_State* L) {
    if (const int index = FirstNonFiniteNumber(L)) {
        GetLog().Print(0, "%s: argument %d is not a finite number; the call is refused\n",
                       CalledFunctionName(L), index);
        return 0;
    }
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

} // namespace

void AddScriptFunctionTable(ScriptFunctionTable table) {
    std::vector<ScriptFunctionTable>& tables = AddedTables();
    const bool added = std::any_of(tables.begin(), tables.end(), [&](ScriptFunctionTable known) {
        return known.data() == table.data() && known.size() == table.size();
    });
    if (!added)
        tables.push_back(table);
}

void RegisterScriptFunctions(lua_State* L) {
    for (const ScriptFunctionTable& table : AddedTables()) {
        for (const ScriptFunction& entry : table) {
            lua_pushcfunction(L, entry.function);
            lua_pushcclosure(L, RefuseNonFiniteNumbers, 1);
            lua_setglobal(L, entry.name);
        }
    }
}

lua_CFunction RegisteredFunction(lua_State* L, int index) {
    if (lua_tocfunction(L, index) != RefuseNonFiniteNumbers || !lua_getupvalue(L, index, 1))
        return nullptr;
    const lua_CFunction function = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    return function;
}
