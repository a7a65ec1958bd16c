#include "Platform/StandardStreams.h"

#include "Platform/FileSystem.h"

#include <unistd.h>

void PlatWriteStandardStream(PlatStandardStream stream, std::string_view text) {
    const int descriptor = stream == PlatStandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
    PlatWriteAll(descriptor, text.data(), text.size());
}
