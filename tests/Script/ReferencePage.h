#pragma once

#include <string>
#include <vector>

// Reading the script-function reference for mod authors
// (docs/script-functions.md) and the other pages it is checked against.

inline const std::string kReference = "docs/script-functions.md";

// The file of the source tree at the path, "" when it cannot be read.
std::string ReadSourceFile(const std::string& path);

std::string Trimmed(const std::string& text);

// The cells of a table row "| a | b |" (none for any other line).
std::vector<std::string> RowCells(const std::string& line);

// The names written `like this` in the text, in order.
std::vector<std::string> CodeNames(const std::string& text);

// One function's line: its call line (the first cell's code) and its cells.
struct ReferenceLine {
    int lineNumber = 0;
    std::string call;
    std::vector<std::string> cells;
};

// A section of the reference headed "## ... (`TableName`)": the lines of
// that table's functions, one each.
struct ReferenceSection {
    std::string table;
    std::vector<ReferenceLine> lines;
};

std::vector<ReferenceSection> FunctionSections(const std::string& reference);

// The fenced code blocks of the page whose info string is exactly `info`
// (the text after the opening ```), in order.
std::vector<std::string> CodeBlocks(const std::string& page, const std::string& info);
