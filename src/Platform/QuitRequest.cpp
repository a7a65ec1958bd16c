#include "Platform/QuitRequest.h"

#include <array>
#include <atomic>
#include <csignal>

namespace {

constexpr std::array kQuitSignals = {SIGINT, SIGTERM, SIGHUP};

// Lock-free, so the signal handler may set them.
std::atomic<bool> g_QuitRequested{false};
std::atomic<bool> g_QuitSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<uint64_t> g_Progress{0};

std::array<struct sigaction, kQuitSignals.size()> g_Before{};
bool g_Watching = false;

void OnQuitSignal(int) {
    g_QuitRequested.store(true);
    g_QuitSignalled.store(true);
}

} // namespace

bool PlatWatchQuitSignals() {
    if (g_Watching)
        return true;
    g_QuitRequested.store(false);
    g_QuitSignalled.store(false);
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
