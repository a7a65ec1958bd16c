#include "ScriptFixture.h"

#include "Core/ObjectHandle.h"
#include "Core/PGlobalTimer.h"
#include "Core/PSettings.h"
#include "Core/PTaskManager.h"
#include "Game/LevelOwner.h"
#include "Game/PGameData.h"
#include "Game/PLevel.h"
#include "Game/PMeshManager.h"
#include "Game/Vehicles/CarDamage.h"
#include "Game/Vehicles/PCar.h"
#include "Game/Vehicles/PPlayer.h"
#include "Input/KeyNames.h"
#include "Input/NInput.h"
#include "Interface/InterfaceTestSupport.h"
#include "Platform/Win32Messages.h"
#include "Render/PAVIPlayer.h"
#include "Render/RenderTestScene.h"
#include "Support/ScopedGlobal.h"
#include "uitool/PageFileWriter.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A task that ends the kernel loop after a number of passes, should
// nothing else end it first.
class PassLimit : public CPTask {
public:
    explicit PassLimit(int limit) : remaining(limit) { priority = 1000000; }
    void Update() override {
        ++passes;
        if (--remaining == 0)
            PostQuitMessage(0);
    }
    int GetCategory() const override { return TASK_SYSTEM; }
    size_t GetSize() const override { return sizeof(PassLimit); }
    std::string GetClassName() const override { return "PassLimit"; }

    int remaining;
    int passes = 0;
};

// A page of the script made only of the named texts, with a font to draw
// them, and of the named windows, as the race pages' scripts fill it.
struct TextPage {
    TextPage(const char* script, const std::string& name, std::initializer_list<const char*> texts,
             const std::vector<std::string>& windows = {}) {
        InterfaceScene::WriteFonts(FontListLine("font1", 2, 0), {{"font1", FontFileText(TestFontLayout())}});
        fonts.LoadAll();
        PageFileWriter writer(script, name + ".tga", 128, 128, "_,off,0,0,0,0,0,0");
        for (const char* text : texts)
            writer.Text(text, "font1", 0, 0, "");
        for (const std::string& window : windows)
            writer.Window({window, {0, 0, 8, 8, 0, 0, 8, 8}, {}});
        InterfaceScene::WritePage(name, writer.Contents());
        page.Load(name, 0);
    }
    std::string Text(const char* name) const { return page.texts.Find(name)->Text(); }
    bool Shown(const std::string& name) { return page.FindWindow(name)->visible; }

    InterfaceScene scene;
    SPFontManager fonts;
    CPInterface page;
};

class DemoScriptsTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        PlatResetMessageQueue();
        std::filesystem::create_directories("Data");
        std::filesystem::copy(KV_DEMO_SCRIPTS, "Data/Scripts");
        manager = std::make_unique<CPScriptManager>();
        ASSERT_TRUE(manager->LoadScripts());
    }
    void TearDown() override {
        PlatResetMessageQueue();
        ScriptFixture::TearDown();
    }

    // The page's script started and handed its page.
    CPLuaScript& StartOn(const char* script, CPInterface& page) {
        CPLuaScript& started = Script(script);
        EXPECT_TRUE(started.Start());
        manager->SendCommandByName(script, "add_object", PointerToString(&page));
        return started;
    }
    // One pass of the script, lasting the seconds on the game's clock.
    void Pass(CPLuaScript& script, float seconds) {
        g_FrameTime = seconds;
        script.Update();
    }

    // The log without the lines naming the interface pages, which this game
    // folder leaves out.
    std::string LogBesidesPages() const {
        std::istringstream lines(log);
        std::string kept;
        for (std::string line; std::getline(lines, line);) {
            if (!line.starts_with("Interface "))
                kept += line + "\n";
        }
        return kept;
    }

    ScopedGlobal<float> frameTime{g_FrameTime};
};

