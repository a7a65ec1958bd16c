#include "Platform/Commands.h"

#include "Support/HangAlarm.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// While it lives, the process ignores SIGPIPE and SIGXFSZ, as the game
// does, and SIGUSR1, as a parent may have left it, and blocks the script
// alarm's signal and SIGUSR2.
class GameLikeSignals {
public:
    GameLikeSignals() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        for (std::size_t i = 0; i < kIgnored.size(); ++i)
            ::sigaction(kIgnored[i], &ignore, &before[i]);
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGRTMIN + 4);
        sigaddset(&blocked, SIGUSR2);
        ::pthread_sigmask(SIG_BLOCK, &blocked, &mask);
    }
    ~GameLikeSignals() {
        ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
        for (std::size_t i = 0; i < kIgnored.size(); ++i)
            ::sigaction(kIgnored[i], &before[i], nullptr);
    }
    GameLikeSignals(const GameLikeSignals&) = delete;
    GameLikeSignals& operator=(const GameLikeSignals&) = delete;

private:
    static constexpr std::array kIgnored = {SIGPIPE, SIGXFSZ, SIGUSR1};
    std::array<struct sigaction, kIgnored.size()> before{};
    sigset_t mask{};
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The command writes the kernel's account of its ignored and blocked
// signals to the file, once whole.
std::string SignalReport(const std::filesystem::path& report) {
    return "grep -E '^Sig(Ign|Blk)' /proc/self/status > '" + report.string() + ".part' && mv '" +
           report.string() + ".part' '" + report.string() + "'";
}

// True once a report written line by line holds its last line (SigIgn)
// whole.
bool IsWhole(const std::string& report) {
    const std::size_t at = report.find("SigIgn:\t");
    return at != std::string::npos && report.find('\n', at) != std::string::npos;
}

// The signals of a "SigIgn:" or "SigBlk:" line of the report, one bit each.
uint64_t SignalsOf(const std::string& report, const std::string& field) {
    const std::size_t at = report.find(field + ":\t");
    return at == std::string::npos ? ~uint64_t{0}
                                   : std::stoull(report.substr(at + field.size() + 2), nullptr, 16);
}

// The C library's own signals below SIGRTMIN, which posix_spawn (and so
// system(3)) leaves ignored in the child: no program relies on them.
uint64_t LibrarySignals() {
    uint64_t signals = 0;
    for (int signal = 32; signal < SIGRTMIN; ++signal)
        signals |= uint64_t{1} << (signal - 1);
    return signals;
}

// Each way the game starts a command gives it every signal at its default
// and none blocked, whatever the game ignores or blocks. A shell (dash)
// empties its signal mask as it starts, so only a program that is no shell
// shows the mask it was given.
TEST(Commands, StartWithEverySignalAtItsDefaultAndNoneBlocked) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kv-commands-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>> ways = {
        {"a shell command (os.execute)",
         [](const std::filesystem::path& report) {
             EXPECT_EQ(PlatRunShellCommand(SignalReport(report).c_str()), 0);
         }},
        {"a program left running (the browser)",
         [](const std::filesystem::path& report) {
             EXPECT_TRUE(PlatStartProgram({"sh", "-c", SignalReport(report)}));
             while (!std::filesystem::exists(report))
                 ::usleep(10000);
         }},
        {"a program that is no shell, left running",
         [](const std::filesystem::path& report) {
             EXPECT_TRUE(PlatStartProgram(
                 {"sed", "-n", "/^Sig\\(Ign\\|Blk\\):/w " + report.string(), "/proc/self/status"}));
             while (!IsWhole(ReadFile(report)))
                 ::usleep(10000);
         }},
    };
    const GameLikeSignals signals;
    for (const auto& [name, start] : ways) {
        const HangAlarm alarm(name, 60);
        const std::filesystem::path report = folder / "report";
        std::filesystem::remove(report);
        start(report);
        const std::string text = ReadFile(report);
        EXPECT_EQ(SignalsOf(text, "SigIgn") & ~LibrarySignals(), 0u) << name << ": " << text;
        EXPECT_EQ(SignalsOf(text, "SigBlk"), 0u) << name << ": " << text;
    }
    std::filesystem::remove_all(folder);
}

// os.execute gives what Lua 5.1's gives, system(3)'s result.
TEST(Commands, AShellCommandGivesWhatSystemGives) {
    const std::vector<const char*> commands = {"true", "exit 3", "kill -TERM $$",
                                               "no-such-command-here 2>/dev/null", nullptr};
    for (const char* command : commands)
        EXPECT_EQ(PlatRunShellCommand(command), std::system(command)) << (command ? command : "(no command)");
}

} // namespace
