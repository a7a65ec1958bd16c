#include "Script/BoundedStringFunctions.h"

#include "Script/LuaPatternMatch.h"
#include "Script/PScriptLimits.h"

#include "lua.hpp"

#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr const char* kSpecials = "^$*+?.([%-";
// Bytes string.rep copies per step.
constexpr std::size_t kRepBytesPerStep = 64;

// A position argument as Lua 5.1 reads it: negative counts from the end,
// and the result is an offset clamped to [0, length].
std::size_t StartOffset(lua_State* L, int index, std::size_t length) {
    lua_Integer position = luaL_optinteger(L, index, 1);
    if (position < 0)
        position += static_cast<lua_Integer>(length) + 1;
    if (position <= 0)
        return 0;
    return std::min(static_cast<std::size_t>(position - 1), length);
}

int PushNotFound(lua_State* L) {
    lua_pushnil(L);
    return 1;
}

int PlainFind(lua_State* L, LuaPatternMatch& match, std::size_t offset) {
    std::size_t length = 0;
    const char* text = lua_tolstring(L, 2, &length);
    const char* found = match.FindPlain(match.Begin() + offset, text, length);
    if (!found)
        return PushNotFound(L);
    lua_pushinteger(L, found - match.Begin() + 1);
    lua_pushinteger(L, found - match.Begin() + static_cast<lua_Integer>(length));
    return 2;
}

// string.find and string.match: the first match from the start position.
int FindOrMatch(lua_State* L, bool find, const char* function) {
    std::size_t length = 0;
    const char* subject = luaL_checklstring(L, 1, &length);
    const char* pattern = luaL_checkstring(L, 2);
    const std::size_t offset = StartOffset(L, 3, length);
    LuaPatternMatch match(L, subject, length, function);
    if (find && (lua_toboolean(L, 4) || std::strpbrk(pattern, kSpecials) == nullptr))
        return PlainFind(L, match, offset);
    const bool anchored = *pattern == '^';
    if (anchored)
        ++pattern;
    const char* at = subject + offset;
    do {
        if (const char* stop = match.MatchAt(at, pattern)) {
            if (!find)
                return match.PushCaptures(at, stop);
            lua_pushinteger(L, at - subject + 1);
            lua_pushinteger(L, stop - subject);
            return match.PushCaptures(nullptr, nullptr) + 2;
        }
    } while (at++ < match.End() && !anchored);
    return PushNotFound(L);
}

int Find(lua_State* L) {
    return FindOrMatch(L, true, "string.find");
}

int Match(lua_State* L) {
    return FindOrMatch(L, false, "string.match");
}

// The iterator of string.gmatch: subject, pattern and the next offset are
// its upvalues.
int NextMatch(lua_State* L) {
    std::size_t length = 0;
    const char* subject = lua_tolstring(L, lua_upvalueindex(1), &length);
    const char* pattern = lua_tostring(L, lua_upvalueindex(2));
    LuaPatternMatch match(L, subject, length, "string.gmatch");
    for (const char* at = subject + lua_tointeger(L, lua_upvalueindex(3)); at <= match.End(); ++at) {
        const char* stop = match.MatchAt(at, pattern);
        if (!stop)
            continue;
        // An empty match moves on one byte, so the loop ends.
        lua_pushinteger(L, stop - subject + (stop == at ? 1 : 0));
        lua_replace(L, lua_upvalueindex(3));
        return match.PushCaptures(at, stop);
    }
    return 0;
}

int GMatch(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, NextMatch, 3);
    return 1;
}

// A replacement text: %0 is the whole match, %1-%9 a capture, % before
// anything else that character.
void AddReplacementText(lua_State* L, LuaPatternMatch& match, luaL_Buffer& buffer, const char* start,
                        const char* stop) {
    std::size_t length = 0;
    const char* text = lua_tolstring(L, 3, &length);
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] != '%') {
            luaL_addchar(&buffer, text[i]);
            continue;
        }
        ++i;
        const auto next = static_cast<unsigned char>(text[i]);
        if (!std::isdigit(next)) {
            luaL_addchar(&buffer, text[i]);
        } else if (next == '0') {
            luaL_addlstring(&buffer, start, static_cast<std::size_t>(stop - start));
        } else {
            match.PushCapture(next - '1', start, stop);
            luaL_addvalue(&buffer);
        }
    }
}

