#pragma once

#include <string>
#include <string_view>
#include <vector>

// String helpers shared by every text-file reader. Case folding and the
// character classes are plain ASCII, whatever the user's locale.

// True for TAB, LF, CR and space only.
bool IsSpaceChar(char c);

// Removes IsSpaceChar characters from both ends, in place.
void TrimString(std::string& text);

// Folds only the letters A-Z; every other byte, including bytes of 128 and
// above, stays as it is.
void ToLowerString(std::string& text);

// A character-set test only: the order of the characters is not checked, so
// "1-2" passes, and so does the empty string.
bool IsNumberString(std::string_view text); // digits, '-' and '.'

// The field at the index, or the empty text past the end.
const std::string& FieldAt(const std::vector<std::string>& fields, std::size_t index);
// The leading number of the text as the C library's atof and atoi read it
// (C locale): white space skipped, 0 when no number starts the text.
float TextToFloat(const std::string& text);
int TextToInt(const std::string& text);

// True for a name that can only name a file directly inside a folder: not
// empty, without either separator and without "..".
bool IsPlainFileName(const std::string& name);

// The text without a leading UTF-8 byte-order mark, which some editors write
// at the start of a file.
std::string_view WithoutByteOrderMark(std::string_view text);
