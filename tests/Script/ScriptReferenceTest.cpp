/*
 * Checks the hand-written script-function reference page against the registered function tables,
 * the command table of docs/seams.md and the demo's scripts. ReferenceProblems walks the tables in
 * registration order, looks up each one's section by the table name the section carries, and hands
 * each pair to CheckSection; it then reports sections of no table and sections out of order, so
 * every fault becomes one message saying what to add, remove or move. CommandNames reads the
 * first-cell names of a "| command |" table so the two documents can be compared as sets. The
 * first test plants one fault per case in a small page over two fixed tables to prove the
 * messages; the others run the same checks on the real files.
 */
#include "CallLine.h"
#include "ReferencePage.h"
#include "ScriptFunctions/ScriptFunctionTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The script-function reference for mod authors is written by hand and
// checked here against the registration tables, the commands the engine
// sends (docs/seams.md) and the demo's scripts, so that it cannot fall
// behind the code.

namespace {

std::string Quoted(const std::string& name) {
    return "`" + name + "`";
}

// The name a call line starts with.
std::string FunctionName(const std::string& call) {
    // Stops at the first character that is not a letter, digit or underscore: "Alpha(x: number) ->
    // number" gives "Alpha", "Gamma text" gives "Gamma", and a call starting with any other
    // character gives an empty name. The lambda takes unsigned char so isalnum never sees a
    // negative value.
    const auto end = std::find_if_not(call.begin(), call.end(),
                                      [](unsigned char c) { return std::isalnum(c) || c == '_'; });
    return std::string(call.begin(), end);
}

std::string LineOf(const ReferenceLine& line) {
    return kReference + " line " + std::to_string(line.lineNumber);
}

// What is wrong with one table's section: missing, stale, repeated and
// misplaced lines, and lines with an empty cell.
void CheckSection(const NamedScriptFunctionTable& table, const ReferenceSection& section,
                  std::vector<std::string>& problems) {
    const std::string where = "the section (" + Quoted(table.name) + ")";
    std::vector<std::string> registered;
    for (const ScriptFunction& function : table.functions)
        registered.emplace_back(function.name);
    std::vector<std::string> described;
    for (const ReferenceLine& line : section.lines) {
        // Parsed even when the row's cells are wrong; a parse error is reported apart from the
        // cell check.
        const CallLine call = CallLine::Parse(line.call);
        // The name comes from the raw text, not the parse, so a row whose call line fails to parse
        // is still matched against the table.
        const std::string name = FunctionName(line.call);
        described.push_back(name);
        const bool whole = line.cells.size() == 2 && std::none_of(line.cells.begin(), line.cells.end(),
                                                                  [](auto& c) { return c.empty(); });
        if (!whole)
            problems.push_back(LineOf(line) + " (" + Quoted(name) +
                               "): a line has two cells, the call line and what the function does, neither "
                               "empty");
        if (!call.error.empty())
            problems.push_back(LineOf(line) + ": " + Quoted(line.call) + ": " + call.error);
        // Fires only when the count reaches exactly two, so a name written three times gives one
        // message, at its second row.
        if (std::count(described.begin(), described.end(), name) == 2)
            problems.push_back(LineOf(line) + ": " + Quoted(name) + " has a line already in " + where);
        // Checked for every row, repeats included, so a stale name written twice is reported
        // twice.
        if (std::find(registered.begin(), registered.end(), name) == registered.end())
            problems.push_back(LineOf(line) + " describes " + Quoted(name) + " in " + where + ", but " +
                               table.name +
                               "() registers no such function: remove the line, or move it to "
                               "the section of the table that registers it");
    }
    // Indexed so the message can name the registered function to place the new row after: with
    // Beta missing from Alpha, Beta it says "after `Alpha`", and for the first registered function
    // it says "first".
    for (std::size_t k = 0; k < registered.size(); ++k) {
        if (std::find(described.begin(), described.end(), registered[k]) != described.end())
            continue;
        problems.push_back(Quoted(registered[k]) + " (registered by " + table.name + "()) has no line in " +
                           kReference + ": add \"| `" + registered[k] +
                           "(arguments) -> results` | what it does |\" to " + where +
                           (k == 0 ? ", first" : ", after " + Quoted(registered[k - 1])));
    }
    // The order counts once every function has exactly one line.
    const std::set<std::string> describedSet(described.begin(), described.end());
    // Order is compared only when the rows name each registered function exactly once; otherwise a
    // missing, stale or repeated row would also show as an order fault. Rows Beta, Alpha against
    // Alpha, Beta give the same set but unequal vectors, hence the one order message.
    const bool oneEach = describedSet.size() == described.size() &&
                         describedSet == std::set<std::string>(registered.begin(), registered.end());
    if (oneEach && registered != described)
        problems.push_back("the lines of " + where + " are not in the order " + table.name +
                           "() registers its functions: keep them in that order");
}

// Everything that keeps the reference's function sections from matching the
// tables, one message each, saying what to add, remove or move and where.
std::vector<std::string> ReferenceProblems(const std::vector<NamedScriptFunctionTable>& tables,
                                           const std::string& reference) {
    std::vector<std::string> problems;
    const std::vector<ReferenceSection> sections = FunctionSections(reference);
    // If two sections carry the same table name, the later one is the one checked.
    std::map<std::string, const ReferenceSection*> byTable;
    for (const ReferenceSection& section : sections)
        byTable[section.table] = &section;
    std::vector<std::string> order;
    for (const NamedScriptFunctionTable& table : tables) {
        order.emplace_back(table.name);
        const auto section = byTable.find(table.name);
        if (section == byTable.end()) {
            problems.push_back(kReference + " has no section for the table " + Quoted(table.name) +
                               ": add a heading ending in (" + Quoted(table.name) +
                               ") with a line for each of its functions");
            // A table without a section gets no row checks; its one message already says to add
            // every row.
            continue;
        }
        CheckSection(table, *section->second, problems);
    }
    std::vector<std::string> headed;
    // Sections are taken in page order; those naming a registered table go into headed for the
    // order check below.
    for (const ReferenceSection& section : sections) {
        if (std::find(order.begin(), order.end(), section.table) == order.end())
            problems.push_back(kReference + " has a section (" + Quoted(section.table) +
                               ") for a table ScriptFunctionTables() does not register: remove it, or "
                               "head it with the name of its table");
        else
            headed.push_back(section.table);
    }
    // Tables without a section are dropped from the expected order so that a missing section is
    // not reported a second time as an order fault.
    std::erase_if(order, [&](const std::string& name) { return !byTable.contains(name); });
    if (headed != order)
        problems.push_back("the sections of " + kReference +
                           " are not in the order ScriptFunctionTables() registers the tables");
    return problems;
}

// The names in the first cells of the table whose header row starts with
// "| command |": several names may share a row.
std::set<std::string> CommandNames(const std::string& document) {
    std::set<std::string> names;
    bool inTable = false;
    std::istringstream lines(document);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> cells = RowCells(Trimmed(line));
        // A line that yields no cells ends the table; the next row whose first cell is "command"
        // opens one again.
        if (cells.empty()) {
            inTable = false;
        } else if (cells[0] == "command") {
            inTable = true;
        } else if (inTable) {
            // A first cell may hold several code names, all of which count.
            for (const std::string& name : CodeNames(cells[0]))
                names.insert(name);
        }
    }
    return names;
}