// The main script keeps running frame after frame, ignores what it does not
// handle, and ends the game when Escape is released.
TEST_F(DemoScriptsTest, MainRunsEachFrameAndEndsTheGameOnEscape) {
    CPRefPtr<CPLuaScript> main = manager->GetScript("main");
    ASSERT_TRUE(main);
    main->priority = PRIORITY_MAIN_SCRIPT;
    CPTaskManager kernel;
    PassLimit limit(10);
    ASSERT_TRUE(kernel.AddTask(main));
    ASSERT_TRUE(kernel.AddTask(&limit));
    manager->SendCommandByCategory("action_listener", "standart_action", "escape,1");
    manager->SendCommandByName("main", "any_key", "");
    kernel.Run();
    EXPECT_EQ(limit.passes, 10) << "a pressed Escape does not end the game";
    EXPECT_EQ(LogBesidesPages(), "");

    PassLimit guard(10);
    ASSERT_TRUE(kernel.AddTask(main));
    ASSERT_TRUE(kernel.AddTask(&guard));
    manager->SendCommandByCategory("action_listener", "standart_action", "escape,0");
    kernel.Run();
    EXPECT_EQ(guard.passes, 0) << "killed in the pass in which main read the command";
    EXPECT_FALSE(main->running);
    EXPECT_EQ(LogBesidesPages(), "");
}

// Without its level the race cannot start: the main script goes back to the
// menu, where a second start tries the level again.
TEST_F(DemoScriptsTest, ARaceWhoseLevelCannotLoadLeadsBackToTheMenu) {
    CPRefPtr<CPLuaScript> main = manager->GetScript("main");
    ASSERT_TRUE(main);
    main->priority = PRIORITY_MAIN_SCRIPT;
    CPTaskManager kernel;
    for (int start = 0; start < 2; ++start) {
        PassLimit limit(5);
        ASSERT_TRUE(kernel.AddTask(main));
        ASSERT_TRUE(kernel.AddTask(&limit));
        manager->SendCommandByName("main", "start_race", "");
        kernel.Run();
        EXPECT_EQ(limit.passes, 5);
    }
    EXPECT_EQ(g_Level, nullptr);
    std::size_t failures = 0;
    for (std::size_t at = log.find("level1 could not be loaded"); at != std::string::npos;
         at = log.find("level1 could not be loaded", at + 1))
        ++failures;
    EXPECT_EQ(failures, 2u) << log;
    EXPECT_EQ(log.find("Script Error"), std::string::npos) << log;
}

// On a renderer that records instead of drawing, the main script's first
// frame loads the demo car, places it and submits its parts; the renderer's
// frame then draws them.
TEST_F(DemoScriptsTest, MainLoadsAndShowsTheDemoCar) {
    RenderTestScene scene(PlatGraphicsBackendKind::Recording, 64, 48);
    ASSERT_TRUE(scene.started);
    scene.render->Update();
    const std::size_t emptyFrameDraws = scene.Recording().GetDraws().size();
    CopyDemoModels();
    CPMeshManager meshes;
    const ScopedGlobal weightDiv(g_WeightDiv, 1);
    log.clear();
    CPLuaScript& main = Script("main");
    ASSERT_TRUE(main.Start());
    main.Update();
    EXPECT_FALSE(main.IsFinished());
    EXPECT_EQ(LogBesidesPages(), "");

    // The body, its roll bar, four wheels and the two unlit lights, the
    // car's shadow, the torch's handle (its flame needs the particle
    // manager, which this test leaves out) and the backdrop.
    std::vector<std::string> parts;
    const CPGameObject* body = nullptr;
    for (const auto& batch : scene.render->GetRenderBlock()->frameBatches)
        for (const auto& object : batch.second->objects) {
            const auto* mesh = dynamic_cast<const CPRenderObject*>(object);
            ASSERT_NE(mesh, nullptr);
            const auto* part = dynamic_cast<const CPGameObject*>(mesh->owner);
            ASSERT_NE(part, nullptr);
            parts.push_back(part->GetName());
            if (part->GetName() == "body")
                body = part;
        }
    std::sort(parts.begin(), parts.end());
    EXPECT_EQ(parts, (std::vector<std::string>{"backdrop", "backlights", "body", "rollbar", "shadow",
                                               "stoplights", "torch", "w0", "w1", "w2", "w3"}));
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->worldMatrix._41, 9.0f) << "pushed into the screen";
    ASSERT_NE(body->description.RootElement(), nullptr) << "the car description is loaded";
    EXPECT_STREQ(body->description.RootElement()->Value(), "car");

    scene.Recording().ClearCalls();
    scene.render->Update();
    EXPECT_EQ(scene.Recording().GetDraws().size(), emptyFrameDraws + parts.size());
    // The car goes with the scripts, while the renderer still stands.
    manager.reset();
}

