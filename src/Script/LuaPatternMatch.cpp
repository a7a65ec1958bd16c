#include "Script/LuaPatternMatch.h"

#include "lua.hpp"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kEscape = '%';
constexpr std::ptrdiff_t kUnfinished = -1;
constexpr std::ptrdiff_t kPosition = -2;

unsigned char Byte(const char* p) {
    return static_cast<unsigned char>(*p);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The classes the pattern items %a, %c, %d, %l, %p, %s, %u, %w, %x and %z
// name, as the C locale defines them, whatever the player's locale: a
// script matches the same on every machine. Bit i of a byte's entry is the
// i-th class; `named` gives the bit a class letter names, with kComplement
// for an upper-case letter.
constexpr char kClassLetters[] = "acdlpsuwxz";
constexpr uint16_t kComplement = 1 << 15;

constexpr bool InClass(int c, char letter) {
    const bool lower = c >= 'a' && c <= 'z';
    const bool upper = c >= 'A' && c <= 'Z';
    const bool digit = c >= '0' && c <= '9';
    const bool control = c < 32 || c == 127;
    const bool space = c == ' ' || (c >= '\t' && c <= '\r');
    switch (letter) {
    case 'a':
        return lower || upper;
    case 'c':
        return control;
    case 'd':
        return digit;
    case 'l':
        return lower;
    case 'p':
        return c > 32 && c < 127 && !lower && !upper && !digit;
    case 's':
        return space;
    case 'u':
        return upper;
    case 'w':
        return lower || upper || digit;
    case 'x':
        return digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    default:
        return c == 0;
    }
}

struct ByteClasses {
    std::array<uint16_t, 256> of{};
    std::array<uint16_t, 256> named{};
};

constexpr ByteClasses MakeByteClasses() {
    ByteClasses classes;
    for (int c = 0; c < 256; ++c) {
        for (int index = 0; kClassLetters[index] != '\0'; ++index) {
            const auto bit = static_cast<uint16_t>(1 << index);
            const char letter = kClassLetters[index];
            if (InClass(c, letter))
                classes.of[c] |= bit;
            if (c == letter)
                classes.named[c] = bit;
            if (c == letter - 'a' + 'A')
                classes.named[c] = bit | kComplement;
        }
    }
    return classes;
}

constexpr ByteClasses kByteClasses = MakeByteClasses();

bool MatchClass(int c, int cl) {
    const uint16_t bit = kByteClasses.named[cl];
    if (bit == 0)
        return cl == c;
    return ((kByteClasses.of[c] & bit & ~kComplement) != 0) != ((bit & kComplement) != 0);
}

// p is the '[' of a set, ec its closing ']'.
bool MatchBracketClass(int c, const char* p, const char* ec) {
    bool matched = true;
    if (p[1] == '^') {
        matched = false;
        ++p;
    }
    while (++p < ec) {
        if (*p == kEscape) {
            ++p;
            if (MatchClass(c, Byte(p)))
                return matched;
        } else if (p[1] == '-' && p + 2 < ec) {
            p += 2;
            if (Byte(p - 2) <= c && c <= Byte(p))
                return matched;
        } else if (Byte(p) == c) {
            return matched;
        }
    }
    return !matched;
}

// Whether the byte matches the single item [p, ep).
bool MatchesItem(int c, const char* p, const char* ep) {
    switch (*p) {
    case '.':
        return true;
    case kEscape:
        return MatchClass(c, Byte(p + 1));
    case '[':
        return MatchBracketClass(c, p, ep - 1);
    default:
        return Byte(p) == c;
    }
}

// The steps of matching a byte against the single item [p, ep): a set is
// walked item by item, so its bytes count.
uint64_t ItemSteps(const char* p, const char* ep) {
    return *p == '[' ? 1 + ScriptByteSteps(static_cast<std::size_t>(ep - p)) : 1;
}

} // namespace

