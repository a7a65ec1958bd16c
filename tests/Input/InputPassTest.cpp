/*
 * Drives CNInput through scripted keyboard, mouse and controller states and checks the exact log
 * of commands and broadcasts that each input pass sends. A Scenario pairs a prepare callback with
 * a list of PassStep entries. ApplyStep writes one step into PlatScriptedInput, then Pass() is
 * called and its log is compared with the step's expected strings. The remaining tests cover
 * pointer truncation, application focus, re-acquiring a lost controller, restarting, and the ways
 * Start fails or drops the controller.
 */
#include "Core/PSettings.h"
#include "Core/PTaskManager.h"
#include "InputFixture.h"
#include "Support/ScopedGlobal.h"

#include <functional>
#include <utility>

namespace {

// Each line is one binding of four fields split at semicolons. The action name say,hi holds a
// comma, and the first scenario checks that it reaches the command whole.
constexpr const char* kBindings = "fire;Fire;Space;false\n"
                                  "strafe;Strafe;A;false\n"
                                  "select;Select;Enter;false\n"
                                  "say,hi;Say hello;B;false\n";

// What the devices do before one pass, and what the pass must send.
struct PassStep {
    // ApplyStep sets the pressed codes before the released ones, so a code listed in both ends the
    // step up.
    std::vector<int> press{};
    std::vector<int> release{};
    LONG dx = 0;
    LONG dy = 0;
    LONG wheel = 0;
    std::vector<std::pair<int, bool>> buttons{};
    // These are armed after the step's changes. The failed-reads scenario shows those changes
    // being sent on the following pass instead.
    bool mouseFails = false;
    bool keyboardFails = false;
    std::vector<std::string> expected{};
};

// prepare runs once after StartInput and before the first pass. The passes then run in order on
// the same input, so held keys and the pointer carry from one pass to the next.
struct Scenario {
    const char* name;
    std::function<void(CNInput&)> prepare;
    std::vector<PassStep> passes;
};

void ApplyStep(PlatScriptedInput& devices, const PassStep& step) {
    for (int code : step.press)
        devices.SetKey(code, true);
    for (int code : step.release)
        devices.SetKey(code, false);
    devices.Move(step.dx, step.dy);
    devices.Turn(step.wheel);
    for (const auto& [button, down] : step.buttons)
        devices.SetButton(button, down);
    if (step.mouseFails)
        devices.FailNextRead(PlatInputDevice::Mouse);
    if (step.keyboardFails)
        devices.FailNextRead(PlatInputDevice::Keyboard);
}

using InputPassTest = InputFixture;

// The expectations fix this order within a pass: wheel and mouse buttons come before keys. The
// pointer position is updated before button messages, as mouseUp 1 50 0 ahead of mouseMove 50 0
// shows. Keys go by ascending code whatever order they were set in. Pressing 30, 1, 28 sends
// escape for 1, then select, enter and enterPress for 28, then strafe for 30. A pass that releases
// a key ends with any_key.
TEST_F(InputPassTest, PassesSendTheirCommandsAndBroadcastsInOrder) {
    // In the assignment scenarios only the first release after assignMode is set sends key_assign.
    // Releasing 60 and 59 together reports 59, as F1. Later releases, even in later passes, send
    // only any_key.
    const auto nothing = [](CNInput&) {};
    // With actions disabled, the fire binding sends nothing while escape, the wheel and mouse
    // buttons 1 and 2 still send. In the pointer scenario a count moves two pixels at a setting of
    // 1.0, so 10,5 gives 20,10. The next step, 400,300, would reach 820,610 and is held at
    // 639,479. A step that cannot move the held pointer sends no mouseMove.
    const std::vector<Scenario> scenarios = {
        {"bound action name holding a comma",
         nothing,
         {{.press = {48}, .expected = {"key_action say,hi|1"}},
          {.release = {48}, .expected = {"key_action say,hi|0", "any_key"}}}},
        {"held key",
         nothing,
         {{.press = {57}, .expected = {"key_action fire|1"}},
          {.expected = {}},
          {.expected = {}},
          {.release = {57}, .expected = {"key_action fire|0", "any_key"}}}},
        {"three releases in one pass, ascending",
         nothing,
         {{.press = {30, 1, 28},
           .expected = {"standart_action escape|1", "key_action select|1", "standart_action enter|1",
                        "enterPress", "key_action strafe|1"}},
          {.release = {30, 28, 1},
           .expected = {"standart_action escape|0", "key_action select|0", "standart_action enter|0",
                        "enterRelease", "key_action strafe|0", "any_key"}}}},
        {"assignment mode reports the first release only",
         [](CNInput& input) { input.assignMode = true; },
         {{.press = {59, 60}, .expected = {}},
          {.release = {60, 59}, .expected = {"key_assign F1|false", "any_key"}},
          {.press = {59}, .expected = {}},
          {.release = {59}, .expected = {"any_key"}}}},
        {"assignment of the comma key and of a key without a name",
         [](CNInput& input) { input.assignMode = true; },
         {{.press = {51, 219}, .expected = {}},
          {.release = {51}, .expected = {"key_assign ,|false", "any_key"}},
          {.release = {219}, .expected = {"any_key"}}}},
        {"key without a name",
         [](CNInput& input) { input.assignMode = true; },
         {{.press = {219}, .expected = {}},
          {.release = {219}, .expected = {"key_assign undefined key|false", "any_key"}}}},
        {"actions disabled",
         [](CNInput& input) { input.actionsEnabled = false; },
         {{.press = {57, 1},
           .wheel = 2,
           .buttons = {{1, true}},
           .expected = {"key_action prev_weapon|0", "mouseDown 1 0 0", "key_action mouse1|0",
                        "standart_action escape|1"}},
          {.release = {57, 1}, .expected = {"standart_action escape|0", "any_key"}}}},
        {"mouse buttons",
         nothing,
         {{.buttons = {{0, true}, {1, true}, {2, true}},
           .expected = {"mouseDown 0 0 0", "mouseDown 1 0 0", "key_action mouse1|0", "mouseDown 2 0 0",
                        "key_action mouse2|0"}},
          {.expected = {}},
          {.buttons = {{0, false}, {1, false}, {2, false}},
           .expected = {"mouseUp 0 0 0", "mouseUp 1 0 0", "key_action mouse1|1", "mouseUp 2 0 0",
                        "key_action mouse2|1"}}}},
        {"wheel",
         nothing,
         {{.wheel = 3, .expected = {"key_action prev_weapon|0"}},
          {.wheel = -1, .expected = {"key_action next_weapon|0"}},
          {.expected = {}}}},
        {"pointer kept inside the screen, two pixels a count",
         [](CNInput&) { g_MouseSetting = 1.0f; },
         {{.dx = 10, .dy = 5, .expected = {"mouseMove 20 10"}},
          {.dx = 400, .dy = 300, .expected = {"mouseMove 639 479"}},
          {.dx = 5, .dy = 1, .expected = {}},
          {.dx = -10, .expected = {"mouseMove 619 479"}},
          {.dx = -1000, .dy = -1000, .expected = {"mouseMove 0 0"}},
          {.dx = -1, .dy = -1, .expected = {}}}},
        {"NumPad Enter",
         nothing,
         {{.press = {156}, .expected = {"standart_action enter|1", "enterPress"}},
          {.release = {156}, .expected = {"standart_action enter|0", "enterRelease", "any_key"}}}},
        {"arrows: Up asks for menu_down, Down for menu_up",
         nothing,
         {{.press = {200}, .expected = {"keyUp"}},
          {.release = {200}, .expected = {"any_key"}},
          {.press = {80}, .expected = {"keyDown"}},
          {.press = {203, 77},
           .expected = {"standart_action right|1", "keyRight", "standart_action left|1", "keyLeft"}},
          {.release = {80, 203, 77},
           .expected = {"standart_action right|0", "standart_action left|0", "any_key"}},
          {.press = {14}, .expected = {"standart_action backspace|1"}}}},
        {"failed reads change nothing",
         nothing,
         {{.press = {57},
           .buttons = {{1, true}},
           .expected = {"mouseDown 1 0 0", "key_action mouse1|0", "key_action fire|1"}},
          {.release = {57},
           .dx = 50,
           .buttons = {{1, false}},
           .mouseFails = true,
           .keyboardFails = true,
           .expected = {}},
          {.expected = {"mouseUp 1 50 0", "key_action mouse1|1", "mouseMove 50 0", "key_action fire|0",
                        "any_key"}}}},
    };
    // The loop and the pointer scenario write g_MouseSetting, so it is held in a ScopedGlobal for
    // the whole test. At the loop's setting of 0, one count moves one pixel.
    const ScopedGlobal mouseSetting(g_MouseSetting);
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // Each scenario starts from reset devices, a mouse setting of 0 and its own StartInput
        // call.
        Devices().Reset();
        g_MouseSetting = 0.0f;
        StartInput(kBindings);
        scenario.prepare(*input);
        for (std::size_t i = 0; i < scenario.passes.size(); ++i) {
            SCOPED_TRACE("pass " + std::to_string(i + 1));
            ApplyStep(Devices(), scenario.passes[i]);
            EXPECT_EQ(Pass(), scenario.passes[i].expected);
        }
    }
}