// The options page's script: a binding button waits for the next key, and
// the key assigned replaces the binding in Actions.cfg and in the input's
// tables at once; the volume buttons step by a tenth.
TEST_F(DemoScriptsTest, OptionsAssignAKeyAndStepTheVolume) {
    TempGameRoot::WriteFile("Actions.cfg", "up;Accelerate;Up;false\r\ndown;Reverse;Down;false\r\n");
    CNInput input;
    ASSERT_EQ(input.LoadActions("Actions.cfg"), 0);
    const ScopedGlobal soundVolume(g_SoundVolume, 0.5f);
    CPLuaScript& options = Script("options");
    ASSERT_TRUE(options.Start());
    const auto send = [&](const char* command, const char* params) {
        manager->SendCommandByName("options", command, params);
        options.Update();
    };
    send("button", "bind1");
    EXPECT_FALSE(input.assignMode) << "not shown: the buttons do nothing";
    send("add_object", "0");
    send("button", "bind2");
    EXPECT_TRUE(input.assignMode);
    send("key_assign", "W,false");
    EXPECT_EQ(TempGameRoot::ReadFile("Actions.cfg"), "up;Accelerate;Up;false\r\ndown;Reverse;W;false\r\n");
    EXPECT_EQ(input.keyBindings[static_cast<std::size_t>(FindKeyName("W"))].text, "down");
    send("button", "snd_plus");
    EXPECT_FLOAT_EQ(g_SoundVolume, 0.6f);
    send("button", "snd_minus");
    send("button", "snd_minus");
    EXPECT_FLOAT_EQ(g_SoundVolume, 0.4f);
    EXPECT_FALSE(options.IsFinished());
    EXPECT_EQ(LogBesidesPages(), "");
}

// The page objects the renderer's main block holds for this frame.
std::vector<const CPInterface*> SubmittedPages(CPRender& render) {
    std::vector<const CPInterface*> pages;
    for (const auto& batch : render.GetRenderBlock()->frameBatches)
        for (const auto* object : batch.second->objects)
            if (const auto* mesh = dynamic_cast<const CPRenderObject*>(object))
                if (const auto* page = dynamic_cast<const CPInterface*>(mesh->owner))
                    pages.push_back(page);
    return pages;
}

// With an intro video and its page the main script plays the video first
// and draws the page, which has no script of its own, each frame; a key
// skips it, stops the player and takes the page off the screen.
TEST_F(DemoScriptsTest, MainPlaysTheIntroWhenTheGameHasOneAndAKeySkipsIt) {
    RenderTestScene scene(PlatGraphicsBackendKind::Recording, 64, 48);
    ASSERT_TRUE(scene.started);
    TempGameRoot::WriteFile("Data/Video/intro.avi", "not decodable here");
    PageFileWriter intro("none", "video", 512, 256, "_,off,0,0,0,0,0,0");
    intro.Window({"screen", {0, 0, 1024, 768, 0, 0, 320, 240}, {}});
    TempGameRoot::WriteFile("Data/Interface/intro1024.int", intro.Contents());
    CPAVIPlayer player;
    CPTaskManager kernel;
    const ScopedGlobal aviPlayer(g_AVIPlayer, &player);
    CPLuaScript& main = Script("main");
    ASSERT_TRUE(main.Start());
    for (int frame = 0; frame < 3; ++frame) {
        main.Update();
        const std::vector<const CPInterface*> pages = SubmittedPages(*scene.render);
        ASSERT_EQ(pages.size(), 1u) << "frame " << frame;
        EXPECT_EQ(pages[0]->GetName(), "intro");
        scene.render->Update();
    }
    EXPECT_TRUE(kernel.IsActive(&player));
    EXPECT_TRUE(player.scriptFlag);
    EXPECT_TRUE(player.running);
    manager->SendCommandByName("main", "any_key", "");
    main.Update();
    EXPECT_FALSE(player.running) << "skipped";
    EXPECT_TRUE(SubmittedPages(*scene.render).empty());
    EXPECT_FALSE(main.IsFinished());
    // The pages go with the scripts, while the renderer still stands.
    manager.reset();
}

