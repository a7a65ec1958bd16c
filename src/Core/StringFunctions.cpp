/*
 * Shared text helpers: ASCII trimming and character classes, number reading through
 * std::from_chars with no locale, field lookup, a plain-name check and byte-order-mark stripping.
 */
#include "Core/StringFunctions.h"

#include "Platform/FileSystem.h"

#include <algorithm>
#include <charconv>

namespace {

// Skips leading white space and a plus sign, as atof and atoi do.
const char* NumberStart(const std::string& text) {
    const char* p = text.c_str();
    // This is atof's white space (space, and TAB through CR), wider than IsSpaceChar.
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    // from_chars takes no plus sign, so it is skipped, but only when no minus follows: "+5" reads
    // as 5, while "+-5" is left as it is and reads as 0.
    if (*p == '+' && p[1] != '-')
        ++p;
    return p;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool IsSpaceChar(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

void TrimString(std::string& text) {
    // An all-space text is emptied by this first erase, and the second finds nothing left to
    // remove.
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsSpaceChar);
    text.erase(last.base(), text.end());
    const auto first = std::find_if_not(text.begin(), text.end(), IsSpaceChar);
    text.erase(text.begin(), first);
}

void ToLowerString(std::string& text) {
    std::transform(text.begin(), text.end(), text.begin(), PlatFoldCase);
}

bool IsNumberString(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c) || c == '-' || c == '.'; });
}

const std::string& FieldAt(const std::vector<std::string>& fields, std::size_t index) {
    static const std::string empty;
    return index < fields.size() ? fields[index] : empty;
}

float TextToFloat(const std::string& text) {
    const char* start = NumberStart(text);
    float value = 0;
    // A failed parse leaves value at 0, and so does a number out of range: "1e99" reads as 0.
    std::from_chars(start, text.c_str() + text.size(), value);
    return value;
}

int TextToInt(const std::string& text) {
    const char* start = NumberStart(text);
    int value = 0;
    std::from_chars(start, text.c_str() + text.size(), value);
    return value;
}

bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name.find("..") == std::string::npos &&
           name.find_first_of("\\/") == std::string::npos;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    return text;
}