std::string Joined(const std::vector<std::string>& problems) {
    // Each problem goes on its own indented line, to follow a failure's leading text.
    std::string text;
    for (const std::string& problem : problems)
        text += "\n  " + problem;
    return text;
}

// Two small tables and the whole reference of them; each case plants one
// fault.
constexpr ScriptFunction kFirst[] = {{"Alpha", nullptr}, {"Beta", nullptr}};
constexpr ScriptFunction kSecond[] = {{"Gamma", nullptr}};
const std::vector<NamedScriptFunctionTable> kTables = {{"FirstFunctions", kFirst},
                                                       {"SecondFunctions", kSecond}};

const std::string kHeader = "| call | what it does |\n|---|---|\n";
const std::string kAlpha = "| `Alpha(x: number) -> number` | twice x |\n";
const std::string kBeta = "| `Beta()` | nothing |\n";
const std::string kGamma = "| `Gamma(text: string)` | logs the text |\n";
const std::string kFirstHeading = "## The first (`FirstFunctions`)\n\n" + kHeader;
const std::string kSecondHeading = "## The second (`SecondFunctions`)\n\n" + kHeader;

} // namespace

// Each case must yield exactly as many problems as it lists messages, and each message must appear
// inside one of them; the "none" case thus requires no problem at all, with extra headings and
// sections around it.
TEST(ScriptReference, ThePlantedFaultsAreNamedWithWhatToDo) {
    const struct {
        const char* fault;
        std::string reference;
        std::vector<std::string> messages;
    } cases[] = {
        {"none",
         "# Intro\n\n" + kFirstHeading + kAlpha + kBeta + "\n" + kSecondHeading + kGamma + "\n## Commands\n",
         {}},
        {"a new function without a line",
         kFirstHeading + kAlpha + "\n" + kSecondHeading + kGamma,
         {"`Beta` (registered by FirstFunctions()) has no line in docs/script-functions.md: add \"| "
          "`Beta(arguments) -> results` | what it does |\" to the section (`FirstFunctions`), after "
          "`Alpha`"}},
        {"a line of a function that is gone",
         kFirstHeading + kAlpha + kBeta + "| `Delta(x: number)` | z |\n" + kSecondHeading + kGamma,
         {"docs/script-functions.md line 7 describes `Delta` in the section (`FirstFunctions`), but "
          "FirstFunctions() registers no such function: remove the line"}},
        {"a line under the wrong table",
         kFirstHeading + kAlpha + kBeta + kGamma + kSecondHeading,
         {"describes `Gamma` in the section (`FirstFunctions`)",
          "`Gamma` (registered by SecondFunctions()) has no line in docs/script-functions.md: add \"| "
          "`Gamma(arguments) -> results` | what it does |\" to the section (`SecondFunctions`), first"}},
        {"lines out of order",
         kFirstHeading + kBeta + kAlpha + kSecondHeading + kGamma,
         {"the lines of the section (`FirstFunctions`) are not in the order FirstFunctions() registers"}},
        {"an empty cell and a line twice",
         kFirstHeading + "| `Alpha(x: number) -> number` |  |\n" + kBeta + kBeta + kSecondHeading + kGamma,
         {"docs/script-functions.md line 5 (`Alpha`): a line has two cells",
          "docs/script-functions.md line 7: `Beta` has a line already in the section (`FirstFunctions`)"}},
        {"call lines that are not",
         kFirstHeading + "| `Alpha(x: numbr) -> number` | twice x |\n| `Beta(x, y)` | nothing |\n" +
             kSecondHeading + "| `Gamma text` | logs the text |\n",
         {"docs/script-functions.md line 5: `Alpha(x: numbr) -> number`: \"numbr\" in \"x: numbr\" is not a "
          "type",
          "docs/script-functions.md line 6: `Beta(x, y)`: \"x, y\" ends in a name without a type",
          "docs/script-functions.md line 11: `Gamma text`: a call line is written \"Name(arguments) -> "
          "results\""}},
        {"a table without a section",
         kFirstHeading + kAlpha + kBeta,
         {"docs/script-functions.md has no section for the table `SecondFunctions`: add a heading ending in "
          "(`SecondFunctions`)"}},
        {"a section of no table and sections out of order",
         kSecondHeading + kGamma + kFirstHeading + kAlpha + kBeta + "## Old (`OldFunctions`)\n",
         {"has a section (`OldFunctions`) for a table ScriptFunctionTables() does not register",
          "the sections of docs/script-functions.md are not in the order"}},
    };
    for (const auto& planted : cases) {
        // Only kTables is checked here, never the registered tables, so the cases do not depend on
        // the game's functions.
        const std::vector<std::string> problems = ReferenceProblems(kTables, planted.reference);
        EXPECT_EQ(problems.size(), planted.messages.size()) << planted.fault << ":" << Joined(problems);
        for (const std::string& message : planted.messages) {
            // A substring match, so a case may give only the distinctive part of a long message.
            const bool said = std::any_of(problems.begin(), problems.end(), [&](const std::string& problem) {
                return problem.find(message) != std::string::npos;
            });
            EXPECT_TRUE(said) << planted.fault << ": expected \"" << message
                              << "\" among:" << Joined(problems);
        }
    }
}

