#pragma once

#include "Platform/D3DX9Math.h"

#include "lua.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

class CPObject;

// A clock as scripts receive it: minutes, seconds and hundredths.
struct ScriptClock {
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
};

// Splits a time in seconds, in single precision the way every clock the
// scripts read is split.
ScriptClock ToScriptClock(float seconds);

// Whether a script's number may reach the engine: finite and within the
// float range every position, speed and setting is held in.
bool IsScriptNumberInRange(double value);

// Thrown by ScriptCall when a number argument read from text is out of
// range; the registry's call wrapper catches it and refuses the call.
struct RefusedScriptArgument {
    int index;
    double value;
};

// Truncates toward zero; NaN gives 0 and values beyond the int range give
// its nearest end.
int TruncateToInt(double value);

// One call of a script function: reads the arguments by the rules every
// script function follows and pushes its results.
// - Numbers: missing or not numeric reads as 0, and a value other than nil
//   that is neither a number nor numeric text is logged
//   (ScriptArgumentLog). A number argument out of range never gets here
//   (the registry refuses the call); text that reads as such a number
//   ("nan", "inf", "1e39") refuses the call as well.
// - Booleans: only a missing argument, nil and false are false.
// - Handles: anything but a handle reads as the null handle, and a value
//   other than nil that is not a handle (text, a number, a table ...) is
//   logged (ScriptArgumentLog); a handle of an object that no longer lives
//   reads as null without a line.
// - Strict text raises a script error unless the argument is text or a
//   number; loose text reads as "" when it is neither.
class ScriptCall {
public:
    explicit ScriptCall(lua_State* state) : L(state) {}

    double Number(int index) const;
    float Float(int index) const;
    int Int(int index) const { return TruncateToInt(Number(index)); }
    bool Bool(int index) const { return lua_toboolean(L, index) != 0; }
    // The handle's address, live or not: null for anything but a handle.
    void* Handle(int index) const;
    // The live object the handle names, or null.
    CPObject* Object(int index) const;
    // The live object, when it is a T.
    template <class T>
    T* ObjectAs(int index) const {
        return dynamic_cast<T*>(Object(index));
    }
    std::string StrictText(int index) const;
    std::string LooseText(int index) const;
    // The loose text without a copy: valid while the argument stays on the
    // stack, that is, until the function returns.
    std::string_view LooseTextView(int index) const;
    // Raises a script error unless the argument is a number or numeric text;
    // out of range it refuses the call as above.
    double StrictNumber(int index) const;

    void PushNumber(double value);
    void PushBool(bool value);
    // Three results: x, y and z.
    void PushVector(const D3DXVECTOR3& v);
    void PushText(const std::string& text);
    // A null object pushes the null handle (not nil).
    void PushObject(CPObject* object);
    // One result per text, however many there are.
    void PushTexts(const std::vector<std::string>& texts);
    // One result: a table of the texts at 1, 2, ...
    void PushTextTable(const std::vector<std::string>& texts);
    // The same, but the table is the one kept in the state's registry under
    // `key` (made on first use), refilled and cut to the texts: a function
    // the scripts call every frame hands out one table rather than a new
    // one each time.
    void PushKeptTextTable(const void* key, std::span<const char* const> texts);
    // Three numbers: minutes, seconds, hundredths.
    void PushClock(float seconds);

    // The number of results pushed: what the script function returns.
    int Results() const { return results; }

private:
    void MakeRoom(int count);
    void LogNotANumber(int index) const;
    void LogNotAHandle(int index) const;
    // The value, unless it is out of range: then the call is refused.
    double InRange(double value, int index) const;

    lua_State* L;
    int results = 0;
};
