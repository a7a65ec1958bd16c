/*
 * Gives a thread alarms that call a function from a signal handler on that same thread. Each alarm
 * becomes its thread's innermost alarm and gets a serial from a per-thread counter. It arms a
 * CLOCK_MONOTONIC POSIX timer that sends a real-time signal carrying that serial to this thread.
 * The handler rings only the innermost alarm, and only when the signal's serial matches it, so
 * expirations of an outer alarm's timer are ignored while an inner one lives. The destructor makes
 * the outer alarm innermost again, so alarms on a thread need destroying in reverse order of
 * creation.
 */
#include "Platform/ThreadAlarm.h"

#include <atomic>
#include <csignal>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

thread_local std::atomic<PlatThreadAlarm*> t_Innermost{nullptr};
// Serials are counted per thread, starting at 1.
thread_local int t_LastSerial = 0;

void OnAlarmSignal(int, siginfo_t* info, void*) {
    // Only timer expirations ring; the same signal sent another way does nothing.
    if (info->si_code == SI_TIMER)
        PlatThreadAlarm::RingFor(info->si_value.sival_int);
}

bool InstallHandler() {
    // The handler is installed once per process, on the first Set; the result is kept, so a
    // failure is not tried again.
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_sigaction = OnAlarmSignal;
        // A call the signal interrupts goes on where the system can restart
        // it.
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        return ::sigaction(PlatThreadAlarm::Signal(), &action, nullptr) == 0;
    }();
    return installed;
}

timespec ToTimespec(std::chrono::steady_clock::duration duration) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    // For example, 2.5 seconds gives {2, 500000000}.
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(duration - seconds);
    return {static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
}

} // namespace

PlatThreadAlarm::PlatThreadAlarm(std::chrono::steady_clock::time_point first,
                                 std::chrono::steady_clock::duration every, Ring ring, void* context)
    : ring(ring), context(context), serial(++t_LastSerial), outer(t_Innermost.load()) {
    t_Innermost.store(this);
    // When Set fails, `set` stays false: the alarm never rings and the destructor deletes no
    // timer.
    set = Set(first, every);
}

PlatThreadAlarm::~PlatThreadAlarm() {
    t_Innermost.store(outer);
    if (set)
        timer_delete(timer);
}

int PlatThreadAlarm::Signal() {
    return SIGRTMIN + 4;
}

void PlatThreadAlarm::RingFor(int serial) {
    PlatThreadAlarm* alarm = t_Innermost.load();
    if (alarm && alarm->serial == serial)
        alarm->ring(alarm->context);
}

// The steady clock is CLOCK_MONOTONIC, so `first` is a time of the timer's
// clock.
bool PlatThreadAlarm::Set(std::chrono::steady_clock::time_point first,
                          std::chrono::steady_clock::duration every) {
    if (!InstallHandler())
        return false;
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = Signal();
    event.sigev_value.sival_int = serial;
    // The signal goes to the creating thread, whose thread-local innermost alarm the handler then
    // reads.
    event._sigev_un._tid = static_cast<pid_t>(::syscall(SYS_gettid));
    if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0)
        return false;
    itimerspec when{};
    // `first` is taken as an absolute time since the clock's epoch, to go with TIMER_ABSTIME.
    when.it_value = ToTimespec(first.time_since_epoch());
    // A zero time would disarm the timer instead.
    if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0)
        when.it_value.tv_nsec = 1;
    // A zero `every` makes the timer ring once.
    when.it_interval = ToTimespec(every);
    if (timer_settime(timer, TIMER_ABSTIME, &when, nullptr) == 0)
        return true;
    // The timer is deleted here because `set` stays false and the destructor will not delete it.
    timer_delete(timer);
    return false;
}
