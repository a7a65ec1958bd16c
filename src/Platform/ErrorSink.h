#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

// Where the platform layer's error reports go. The platform sits below the
// engine's log, so the application connects the two; until then (and after
// an empty sink) reports are written to stderr.
using PlatErrorSink = std::function<void(std::string_view text)>;

void PlatSetErrorSink(PlatErrorSink sink);

// printf-style; the text goes to the sink as it is.
void PlatReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The printf-style text of format and args.
std::string PlatFormatText(const char* format, va_list args);