LuaPatternMatch::LuaPatternMatch(lua_State* state, const char* subject, std::size_t length,
                                 const char* called)
    : L(state), begin(subject), end(subject + length), function(called) {}

// Charges what is left without raising: a destructor must not throw.
LuaPatternMatch::~LuaPatternMatch() {
    ChargeScriptWorkQuietly(L, pending, function);
}

void LuaPatternMatch::ChargePending() {
    const uint64_t charged = pending;
    pending = 0;
    ChargeScriptWork(L, charged, function);
}

const char* LuaPatternMatch::MatchAt(const char* at, const char* pattern) {
    level = 0;
    return Match(at, pattern, 1);
}

// One loop, as Lua's own: the items that match one way only move s and p
// on; the rest (repetitions, captures, the end) decide the match. `depth`
// counts the Match calls under way, this one included.
const char* LuaPatternMatch::Match(const char* s, const char* p, int depth) {
    Step();
    if (depth > kMaxDepth)
        luaL_error(L, "%s: pattern too complex (items nested more than %d deep)", function, kMaxDepth);
    for (;; Step()) {
        switch (*p) {
        case '(':
            return p[1] == ')' ? StartCapture(s, p + 2, kPosition, depth)
                               : StartCapture(s, p + 1, kUnfinished, depth);
        case ')':
            return EndCapture(s, p + 1, depth);
        case '\0':
            return s;
        case '$':
            if (p[1] == '\0')
                return s == end ? s : nullptr;
            break;
        case kEscape:
            if (p[1] == 'b') {
                s = MatchBalance(s, p + 2);
                p += 4;
            } else if (p[1] == 'f') {
                p = PassFrontier(s, p + 2);
            } else if (IsDigit(p[1])) {
                s = MatchCapture(s, Byte(p + 1));
                p += 2;
            } else {
                break;
            }
            if (s == nullptr || p == nullptr)
                return nullptr;
            continue;
        default:
            break;
        }
        const char* ep = ClassEnd(p);
        const bool matched = s < end && SingleMatch(s, p, ep);
        switch (*ep) {
        case '?':
            if (const char* result = matched ? Match(s + 1, ep + 1, depth + 1) : nullptr)
                return result;
            p = ep + 1;
            break;
        case '*':
            return MaxExpand(s, p, ep, depth);
        case '+':
            return matched ? MaxExpand(s + 1, p, ep, depth) : nullptr;
        case '-':
            return MinExpand(s, p, ep, depth);
        default:
            if (!matched)
                return nullptr;
            ++s;
            p = ep;
        }
    }
}

// The frontier %f[set] at s, p after the "%f": the pattern after it, or
// null when s is not where the text passes into the set.
const char* LuaPatternMatch::PassFrontier(const char* s, const char* p) {
    if (*p != '[')
        luaL_error(L, "missing '[' after '%%f' in pattern");
    const char* ep = ClassEnd(p);
    const int previous = s == begin ? 0 : Byte(s - 1);
    if (MatchSet(previous, p, ep - 1) || !MatchSet(Byte(s), p, ep - 1))
        return nullptr;
    return ep;
}

// The run of bytes the item matches is charged once it is measured: it
// ends at the end of the subject.
const char* LuaPatternMatch::MaxExpand(const char* s, const char* p, const char* ep, int depth) {
    std::ptrdiff_t count = 0;
    while (s + count < end && MatchesItem(Byte(s + count), p, ep))
        ++count;
    Step(static_cast<uint64_t>(count + 1) * ItemSteps(p, ep));
    // Tries the longest run first, one shorter each time.
    for (; count >= 0; --count) {
        if (const char* result = Match(s + count, ep + 1, depth + 1))
            return result;
    }
    return nullptr;
}

const char* LuaPatternMatch::MinExpand(const char* s, const char* p, const char* ep, int depth) {
    for (;;) {
        if (const char* result = Match(s, ep + 1, depth + 1))
            return result;
        if (s < end && SingleMatch(s, p, ep))
            ++s;
        else
            return nullptr;
    }
}

