#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// Compares two texts, which may be many MB, and on a difference says
// briefly where: both sizes, and the first line that differs in each (its
// number, at most 200 bytes of it), instead of printing the texts whole.
inline ::testing::AssertionResult SameText(std::string_view actual, std::string_view expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    const std::size_t common =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first - actual.begin();
    const std::size_t lineStart = actual.substr(0, common).rfind('\n') + 1;
    const std::size_t lineNumber = std::count(actual.begin(), actual.begin() + lineStart, '\n') + 1;
    const auto lineAt = [lineStart](std::string_view text) {
        if (lineStart >= text.size())
            return std::string("(the text ends)");
        const std::string_view line = text.substr(lineStart, text.find('\n', lineStart) - lineStart);
        return '"' + std::string(line.substr(0, 200)) + (line.size() > 200 ? "\"..." : "\"");
    };
    return ::testing::AssertionFailure()
           << "the texts differ from line " << lineNumber << " (byte " << common << "): " << actual.size()
           << " bytes, " << lineAt(actual) << ", where " << expected.size() << " bytes were expected, "
           << lineAt(expected);
}
