/*
 * Pins down the string helpers: which characters count as space, how Trim, lower-casing and the
 * number test behave on edge cases and on bytes outside ASCII.
 */
#include "Core/StringFunctions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringFunctions, SpaceCharsAreTabLfCrAndSpaceOnly) {
    // Covers all 256 char values, including the negative ones a signed char gives for bytes above
    // 127.
    for (int c = -128; c < 128; ++c) {
        const bool expected = c == 9 || c == 10 || c == 13 || c == 32;
        EXPECT_EQ(IsSpaceChar(static_cast<char>(c)), expected) << c;
    }
}

TEST(StringFunctions, TrimRemovesSpaceCharsFromBothEndsOnly) {
    struct Case {
        std::string in, out;
    };
    // Vertical tab and form feed are not space characters, so "\va\f" must come back unchanged.
    const Case cases[] = {
        {"", ""}, {" \t\r\n", ""}, {"\t a b \r\n", "a b"}, {"\va\f", "\va\f"}, {"x", "x"},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        TrimString(text);
        EXPECT_EQ(text, c.out) << '"' << c.in << '"';
    }
}

TEST(StringFunctions, CaseFoldingIsAsciiOnly) {
    // Bytes above 127 must pass through ToLowerString untouched, and so must the punctuation next
    // to the letter ranges.
    const std::string mixed = "Data\\TEXTUREs/Back2.JPG @[`{ \xC4\xE4\xFF";
    std::string lower = mixed;
    ToLowerString(lower);
    EXPECT_EQ(lower, "data\\textures/back2.jpg @[`{ \xC4\xE4\xFF");
}

TEST(StringFunctions, TheNumberTestChecksTheCharacterSetOnly) {
    struct Case {
        const char* text;
        bool number;
    };
    // Only the character set is checked: "1-2", "..-" and the empty string pass, while 'e', '+'
    // and a space fail.
    const Case cases[] = {
        {"", true},    {"0123456789", true}, {"-12", true}, {"1-2", true}, {"1.5", true},
        {"..-", true}, {"1.5e3", false},     {"+1", false}, {" 1", false}, {"\xD9", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNumberString(c.text), c.number) << '"' << c.text << '"';
}

} // namespace
