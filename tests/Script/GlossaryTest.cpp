/*
 * Checks docs/glossary.md against the code: each path named in a row's third cell must be a
 * regular file under KV_SOURCE_DIR. Each capitalised function name in its second cell must be
 * registered by some script function table. Rows come from ReadSourceFile, RowCells and CodeNames.
 */
#include "ReferencePage.h"
#include "ScriptFunctions/ScriptFunctionTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// docs/glossary.md turns the player's words into the code's names: each
// line's second cell names script functions and its third the files that
// keep the thing, all of which must be there.

namespace {

const std::string kGlossary = "docs/glossary.md";

// Joins the names from every table; a name registered twice counts once.
std::set<std::string> RegisteredNames() {
    std::set<std::string> names;
    for (const NamedScriptFunctionTable& table : ScriptFunctionTables()) {
        for (const ScriptFunction& function : table.functions)
            names.insert(function.name);
    }
    return names;
}

// The glossary's rows below its header, three cells each.
std::vector<std::vector<std::string>> GlossaryRows() {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(ReadSourceFile(kGlossary));
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> cells = RowCells(Trimmed(line));
        // Lines without exactly three cells are dropped, as are the header row, whose first cell
        // is "the player says", and the separator rows starting with "---".
        if (cells.size() == 3 && cells[0] != "the player says" && !cells[0].starts_with("---"))
            rows.push_back(cells);
    }
    return rows;
}

} // namespace

TEST(Glossary, EveryPathItNamesExists) {
    const std::vector<std::vector<std::string>> rows = GlossaryRows();
    // An unreadable or reshaped table would otherwise pass with nothing checked.
    ASSERT_FALSE(rows.empty()) << kGlossary << " has a table of three cells a line";
    for (const auto& row : rows) {
        const std::vector<std::string> paths = CodeNames(row[2]);
        EXPECT_FALSE(paths.empty()) << kGlossary << ": \"" << row[0] << "\" names no file";
        for (const std::string& path : paths)
            EXPECT_TRUE(std::filesystem::is_regular_file(std::string(KV_SOURCE_DIR) + "/" + path))
                << kGlossary << ": \"" << row[0] << "\" names " << path << ", which is not there";
    }
}

TEST(Glossary, EveryFunctionItNamesIsRegistered) {
    // Group 1 is an identifier starting with a capital letter; an optional parenthesised tail
    // follows it, so "UpdateScore(page, n)" checks "UpdateScore".
    static const std::regex function(R"(([A-Z]\w*)(\(.*\))?)");
    const std::set<std::string> registered = RegisteredNames();
    for (const auto& row : GlossaryRows()) {
        for (const std::string& name : CodeNames(row[1])) {
            std::smatch parts;
            // Names that do not match, such as lowercase ones, are not checked.
            if (std::regex_match(name, parts, function)) {
                EXPECT_TRUE(registered.contains(parts[1]))
                    << kGlossary << ": \"" << row[0] << "\" names " << parts[1]
                    << ", which no script function table registers";
            }
        }
    }
}
