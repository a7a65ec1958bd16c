/*
 * Tests the Win32-style window layer built on SDL: class registration, window creation with an
 * OpenGL surface, translation of SDL events into window messages, the message pump, quit-signal
 * watching and UTF-8 to Latin-1 conversion. Each fixture test registers a class named "Test" whose
 * procedure records every message in g_Received, so the assertions compare what the procedure saw.
 * The queue is reset before registration and again, after windows are released, at teardown.
 * Registering the same name twice fails, so the ASSERT in SetUp relies on these resets around each
 * test.
 */
#include "Platform/QuitRequest.h"
#include "Platform/Sdl/SdlEventSource.h"
#include "Platform/Sdl/SdlWindow.h"
#include "Platform/Win32Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Every message RecordingProc received, in order. It is cleared in SetUp and before each count, so
// a check only sees messages from the steps it measures.
std::vector<MSG> g_Received;

// Records the message and returns 0 for every message.
LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    g_Received.push_back(MSG{hwnd, message, wParam, lParam});
    return 0;
}

// Windows on SDL's offscreen driver: no display needed.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before any window exists so SDL needs no display. The overwrite flag 1
        // replaces any driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        PlatResetMessageQueue();
        g_Received.clear();
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.lpszClassName = "Test";
        // Fails if "Test" is still registered, since a second registration of a name returns 0.
        ASSERT_NE(RegisterClass(&windowClass), 0);
    }
    void TearDown() override {
        PlatReleaseWindows();
        PlatResetMessageQueue();
    }

    // Every window is 320 x 240, which is the client size the WM_SIZE checks pack as
    // MAKELPARAM(320, 240).
    HWND Create(DWORD style = WS_OVERLAPPED) {
        return CreateWindowEx(0, "Test", "Test", style, 10, 20, 320, 240, nullptr, nullptr, nullptr, nullptr);
    }
};

// A duplicate name and a missing procedure both make RegisterClass return 0, and an unregistered
// class name makes creation return nullptr.
TEST_F(WindowTest, ClassesAreRegisteredOnceAndNeedAProcedure) {
    WNDCLASS again{};
    again.lpfnWndProc = RecordingProc;
    again.lpszClassName = "Test";
    EXPECT_EQ(RegisterClass(&again), 0);
    WNDCLASS noProc{};
    noProc.lpszClassName = "Other";
    EXPECT_EQ(RegisterClass(&noProc), 0);
    EXPECT_EQ(CreateWindowEx(0, "Missing", "x", 0, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr), nullptr);
}

