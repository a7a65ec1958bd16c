#include "Script/BoundedOsFunctions.h"

#include "Script/ChargedLibraryFunctions.h"
#include "Script/ScriptLimits.h"

#include "lua.hpp"

#include <algorithm>
#include <string_view>

namespace {

// A field of a date's format ('%' and a letter) is a call of the C
// library's strftime: about as long as a few hundred instructions.
constexpr uint64_t kStepsPerDateField = 256;

// os.date: its format, read as Lua's own reads it (up to a zero byte).
uint64_t DateCost(lua_State* L) {
    const std::string_view format = luaL_optstring(L, 1, "%c");
    const auto fields = static_cast<uint64_t>(std::ranges::count(format, '%'));
    return ScriptByteSteps(format.size()) + fields * kStepsPerDateField;
}

constexpr ChargedFunction kCharged[] = {{"date", DateCost, nullptr}};

} // namespace

void BoundOsFunctions(lua_State* L) {
    ChargeLibraryFunctions(L, LUA_OSLIBNAME, kCharged);
}
