#include "Script/BoundedTableFunctions.h"

#include "Script/ChargedLibraryFunctions.h"
#include "Script/ScriptLimits.h"

#include "lua.hpp"

#include <algorithm>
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

// The slots table.remove shifts down to close the gap.
uint64_t RemoveCost(lua_State* L) {
    const int length = Length(L);
    const int position = IntArgument(L, 2, length);
    if (position < 1 || position > length)
        return 0;
    return Slots(position + int64_t{1}, length);
}

// One call per slot.
uint64_t ForEachICost(lua_State* L) {
    return Slots(1, Length(L));
}

constexpr ChargedFunction kCharged[] = {{"remove", RemoveCost, nullptr}, {"foreachi", ForEachICost, nullptr}};

// table.insert as Lua's own, the slots it shifts charged before it shifts
// them: the position is read as a C int, as Lua's own reads it, and the
// charge and the shifting go by the same slots.
int Insert(lua_State* L) {
    const int free = Length(L) + 1;
    if (lua_gettop(L) == 2) {
        lua_rawseti(L, 1, free);
        return 0;
    }
    if (lua_gettop(L) != 3)
        return luaL_error(L, "wrong number of arguments to 'insert'");
    const auto position = static_cast<int>(luaL_checkinteger(L, 2));
    if (position < 1)
        return luaL_error(L, "table.insert: position out of bounds");
    const int last = std::max(position, free);
    ChargeScriptWork(L, Slots(position + int64_t{1}, last), "table.insert");
    for (int slot = last; slot > position; --slot) {
        lua_rawgeti(L, 1, slot - 1);
        lua_rawseti(L, 1, slot);
    }
    lua_rawseti(L, 1, position);
    return 0;
}

// Adds the value of a slot to the text table.concat is joining, with
// `separatorLength` bytes after it. Each value is charged before it is
// added, so a join that fails part way (at a value that is no text, or out
// of memory) is charged for what it did.
void AddSlot(lua_State* L, luaL_Buffer& buffer, int slot, std::size_t separatorLength) {
    lua_rawgeti(L, 1, slot);
    if (!lua_isstring(L, -1))
        luaL_error(L, "invalid value (%s) at index %d in table for 'concat'", luaL_typename(L, -1), slot);
    ChargeScriptWork(L, kStepsPerSlot + ScriptByteSteps(lua_objlen(L, -1) + separatorLength), "table.concat");
    luaL_addvalue(&buffer);
}

// table.concat as Lua's own; the last slot is added after the loop, so
// that a range ending at the largest C int ends.
int Concat(lua_State* L) {
    std::size_t separatorLength = 0;
    const char* separator = luaL_optlstring(L, 2, "", &separatorLength);
    luaL_checktype(L, 1, LUA_TTABLE);
    int slot = IntArgument(L, 3, 1);
    const int last = IntArgument(L, 4, Length(L));
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (; slot < last; ++slot) {
        AddSlot(L, buffer, slot, separatorLength);
        luaL_addlstring(&buffer, separator, separatorLength);
    }
    if (slot == last)
        AddSlot(L, buffer, slot, 0);
    luaL_pushresult(&buffer);
    return 1;
}

// The steps of comparing the values at `a` and `b` with Lua's `<`: it
// compares two texts byte by byte, up to the end of the shorter.
uint64_t ComparisonSteps(lua_State* L, int a, int b) {
    if (lua_type(L, a) != LUA_TSTRING || lua_type(L, b) != LUA_TSTRING)
        return kStepsPerSlot;
    return kStepsPerSlot + ScriptByteSteps(std::min(lua_objlen(L, a), lua_objlen(L, b)));
}

// Whether table.sort puts the value at `a` before the one at `b` (both
// negative indices): the order function's answer, or Lua's `<`. Each
// comparison is charged as it is made, so a sort costs what it compares
// however many comparisons its order takes.
bool SortsBefore(lua_State* L, int a, int b) {
    if (lua_isnil(L, 2)) {
        ChargeScriptWork(L, ComparisonSteps(L, a, b), "table.sort");
        return lua_lessthan(L, a, b) != 0;
    }
    ChargeScriptWork(L, kStepsPerSlot, "table.sort");
    lua_pushvalue(L, 2);
    lua_pushvalue(L, a - 1);
    lua_pushvalue(L, b - 2);
    lua_call(L, 2, 1);
    const bool before = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return before;
}