// The race messages' page: the countdown steps stay until the next one,
// "GO!" (in a text of its own, centred for it) replaces them and leaves
// after a second, and a message after two, each on its own clock.
TEST_F(DemoScriptsTest, RaceMessagesClearGoAndMessagesOnTheirOwnClocks) {
    TextPage messagePage("game_interface", "racemsg", {"message", "countdown", "go", "bonus"});
    CPLuaScript& messages = StartOn("game_interface", messagePage.page);
    const auto frame = [&](float seconds) { Pass(messages, seconds); };
    const auto text = [&](const char* name) { return messagePage.Text(name); };
    manager->SendCommandByName("game_interface", "countdown", "1");
    frame(0.9f);
    frame(0.9f);
    EXPECT_EQ(text("countdown"), "1") << "a step waits for the next";
    manager->SendCommandByName("game_interface", "countdown", "go");
    manager->SendCommandByName("game_interface", "place", "2nd");
    frame(0.6f);
    EXPECT_EQ(text("countdown"), "");
    EXPECT_EQ(text("go"), "GO!");
    EXPECT_EQ(text("message"), "2nd");
    frame(0.6f);
    EXPECT_EQ(text("go"), "") << "GO! stayed past its second";
    EXPECT_EQ(text("message"), "2nd");
    frame(0.9f);
    EXPECT_EQ(text("message"), "");
    EXPECT_FALSE(messages.IsFinished());
    EXPECT_EQ(LogBesidesPages(), "");
}

// The checkpoint, bonus and drift texts clear after two seconds like every
// message, the bonus reads as its label and the seconds the gate added to the
// level's clock, the drift as its label and its length, and the arrows show
// the bend ahead on its own side: the engine sends -1 for a bend to the left.
TEST_F(DemoScriptsTest, RaceMessagesOfTheGatesExpireAndTheArrowsShowTheBend) {
    TextPage messagePage("game_interface", "racemsg",
                         {"message", "countdown", "go", "bonus", "bonustime", "drift", "wrongway"},
                         {"arrow_left", "arrow_right"});
    CPGameData data;
    data.textTable["checkpoint!"] = "Checkpoint!";
    CPLuaScript& messages = StartOn("game_interface", messagePage.page);
    const auto frame = [&](float seconds) {
        Pass(messages, seconds);
        return messagePage.Text("bonus") + "|" + messagePage.Text("bonustime");
    };
    manager->SendCommandByName("game_interface", "checkpoint", "checkpoint!,0");
    EXPECT_EQ(frame(1.5f), "Checkpoint!|");
    EXPECT_EQ(frame(1.0f), "|") << "the checkpoint text stayed past two seconds";
    // A gate reached with time left sends its bonus, then itself.
    manager->SendCommandByName("game_interface", "bonus_points", "time,Bonus time,30.000000");
    manager->SendCommandByName("game_interface", "checkpoint", "checkpoint!,1");
    EXPECT_EQ(frame(1.9f), "Checkpoint!|Bonus time +30 s");
    EXPECT_EQ(frame(0.2f), "|");
    // Seconds left in tenths read as such; a drift has a line of its own.
    const struct {
        const char* command;
        const char* sent;
        const char* line;
        const char* shown;
    } reports[] = {
        {"bonus_points", "time,Bonus time,12.300000", "bonustime", "Bonus time +12.3 s"},
        {"bonus_points", "time,Bonus time,0.100000", "bonustime", "Bonus time +0.1 s"},
        {"bonus_points2", "time,Drift time,1.500000", "drift", "Drift time 1.5 s"},
        {"bonus_points2", "time,Drift time,2.000000", "drift", "Drift time 2 s"},
    };
    for (const auto& report : reports) {
        manager->SendCommandByName("game_interface", report.command, report.sent);
        frame(1.9f);
        EXPECT_EQ(messagePage.Text(report.line), report.shown) << report.sent;
        frame(0.2f);
        EXPECT_EQ(messagePage.Text(report.line), "") << report.sent << " stayed past two seconds";
    }

    struct Bend {
        const char* sent;
        bool left, right;
    };
    for (const Bend& bend : {Bend{"-1", true, false}, Bend{"0", false, false}, Bend{"1", false, true}}) {
        manager->SendCommandByName("game_interface", "update_arrows", bend.sent);
        frame(0.1f);
        EXPECT_EQ(messagePage.Shown("arrow_left"), bend.left) << bend.sent;
        EXPECT_EQ(messagePage.Shown("arrow_right"), bend.right) << bend.sent;
    }
    EXPECT_EQ(messagePage.Text("wrongway"), "") << "no level, no warning";
    EXPECT_FALSE(messages.IsFinished());
    EXPECT_EQ(LogBesidesPages(), "");
}

