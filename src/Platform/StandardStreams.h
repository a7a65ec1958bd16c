#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

enum class PlatStandardStream { Output, Error };

// Writes the text to the process's stdout or stderr at once, with write(2),
// keeping nothing in a buffer: what was written is there however the
// process ends, an exit that runs no shut-down too, and a thread may write
// this way while another is stuck inside the C library's streams.
//
// It never waits for a reader that does not read (a pipe nobody empties, a
// terminal stopped with Ctrl-S) longer than `patience` at a time, nor at
// all by default; the descriptor itself, which the process shares with
// whoever started it, stays as blocking as they made it. Gives the bytes
// the stream took: fewer than the text only when it takes no more now. A
// write that fails (a reader that has gone, a closed stream, a full disk)
// drops the text and counts it as taken.
std::size_t PlatWriteStandardStream(PlatStandardStream stream, std::string_view text,
                                    std::chrono::milliseconds patience = {});