// At a setting of -0.5, a move of 7,3 reaches 3.5,1.5, which GetMousePosition reports as 3,1. The
// setting is changed after StartInput and still applies to the pass.
TEST_F(InputPassTest, PointerPositionIsTruncated) {
    StartInput(kBindings);
    const ScopedGlobal mouseSetting(g_MouseSetting, -0.5f);
    Devices().Move(7, 3);
    Pass();
    int x = -1, y = -1;
    input->GetMousePosition(x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 1);
}

// While g_AppActive is false, the held key is not sent and none of the three devices is acquired.
// The first pass after focus returns sends the still-held key and acquires all three devices.
TEST_F(InputPassTest, DevicesFollowTheApplicationFocus) {
    Devices().SetControllerCount(1);
    StartInput(kBindings);
    ASSERT_NE(g_Joystick, nullptr);
    Devices().SetKey(57, true);
    const ScopedGlobal appActive(g_AppActive, false);
    EXPECT_EQ(Pass(), Log{});
    EXPECT_FALSE(Devices().IsAcquired(PlatInputDevice::Keyboard));
    EXPECT_FALSE(Devices().IsAcquired(PlatInputDevice::Mouse));
    EXPECT_FALSE(Devices().IsAcquired(PlatInputDevice::Controller));
    g_AppActive = true;
    EXPECT_EQ(Pass(), Log{"key_action fire|1"});
    for (auto kind : {PlatInputDevice::Keyboard, PlatInputDevice::Mouse, PlatInputDevice::Controller})
        EXPECT_TRUE(Devices().IsAcquired(kind));
}

