#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Ends a game that cannot quit. A script blocked inside one call of a C
// library (a pattern search that backtracks without end, a read from a pipe
// that never writes) keeps the frame from returning, so neither a signal
// nor a closed window is ever heard; a script's finalizer that never
// returns can stop the shut-down the same way. While the watchdog lives (the
// kernel's main loop and the shut-down), once a quit has been requested
// (Platform/QuitRequest.h) and the game then makes no progress (no task's
// update returns, no file is read, no shut-down step ends: PlatNoteProgress)
// for the grace time, it writes "the game is stuck in a script; ending
// without saving" to the log (stderr and log.txt), then what the log held
// back of stdout and stderr, as a normal end does, and ends the process at
// once with status 1: the shut-down that would save cannot run while the
// frame is stuck.
class QuitWatchdog {
public:
    static constexpr std::chrono::milliseconds kGrace{10000};

    explicit QuitWatchdog(std::chrono::milliseconds grace = kGrace);
    // Stops watching: the shut-down has ended.
    ~QuitWatchdog();
    QuitWatchdog(const QuitWatchdog&) = delete;
    QuitWatchdog& operator=(const QuitWatchdog&) = delete;

private:
    void Watch();

    const std::chrono::milliseconds grace;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;
};