// Pops the top value into slot `first` and the one below into `second`.
void SetTwo(lua_State* L, int first, int second) {
    lua_rawseti(L, 1, first);
    lua_rawseti(L, 1, second);
}

int Middle(int low, int high) {
    return static_cast<int>((int64_t{low} + high) / 2);
}

// Puts the slots low, middle and high of the range in order; true when the
// range holds more than these three and must be partitioned.
bool OrderThree(lua_State* L, int low, int high) {
    lua_rawgeti(L, 1, low);
    lua_rawgeti(L, 1, high);
    if (SortsBefore(L, -1, -2))
        SetTwo(L, low, high);
    else
        lua_pop(L, 2);
    if (high - low == 1)
        return false;
    const int middle = Middle(low, high);
    lua_rawgeti(L, 1, middle);
    lua_rawgeti(L, 1, low);
    if (SortsBefore(L, -2, -1)) {
        SetTwo(L, middle, low);
    } else {
        lua_pop(L, 1);
        lua_rawgeti(L, 1, high);
        if (SortsBefore(L, -1, -2))
            SetTwo(L, middle, high);
        else
            lua_pop(L, 2);
    }
    return high - low != 2;
}

// Splits the range around the value of its middle slot (the median of the
// three OrderThree sorted), which ends in the slot returned: the slots
// below hold no value after it, those above none before it. An order
// function that is no order can run the scan off the range, which raises.
int Partition(lua_State* L, int low, int high) {
    lua_rawgeti(L, 1, Middle(low, high));
    lua_pushvalue(L, -1);
    lua_rawgeti(L, 1, high - 1);
    SetTwo(L, Middle(low, high), high - 1);
    int up = low;
    int down = high - 1;
    for (;;) {
        while (lua_rawgeti(L, 1, ++up), SortsBefore(L, -1, -2)) {
            if (up > high)
                luaL_error(L, "invalid order function for sorting");
            lua_pop(L, 1);
        }
        while (lua_rawgeti(L, 1, --down), SortsBefore(L, -3, -1)) {
            if (down < low)
                luaL_error(L, "invalid order function for sorting");
            lua_pop(L, 1);
        }
        if (down < up)
            break;
        SetTwo(L, up, down);
    }
    lua_pop(L, 3);
    lua_rawgeti(L, 1, high - 1);
    lua_rawgeti(L, 1, up);
    SetTwo(L, high - 1, up);
    return up;
}

// Lua's own quicksort, step for step, so that an order function that is no
// order gives the same order, or the same error, as with Lua's table.sort:
// the smaller part is sorted by a call, the larger by the loop.
void SortRange(lua_State* L, int low, int high) {
    while (low < high && OrderThree(L, low, high)) {
        const int pivot = Partition(L, low, high);
        if (pivot - low < high - pivot) {
            SortRange(L, low, pivot - 1);
            low = pivot + 1;
        } else {
            SortRange(L, pivot + 1, high);
            high = pivot - 1;
        }
    }
}

int Sort(lua_State* L) {
    const int length = Length(L);
    luaL_checkstack(L, 40, "");
    if (!lua_isnoneornil(L, 2))
        luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    SortRange(L, 1, length);
    return 0;
}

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

constexpr luaL_Reg kBounded[] = {{"insert", Insert},   {"sort", Sort}, {"concat", Concat},
                                 {"foreach", ForEach}, {"maxn", MaxN}, {nullptr, nullptr}};

} // namespace

void BoundTableFunctions(lua_State* L) {
    ChargeLibraryFunctions(L, LUA_TABLIBNAME, kCharged);
    lua_getglobal(L, LUA_TABLIBNAME);
    luaL_register(L, nullptr, kBounded);
    lua_pop(L, 1);
}