// WS_POPUP becomes a borderless SDL window. PlatFindWindow maps the SDL window ID back to the same
// HWND, and a null HWND gives no SDL window.
TEST_F(WindowTest, WindowCarriesAnOpenGLSurfaceOfTheRequestedSize) {
    HWND hwnd = Create(WS_POPUP);
    ASSERT_NE(hwnd, nullptr);
    SDL_Window* sdl = PlatGetSdlWindow(hwnd);
    ASSERT_NE(sdl, nullptr);
    const Uint32 flags = SDL_GetWindowFlags(sdl);
    EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
    EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
    int width = 0, height = 0;
    SDL_GetWindowSize(sdl, &width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    EXPECT_EQ(PlatFindWindow(SDL_GetWindowID(sdl)), hwnd);
    EXPECT_EQ(PlatGetSdlWindow(nullptr), nullptr);
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
}

// The first show sends WM_SIZE to the procedure before ShowWindow returns. A later hide and show
// add nothing, so the count stays at 1.
TEST_F(WindowTest, FirstShowSendsTheClientSizeBeforeReturning) {
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(g_Received.empty());
    ShowWindow(hwnd, SW_SHOWNORMAL);
    ASSERT_EQ(g_Received.size(), 1u);
    EXPECT_EQ(g_Received[0].message, WM_SIZE);
    EXPECT_EQ(g_Received[0].wParam, SIZE_RESTORED);
    EXPECT_EQ(g_Received[0].lParam, MAKELPARAM(320, 240));
    ShowWindow(hwnd, SW_HIDE);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    EXPECT_EQ(g_Received.size(), 1u);
}

// A fresh PlatSdlEventSource per case matters because translation keeps state. A lone SHOWN gives
// nothing, but SHOWN after HIDDEN gives a restore.
TEST_F(WindowTest, SdlEventsBecomeWindowMessages) {
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    const Uint32 id = SDL_GetWindowID(PlatGetSdlWindow(hwnd));
    const auto windowEvent = [&](Uint8 kind) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = id;
        event.window.event = kind;
        return event;
    };
    const auto keyDown = [&](SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = id;
        event.key.keysym.sym = key;
        return event;
    };
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = id;
    // "A", an e acute and a euro sign: only 'A' and 0xE9 become WM_CHAR, because the euro sign is
    // outside Latin-1.
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "A\xC3\xA9\xE2\x82\xAC");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Width in the low word and height in the high word: 320 | (240 << 16).
    const LPARAM size = MAKELPARAM(320, 240);
    // WM_SETCURSOR carries the window's own handle as wParam and HTCLIENT as lParam.
    const auto hwndParam = reinterpret_cast<WPARAM>(hwnd);

    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<MSG> expected;
    };
    // SDL_QUIT has no window ID yet still closes the window. Minimise sends lParam 0, not the
    // size. In the control keys, backspace gives 8, tab 9, both enters 13 and escape 27, while 'a'
    // gives no WM_CHAR because letters come through text input.
    const std::vector<Case> cases = {
        {"close", {windowEvent(SDL_WINDOWEVENT_CLOSE)}, {{hwnd, WM_CLOSE, 0, 0}}},
        {"quit request", {quit}, {{hwnd, WM_CLOSE, 0, 0}}},
        {"minimise", {windowEvent(SDL_WINDOWEVENT_MINIMIZED)}, {{hwnd, WM_SIZE, SIZE_MINIMIZED, 0}}},
        {"restore", {windowEvent(SDL_WINDOWEVENT_RESTORED)}, {{hwnd, WM_SIZE, SIZE_RESTORED, size}}},
        {"maximise", {windowEvent(SDL_WINDOWEVENT_MAXIMIZED)}, {{hwnd, WM_SIZE, SIZE_MAXIMIZED, size}}},
        {"resize", {windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)}, {{hwnd, WM_SIZE, SIZE_RESTORED, size}}},
        {"own show", {windowEvent(SDL_WINDOWEVENT_SHOWN)}, {}},
        {"hidden, shown again",
         {windowEvent(SDL_WINDOWEVENT_HIDDEN), windowEvent(SDL_WINDOWEVENT_SHOWN)},
         {{hwnd, WM_SIZE, SIZE_MINIMIZED, 0}, {hwnd, WM_SIZE, SIZE_RESTORED, size}}},
        {"focus gained", {windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}, {{hwnd, WM_ACTIVATE, WA_ACTIVE, 0}}},
        {"focus lost", {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, {{hwnd, WM_ACTIVATE, WA_INACTIVE, 0}}},
        {"pointer enters", {windowEvent(SDL_WINDOWEVENT_ENTER)}, {{hwnd, WM_SETCURSOR, hwndParam, HTCLIENT}}},
        {"text", {text}, {{hwnd, WM_CHAR, 'A', 0}, {hwnd, WM_CHAR, 0xE9, 0}}},
        {"control keys",
         {keyDown(SDLK_BACKSPACE), keyDown(SDLK_TAB), keyDown(SDLK_RETURN), keyDown(SDLK_KP_ENTER),
          keyDown(SDLK_ESCAPE), keyDown(SDLK_a)},
         {{hwnd, WM_CHAR, 8, 0},
          {hwnd, WM_CHAR, 9, 0},
          {hwnd, WM_CHAR, 13, 0},
          {hwnd, WM_CHAR, 13, 0},
          {hwnd, WM_CHAR, 27, 0}}},
    };
    for (const Case& c : cases) {
        PlatSdlEventSource source;
        std::vector<MSG> got;
        for (const SDL_Event& event : c.events)
            for (const MSG& msg : source.Translate(event))
                got.push_back(msg);
        // ASSERT, not EXPECT, so the indexing below never runs past the shorter vector.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].hwnd, c.expected[i].hwnd) << c.name << " #" << i;
            EXPECT_EQ(got[i].message, c.expected[i].message) << c.name << " #" << i;
            EXPECT_EQ(got[i].wParam, c.expected[i].wParam) << c.name << " #" << i;
            EXPECT_EQ(got[i].lParam, c.expected[i].lParam) << c.name << " #" << i;
        }
    }
}

