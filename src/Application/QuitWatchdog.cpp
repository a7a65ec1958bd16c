#include "Application/QuitWatchdog.h"

#include "Core/Log.h"
#include "Platform/QuitRequest.h"
#include "Platform/StopGaps.h"
#include "Script/ScriptLimits.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

// How often the watchdog looks for a quit request and for progress.
constexpr std::chrono::milliseconds kLookForQuitEvery{100};

// Once a quit is asked, a script looping in its frame is stopped at its
// quit deadline (a second after it at worst), so its frame ends and the
// shut-down saves well before the watchdog would give up on it.
static_assert(kScriptQuitDeadline + std::chrono::seconds(2) < QuitWatchdog::kGrace);

// The stuck thread may hold the log, or a stream's reader may have stopped
// reading: the last writes wait for neither for long, and past the last
// writes' time the game ends without the rest of them.
constexpr std::chrono::milliseconds kLogWait{1000};
constexpr std::chrono::milliseconds kLastWritesTime{3000};

// Writes what the log holds back and the reason, as a normal end would,
// and ends the process.
[[noreturn]] void EndStuckGame() {
    std::thread([] {
        std::this_thread::sleep_for(kLastWritesTime);
        std::_Exit(EXIT_FAILURE);
    }).detach();
    GetLog().EndAbruptly("the game is stuck in a script; ending without saving\n", kLogWait);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

QuitWatchdog::QuitWatchdog(std::chrono::milliseconds grace) : grace(grace), thread([this] { Watch(); }) {}

QuitWatchdog::~QuitWatchdog() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

// The grace runs from the request, and again from each step the game takes
// after it: only a game that stands still for the whole grace is ended.
// The time the process stood stopped (Ctrl-Z, SIGSTOP) is no standing still
// of the game's: the grace goes on from where it stood.
void QuitWatchdog::Watch() {
    std::optional<std::chrono::steady_clock::time_point> deadline;
    uint64_t progress = 0;
    PlatStopGaps stops(kLookForQuitEvery, std::chrono::steady_clock::now() + kLookForQuitEvery);
    std::unique_lock<std::mutex> lock(mutex);
    while (!wake.wait_for(lock, kLookForQuitEvery, [this] { return stopping; })) {
        const auto now = std::chrono::steady_clock::now();
        const auto stood = stops.Look(now);
        if (!PlatQuitRequested())
            continue;
        if (!deadline || PlatProgressCount() != progress) {
            progress = PlatProgressCount();
            deadline = now + grace;
        } else {
            *deadline += stood;
        }
        if (now >= *deadline)
            EndStuckGame();
    }
}
