#include "Script/BoundedStringFunctions.h"

#include "Script/ChargedLibraryFunctions.h"
#include "Script/LuaPatternMatch.h"
#include "Script/ScriptLimits.h"

#include "lua.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace {

constexpr const char* kSpecials = "^$*+?.([%-";

// A position of a string function as Lua 5.1 reads it: negative counts
// from the end, and what lies before the start reads as 0.
lua_Integer RelativePosition(lua_Integer position, std::size_t length) {
    if (position < 0)
        position += static_cast<lua_Integer>(length) + 1;
    return std::max<lua_Integer>(position, 0);
}

// The length of the piece [first, last] (1-based, clamped to the text).
uint64_t PieceLength(lua_Integer first, lua_Integer last, std::size_t length) {
    first = std::max<lua_Integer>(first, 1);
    last = std::min(last, static_cast<lua_Integer>(length));
    return first <= last ? static_cast<uint64_t>(last - first + 1) : 0;
}

// string.byte: a step per value pushed.
uint64_t ByteCost(lua_State* L) {
    std::size_t length = 0;
    luaL_checklstring(L, 1, &length);
    const lua_Integer first = RelativePosition(luaL_optinteger(L, 2, 1), length);
    const lua_Integer last = RelativePosition(luaL_optinteger(L, 3, first), length);
    return PieceLength(first, last, length);
}

// string.char: a step per value read.
uint64_t CharCost(lua_State* L) {
    return static_cast<uint64_t>(lua_gettop(L));
}

// string.sub: the bytes of the piece copied.
uint64_t SubCost(lua_State* L) {
    std::size_t length = 0;
    luaL_checklstring(L, 1, &length);
    const lua_Integer first = RelativePosition(luaL_checkinteger(L, 2), length);
    const lua_Integer last = RelativePosition(luaL_optinteger(L, 3, -1), length);
    return ScriptByteSteps(PieceLength(first, last, length));
}

// string.lower, upper and reverse: the bytes of the text.
uint64_t WholeTextCost(lua_State* L) {
    std::size_t length = 0;
    luaL_checklstring(L, 1, &length);
    return ScriptByteSteps(length);
}

// string.format: the bytes of the format and of every text it reads.
uint64_t FormatCost(lua_State* L) {
    std::size_t bytes = 0;
    luaL_checkstring(L, 1);
    for (int index = 1; index <= lua_gettop(L); ++index) {
        if (lua_type(L, index) == LUA_TSTRING)
            bytes += lua_objlen(L, index);
    }
    return ScriptByteSteps(bytes);
}

// string.dump: the bytes of the chunk it wrote.
uint64_t DumpCost(lua_State* L, int) {
    return ScriptByteSteps(lua_objlen(L, -1));
}

constexpr ChargedFunction kCharged[] = {
    {"byte", ByteCost, nullptr},       {"char", CharCost, nullptr},       {"sub", SubCost, nullptr},
    {"lower", WholeTextCost, nullptr}, {"upper", WholeTextCost, nullptr}, {"reverse", WholeTextCost, nullptr},
    {"format", FormatCost, nullptr},   {"dump", nullptr, DumpCost},
};

// The start position of string.find and match as an offset clamped to
// [0, length].
std::size_t StartOffset(lua_State* L, int index, std::size_t length) {
    const lua_Integer position = RelativePosition(luaL_optinteger(L, index, 1), length);
    if (position <= 0)
        return 0;
    return std::min(static_cast<std::size_t>(position - 1), length);
}

int PushNotFound(lua_State* L) {
    lua_pushnil(L);
    return 1;
}

// The first place of the text in [from, end), or null. The first byte is
// looked for where the text could still start; every byte passed and every
// comparison of the rest is counted in `steps`, and charged a batch at a
// time, so a text that almost matches everywhere stops the script part way.
const char* FindText(lua_State* L, const char* from, const char* end, const char* text,
                     std::size_t textLength, uint64_t& steps) {
    if (textLength == 0)
        return from;
    if (textLength > static_cast<std::size_t>(end - from))
        return nullptr;
    const char* const last = end - textLength;
    for (const char* at = from; at <= last; ++at) {
        const auto* found =
            static_cast<const char*>(std::memchr(at, text[0], static_cast<std::size_t>(last - at) + 1));
        steps += 1 + ScriptByteSteps(static_cast<std::size_t>((found ? found : last) - at) + textLength);
        if (steps >= LuaPatternMatch::kChargeBatch) {
            ChargeScriptWork(L, steps, "string.find");
            steps = 0;
        }
        if (!found)
            return nullptr;
        if (std::memcmp(found + 1, text + 1, textLength - 1) == 0)
            return found;
        at = found;
    }
    return nullptr;
}