// A watched quit signal reaches the first window as one WM_CLOSE on the
// next pump, whatever the signal's disposition was before (ignored, as a
// shell's background job inherits SIGINT, or the default, as with SDL's
// handlers off); the old disposition is back once the watch ends.
TEST_F(WindowTest, AWatchedQuitSignalClosesTheFirstWindowWhateverItsDispositionWas) {
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    const struct {
        int signal;
        void (*before)(int);
    } cases[] = {{SIGINT, SIG_IGN}, {SIGINT, SIG_DFL}, {SIGTERM, SIG_DFL}, {SIGHUP, SIG_IGN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        // The prior disposition is set before watching, so the watch has to replace it, whether it
        // is SIG_IGN or SIG_DFL.
        std::signal(c.signal, c.before);
        ASSERT_TRUE(PlatWatchQuitSignals());
        EXPECT_FALSE(PlatQuitRequested());
        // Pumps everything queued through the window procedure and counts the WM_CLOSE messages.
        const auto closes = [] {
            g_Received.clear();
            for (MSG msg; PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);)
                DispatchMessage(&msg);
            return std::count_if(g_Received.begin(), g_Received.end(),
                                 [](const MSG& msg) { return msg.message == WM_CLOSE; });
        };
        // No close before the signal, so the single close at 246 can only come from raise.
        EXPECT_EQ(closes(), 0);
        // std::raise runs the handler before it returns, so the flag is already set on the next
        // line.
        std::raise(c.signal);
        EXPECT_TRUE(PlatQuitRequested());
        EXPECT_EQ(closes(), 1);
        EXPECT_EQ(g_Received.back().hwnd, hwnd);
        PlatUnwatchQuitSignals();
        // std::signal returns the disposition it replaces, which must be the one from before the
        // watch.
        EXPECT_EQ(std::signal(c.signal, SIG_DFL), c.before);
    }
}

// A signal that ended a watched run before any pump took it (a quit at the
// launcher) ends with the watch: a later pump in the same process, with a
// window of its own, sees no quit.
TEST_F(WindowTest, ASignalTheWatchedRunNeverTookEndsWithTheWatch) {
    // The signal arrives while watched, but no pump runs before the watch ends.
    ASSERT_TRUE(PlatWatchQuitSignals());
    std::raise(SIGTERM);
    PlatUnwatchQuitSignals();
    // Restores the default so later tests start from a known SIGTERM disposition.
    std::signal(SIGTERM, SIG_DFL);
    ASSERT_NE(Create(), nullptr);
    g_Received.clear();
    for (MSG msg; PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);)
        DispatchMessage(&msg);
    EXPECT_EQ(std::count_if(g_Received.begin(), g_Received.end(),
                            [](const MSG& msg) { return msg.message == WM_CLOSE; }),
              0)
        << "the signal of the ended watch closed a window";
}

// The window is shown before clearing, so the first-show WM_SIZE does not count.
TEST_F(WindowTest, PumpedEventsReachTheWindowProcedureOnePerPeek) {
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    g_Received.clear();
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(PlatGetSdlWindow(hwnd));
    event.window.event = SDL_WINDOWEVENT_MINIMIZED;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(SDL_PushEvent(&event), 1);

    MSG msg;
    // Each peek takes exactly one translated event, so the two pushes give one message per
    // dispatch, and a third peek finds nothing.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessage(&msg);
    ASSERT_EQ(g_Received.size(), 1u);
    EXPECT_EQ(g_Received[0].message, WM_SIZE);
    EXPECT_EQ(g_Received[0].wParam, SIZE_MINIMIZED);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessage(&msg);
    ASSERT_EQ(g_Received.size(), 2u);
    EXPECT_EQ(g_Received[1].message, WM_CLOSE);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Code points below 0x100 stay as single bytes. Other sequences, stray continuation bytes and a
// lead byte cut short are dropped, while the ASCII that follows them is kept.
TEST(Utf8ToLatin1, KeepsLatin1AndDropsTheRest) {
    struct Case {
        const char* text;
        std::vector<unsigned char> expected;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"Az 9", {'A', 'z', ' ', '9'}},
        {"\xC3\xA9\xC3\xBF", {0xE9, 0xFF}}, // e acute, y diaeresis
        {"\xE2\x82\xAC!", {'!'}},           // euro sign: outside Latin-1
        {"\xF0\x9F\x98\x80x", {'x'}},       // four-byte sequence
        {"\x80\xBFok", {'o', 'k'}},         // stray continuation bytes
        {"\xC3x", {'x'}},                   // truncated sequence
        {"\xC2\xA0", {0xA0}},               // no-break space
    };
    // The input is streamed as the failure message, so the empty case prints nothing.
    for (const Case& c : cases)
        EXPECT_EQ(PlatUtf8ToLatin1(c.text), c.expected) << c.text;
}

} // namespace
