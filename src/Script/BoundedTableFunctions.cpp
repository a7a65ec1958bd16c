#include "Script/BoundedTableFunctions.h"

#include "Script/ChargedLibraryFunctions.h"
#include "Script/ScriptLimits.h"

#include "lua.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The steps of a slot shifted, visited, joined or compared, or a key
// walked: about the instructions a Lua loop doing the same would run.
constexpr uint64_t kStepsPerSlot = 4;

// Lua's table functions read positions and lengths as C ints: 2^31 reads
// as -2^31, 2^32 + 1 as 1.
int IntArgument(lua_State* L, int index, lua_Integer otherwise) {
    return static_cast<int>(luaL_optinteger(L, index, otherwise));
}

int Length(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    return static_cast<int>(lua_objlen(L, 1));
}

// The steps of the slots from `from` up to `to`, none when `to` is below.
uint64_t Slots(int64_t from, int64_t to) {
    return to >= from ? static_cast<uint64_t>(to - from + 1) * kStepsPerSlot : 0;
}

// The slots table.insert shifts up to make room.
uint64_t InsertCost(lua_State* L) {
    const int free = Length(L) + 1;
    if (lua_gettop(L) != 3)
        return 0;
    const int position = static_cast<int>(luaL_checkinteger(L, 2));
    if (position < 1)
        luaL_error(L, "table.insert: position out of bounds");
    return Slots(position + int64_t{1}, free);
}

// The slots table.remove shifts down to close the gap.
uint64_t RemoveCost(lua_State* L) {
    const int length = Length(L);
    const int position = IntArgument(L, 2, length);
    if (position < 1 || position > length)
        return 0;
    return Slots(position + int64_t{1}, length);
}

// About n log n comparisons.
uint64_t SortCost(lua_State* L) {
    const int length = Length(L);
    return Slots(1, length) * static_cast<uint64_t>(std::log2(std::max(length, 0) + 1.0) + 1);
}

// One call per slot.
uint64_t ForEachICost(lua_State* L) {
    return Slots(1, Length(L));
}

// The slots joined and the bytes of the text they made, once the call
// has shown there were that many: a range far past the table's end fails
// at its first missing slot.
uint64_t ConcatCost(lua_State* L, int results) {
    const int arguments = lua_gettop(L) - results;
    const auto bound = [L, arguments](int index, int otherwise) {
        return index <= arguments && !lua_isnil(L, index) ? static_cast<int>(lua_tointeger(L, index))
                                                          : otherwise;
    };
    std::size_t length = 0;
    lua_tolstring(L, -1, &length);
    return Slots(bound(3, 1), bound(4, Length(L))) + ScriptByteSteps(length);
}

constexpr ChargedFunction kCharged[] = {
    {"insert", InsertCost, nullptr},     {"remove", RemoveCost, nullptr}, {"sort", SortCost, nullptr},
    {"foreachi", ForEachICost, nullptr}, {"concat", nullptr, ConcatCost},
};

// table.foreach and table.maxn walk every key, however many the table
// holds: as Lua's own, charged per key.
int ForEach(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_pushnil(L);
    while (lua_next(L, 1) != 0) {
        ChargeScriptWork(L, kStepsPerSlot, "table.foreach");
        lua_pushvalue(L, 2);
        lua_pushvalue(L, -3);
        lua_pushvalue(L, -3);
        lua_call(L, 2, 1);
        if (!lua_isnil(L, -1))
            return 1;
        lua_pop(L, 2);
    }
    return 0;
}

int MaxN(lua_State* L) {
    lua_Number most = 0;
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_pushnil(L);
    while (lua_next(L, 1) != 0) {
        ChargeScriptWork(L, kStepsPerSlot, "table.maxn");
        lua_pop(L, 1);
        if (lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) > most)
            most = lua_tonumber(L, -1);
    }
    lua_pushnumber(L, most);
    return 1;
}

constexpr luaL_Reg kWalking[] = {{"foreach", ForEach}, {"maxn", MaxN}, {nullptr, nullptr}};

} // namespace

void BoundTableFunctions(lua_State* L) {
    ChargeLibraryFunctions(L, LUA_TABLIBNAME, kCharged);
    lua_getglobal(L, LUA_TABLIBNAME);
    luaL_register(L, nullptr, kWalking);
    lua_pop(L, 1);
}
