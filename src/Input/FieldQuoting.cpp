#include "Input/FieldQuoting.h"

#include "Core/StringFunctions.h"

namespace {

// The tokenizer trims spaces at a line's and a field's ends: a field that
// starts or ends with one reads back whole only in quotes.
bool HasSpaceAtAnEnd(const std::string& field) {
    return !field.empty() && (IsSpaceChar(field.front()) || IsSpaceChar(field.back()));
}

bool NeedsQuotes(const std::string& field, char separator) {
    return field.find(separator) != std::string::npos || field.find('"') != std::string::npos ||
           HasSpaceAtAnEnd(field);
}

// "//", "/*" and "*/" start or end a comment wherever they stand in a line.
bool MakesACommentMark(char first, char second) {
    return (first == '/' && (second == '/' || second == '*')) || (first == '*' && second == '/');
}

} // namespace

std::string QuoteField(const std::string& field, char separator) {
    if (!NeedsQuotes(field, separator))
        return field;
    std::string quoted = "\"";
    for (const char c : field) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

// A quote character between the two characters of a comment mark keeps the
// line reader from seeing it: outside quotes an empty quoted run (""), in
// quotes a closing quote before the second character and an opening one
// after it (inside quotes, "" would be a quote of the field's own).
std::string QuoteLineField(const std::string& field, char separator) {
    bool quoting = NeedsQuotes(field, separator);
    std::string quoted = quoting ? "\"" : "";
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        quoted += c;
        if (c == '"')
            quoted += '"';
        if (i + 1 == field.size() || !MakesACommentMark(c, field[i + 1]))
            continue;
        if (!quoting) {
            quoted += "\"\"";
            continue;
        }
        quoted += '"';
        quoted += field[++i];
        quoted += '"';
    }
    return quoting ? quoted + "\"" : quoted;
}
