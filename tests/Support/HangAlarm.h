#pragma once

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string_view>
#include <unistd.h>

// Ends the test program with a message naming what hung when a scope has
// not ended within its seconds: a table whose fault would loop without end
// fails at once, saying which row, instead of waiting for CTest's timeout.
// The seconds are a guard far above what the scope takes on a loaded
// machine, never a measure of speed. One alarm at a time: a process has
// one alarm clock.
class HangAlarm {
public:
    HangAlarm(std::string_view what, unsigned seconds) {
        constexpr std::string_view head = "HANG: ";
        constexpr std::string_view tail = " did not end in time; the test program ends\n";
        const std::size_t kept = std::min(what.size(), sizeof(message) - head.size() - tail.size());
        std::memcpy(message, head.data(), head.size());
        std::memcpy(message + head.size(), what.data(), kept);
        std::memcpy(message + head.size() + kept, tail.data(), tail.size());
        length = head.size() + kept + tail.size();
        previous = std::signal(SIGALRM, &HangAlarm::Ring);
        ::alarm(seconds);
    }
    ~HangAlarm() {
        ::alarm(0);
        std::signal(SIGALRM, previous);
    }
    HangAlarm(const HangAlarm&) = delete;
    HangAlarm& operator=(const HangAlarm&) = delete;

private:
    static void Ring(int) {
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, length);
        ::_exit(1);
    }

    static inline char message[512];
    static inline std::size_t length = 0;
    void (*previous)(int);
};
