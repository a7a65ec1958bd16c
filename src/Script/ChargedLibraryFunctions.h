#pragma once

#include <cstdint>
#include <span>

struct lua_State;

// A library function that charges its work to the script's count of steps.
struct ChargedFunction {
    // The name in its library's table.
    const char* name;
    // The steps the call is about to take, read from its arguments the way
    // the function reads them; charged before it runs. Null for none.
    uint64_t (*before)(lua_State* L);
    // The steps a call that returned `results` results took, for work known
    // only once it is done; charged right after. Null for none.
    uint64_t (*after)(lua_State* L, int results);
};

// Wraps each function of the library table `library` named in `functions`
// (whose entries must outlive the state): the wrapper charges the entry's
// steps around Lua's own function, a call past the frame's limit stopping
// the script with a message naming "<library>.<name>".
void ChargeLibraryFunctions(lua_State* L, const char* library, std::span<const ChargedFunction> functions);
