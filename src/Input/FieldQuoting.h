#pragma once

#include <string>

// The field as a quoting tokenizer reads it back whole: in double quotes,
// with its quotes doubled, when it holds the separator or a double quote or
// starts or ends with a space; unchanged otherwise.
std::string QuoteField(const std::string& field, char separator);

// The field as QuoteField gives it, and further with a quote character
// between the two characters of every "//", "/*" and "*/", so that a line
// reader that drops comments reads a line of such fields back whole.
std::string QuoteLineField(const std::string& field, char separator);
