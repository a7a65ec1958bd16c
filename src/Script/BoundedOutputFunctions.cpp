#include "Script/BoundedOutputFunctions.h"

#include "Core/Log.h"

#include "lua.hpp"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// The standard stream the value at `index` is an open io handle on; null
// for another file, a closed one or a value that is not a file.
std::FILE* StandardStreamOf(lua_State* L, int index) {
    void* handle = lua_touserdata(L, index);
    if (!handle || !lua_getmetatable(L, index))
        return nullptr;
    luaL_getmetatable(L, LUA_FILEHANDLE);
    const bool isFile = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    std::FILE* file = isFile ? *static_cast<std::FILE**>(handle) : nullptr;
    return file == stdout || file == stderr ? file : nullptr;
}

// Hands the text at the top of the stack to the log's bound for the stream.
void WriteBounded(lua_State* L, std::FILE* stream) {
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    if (stream == stdout)
        GetLog().WriteOutput(std::string_view(text, length));
    else
        GetLog().WriteError(std::string_view(text, length));
    lua_pop(L, 1);
}

// Lua's write to a standard stream: the texts and numbers from `first` on,
// joined in the script's memory, as one write. True, as Lua's gives.
int WriteJoined(lua_State* L, std::FILE* stream, int first) {
    const int last = lua_gettop(L);
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (int arg = first; arg <= last; ++arg) {
        size_t length = 0;
        const char* text = luaL_checklstring(L, arg, &length);
        luaL_addlstring(&buffer, text, length);
    }
    luaL_pushresult(&buffer);
    WriteBounded(L, stream);
    lua_pushboolean(L, 1);
    return 1;
}

// print: every value through tostring, tab-separated, ended by a newline.
// Each stops at a zero byte, as Lua's print writes them.
int Print(lua_State* L) {
    const int count = lua_gettop(L);
    lua_getglobal(L, "tostring");
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            luaL_addchar(&buffer, '\t');
        lua_pushvalue(L, count + 1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        if (!text)
            return luaL_error(L, LUA_QL("tostring") " must return a string to " LUA_QL("print"));
        if (std::strlen(text) != length) {
            lua_pushstring(L, text);
            lua_replace(L, -2);
        }
        luaL_addvalue(&buffer);
    }
    luaL_addchar(&buffer, '\n');
    luaL_pushresult(&buffer);
    WriteBounded(L, stdout);
    return 0;
}

// io.write. Upvalues: Lua's own io.write, and io.output, which gives the
// default output. The closure shares the io library's environment, where
// Lua's own write finds that output.
int IoWrite(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_call(L, 0, 1);
    std::FILE* stream = StandardStreamOf(L, -1);
    lua_pop(L, 1);
    if (!stream)
        return lua_tocfunction(L, lua_upvalueindex(1))(L);
    return WriteJoined(L, stream, 1);
}

// A handle's write method. Upvalue: Lua's own.
int FileWrite(lua_State* L) {
    if (std::FILE* stream = StandardStreamOf(L, 1))
        return WriteJoined(L, stream, 2);
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

void BoundIoWrite(lua_State* L) {
    lua_getglobal(L, LUA_IOLIBNAME);
    lua_getfield(L, -1, "write");
    lua_getfield(L, -2, "output");
    lua_pushcclosure(L, IoWrite, 2);
    lua_getfield(L, -2, "write");
    lua_getfenv(L, -1);
    lua_setfenv(L, -3);
    lua_pop(L, 1);
    lua_setfield(L, -2, "write");
    lua_pop(L, 1);
}

void BoundFileWrite(lua_State* L) {
    luaL_getmetatable(L, LUA_FILEHANDLE);
    lua_getfield(L, -1, "__index");
    lua_getfield(L, -1, "write");
    lua_pushcclosure(L, FileWrite, 1);
    lua_setfield(L, -2, "write");
    lua_pop(L, 2);
}

} // namespace

void BoundOutputFunctions(lua_State* L) {
    lua_register(L, "print", Print);
    BoundIoWrite(L);
    BoundFileWrite(L);
}