// A plain string.find, without a matcher: its steps are charged directly.
int PlainFind(lua_State* L, const char* subject, std::size_t subjectLength, std::size_t offset,
              const char* text, std::size_t length) {
    uint64_t steps = 0;
    const char* found = FindText(L, subject + offset, subject + subjectLength, text, length, steps);
    ChargeScriptWork(L, steps, "string.find");
    if (!found)
        return PushNotFound(L);
    lua_pushinteger(L, found - subject + 1);
    lua_pushinteger(L, found - subject + static_cast<lua_Integer>(length));
    return 2;
}

// string.find and string.match: the first match from the start position.
int FindOrMatch(lua_State* L, bool find, const char* function) {
    std::size_t length = 0;
    const char* subject = luaL_checklstring(L, 1, &length);
    std::size_t patternLength = 0;
    const char* pattern = luaL_checklstring(L, 2, &patternLength);
    const std::size_t offset = StartOffset(L, 3, length);
    if (find && (lua_toboolean(L, 4) || std::strpbrk(pattern, kSpecials) == nullptr))
        return PlainFind(L, subject, length, offset, pattern, patternLength);
    LuaPatternMatch match(L, subject, length, function);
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
    std::size_t added = length;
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
            added += static_cast<std::size_t>(stop - start);
            luaL_addlstring(&buffer, start, static_cast<std::size_t>(stop - start));
        } else {
            match.PushCapture(next - '1', start, stop);
            added += lua_objlen(L, -1);
            luaL_addvalue(&buffer);
        }
    }
    match.ChargeReplacement(added);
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
    match.ChargeReplacement(lua_objlen(L, -1));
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
    // The most replacements, read as Lua 5.1 reads it: as a C int.
    const auto most = static_cast<int>(luaL_optinteger(L, 4, static_cast<lua_Integer>(length) + 1));
    luaL_argcheck(L,
                  type == LUA_TNUMBER || type == LUA_TSTRING || type == LUA_TFUNCTION || type == LUA_TTABLE,
                  3, "string/function/table expected");
    const bool anchored = *pattern == '^';
    if (anchored)
        ++pattern;
    LuaPatternMatch match(L, at, length, "string.gsub");
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    int count = 0;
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
    match.ChargeBytes(static_cast<std::size_t>(match.End() - at));
    luaL_addlstring(&buffer, at, static_cast<std::size_t>(match.End() - at));
    luaL_pushresult(&buffer);
    lua_pushinteger(L, count);
    return 2;
}

// The count is read as Lua 5.1 reads it, as a C int. The result's size is
// checked against what the script may still hold before anything is
// copied: an empty text repeated without end, or a count that could never
// fit, is refused at once. The result is built once, by doubling what is
// there, and handed to Lua.
int Rep(lua_State* L) {
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    const auto count = static_cast<int>(luaL_checkinteger(L, 2));
    if (length == 0 || count <= 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    const auto copies = static_cast<std::size_t>(count);
    if (copies > ScriptMemoryLeft(L) / length)
        return luaL_error(L, "string.rep: not enough memory for %f copies of %f bytes",
                          static_cast<lua_Number>(copies), static_cast<lua_Number>(length));
    const std::size_t size = copies * length;
    ChargeScriptWork(L, ScriptByteSteps(size), "string.rep");
    const auto result = std::make_unique_for_overwrite<char[]>(size);
    std::memcpy(result.get(), text, length);
    for (std::size_t filled = length; filled < size;) {
        const std::size_t piece = std::min(filled, size - filled);
        std::memcpy(result.get() + filled, result.get(), piece);
        filled += piece;
    }
    lua_pushlstring(L, result.get(), size);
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
    ChargeLibraryFunctions(L, LUA_STRLIBNAME, kCharged);
}
