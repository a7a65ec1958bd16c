#include "Script/LuaPatternMatch.h"

#include "lua.hpp"

#include <cctype>
#include <cstring>

namespace {

constexpr char kEscape = '%';
constexpr std::ptrdiff_t kUnfinished = -1;
constexpr std::ptrdiff_t kPosition = -2;

unsigned char Byte(const char* p) {
    return static_cast<unsigned char>(*p);
}

bool MatchClass(int c, int cl) {
    bool result = false;
    switch (std::tolower(cl)) {
    case 'a':
        result = std::isalpha(c);
        break;
    case 'c':
        result = std::iscntrl(c);
        break;
    case 'd':
        result = std::isdigit(c);
        break;
    case 'l':
        result = std::islower(c);
        break;
    case 'p':
        result = std::ispunct(c);
        break;
    case 's':
        result = std::isspace(c);
        break;
    case 'u':
        result = std::isupper(c);
        break;
    case 'w':
        result = std::isalnum(c);
        break;
    case 'x':
        result = std::isxdigit(c);
        break;
    case 'z':
        result = c == 0;
        break;
    default:
        return cl == c;
    }
    return std::isupper(cl) ? !result : result;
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

// Counts the nesting of Match calls.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : depth(++depth) {}
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth;
};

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
    depth = 0;
    return Match(at, pattern);
}

const char* LuaPatternMatch::Match(const char* s, const char* p) {
    Step();
    const DepthGuard guard(depth);
    if (depth > kMaxDepth)
        luaL_error(L, "%s: pattern too complex (items nested more than %d deep)", function, kMaxDepth);
    // Items that match one way only move s and p on in this loop; the rest
    // decide the match.
    const char* result = nullptr;
    while (!Decide(s, p, result))
        Step();
    return result;
}

bool LuaPatternMatch::Decide(const char*& s, const char*& p, const char*& result) {
    switch (*p) {
    case '(':
        result = p[1] == ')' ? StartCapture(s, p + 2, kPosition) : StartCapture(s, p + 1, kUnfinished);
        return true;
    case ')':
        result = EndCapture(s, p + 1);
        return true;
    case '\0':
        result = s;
        return true;
    case '$':
        if (p[1] != '\0')
            return DecideItem(s, p, result);
        result = s == end ? s : nullptr;
        return true;
    case kEscape:
        return DecideEscape(s, p, result);
    default:
        return DecideItem(s, p, result);
    }
}

// %b, %f and back references; any other escape is a single item.
bool LuaPatternMatch::DecideEscape(const char*& s, const char*& p, const char*& result) {
    switch (p[1]) {
    case 'b':
        s = MatchBalance(s, p + 2);
        p += 4;
        return s == nullptr;
    case 'f': {
        p += 2;
        if (*p != '[')
            luaL_error(L, "missing '[' after '%%f' in pattern");
        const char* ep = ClassEnd(p);
        const int previous = s == begin ? 0 : Byte(s - 1);
        if (MatchSet(previous, p, ep - 1) || !MatchSet(Byte(s), p, ep - 1))
            return true;
        p = ep;
        return false;
    }
    default:
        if (!std::isdigit(Byte(p + 1)))
            return DecideItem(s, p, result);
        s = MatchCapture(s, Byte(p + 1));
        p += 2;
        return s == nullptr;
    }
}

// A single item, perhaps with a repetition after it.
bool LuaPatternMatch::DecideItem(const char*& s, const char*& p, const char*& result) {
    const char* ep = ClassEnd(p);
    const bool matched = s < end && SingleMatch(s, p, ep);
    switch (*ep) {
    case '?':
        if (matched && (result = Match(s + 1, ep + 1)) != nullptr)
            return true;
        p = ep + 1;
        return false;
    case '*':
        result = MaxExpand(s, p, ep);
        return true;
    case '+':
        result = matched ? MaxExpand(s + 1, p, ep) : nullptr;
        return true;
    case '-':
        result = MinExpand(s, p, ep);
        return true;
    default:
        if (!matched)
            return true;
        ++s;
        p = ep;
        return false;
    }
}

const char* LuaPatternMatch::MaxExpand(const char* s, const char* p, const char* ep) {
    std::ptrdiff_t count = 0;
    while (s + count < end && SingleMatch(s + count, p, ep))
        ++count;
    // Tries the longest run first, one shorter each time.
    for (; count >= 0; --count) {
        if (const char* result = Match(s + count, ep + 1))
            return result;
    }
    return nullptr;
}

const char* LuaPatternMatch::MinExpand(const char* s, const char* p, const char* ep) {
    for (;;) {
        if (const char* result = Match(s, ep + 1))
            return result;
        if (s < end && SingleMatch(s, p, ep))
            ++s;
        else
            return nullptr;
    }
}

const char* LuaPatternMatch::StartCapture(const char* s, const char* p, std::ptrdiff_t what) {
    if (level >= kMaxCaptures)
        luaL_error(L, "too many captures");
    Step(kStepsPerCapture);
    captures[level] = {s, what};
    ++level;
    const char* result = Match(s, p);
    if (!result)
        --level;
    return result;
}

const char* LuaPatternMatch::EndCapture(const char* s, const char* p) {
    const int index = CaptureToClose();
    Step(kStepsPerCapture);
    captures[index].length = s - captures[index].init;
    const char* result = Match(s, p);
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
    Step();
    const int c = Byte(s);
    switch (*p) {
    case '.':
        return true;
    case kEscape:
        return MatchClass(c, Byte(p + 1));
    case '[':
        return MatchSet(c, p, ep - 1);
    default:
        return Byte(p) == c;
    }
}

// A set is walked item by item: its bytes are charged.
bool LuaPatternMatch::MatchSet(int c, const char* p, const char* ec) {
    Step(1 + ScriptByteSteps(static_cast<std::size_t>(ec - p)));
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

const char* LuaPatternMatch::FindPlain(const char* from, const char* text, std::size_t textLength) {
    if (textLength == 0)
        return from;
    if (textLength > static_cast<std::size_t>(end - from))
        return nullptr;
    // The first byte is looked for where the text could still start; every
    // byte passed and every comparison of the rest is charged.
    const char* const last = end - textLength;
    for (const char* at = from; at <= last; ++at) {
        const auto* found =
            static_cast<const char*>(std::memchr(at, text[0], static_cast<std::size_t>(last - at) + 1));
        Step(1 + ScriptByteSteps(static_cast<std::size_t>((found ? found : last) - at) + textLength));
        if (!found)
            return nullptr;
        if (std::memcmp(found + 1, text + 1, textLength - 1) == 0)
            return found;
        at = found;
    }
    return nullptr;
}
