#pragma once

#include <chrono>
#include <ctime>

// A timer that rings on the thread that set it: first at `first` on the
// steady clock (at once when that has passed), then every `every`, until
// the alarm is destroyed. `ring` runs inside a signal handler, between two
// instructions of that thread or inside a call it is making: it may only
// use lock-free atomics and calls that are safe in a signal handler. A
// signal still pending when its alarm is destroyed does not ring. Alarms of
// one thread nest: they are destroyed in the reverse order of their making,
// and while an inner one lives only it rings.
class PlatThreadAlarm {
public:
    using Ring = void (*)(void* context);

    PlatThreadAlarm(std::chrono::steady_clock::time_point first, std::chrono::steady_clock::duration every,
                    Ring ring, void* context);
    ~PlatThreadAlarm();
    PlatThreadAlarm(const PlatThreadAlarm&) = delete;
    PlatThreadAlarm& operator=(const PlatThreadAlarm&) = delete;

    // False when the system gave no timer: the alarm never rings.
    bool IsSet() const { return set; }

    // Rings the innermost alarm of the thread when the signal is its own.
    static void RingFor(int serial);

    // The signal the alarms ring with: SIGRTMIN + 4. A real-time signal,
    // so that no use of a standard one (a library's SIGALRM, a profiler's
    // SIGPROF) rings an alarm or is taken by one; four above the lowest,
    // since SIGRTMIN and the few after it are the ones other code in the
    // process (a library, a debugger's or profiler's helper) takes first
    // when it wants a real-time signal of its own.
    static int Signal();

private:
    bool Set(std::chrono::steady_clock::time_point first, std::chrono::steady_clock::duration every);

    const Ring ring;
    void* const context;
    const int serial;
    PlatThreadAlarm* const outer;
    timer_t timer{};
    bool set = false;
};
