#pragma once

#include <string_view>

enum class PlatStandardStream { Output, Error };

// Writes the text to the process's stdout or stderr at once, with write(2),
// keeping nothing in a buffer: what was written is there however the
// process ends, an exit that runs no shut-down too, and a thread may write
// this way while another is stuck inside the C library's streams. A write
// that fails (a reader that has gone, a closed stream) is dropped.
void PlatWriteStandardStream(PlatStandardStream stream, std::string_view text);