// A car that faces against the race for a second is told so until it faces
// the right way again; a spin that turns it round for less says nothing.
TEST_F(DemoScriptsTest, AWrongWayOfASecondIsToldUntilTheCarTurnsBack) {
    TextPage messagePage("game_interface", "racemsg", {"message", "countdown", "go", "bonus", "wrongway"});
    CPGameData data;
    data.textTable["wrong_way!"] = "Wrong way!";
    LevelOwner owner;
    CPLevel& level = owner.Create();
    CPLuaScript& messages = StartOn("game_interface", messagePage.page);
    // The followed car heads at angle 0; the track runs that way, or back.
    struct Step {
        float trackAngle;
        const char* shown;
    };
    const float back = std::numbers::pi_v<float>;
    const Step steps[] = {{back, ""},           {back, ""},           {0, ""},
                          {back, ""},           {back, ""},           {back, ""},
                          {back, "Wrong way!"}, {back, "Wrong way!"}, {0, ""}};
    int frame = 0;
    for (const Step& step : steps) {
        level.Chase().SetTrackAngle(step.trackAngle);
        Pass(messages, 0.25f);
        EXPECT_EQ(messagePage.Text("wrongway"), step.shown) << "frame " << ++frame;
    }
    // Three quarters of a second the wrong way when the race ends: the next
    // race counts its own second.
    level.Chase().SetTrackAngle(back);
    for (int pass = 0; pass < 3; ++pass)
        Pass(messages, 0.25f);
    manager->SendCommandByName("game_interface", "delete_object", PointerToString(&messagePage.page));
    manager->SendCommandByName("game_interface", "add_object", PointerToString(&messagePage.page));
    for (int pass = 0; pass < 2; ++pass)
        Pass(messages, 0.25f);
    EXPECT_EQ(messagePage.Text("wrongway"), "") << "a new race warned of the last race's wrong way";
    EXPECT_EQ(LogBesidesPages(), "");
}

// One nitro lamp for each tenth of the reserve begun: the last goes out only
// when the reserve is empty, and a full reserve lights all ten.
TEST_F(DemoScriptsTest, NitroLampsCountEachTenthOfTheReserveBegun) {
    std::vector<std::string> lamps;
    for (int i = 1; i <= 10; ++i)
        lamps.push_back("nitro" + std::to_string(i));
    TextPage hud("gamemenu", "hud", {"place", "life", "lap", "laptime"}, lamps);
    CPGameData data;
    LevelOwner owner;
    CPLevel& level = owner.Create();
    CPPlayer car;
    auto* physics = new CPCar(&car);
    car.car = physics;
    level.Chase().Follow(&car);
    CPLuaScript& display = StartOn("gamemenu", hud.page);
    struct Row {
        float reserve;
        int lit;
    };
    for (const Row row : {Row{0, 0}, Row{0.5f, 1}, Row{10, 1}, Row{10.1f, 2}, Row{100, 10}}) {
        physics->SetNitroReserve(row.reserve);
        display.Update();
        int lit = 0;
        for (const std::string& lamp : lamps)
            lit += hud.Shown(lamp) ? 1 : 0;
        EXPECT_EQ(lit, row.lit) << "reserve " << row.reserve;
        EXPECT_EQ(hud.Shown(lamps[static_cast<std::size_t>(std::max(row.lit, 1) - 1)]), row.lit > 0)
            << "reserve " << row.reserve << ": the lamps light from the first";
    }
    level.Chase().Follow(nullptr);
    EXPECT_EQ(LogBesidesPages(), "");
}