const char* LuaPatternMatch::StartCapture(const char* s, const char* p, std::ptrdiff_t what, int depth) {
    if (level >= kMaxCaptures)
        luaL_error(L, "too many captures");
    Step(kStepsPerCapture);
    captures[level] = {s, what};
    ++level;
    const char* result = Match(s, p, depth + 1);
    if (!result)
        --level;
    return result;
}

const char* LuaPatternMatch::EndCapture(const char* s, const char* p, int depth) {
    const int index = CaptureToClose();
    Step(kStepsPerCapture);
    captures[index].length = s - captures[index].init;
    const char* result = Match(s, p, depth + 1);
    if (!result)
        captures[index].length = kUnfinished;
    return result;
}

const char* LuaPatternMatch::MatchCapture(const char* s, int digit) {
    const int index = CheckCapture(digit);
    // A position capture's length reads as huge here, so it never matches.
    const auto length = static_cast<std::size_t>(captures[index].length);
    if (static_cast<std::size_t>(end - s) < length)
        return nullptr;
    ChargeBytes(length);
    return std::memcmp(captures[index].init, s, length) == 0 ? s + length : nullptr;
}

const char* LuaPatternMatch::MatchBalance(const char* s, const char* p) {
    if (p[0] == '\0' || p[1] == '\0')
        luaL_error(L, "unbalanced pattern");
    if (*s != *p)
        return nullptr;
    const char open = p[0];
    const char close = p[1];
    int depthOfText = 1;
    while (++s < end) {
        Step();
        if (*s == close) {
            if (--depthOfText == 0)
                return s + 1;
        } else if (*s == open) {
            ++depthOfText;
        }
    }
    return nullptr;
}

const char* LuaPatternMatch::ClassEnd(const char* p) {
    const char* const start = p;
    switch (*p++) {
    case kEscape:
        if (*p == '\0')
            luaL_error(L, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^')
            ++p;
        // The first character of a set is never its end, even a ']'.
        do {
            if (*p == '\0')
                luaL_error(L, "malformed pattern (missing ']')");
            if (*(p++) == kEscape && *p != '\0')
                ++p;
        } while (*p != ']');
        ChargeBytes(static_cast<std::size_t>(p - start));
        return p + 1;
    default:
        return p;
    }
}

bool LuaPatternMatch::SingleMatch(const char* s, const char* p, const char* ep) {
    Step(ItemSteps(p, ep));
    return MatchesItem(Byte(s), p, ep);
}

bool LuaPatternMatch::MatchSet(int c, const char* p, const char* ec) {
    Step(ItemSteps(p, ec + 1));
    return MatchBracketClass(c, p, ec);
}

int LuaPatternMatch::CaptureToClose() const {
    for (int index = level - 1; index >= 0; --index) {
        if (captures[index].length == kUnfinished)
            return index;
    }
    return luaL_error(L, "invalid pattern capture");
}

int LuaPatternMatch::CheckCapture(int digit) const {
    const int index = digit - '1';
    if (index < 0 || index >= level || captures[index].length == kUnfinished)
        return luaL_error(L, "invalid capture index");
    return index;
}

int LuaPatternMatch::PushCaptures(const char* start, const char* stop) {
    const int count = level == 0 && start ? 1 : level;
    luaL_checkstack(L, count, "too many captures");
    for (int index = 0; index < count; ++index)
        PushCapture(index, start, stop);
    return count;
}

void LuaPatternMatch::PushCapture(int index, const char* start, const char* stop) {
    if (index >= level) {
        if (index != 0)
            luaL_error(L, "invalid capture index");
        lua_pushlstring(L, start, static_cast<std::size_t>(stop - start));
        return;
    }
    const Capture& capture = captures[index];
    if (capture.length == kUnfinished)
        luaL_error(L, "unfinished capture");
    if (capture.length == kPosition)
        lua_pushinteger(L, capture.init - begin + 1);
    else
        lua_pushlstring(L, capture.init, static_cast<std::size_t>(capture.length));
}