TEST(ScriptReference, EveryRegisteredFunctionHasItsLineInItsTablesSection) {
    const std::string reference = ReadSourceFile(kReference);
    // Asserted first so an unreadable page fails once, rather than as a missing section for every
    // table.
    ASSERT_FALSE(reference.empty()) << kReference;
    const std::vector<std::string> problems = ReferenceProblems(ScriptFunctionTables(), reference);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST(ScriptReference, TheCommandsAreThoseTheEngineSends) {
    const std::set<std::string> sent = CommandNames(ReadSourceFile("docs/seams.md"));
    const std::set<std::string> described = CommandNames(ReadSourceFile(kReference));
    // Without this, an empty command list read from a changed seams.md would let both loops below
    // pass with nothing compared.
    ASSERT_FALSE(sent.empty()) << "docs/seams.md lists the commands in a table headed \"| command |\"";
    // Checked both ways: each sent command needs a row, and each described command must be sent.
    for (const std::string& name : sent)
        EXPECT_TRUE(described.contains(name))
            << Quoted(name) << " is sent by the engine (docs/seams.md) but has no line in the commands of "
            << kReference << ": add one saying its parameters, whom it reaches and when";
    for (const std::string& name : described)
        EXPECT_TRUE(sent.contains(name))
            << kReference << " describes the command " << Quoted(name)
            << ", which docs/seams.md does not list as sent by the engine: remove the line, or add the "
               "command to docs/seams.md where the engine sends it";
}

// Each rule line names the demo script that keeps the rule and, in its
// third cell, the functions and variables that make it; they must still be
// there.
TEST(ScriptReference, TheDemosRulesAreWhereTheReferenceSays) {
    std::istringstream lines(ReadSourceFile(kReference));
    std::string line;
    bool inTable = false;
    int rules = 0;
    while (std::getline(lines, line)) {
        const std::vector<std::string> cells = RowCells(Trimmed(line));
        // A row whose first cell is "rule" opens the table and any line without cells closes it;
        // setting inTable to whether cells exist does both in one step.
        if (cells.empty() || cells[0] == "rule") {
            inTable = !cells.empty();
            continue;
        }
        // Only rows with at least three cells and a code name in the second cell are rules; other
        // rows are skipped without counting.
        if (!inTable || cells.size() < 3 || CodeNames(cells[1]).empty())
            continue;
        ++rules;
        // The second cell's first code name is taken as the script's path.
        const std::string path = CodeNames(cells[1])[0];
        const std::string script = ReadSourceFile(path);
        ASSERT_FALSE(script.empty()) << kReference << " names " << path << " for the rule \"" << cells[0]
                                     << "\", which is not there";
        // A plain substring search over the whole script, so a name also counts when it appears
        // inside a longer word or in a comment.
        for (const std::string& name : CodeNames(cells[2]))
            EXPECT_NE(script.find(name), std::string::npos)
                << Quoted(name) << " is no longer in " << path << ": the rule \"" << cells[0]
                << "\" moved; write in " << kReference << " where the demo keeps it now";
    }
    // Guards against a renamed header or changed cells leaving every row skipped and the test
    // passing with nothing checked.
    EXPECT_GT(rules, 0) << kReference << " lists the demo's rules in a table headed \"| rule |\"";
}
