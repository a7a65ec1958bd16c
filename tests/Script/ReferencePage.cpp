/*
 * Parses Markdown pages of the source tree, read relative to KV_SOURCE_DIR. FunctionSections keeps
 * only the table rows under headings that name a table in backticks, and splits each row with
 * RowCells and CodeNames. CodeBlocks pulls fenced blocks out of any page.
 */
#include "ReferencePage.h"

#include <fstream>
#include <regex>
#include <sstream>

std::string ReadSourceFile(const std::string& path) {
    std::ifstream file(std::string(KV_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // \r is trimmed only at the end, so CRLF lines read like LF ones: "  a b \r" gives "a b", and
    // a blank line gives "".
    const std::size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::vector<std::string> RowCells(const std::string& line) {
    std::vector<std::string> cells;
    if (line.empty() || line[0] != '|')
        return cells;
    std::size_t start = 1;
    // Text after the last bar is dropped: "| a | b" gives only {"a"}.
    for (std::size_t bar = line.find('|', start); bar != std::string::npos; bar = line.find('|', start)) {
        cells.push_back(Trimmed(line.substr(start, bar - start)));
        start = bar + 1;
    }
    return cells;
}

std::vector<std::string> CodeNames(const std::string& text) {
    static const std::regex code("`([^`]+)`");
    std::vector<std::string> names;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), code); match != std::sregex_iterator();
         ++match)
        names.push_back((*match)[1]);
    return names;
}

std::vector<ReferenceSection> FunctionSections(const std::string& reference) {
    static const std::regex tableHeading(R"(^## .*\(`(\w+)`\)$)");
    std::vector<ReferenceSection> sections;
    bool inTable = false;
    std::istringstream lines(reference);
    std::string line;
    // The count includes every line, so lineNumber is the row's line in the reference.
    for (int number = 1; std::getline(lines, line); ++number) {
        line = Trimmed(line);
        std::smatch heading;
        if (line.starts_with("## ")) {
            // Any other "## " heading ends the current table.
            inTable = std::regex_match(line, heading, tableHeading);
            if (inTable)
                sections.push_back({heading[1], {}});
        } else if (inTable && line.starts_with("| `")) {
            const std::vector<std::string> cells = RowCells(line);
            const std::vector<std::string> code = CodeNames(cells[0]);
            sections.back().lines.push_back({number, code.empty() ? "" : code[0], cells});
        }
    }
    return sections;
}

std::vector<std::string> CodeBlocks(const std::string& page, const std::string& info) {
    std::vector<std::string> blocks;
    std::istringstream lines(page);
    std::string line;
    bool inBlock = false, wanted = false;
    while (std::getline(lines, line)) {
        if (line.starts_with("```")) {
            inBlock = !inBlock;
            // A closing fence resets both flags, and only unindented fences count.
            wanted = inBlock && Trimmed(line.substr(3)) == info;
            if (wanted)
                blocks.emplace_back();
        } else if (wanted) {
            blocks.back() += line + "\n";
        }
    }
    return blocks;
}
