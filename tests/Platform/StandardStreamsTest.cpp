#include "Platform/StandardStreams.h"

#include "Support/HangAlarm.h"
#include "Support/StandardDescriptorOn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A stream's two ends: stdout is put on `writeEnd`; `read` empties what
// the reader has (and lets a stopped terminal go on); `close` closes both.
struct Ends {
    int writeEnd = -1;
    std::function<void()> read;
    std::function<void()> close;
};

void Drain(int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK);
    char buffer[65536];
    while (::read(descriptor, buffer, sizeof(buffer)) > 0) {
    }
}

Ends Pipe() {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    return {ends[1], [reader = ends[0]] { Drain(reader); },
            [ends] {
                ::close(ends[0]);
                ::close(ends[1]);
            }};
}

Ends Socket() {
    int ends[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    return {ends[1], [reader = ends[0]] { Drain(reader); },
            [ends] {
                ::close(ends[0]);
                ::close(ends[1]);
            }};
}

// A terminal whose output was stopped as Ctrl-S stops it; reading lets it
// go on, as Ctrl-Q does.
Ends StoppedTerminal() {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(::grantpt(master), 0);
    EXPECT_EQ(::unlockpt(master), 0);
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    EXPECT_GE(terminal, 0);
    EXPECT_EQ(::tcflow(terminal, TCOOFF), 0);
    return {terminal,
            [master, terminal] {
                ::tcflow(terminal, TCOON);
                Drain(master);
            },
            [master, terminal] {
                ::close(terminal);
                ::close(master);
            }};
}

// A stream nobody reads takes what it has room for and no more, at once,
// and the descriptor the process shares with whoever started it stays
// blocking; once the reader reads, the stream takes more. A write that
// waited would end the program under the alarm, naming the stream.
TEST(StandardStreams, AStreamNobodyReadsNeverHoldsTheWriter) {
    const std::vector<std::pair<const char*, std::function<Ends()>>> kinds = {
        {"a pipe", Pipe}, {"a socket", Socket}, {"a terminal stopped with Ctrl-S", StoppedTerminal}};
    const std::string text(4 * 1024 * 1024, 'x');
    for (const auto& [name, make] : kinds) {
        const HangAlarm alarm(name, 60);
        const Ends ends = make();
        std::size_t first = 0;
        std::size_t second = 0;
        {
            const StandardDescriptorOn redirected(STDOUT_FILENO, ends.writeEnd);
            first = PlatWriteStandardStream(PlatStandardStream::Output, text);
            ends.read();
            second = PlatWriteStandardStream(PlatStandardStream::Output, text);
        }
        EXPECT_LT(first, text.size()) << name;
        EXPECT_GT(second, 0u) << name << ": the stream took nothing once it was read";
        EXPECT_EQ(::fcntl(ends.writeEnd, F_GETFL) & O_NONBLOCK, 0)
            << name << ": the shared descriptor was changed";
        ends.close();
    }
}

// A regular file takes every byte, however much.
TEST(StandardStreams, AFileTakesEverything) {
    char path[] = "/tmp/kv-stream-XXXXXX";
    const int file = ::mkstemp(path);
    ASSERT_GE(file, 0);
    const std::string text(1024 * 1024 + 1, 'x');
    {
        const StandardDescriptorOn redirected(STDOUT_FILENO, file);
        EXPECT_EQ(PlatWriteStandardStream(PlatStandardStream::Output, text), text.size());
    }
    EXPECT_EQ(::lseek(file, 0, SEEK_END), static_cast<off_t>(text.size()));
    ::close(file);
    ::unlink(path);
}

} // namespace
