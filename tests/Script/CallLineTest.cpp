/*
 * Checks CallLine's parsing and its matching of results against Lua types, row by row and through
 * one argument list. Each row's line must parse without error, and whether its ResultMismatch text
 * is empty must equal the row's expected verdict. The second test reads the parsed slots back
 * through Written, one type per slot.
 */
#include "CallLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The result check is only as strict as the matching of a call line's
// results against the Lua types a call returned.
TEST(CallLine, ResultsMatchTheWrittenTypesAndCounts) {
    const struct {
        const char* line;
        // The type() names of the returned values, in order; an empty list stands for a call that
        // returned nothing.
        std::vector<std::string> returned;
        bool matches;
    } cases[] = {
        {"F() -> number", {"number"}, true},
        {"F() -> number", {}, false},
        {"F() -> number", {"string"}, false},
        {"F() -> number", {"number", "number"}, false},
        {"F()", {"boolean"}, false},
        {"F() -> x, y: number", {"number", "number"}, true},
        {"F() -> x, y: number", {"number", "boolean"}, false},
        {"F() -> string?", {"nil"}, true},
        {"F() -> string?", {}, true},
        {"F() -> string?", {"number"}, false},
        {"F() -> string...", {}, true},
        {"F() -> string...", {"string", "string"}, true},
        {"F() -> string...", {"string", "number"}, false},
        {"F() -> number*3", {"number", "number", "number"}, true},
        {"F() -> number*3", {"number", "number"}, false},
        {"F() -> state: number, [hit: vehicle]", {"number"}, true},
        {"F() -> state: number, [hit: vehicle]", {"number", "userdata"}, true},
        {"F() -> state: number, [hit: vehicle]", {"number", "number"}, false},
        {"F() -> handle, any", {"userdata", "table"}, true},
        {"F() -> handle", {"number"}, false},
    };
    for (const auto& row : cases) {
        const CallLine line = CallLine::Parse(row.line);
        // Stops at the first line that fails to parse, so no match verdict is ever taken from an
        // unparsed line.
        ASSERT_EQ(line.error, "") << row.line;
        EXPECT_EQ(line.ResultMismatch(row.returned).empty(), row.matches)
            << row.line << " against " << ::testing::PrintToString(row.returned);
    }
}

TEST(CallLine, ArgumentsKeepTheirTypesAndWhetherTheyMayBeLeftOut) {
    // Here "x, y: number" gives x the type number, "[loop: boolean]" becomes an optional slot, and
    // "..." is written back as "any...".
    const CallLine line = CallLine::Parse("F(page, x, y: number, [loop: boolean], ...) -> boolean");
    ASSERT_EQ(line.error, "");
    EXPECT_EQ(line.name, "F");
    EXPECT_EQ(CallLine::Written(line.arguments), "page, number, number, [boolean], any...");
    EXPECT_EQ(CallLine::Written(line.results), "boolean");
}