// The engine ends a time trial with "finish!" for a new best lap and
// "lost!" otherwise; the race messages say which, and a race keeps its own
// messages.
TEST_F(DemoScriptsTest, ATimeTrialsEndReadsAsATimeTrials) {
    TextPage messagePage("game_interface", "racemsg", {"message", "countdown", "go", "bonus"});
    CPLuaScript& messages = Script("game_interface");
    ASSERT_TRUE(messages.Start());
    manager->SendCommandByName("game_interface", "add_object", PointerToString(&messagePage.page));
    LevelOwner owner;
    CPLevel& level = owner.Create();
    CPGameData data;
    data.textTable["finish!"] = "Finish!";
    data.textTable["lost!"] = "You lost";
    data.textTable["trial_best!"] = "New best lap!";
    data.textTable["trial_done!"] = "Best lap not beaten";
    data.textTable["krug_proiden!"] = "Lap completed";
    struct Case {
        bool timeMode;
        const char* key;
        const char* shown;
    };
    const Case cases[] = {{true, "finish!", "New best lap!"},
                          {true, "lost!", "Best lap not beaten"},
                          {false, "finish!", "Finish!"},
                          {false, "lost!", "You lost"},
                          {true, "krug_proiden!", "Lap completed"}};
    for (const Case& c : cases) {
        level.SetModes(false, c.timeMode);
        manager->SendCommandByName("game_interface", "show_message", c.key);
        messages.Update();
        EXPECT_EQ(messagePage.Text("message"), c.shown) << c.key << (c.timeMode ? " in a time trial" : "");
    }
    EXPECT_EQ(LogBesidesPages(), "");
}

// The player's car wrecked shows the player "Wrecked!": the wreck ends the
// race, whose end tells the race messages, and their script looks the
// message up in the game's own texts, read from the demo's strings.txt.
TEST_F(DemoScriptsTest, AWreckedPlayerReadsWrecked) {
    TextPage messagePage("game_interface", "racemsg", {"message", "countdown", "go", "bonus"});
    const ScopedGlobal<CPScriptManager*> routed(g_ScriptManager, manager.get());
    std::filesystem::copy_file(KV_BUILD_DATA "/strings.txt", "Data/strings.txt");
    CPGameData data;
    data.LoadStrings();
    data.coefficients[2] = 1;
    CPLuaScript& messages = StartOn("game_interface", messagePage.page);
    LevelOwner owner;
    CPLevel& level = owner.Create();
    CPPlayer car;
    level.SetPlayer(&car);
    car.SetFlags(PLAYER_HUMAN);
    EXPECT_FALSE(TakeLife(car, 2 * car.Life())) << "the car's life is gone";
    car.Effects().UpdateGameOver(0.1f);
    Pass(messages, 0.1f);
    EXPECT_EQ(messagePage.Text("message"), "Wrecked!") << "the text the race messages show at the wreck";
    level.SetPlayer(nullptr);
}

// The race display: the place the main script sends and the life the car's
// script sends keep their labels, the life survives the engine's rewrite
// after a shot, the lap never reads above the race's laps, and a new race
// starts at full life with no place.
TEST_F(DemoScriptsTest, DisplayShowsThePlaceAndTheLifeItIsSent) {
    TextPage hud("gamemenu", "hud", {"place", "life", "lap", "laptime"});
    CPGameData data;
    data.roundCount = 2;
    LevelOwner owner;
    RacerRecord& player = owner.Create().Standings().Player();
    player.lapTimes[0] = 75.5f;
    CPLuaScript& display = Script("gamemenu");
    ASSERT_TRUE(display.Start());
    const auto send = [&](const char* command, const char* params) {
        manager->SendCommandByName("gamemenu", command, params);
        display.Update();
    };
    const auto text = [&](const char* name) { return hud.Text(name); };
    send("add_object", PointerToString(&hud.page).c_str());
    send("init_game_interface", "");
    EXPECT_EQ(text("life"), "100%");
    EXPECT_EQ(text("lap"), "Lap 1/2");
    EXPECT_EQ(text("laptime"), "Lap time 01:15:50");
    send("hud_place", "3/4");
    send("hud_life", "51");
    send("update_game_interface", "");
    EXPECT_EQ(text("place"), "Place 3/4");
    EXPECT_EQ(text("life"), "51%");
    player.lapCount = 3;
    player.lapTimes[1] = 40.25f;
    player.lapTimes[2] = 3.5f;
    send("update_game_interface", "");
    EXPECT_EQ(text("lap"), "Lap 2/2") << "the race counts a lap past the last at its end";
    EXPECT_EQ(text("laptime"), "Lap time 00:40:25") << "the last lap's clock, stopped at the finish";
    send("init_game_interface", "");
    EXPECT_EQ(text("place"), "");
    EXPECT_EQ(text("life"), "100%");
    EXPECT_FALSE(display.IsFinished());
    EXPECT_EQ(LogBesidesPages(), "");
}

