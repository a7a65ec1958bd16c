#include "Script/ScriptCall.h"

#include "Core/ObjectHandle.h"
#include "Core/PObject.h"
#include "Script/ScriptArgumentLog.h"

#include <cmath>
#include <cstdint>
#include <limits>

ScriptClock ToScriptClock(float seconds) {
    ScriptClock clock;
    const int whole = TruncateToInt(seconds);
    if (whole < 60) {
        clock.seconds = whole;
    } else {
        clock.minutes = TruncateToInt(static_cast<float>(whole) * 0.016666668f);
        // In 64 bits: the single-precision minutes of a time near int's
        // maximum come out a little high, and 60 times them passes it.
        clock.seconds = static_cast<int>(int64_t{whole} - int64_t{60} * clock.minutes);
    }
    clock.hundredths = TruncateToInt((seconds - static_cast<float>(whole)) * 100.0f);
    return clock;
}

int TruncateToInt(double value) {
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

bool IsScriptNumberInRange(double value) {
    return std::abs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

double ScriptCall::Number(int index) const {
    if (!lua_isnumber(L, index) && !lua_isnoneornil(L, index))
        LogNotANumber(index);
    return InRange(lua_tonumber(L, index), index);
}

// A table, a handle or a word given for a number reads as 0: the call goes
// on, but the mistake would leave no trace without the line.
void ScriptCall::LogNotANumber(int index) const {
    std::string what;
    switch (lua_type(L, index)) {
    case LUA_TSTRING:
        what = "is text that does not read as a number";
        break;
    case LUA_TLIGHTUSERDATA:
        what = "is a handle, not a number";
        break;
    default:
        what = std::string("is a ") + luaL_typename(L, index) + ", not a number";
        break;
    }
    LogScriptArgumentFault(L, index, "not a number", what + "; it reads as 0");
}

float ScriptCall::Float(int index) const {
    return static_cast<float>(Number(index));
}

double ScriptCall::StrictNumber(int index) const {
    return InRange(luaL_checknumber(L, index), index);
}

double ScriptCall::InRange(double value, int index) const {
    if (!IsScriptNumberInRange(value))
        throw RefusedScriptArgument{index, value};
    return value;
}

void* ScriptCall::Handle(int index) const {
    if (lua_islightuserdata(L, index))
        return lua_touserdata(L, index);
    if (!lua_isnoneornil(L, index))
        LogNotAHandle(index);
    return nullptr;
}

// A command's handle passed on as its text, or a number, reads as the null
// handle: the call then does what it does without the object, and the slip
// would leave no trace without the line.
void ScriptCall::LogNotAHandle(int index) const {
    const std::string what =
        lua_type(L, index) == LUA_TSTRING ? "is text" : std::string("is a ") + luaL_typename(L, index);
    LogScriptArgumentFault(L, index, "not a handle", what + ", not a handle; it reads as the null handle");
}

CPObject* ScriptCall::Object(int index) const {
    return ResolveHandle(Handle(index));
}

std::string ScriptCall::StrictText(int index) const {
    size_t length = 0;
    const char* text = luaL_checklstring(L, index, &length);
    return std::string(text, length);
}

std::string ScriptCall::LooseText(int index) const {
    return std::string(LooseTextView(index));
}

std::string_view ScriptCall::LooseTextView(int index) const {
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return text ? std::string_view(text, length) : std::string_view();
}

void ScriptCall::PushNumber(double value) {
    MakeRoom(1);
    lua_pushnumber(L, value);
}

void ScriptCall::PushBool(bool value) {
    MakeRoom(1);
    lua_pushboolean(L, value);
}

void ScriptCall::PushVector(const D3DXVECTOR3& v) {
    PushNumber(v.x);
    PushNumber(v.y);
    PushNumber(v.z);
}

void ScriptCall::PushText(const std::string& text) {
    MakeRoom(1);
    lua_pushlstring(L, text.data(), text.size());
}

void ScriptCall::PushObject(CPObject* object) {
    MakeRoom(1);
    lua_pushlightuserdata(L, object);
}

void ScriptCall::PushTexts(const std::vector<std::string>& texts) {
    for (const std::string& text : texts)
        PushText(text);
}

void ScriptCall::PushTextTable(const std::vector<std::string>& texts) {
    MakeRoom(1);
    lua_createtable(L, static_cast<int>(texts.size()), 0);
    luaL_checkstack(L, 1, "too many results");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        lua_pushlstring(L, texts[i].data(), texts[i].size());
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
}

void ScriptCall::PushKeptTextTable(const void* key, std::span<const char* const> texts) {
    MakeRoom(1);
    luaL_checkstack(L, 2, "too many results");
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_createtable(L, static_cast<int>(texts.size()), 0);
        lua_pushlightuserdata(L, const_cast<void*>(key));
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        lua_pushstring(L, texts[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    for (auto i = static_cast<int>(lua_objlen(L, -1)); i > static_cast<int>(texts.size()); --i) {
        lua_pushnil(L);
        lua_rawseti(L, -2, i);
    }
}

void ScriptCall::PushClock(float seconds) {
    const ScriptClock clock = ToScriptClock(seconds);
    PushNumber(clock.minutes);
    PushNumber(clock.seconds);
    PushNumber(clock.hundredths);
}

// Lua guarantees a C function only a few free stack slots; results beyond
// them need room first (a script error when the stack cannot grow).
void ScriptCall::MakeRoom(int count) {
    luaL_checkstack(L, count, "too many results");
    results += count;
}
