#include "Platform/StandardStreams.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <mutex>
#include <string>
#include <type_traits>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the text of one standard stream goes. Setting O_NONBLOCK on the
// stream's own descriptor would change the open file description the
// process shares with its parent: a shell would find its terminal
// non-blocking after the game. A pipe or a terminal is opened a second
// time instead, through /proc, as a description of the game's own that
// never blocks. Anything else, and a pipe or terminal that cannot be
// opened again (no /proc, another user's), is written through the shared
// descriptor, asked with poll(2) before each piece whether it takes more.
// A pipe that says so has a free page, and takes a piece of PIPE_BUF
// bytes whole; a regular file always takes more.
struct StreamTarget {
    explicit StreamTarget(int standard) : standard(standard) {}

    const int standard;
    // The stream's file when the target was chosen: a descriptor moved
    // elsewhere since (dup2) is chosen for anew.
    dev_t device = 0;
    ino_t inode = 0;
    bool chosen = false;
    // The descriptor of the game's own, -1 when the shared one is written.
    int own = -1;
    std::mutex mutex;
};
// Never destroyed: the log writes its last lines while the process's
// statics are destroyed.
static_assert(std::is_trivially_destructible_v<StreamTarget>);

constexpr std::size_t kSharedPieceBytes = PIPE_BUF;

bool IsPipeOrTerminal(int descriptor, const struct stat& info) {
    return S_ISFIFO(info.st_mode) || ::isatty(descriptor) == 1;
}

int OpenOwnDescriptor(int standard, const struct stat& info) {
    const std::string path = "/proc/self/fd/" + std::to_string(standard);
    const int own = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat opened {};
    if (own >= 0 && ::fstat(own, &opened) == 0 && opened.st_dev == info.st_dev &&
        opened.st_ino == info.st_ino)
        return own;
    if (own >= 0)
        ::close(own);
    return -1;
}

// The descriptor to write to, chosen again when the stream's descriptor
// now names another file.
int Choose(StreamTarget& target) {
    struct stat info {};
    if (::fstat(target.standard, &info) != 0)
        return target.standard;
    if (target.chosen && info.st_dev == target.device && info.st_ino == target.inode)
        return target.own >= 0 ? target.own : target.standard;
    if (target.own >= 0)
        ::close(target.own);
    target.own = IsPipeOrTerminal(target.standard, info) ? OpenOwnDescriptor(target.standard, info) : -1;
    target.device = info.st_dev;
    target.inode = info.st_ino;
    target.chosen = true;
    return target.own >= 0 ? target.own : target.standard;
}

StreamTarget& TargetOf(PlatStandardStream stream) {
    static StreamTarget output{STDOUT_FILENO};
    static StreamTarget error{STDERR_FILENO};
    return stream == PlatStandardStream::Output ? output : error;
}

// True when the descriptor takes more now or within `patience`; also when
// it has failed, so that the write says how.
bool WaitForRoom(int descriptor, std::chrono::milliseconds patience) {
    pollfd request{descriptor, POLLOUT, 0};
    int ready = 0;
    do {
        ready = ::poll(&request, 1, static_cast<int>(patience.count()));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

std::size_t WriteWithoutWaiting(int descriptor, bool shared, std::string_view text,
                                std::chrono::milliseconds patience) {
    std::size_t taken = 0;
    while (taken < text.size()) {
        if (shared && !WaitForRoom(descriptor, patience))
            break;
        const std::size_t rest = text.size() - taken;
        const ssize_t written =
            ::write(descriptor, text.data() + taken, shared ? std::min(rest, kSharedPieceBytes) : rest);
        if (written > 0) {
            taken += static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno != EAGAIN)
            return text.size();
        if (!WaitForRoom(descriptor, patience))
            break;
    }
    return taken;
}

} // namespace

std::size_t PlatWriteStandardStream(PlatStandardStream stream, std::string_view text,
                                    std::chrono::milliseconds patience) {
    StreamTarget& target = TargetOf(stream);
    const std::lock_guard lock(target.mutex);
    const int descriptor = Choose(target);
    return WriteWithoutWaiting(descriptor, descriptor == target.standard, text, patience);
}
