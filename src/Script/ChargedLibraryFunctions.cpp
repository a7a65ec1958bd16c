/*
 * Wraps named library functions in closures that charge steps before and after calling the
 * original C function on the same stack. Each closure holds the original function, a pointer to
 * its entry and the "library.name" text as upvalues.
 */
#include "Script/ChargedLibraryFunctions.h"

#include "Script/ScriptLimits.h"

#include "lua.hpp"

#include <string>

namespace {

// Upvalues: Lua's own function, its entry (light userdata) and the name
// for the stop message.
int ChargedCall(lua_State* L) {
    const auto& entry = *static_cast<const ChargedFunction*>(lua_touserdata(L, lua_upvalueindex(2)));
    const char* name = lua_tostring(L, lua_upvalueindex(3));
    if (entry.before)
        ChargeScriptWork(L, entry.before(L), name);
    // Calls the original directly, so it reads the caller's arguments, and `after` sees its result
    // count.
    const int results = lua_tocfunction(L, lua_upvalueindex(1))(L);
    if (entry.after)
        ChargeScriptWork(L, entry.after(L, results), name);
    return results;
}

} // namespace

void ChargeLibraryFunctions(lua_State* L, const char* library, std::span<const ChargedFunction> functions) {
    lua_getglobal(L, library);
    for (const ChargedFunction& entry : functions) {
        lua_getfield(L, -1, entry.name);
        // Only the address is stored.
        lua_pushlightuserdata(L, const_cast<ChargedFunction*>(&entry));
        lua_pushstring(L, (std::string(library) + "." + entry.name).c_str());
        lua_pushcclosure(L, ChargedCall, 3);
        lua_setfield(L, -2, entry.name);
    }
    lua_pop(L, 1);
}
