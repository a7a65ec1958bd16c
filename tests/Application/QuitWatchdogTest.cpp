#include "Application/QuitWatchdog.h"
#include "Core/Log.h"
#include "Platform/QuitRequest.h"
#include "Support/TempGameRoot.h"

#include "lua.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr const char* kStuckMessage = "the game is stuck in a script; ending without saving";

// A script stuck inside one C call, where no instruction count can stop it:
// a pattern search that backtracks for seconds, many times the grace the
// tests give, and then returns, so that a game without the watchdog ends
// normally instead of hanging the test.
void RunStuckScript() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, "string.find(string.rep('a', 30), string.rep('a*', 9) .. 'b')");
    lua_close(L);
}

// The window system's handler, which only notes a quit for its next pump.
void NoteQuitForLater(int) {}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(QuitWatchdog, AQuitAskedWhileAScriptIsStuckEndsTheGameSayingSo) {
    const struct {
        const char* name;
        void (*ask)();
    } cases[] = {
        {"the window closed", [] { PlatRequestQuit(); }},
        {"SIGTERM", [] { std::raise(SIGTERM); }},
        {"SIGINT", [] { std::raise(SIGINT); }},
        {"SIGHUP", [] { std::raise(SIGHUP); }},
    };
    TempGameRoot root;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove("log.txt");
        EXPECT_EXIT(
            {
                GetLog().OpenFile("log.txt");
                for (int signal : {SIGINT, SIGTERM, SIGHUP})
                    std::signal(signal, NoteQuitForLater);
                PlatWatchQuitSignals();
                const QuitWatchdog watchdog(200ms);
                c.ask();
                RunStuckScript();
            },
            ::testing::ExitedWithCode(1), kStuckMessage);
        EXPECT_NE(ReadText("log.txt").find(kStuckMessage), std::string::npos);
    }
}

// Without a request, or when the main loop ends within the grace time, the
// watchdog lets the game go on.
TEST(QuitWatchdog, AGameThatEndsInTimeOrIsNotAskedGoesOn) {
    PlatWatchQuitSignals();
    {
        const QuitWatchdog watchdog(50ms);
        std::this_thread::sleep_for(300ms);
    }
    {
        const QuitWatchdog watchdog(2s);
        PlatRequestQuit();
        std::this_thread::sleep_for(150ms);
    }
    PlatUnwatchQuitSignals();
    SUCCEED() << "still running";
}

// After a quit request the grace runs again from each step the game takes
// (a frame, a step of the shut-down): a game that keeps moving for many
// times the grace goes on; one that then stands still is ended.
TEST(QuitWatchdog, TheGraceRunsFromTheLastStepAfterTheRequest) {
    TempGameRoot root;
    EXPECT_EXIT(
        {
            GetLog().OpenFile("log.txt");
            PlatWatchQuitSignals();
            const QuitWatchdog watchdog(2s);
            PlatRequestQuit();
            for (int step = 0; step < 50; ++step) {
                PlatNoteProgress();
                std::this_thread::sleep_for(100ms);
            }
            std::fputs("still moving\n", stderr);
            std::this_thread::sleep_for(60s);
        },
        ::testing::ExitedWithCode(1), "still moving\n(.|\n)*" + std::string(kStuckMessage));
}

} // namespace
