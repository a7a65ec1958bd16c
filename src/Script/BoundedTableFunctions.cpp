#include "Script/BoundedTableFunctions.h"

#include "Script/PScriptLimits.h"

#include "lua.hpp"

#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

uint64_t Length(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    return lua_objlen(L, 1);
}

// The slots table.insert shifts up to make room.
uint64_t InsertCost(lua_State* L) {
    const uint64_t free = Length(L) + 1;
    if (lua_gettop(L) != 3)
        return 0;
    const lua_Integer position = luaL_checkinteger(L, 2);
    if (position < 1)
        luaL_error(L, "table.insert: position out of bounds");
    const auto at = static_cast<uint64_t>(position);
    return at < free ? free - at : 0;
}

// The slots table.remove shifts down to close the gap.
uint64_t RemoveCost(lua_State* L) {
    const uint64_t length = Length(L);
    const lua_Number position = luaL_optnumber(L, 2, static_cast<lua_Number>(length));
    if (!(position >= 1) || position > static_cast<lua_Number>(length))
        return 0;
    return length - static_cast<uint64_t>(position);
}

// About n log n comparisons.
uint64_t SortCost(lua_State* L) {
    const uint64_t length = Length(L);
    return length * static_cast<uint64_t>(std::log2(static_cast<double>(length) + 1) + 1);
}

// One call per slot.
uint64_t ForEachICost(lua_State* L) {
    return Length(L);
}

struct ChargedFunction {
    const char* name;
    const char* qualifiedName;
    uint64_t (*cost)(lua_State*);
};

constexpr ChargedFunction kCharged[] = {
    {"insert", "table.insert", InsertCost},
    {"remove", "table.remove", RemoveCost},
    {"sort", "table.sort", SortCost},
    {"foreachi", "table.foreachi", ForEachICost},
};

// Upvalues: the library's own function and the index of its entry above.
int ChargedCall(lua_State* L) {
    const ChargedFunction& entry = kCharged[lua_tointeger(L, lua_upvalueindex(2))];
    ChargeScriptWork(L, entry.cost(L), entry.qualifiedName);
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

} // namespace

void BoundTableFunctions(lua_State* L) {
    lua_getglobal(L, LUA_TABLIBNAME);
    for (std::size_t index = 0; index < std::size(kCharged); ++index) {
        lua_getfield(L, -1, kCharged[index].name);
        lua_pushinteger(L, static_cast<lua_Integer>(index));
        lua_pushcclosure(L, ChargedCall, 2);
        lua_setfield(L, -2, kCharged[index].name);
    }
    lua_pop(L, 1);
}
