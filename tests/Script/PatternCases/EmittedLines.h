#pragma once

#include "lua.hpp"

#include <fstream>
#include <sstream>
#include <string>

// Runs the Lua file at `path` on the state with a global emit(line) and
// returns what it emitted, a line each, or "error: " and the message. The
// chunk is named "=pattern-cases" wherever the file lies, so that error
// messages read the same on every state.
inline std::string EmittedLines(lua_State* L, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream source;
    source << file.rdbuf();
    std::string lines;
    lua_pushlightuserdata(L, &lines);
    lua_pushcclosure(
        L,
        [](lua_State* state) {
            std::size_t length = 0;
            const char* line = luaL_checklstring(state, 1, &length);
            static_cast<std::string*>(lua_touserdata(state, lua_upvalueindex(1)))->append(line, length) +=
                '\n';
            return 0;
        },
        1);
    lua_setglobal(L, "emit");
    const std::string text = source.str();
    if (!file || luaL_loadbuffer(L, text.data(), text.size(), "=pattern-cases") != 0 ||
        lua_pcall(L, 0, 0, 0) != 0)
        return std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "cannot read " + path);
    return lines;
}
