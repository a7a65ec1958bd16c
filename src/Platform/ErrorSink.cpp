/*
 * Sends formatted platform error text to a sink that can be replaced, or to stderr when none is
 * set.
 */
#include "Platform/ErrorSink.h"

#include <cstdio>

namespace {

PlatErrorSink& Sink() {
    static PlatErrorSink sink;
    return sink;
}

} // namespace

void PlatSetErrorSink(PlatErrorSink sink) {
    Sink() = std::move(sink);
}

std::string PlatFormatText(const char* format, va_list args) {
    // A va_list is used up when read, so the length is measured through a copy and args stays
    // fresh for the second vsnprintf.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return {};
    // The extra byte given to vsnprintf holds the terminating NUL that std::string keeps past
    // size().
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

void PlatReportError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = PlatFormatText(format, args);
    va_end(args);
    if (Sink())
        Sink()(text);
    else
        std::fputs(text.c_str(), stderr);
}
