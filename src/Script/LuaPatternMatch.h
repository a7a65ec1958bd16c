#pragma once

#include "Script/ScriptLimits.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct lua_State;

// Lua 5.1's pattern matching for the string library, with the same
// semantics (the pattern ends at its first zero byte; the classes are the
// C locale's) but bounded: items nest at most kMaxDepth deep, and the work
// of every match is charged to the script's count of steps (a step per
// item tried and per match begun, which counts every start position and
// capture, and the bytes of every set walked and text compared), so a
// pattern that backtracks without end stops the script as a runaway one
// instead of freezing the frame.
class LuaPatternMatch {
public:
    static constexpr int kMaxDepth = 200;
    static constexpr int kMaxCaptures = 32;
    // Steps gathered before they are charged to the script.
    static constexpr uint64_t kChargeBatch = 1 << 16;
    // Steps of recording a capture (on top of the step of the match it
    // starts), and of making one replacement.
    static constexpr uint64_t kStepsPerCapture = 2;
    static constexpr uint64_t kStepsPerReplacement = 4;

    // `function` names the library call in errors and in the stop message.
    LuaPatternMatch(lua_State* L, const char* subject, std::size_t length, const char* function);
    ~LuaPatternMatch();
    LuaPatternMatch(const LuaPatternMatch&) = delete;
    LuaPatternMatch& operator=(const LuaPatternMatch&) = delete;

    // The end of a match of the pattern at `at`, or null; clears the
    // captures of any earlier match first.
    const char* MatchAt(const char* at, const char* pattern);
    // Pushes the captures of the last match of [start, end), or the whole
    // match when the pattern has none and `start` is not null; the count.
    int PushCaptures(const char* start, const char* end);
    // Pushes capture `index` (0-based) of the last match of [start, end).
    void PushCapture(int index, const char* start, const char* end);
    // Charges a replacement of a match of `bytes` bytes that the caller
    // made: about the instructions of a Lua function making it.
    void ChargeReplacement(std::size_t bytes) { Step(kStepsPerReplacement + ScriptByteSteps(bytes)); }
    // Charges bytes the caller copied for the match.
    void ChargeBytes(std::size_t bytes) { Step(ScriptByteSteps(bytes)); }

    const char* Begin() const { return begin; }
    const char* End() const { return end; }

private:
    struct Capture {
        const char* init;
        std::ptrdiff_t length;
    };

    const char* Match(const char* s, const char* p, int depth);
    const char* PassFrontier(const char* s, const char* p);
    const char* MaxExpand(const char* s, const char* p, const char* ep, int depth);
    const char* MinExpand(const char* s, const char* p, const char* ep, int depth);
    const char* StartCapture(const char* s, const char* p, std::ptrdiff_t what, int depth);
    const char* EndCapture(const char* s, const char* p, int depth);
    const char* MatchCapture(const char* s, int index);
    const char* MatchBalance(const char* s, const char* p);
    const char* ClassEnd(const char* p);
    bool SingleMatch(const char* s, const char* p, const char* ep);
    // The set [p, ec] of a frontier, charged.
    bool MatchSet(int c, const char* p, const char* ec);
    int CaptureToClose() const;
    int CheckCapture(int index) const;
    void Step(uint64_t count = 1) {
        pending += count;
        if (pending >= kChargeBatch)
            ChargePending();
    }
    void ChargePending();

    lua_State* L;
    const char* begin;
    const char* end;
    const char* function;
    int level = 0;
    // Only the first `level` are set.
    std::array<Capture, kMaxCaptures> captures;
    // Steps counted but not yet charged to the script.
    uint64_t pending = 0;
};