// A life down to 40% is warned of: the race message says so as the life
// falls that low, once, and the figure flashes, shown for a quarter of a
// second and blank for the next, for as long as the life stays low. A wreck
// shows a steady 0%, and a new race warns again.
TEST_F(DemoScriptsTest, ALowLifeIsToldOnceAndItsFigureFlashes) {
    TextPage hud("gamemenu", "hud", {"place", "life", "lap", "laptime"});
    TextPage messagePage("game_interface", "racemsg", {"message", "countdown", "go", "bonus"});
    // The display tells the race messages through the game's scripts, not
    // the pages' own.
    const ScopedGlobal<CPScriptManager*> routed(g_ScriptManager, manager.get());
    CPGameData data;
    data.textTable["life_low!"] = "Life low!";
    CPLuaScript& display = StartOn("gamemenu", hud.page);
    CPLuaScript& messages = StartOn("game_interface", messagePage.page);
    // The life figures of a second in eighths after the life is sent, and
    // whether the race message said the life is low in that second.
    const auto second = [&](const char* percent) {
        manager->SendCommandByName("gamemenu", "hud_life", percent);
        std::vector<std::string> shown;
        bool told = false;
        for (int pass = 0; pass < 8; ++pass) {
            Pass(display, 0.125f);
            Pass(messages, 0.125f);
            shown.push_back(hud.Text("life"));
            told = told || messagePage.Text("message") == "Life low!";
        }
        // The message has cleared before the next second.
        Pass(messages, 1.0f);
        return std::make_pair(shown, told);
    };
    using Shown = std::vector<std::string>;
    const auto steady = [](const std::string& figure) { return Shown(8, figure); };
    const auto flashing = [](const std::string& f) { return Shown{f, "", "", f, f, "", "", f}; };
    const auto expect = [&](const char* percent, const Shown& figures, bool warned, const char* what) {
        const auto [shown, told] = second(percent);
        EXPECT_EQ(shown, figures) << "life " << percent << "%, " << what << ": the figures shown in eighths";
        EXPECT_EQ(told, warned) << "life " << percent << "%, " << what << ": the race message "
                                << (warned ? "did not say" : "said") << " \"Life low!\"";
    };
    expect("41", steady("41%"), false, "not low");
    expect("40", flashing("40%"), true, "low");
    expect("10", flashing("10%"), false, "lower still: it flashes on, and the warning is told once");
    expect("0", steady("0%"), false, "a wreck");
    manager->SendCommandByName("gamemenu", "init_game_interface", "");
    expect("25", flashing("25%"), true, "low again in a new race");
    // A race that ends an eighth into the figure's flashing: the next race
    // flashes from the start of the period.
    manager->SendCommandByName("gamemenu", "hud_life", "40");
    Pass(display, 0.125f);
    manager->SendCommandByName("gamemenu", "init_game_interface", "");
    expect("30", flashing("30%"), true, "low in a race after one that ended while the figure flashed");
    EXPECT_EQ(LogBesidesPages(), "");
}

