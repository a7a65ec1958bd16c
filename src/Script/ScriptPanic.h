#pragma once

#include <string>
#include <utility>

struct lua_State;

// An error Lua raised outside any protected call: an allocation failing
// while the host works on a script's state, or while Lua's
// coroutine.resume makes room on a coroutine's stack. Lua 5.1 ends the
// whole program once the panic function returns; the panic function
// ThrowAtPanic installs throws this instead, so that only the work that met
// the error ends. Lua has reset the thread the error was raised on: its
// calls are gone, the message is left on its stack, and it never runs
// again.
class ScriptPanic {
public:
    explicit ScriptPanic(std::string message) : message(std::move(message)) {}

    const std::string& Message() const { return message; }

private:
    std::string message;
};

// Has every panic of the state throw ScriptPanic. Set it first, before the
// state allocates anything more.
void ThrowAtPanic(lua_State* L);

// The error value at the top of the stack as text, made without allocating
// in Lua (a number too: Lua's own conversion would allocate the text, and
// at the state's memory budget fail outside any protected call).
std::string ErrorValueText(lua_State* L);
