#include "Input/FieldQuoting.h"

#include "Core/StringFunctions.h"

namespace {

// The tokenizer trims spaces at a line's and a field's ends: a field that
// starts or ends with one reads back whole only in quotes.
bool HasSpaceAtAnEnd(const std::string& field) {
    return !field.empty() && (IsSpaceChar(field.front()) || IsSpaceChar(field.back()));
}

} // namespace

std::string QuoteField(const std::string& field, char separator) {
    if (field.find(separator) == std::string::npos && field.find('"') == std::string::npos &&
        !HasSpaceAtAnEnd(field))
        return field;
    std::string quoted = "\"";
    for (const char c : field) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}
