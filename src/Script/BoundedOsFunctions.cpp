#include "Script/BoundedOsFunctions.h"

#include "Platform/Commands.h"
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

// os.execute, giving what Lua 5.1's gives, system(3)'s result: the
// command's wait status (or, without a command, whether there is a shell).
// Lua's own would start the command with the signals the game ignores
// still ignored.
int Execute(lua_State* L) {
    lua_pushinteger(L, PlatRunShellCommand(luaL_optstring(L, 1, nullptr)));
    return 1;
}

} // namespace

void BoundOsFunctions(lua_State* L) {
    ChargeLibraryFunctions(L, LUA_OSLIBNAME, kCharged);
    lua_getglobal(L, LUA_OSLIBNAME);
    lua_pushcfunction(L, Execute);
    lua_setfield(L, -2, "execute");
    lua_pop(L, 1);
}
