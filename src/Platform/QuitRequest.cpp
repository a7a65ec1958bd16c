#include "Platform/QuitRequest.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kQuitSignals = {SIGINT, SIGTERM, SIGHUP};

// Lock-free, so the signal handler may set them.
std::atomic<bool> g_QuitRequested{false};
std::atomic<bool> g_QuitSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<uint64_t> g_Progress{0};

std::array<struct sigaction, kQuitSignals.size()> g_Before{};
bool g_Watching = false;

// Written by the signal handler and never read while watching, so that its
// read end stays readable once a quit signal has arrived: a loop that waits
// in poll() (a dialog's) wakes and sees it however many loops wait.
std::array<int, 2> g_SignalPipe = {-1, -1};

void OnQuitSignal(int) {
    const int savedErrno = errno;
    g_QuitRequested.store(true);
    g_QuitSignalled.store(true);
    const char byte = 1;
    // A full pipe is readable already.
    [[maybe_unused]] const ssize_t written = ::write(g_SignalPipe[1], &byte, 1);
    errno = savedErrno;
}

// An empty pipe, made the first time.
bool EmptySignalPipe() {
    if (g_SignalPipe[0] < 0)
        return ::pipe2(g_SignalPipe.data(), O_NONBLOCK | O_CLOEXEC) == 0;
    char bytes[64];
    while (::read(g_SignalPipe[0], bytes, sizeof(bytes)) > 0) {
    }
    return true;
}

} // namespace

bool PlatWatchQuitSignals() {
    if (g_Watching)
        return true;
    g_QuitRequested.store(false);
    g_QuitSignalled.store(false);
    if (!EmptySignalPipe())
        return false;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t slot = 0; slot < kQuitSignals.size(); ++slot) {
        if (::sigaction(kQuitSignals[slot], &action, &g_Before[slot]) != 0) {
            for (std::size_t undo = 0; undo < slot; ++undo)
                ::sigaction(kQuitSignals[undo], &g_Before[undo], nullptr);
            return false;
        }
    }
    g_Watching = true;
    return true;
}

void PlatUnwatchQuitSignals() {
    if (!g_Watching)
        return;
    for (std::size_t slot = 0; slot < kQuitSignals.size(); ++slot)
        ::sigaction(kQuitSignals[slot], &g_Before[slot], nullptr);
    g_Watching = false;
    g_QuitSignalled.store(false);
}

int PlatQuitSignalFd() {
    return g_Watching ? g_SignalPipe[0] : -1;
}

void PlatRequestQuit() {
    g_QuitRequested.store(true);
}

bool PlatQuitRequested() {
    return g_QuitRequested.load();
}

bool PlatTakeQuitSignal() {
    return g_QuitSignalled.exchange(false);
}

void PlatNoteProgress() {
    g_Progress.fetch_add(1);
}

uint64_t PlatProgressCount() {
    return g_Progress.load();
}