// A lost controller is tried once per pass and is not polled while the tries fail, so three passes
// make three acquires. Once it is back, the fourth pass acquires it and the fifth only polls it,
// giving 4 acquires and 1 poll.
TEST_F(InputPassTest, LostControllerIsAcquiredOncePerPass) {
    Devices().SetControllerCount(1);
    StartInput(kBindings);
    Devices().SetControllerLost(true);
    for (int pass = 0; pass < 3; ++pass)
        Pass();
    EXPECT_EQ(Devices().GetControllerAcquires(), 3);
    EXPECT_EQ(Devices().GetControllerPolls(), 0);
    // Once acquired it stays so and is polled in every pass.
    Devices().SetControllerLost(false);
    Pass();
    Pass();
    EXPECT_EQ(Devices().GetControllerAcquires(), 4);
    EXPECT_EQ(Devices().GetControllerPolls(), 1);
}

// Stop followed by Start opens the controller again, and keys still reach the log. Destroying the
// input closes all three devices.
TEST_F(InputPassTest, StartingAgainReopensTheDevices) {
    Devices().SetControllerCount(1);
    StartInput(kBindings);
    input->Stop();
    ASSERT_TRUE(input->Start());
    EXPECT_NE(g_Joystick, nullptr);
    Devices().SetKey(57, true);
    EXPECT_EQ(Pass(), Log{"key_action fire|1"});
    input.reset();
    for (auto kind : {PlatInputDevice::Keyboard, PlatInputDevice::Mouse, PlatInputDevice::Controller})
        EXPECT_FALSE(Devices().IsOpen(kind));
}

// Of these cases, only a missing Actions.cfg, a refused keyboard and a refused mouse set-up make
// Start fail. A controller that is absent or cannot be opened is left out. One that cannot be set
// up is dropped with a logged message.
TEST_F(InputPassTest, StartFailures) {
    struct Case {
        const char* name;
        bool actionsFile;
        std::function<void(PlatScriptedInput&)> prepare;
        bool started;
        const char* logged;
        bool controller;
    };
    const std::vector<Case> cases = {
        {"no Actions.cfg", false, [](PlatScriptedInput&) {}, false, "Actions.cfg could not be read", false},
        {"keyboard refused", true, [](auto& d) { d.RefuseOpening(PlatInputDevice::Keyboard); }, false,
         "DXError if Input\\NInput", false},
        {"mouse set-up refused", true, [](auto& d) { d.RefuseSetUp(PlatInputDevice::Mouse); }, false,
         "DXError if Input\\NInput", false},
        {"no controller", true, [](PlatScriptedInput&) {}, true, "", false},
        {"controller opened", true, [](auto& d) { d.SetControllerCount(2); }, true, "", true},
        {"controller that cannot be opened", true,
         [](auto& d) {
             d.SetControllerCount(1);
             d.RefuseOpening(PlatInputDevice::Controller);
         },
         true, "", false},
        {"controller that cannot be set up is dropped", true,
         [](auto& d) {
             d.SetControllerCount(1);
             d.RefuseSetUp(PlatInputDevice::Controller);
         },
         true, "The game controller cannot be set up and is not used", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's input is destroyed before the devices are reset. Actions.cfg is
        // removed so that only cases with actionsFile have one.
        input.reset();
        Devices().Reset();
        logText.clear();
        std::filesystem::remove("Actions.cfg");
        if (c.actionsFile)
            TempGameRoot::WriteFile("Actions.cfg", kBindings);
        c.prepare(Devices());
        input = std::make_unique<CNInput>();
        EXPECT_EQ(input->Start(), c.started);
        EXPECT_NE(logText.find(c.logged), std::string::npos) << logText;
        EXPECT_EQ(g_Joystick != nullptr, c.controller);
        EXPECT_EQ(Devices().IsOpen(PlatInputDevice::Controller), c.controller);
        input.reset();
        EXPECT_EQ(g_DirectInput, nullptr);
        EXPECT_EQ(g_Joystick, nullptr);
        EXPECT_FALSE(Devices().IsOpen(PlatInputDevice::Keyboard));
        EXPECT_FALSE(Devices().IsOpen(PlatInputDevice::Mouse));
    }
}

} // namespace