// Once the race is over, whatever ended it, the race display is still: the
// turn arrow and the wrong-way warning the race showed go and stay away
// while the engine still sends the bend ahead and the car still faces
// against the race, and a life that falls low after the end is neither
// warned of nor flashed.
TEST_F(DemoScriptsTest, TheRaceDisplayIsStillOnceTheRaceIsOver) {
    TextPage messagePage("game_interface", "racemsg", {"message", "countdown", "go", "bonus", "wrongway"},
                         {"arrow_left", "arrow_right"});
    TextPage hud("gamemenu", "hud", {"place", "life", "lap", "laptime"});
    const ScopedGlobal<CPScriptManager*> routed(g_ScriptManager, manager.get());
    CPGameData data;
    data.textTable["wrong_way!"] = "Wrong way!";
    data.textTable["life_low!"] = "Life low!";
    data.textTable["proigrish!"] = "Wrecked!";
    data.textTable["rivals_home!"] = "Rivals finished first";
    LevelOwner owner;
    CPLevel& level = owner.Create();
    CPLuaScript& messages = StartOn("game_interface", messagePage.page);
    CPLuaScript& display = StartOn("gamemenu", hud.page);
    // A quarter of a second of the race, the engine sending a bend to the
    // left ahead; the figures the life showed in its eighths.
    const auto quarter = [&] {
        manager->SendCommandByName("game_interface", "update_arrows", "-1");
        std::vector<std::string> figures;
        for (int eighth = 0; eighth < 2; ++eighth) {
            Pass(display, 0.125f);
            Pass(messages, 0.125f);
            figures.push_back(hud.Text("life"));
        }
        return figures;
    };
    const auto shown = [&] {
        return std::string(messagePage.Shown("arrow_left") ? "arrow " : "") + messagePage.Text("wrongway") +
               "|" + messagePage.Text("message");
    };
    using enum RaceEnd::Reason;
    for (const RaceEnd::Reason reason : {kWrecked, kRivalsHome, kTimeUp}) {
        SCOPED_TRACE(testing::Message() << "the race ended for reason " << static_cast<int>(reason));
        level.Rules().Start();
        manager->SendCommandByName("gamemenu", "init_game_interface", "");
        manager->SendCommandByName("gamemenu", "hud_life", "45");
        // The car faces against the race.
        level.Chase().SetTrackAngle(std::numbers::pi_v<float>);
        for (int pass = 0; pass < 5; ++pass)
            quarter();
        ASSERT_EQ(shown(), "arrow Wrong way!|") << "the race's guidance before the end";
        level.Rules().EndRace({reason});
        quarter();
        Pass(messages, 2.0f);
        manager->SendCommandByName("gamemenu", "hud_life", "30");
        for (int pass = 0; pass < 4; ++pass)
            EXPECT_EQ(quarter(), std::vector<std::string>(2, "30%")) << "the low life's figure after the end";
        EXPECT_EQ(shown(), "|") << "the race's guidance after the end";
    }
    EXPECT_EQ(LogBesidesPages(), "");
}

// The place on the display shows in the frame it comes: the engine's
// standings hold it steady, so the display adds no delay of its own to a
// car passing, and a new race starts with no place.
TEST_F(DemoScriptsTest, DisplayShowsEachPlaceAsItComes) {
    TextPage hud("gamemenu", "hud", {"place"});
    CPGameData data;
    CPLuaScript& display = Script("gamemenu");
    ASSERT_TRUE(display.Start());
    const auto frame = [&](float seconds, const char* place = nullptr) {
        if (place)
            manager->SendCommandByName("gamemenu", "hud_place", place);
        g_FrameTime = seconds;
        display.Update();
        return hud.Text("place");
    };
    manager->SendCommandByName("gamemenu", "add_object", PointerToString(&hud.page));
    manager->SendCommandByName("gamemenu", "init_game_interface", "");
    EXPECT_EQ(frame(0.1f, "2/4"), "Place 2/4");
    EXPECT_EQ(frame(0.01f, "1/4"), "Place 1/4") << "a car passed";
    EXPECT_EQ(frame(0.01f), "Place 1/4");
    EXPECT_EQ(frame(0.01f, "3/4"), "Place 3/4") << "two cars passed";
    manager->SendCommandByName("gamemenu", "init_game_interface", "");
    EXPECT_EQ(frame(0.1f), "") << "a new race";
    EXPECT_EQ(frame(0.1f, "4/4"), "Place 4/4");
    EXPECT_FALSE(display.IsFinished());
    EXPECT_EQ(log, "");
}

} // namespace