// The replacement of one match by a function's result or a table's value;
// nil or false keeps the matched text.
void AddReplacementValue(lua_State* L, LuaPatternMatch& match, luaL_Buffer& buffer, const char* start,
                         const char* stop) {
    if (lua_type(L, 3) == LUA_TFUNCTION) {
        lua_pushvalue(L, 3);
        lua_call(L, match.PushCaptures(start, stop), 1);
    } else {
        match.PushCapture(0, start, stop);
        lua_gettable(L, 3);
    }
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, start, static_cast<std::size_t>(stop - start));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(&buffer);
}

void AddReplacement(lua_State* L, LuaPatternMatch& match, luaL_Buffer& buffer, const char* start,
                    const char* stop) {
    const int type = lua_type(L, 3);
    if (type == LUA_TNUMBER || type == LUA_TSTRING)
        AddReplacementText(L, match, buffer, start, stop);
    else
        AddReplacementValue(L, match, buffer, start, stop);
}

int GSub(lua_State* L) {
    std::size_t length = 0;
    const char* at = luaL_checklstring(L, 1, &length);
    const char* pattern = luaL_checkstring(L, 2);
    const int type = lua_type(L, 3);
    const lua_Integer most = luaL_optinteger(L, 4, static_cast<lua_Integer>(length) + 1);
    luaL_argcheck(L,
                  type == LUA_TNUMBER || type == LUA_TSTRING || type == LUA_TFUNCTION || type == LUA_TTABLE,
                  3, "string/function/table expected");
    const bool anchored = *pattern == '^';
    if (anchored)
        ++pattern;
    LuaPatternMatch match(L, at, length, "string.gsub");
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    lua_Integer count = 0;
    while (count < most) {
        const char* stop = match.MatchAt(at, pattern);
        if (stop) {
            ++count;
            AddReplacement(L, match, buffer, at, stop);
        }
        if (stop && stop > at)
            at = stop;
        else if (at < match.End())
            luaL_addchar(&buffer, *at++);
        else
            break;
        if (anchored)
            break;
    }
    luaL_addlstring(&buffer, at, static_cast<std::size_t>(match.End() - at));
    luaL_pushresult(&buffer);
    lua_pushinteger(L, count);
    return 2;
}

// The result's size is checked against what the script may still hold
// before anything is copied: an empty text repeated without end, or a
// count that could never fit, is refused at once.
int Rep(lua_State* L) {
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    const lua_Number count = luaL_checknumber(L, 2);
    if (length == 0 || !(count >= 1)) {
        lua_pushliteral(L, "");
        return 1;
    }
    const std::size_t most = ScriptMemoryLeft(L) / length;
    if (count > static_cast<lua_Number>(most))
        return luaL_error(L, "string.rep: not enough memory for %f copies of %f bytes", count,
                          static_cast<lua_Number>(length));
    const auto copies = static_cast<std::size_t>(count);
    ChargeScriptWork(L, copies * length / kRepBytesPerStep, "string.rep");
    std::string result;
    result.reserve(copies * length);
    for (std::size_t i = 0; i < copies; ++i)
        result.append(text, length);
    lua_pushlstring(L, result.data(), result.size());
    return 1;
}

constexpr luaL_Reg kBoundedFunctions[] = {
    {"find", Find}, {"match", Match}, {"gmatch", GMatch}, {"gfind", GMatch},
    {"gsub", GSub}, {"rep", Rep},     {nullptr, nullptr},
};

} // namespace

void BoundStringFunctions(lua_State* L) {
    lua_getglobal(L, LUA_STRLIBNAME);
    luaL_register(L, nullptr, kBoundedFunctions);
    lua_pop(L, 1);
}
