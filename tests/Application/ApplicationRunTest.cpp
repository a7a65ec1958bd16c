/*
 * Runs ApplicationMain end to end in a temporary game folder, with the offscreen SDL video driver,
 * the loopback sound backend and the recording graphics backend. It checks the order of start-up
 * and shut-down, the files left behind, the exit page and the log. Each call reported to the call
 * recorder becomes an entry of calls, preceded by the creations and deletions of the real managers
 * and the frames the renderer presented since the last call. Expected sequences are joined from
 * the fixed blocks below. After each run DeleteLeftovers deletes what survived, with the recorder
 * off.
 */
#include "Application/DialogResources.h"
#include "Application/PApplication.h"
#include "Application/PWebHost.h"
#include "Core/AppState.h"
#include "Core/CallRecorder.h"
#include "Core/Log.h"
#include "Core/PFileWriter.h"
#include "Core/PGlobalTimer.h"
#include "Core/PSettings.h"
#include "Core/PTaskManager.h"
#include "Game/PGameData.h"
#include "Game/PMeshManager.h"
#include "Game/Vehicles/AI_Task.h"
#include "Input/NInput.h"
#include "Interface/SPFontManager.h"
#include "Particles/PParticlesManager.h"
#include "Physics/PPhysics.h"
#include "Platform/FileSystem.h"
#include "Platform/Graphics/Direct3D9.h"
#include "Platform/Recording/RecordingBackend.h"
#include "Platform/Scripted/DialogScript.h"
#include "Platform/Scripted/ScriptedInput.h"
#include "Platform/Sdl/SdlWindow.h"
#include "Platform/Sound/SoundBackend.h"
#include "Platform/Win32Shell.h"
#include "Platform/Win32Window.h"
#include "Render/PAnimationManager.h"
#include "Render/PMaterialManager.h"
#include "Render/PRender.h"
#include "Script/PScriptManager.h"
#include "Sound/NAudio.h"
#include "Sound/PMusic.h"
#include "Support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Calls = std::vector<std::string>;

// Concatenates blocks in order: Join({kSound, {"CPRender::Start"}}) gives the four sound calls
// followed by the render start.
Calls Join(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Made before the launcher's answer matters: a launcher exit ends the run with exactly this block.
const Calls kSingletons = {"CPMaterialManager()",  "CPMeshManager()", "CNAudio()",
                           "CPAnimationManager()", "CPGameData()",    "CPGameData::LoadStrings",
                           "CPGameData::LoadItems"};
// The listener starts at the origin, still, facing +z with its top along -y.
const Calls kSound = {"CPMusic()", "CNAudio::Init window", "CNAudio::SetListenerPosition (0, 0, 0) (0, 0, 0)",
                      "CNAudio::SetListenerOrientation (0, 0, 1) (0, -1, 0)"};
const Calls kSoundAndRender = Join({kSound, {"CPRender::Start"}});
// Loading screens at 10, 20, 45 and 60 percent between the particle manager, input, AI and
// physics; a run whose input fails ends after this block.
const Calls kStandingTasks = {"CPRender::DrawLoadingScreen 10",
                              "CPRender::DrawLoadingScreen 20",
                              "CPRender::DrawLoadingScreen 45",
                              "CPParticlesManager()",
                              "CPParticlesManager::Start",
                              "CPRender::DrawLoadingScreen 60",
                              "CNInput()",
                              "AI_Task()",
                              "CPPhysics()",
                              "CNInput::Start"};
// Only a run that reaches the main loop shows 85 and 100 and stops the renderer.
const Calls kFontsAndLoop = {"CPRender::DrawLoadingScreen 85", "SPFontManager()", "SPFontManager::LoadAll",
                             "CPRender::DrawLoadingScreen 100", "CPRender::Stop"};
// The font manager's deletion and the cache's StopAll come only after a main loop; the services
// below are released in this order whenever they were made.
const Calls kSaveAndReleaseAll = {"~SPFontManager()", "CNSoundCache::StopAll"};
const Calls kSaveAndReleaseServices = {"~CPPhysics()", "~AI_Task()", "~CPMeshManager()", "~CPGameData()",
                                       "~CPAnimationManager()"};
// Base services go last, the audio manager after the material manager; audioLast checks that
// nothing else outlives it.
const Calls kReleaseBaseServices = {"~CPMaterialManager()", "~CNAudio()"};

// CRLF lines; the runs that must leave the bindings alone compare Actions.cfg with this exact text
// afterwards.
const char* const kActions = "fire;Fire;32;true\r\nleft;Steer left;LEFT;false\r\n";
const char* const kExitUrl = "http://www.kestrovar.example/bye";

// nullopt for a file that cannot be opened, so a missing file differs from an empty one when
// config.cfg and Actions.cfg are compared.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Binary mode keeps the line endings exactly as given; parent folders are made first.
void WriteFile(const fs::path& path, const std::string& text) {
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Whatever a run leaves alive on purpose (the tasks, and the singletons when
// it ends before the main window) is deleted here, kernel first.
void DeleteLeftovers() {
    // Deleting a null pointer does nothing, so this suits every run, whatever it left.
    delete g_TaskManager;
    delete g_Render;
    delete g_GlobalTimer;
    delete g_Music;
    delete g_ParticlesManager;
    delete g_Input;
    delete g_FontManager;
    delete g_ScriptManager;
    delete g_MaterialManager;
    delete g_MeshManager;
    delete g_Audio;
    delete g_AnimationManager;
    delete g_GameData;
    delete g_Physics;
    delete g_AITask;
    delete g_Settings;
}

// Runs the entry function in a fresh game folder on the headless backend,
// with recording stand-ins and the exit page recorded instead of opened.
class ApplicationRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Lets SDL make windows without a display.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The sound manager always finds a device, so that its shut-down
        // is seen whatever sound output the machine has.
        PlatSetSoundBackendKind(PlatSoundBackendKind::Loopback);
        oldDirectory = fs::current_path();
        // One folder per process, emptied first in case an earlier run with the same id left
        // files; the test then works inside it.
        folder = fs::temp_directory_path() / ("kv-app-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Data" / "Scripts");
        fs::current_path(folder);
        // Two scripts: main, which the kernel runs, and menu, which must be loaded by the time the
        // game data loads its strings.
        WriteFile("Data/Scripts/list.dat", "main t_system main\nmenu t_interface interface\n");
        // The main script leaves a mark when the kernel first runs it.
        WriteFile("Data/Scripts/main.lua",
                  "io.open('main-ran.txt', 'w'):close() while true do Update() end\n");
        WriteFile("Data/Scripts/menu.lua", "");
        // Empty particle tables: the particle manager starts with no types.
        for (const char* table : {"particles", "spots", "particlesystems", "flames"})
            WriteFile(std::string("Data/") + table + ".dat", "");
        // The launcher address, then the exit address that kExitUrl is built from.
        CPFileWriter links("Data/links.txt", true);
        const std::string text = "www.kestrovar.example/launcher\nwww.kestrovar.example/bye\n";
        links.Write(text.data(), static_cast<int>(text.size()));
        // A failed save ends SetUp, and so the test, before any run.
        ASSERT_EQ(links.Save(), S_OK);
        PlatResetMessageQueue();
        PlatSetGraphicsBackendKind(PlatGraphicsBackendKind::Recording);
        // Addresses the game would open are recorded instead.
        PlatSetShellRecorder(
            [this](const std::string&, const std::string& target) { opened.push_back(target); });
        // Every recorded call goes through Record, which also observes the managers and the
        // renderer.
        SetCallRecorder([this](const std::string& call) { Record(call); });
    }
    void TearDown() override {
        // The recorder goes first so that deleting the leftovers adds nothing to calls and no
        // observer reads a global while it is deleted.
        SetCallRecorder({});
        PlatSetInputBackendKind(PlatInputBackendKind::Sdl);
        PlatSetShellRecorder({});
        PlatSetGraphicsBackendKind(PlatGraphicsBackendKind::OpenGL);
        PlatSetSoundBackendKind(PlatSoundBackendKind::Default);
        DeleteLeftovers();
        PlatResetMessageQueue();
        fs::current_path(oldDirectory);
        fs::remove_all(folder);
    }

    void Record(const std::string& call) {
        // Observation comes before the call is added, so a real manager made or deleted since the
        // last call is listed ahead of it.
        ObserveManagers();
        ObserveRender();
        calls.push_back(call);
        // The menu script must already be loaded when the game data loads its strings.
        if (call == "CPGameData::LoadStrings")
            scriptsLoaded = g_ScriptManager && g_ScriptManager->GetScript("menu");
        // At the font manager's deletion, after the main loop, the material manager and the kernel
        // are still alive and every material's item list is empty.
        if (call == "~SPFontManager()")
            materialsAfterLoop = g_MaterialManager && g_TaskManager && ItemsCleared();
        // True only if the kernel, the settings and the material manager are already gone.
        if (call == "~CNAudio()")
            audioLast = !g_TaskManager && !g_Settings && !g_MaterialManager;
        // At font loading the main window exists; the active tasks are listed as class name and
        // priority, such as "CPRender 10000".
        if (call == "SPFontManager::LoadAll") {
            hadWindow = PlatGetFirstWindow() != nullptr;
            for (const auto& task : g_TaskManager->GetActiveTasks())
                tasks.push_back(task->GetClassName() + " " + std::to_string(task->priority));
        }
    }

    // The animation, material and mesh managers and the physics task are
    // real: their creation and deletion are seen by the next call of a
    // stand-in.
    void ObserveManagers() {
        // Each manager pointer is compared with the one seen at the last call: null to non-null is
        // a creation, non-null to null a deletion.
        if (!animations && g_AnimationManager)
            calls.push_back("CPAnimationManager()");
        if (animations && !g_AnimationManager)
            calls.push_back("~CPAnimationManager()");
        animations = g_AnimationManager;
        if (!materials && g_MaterialManager) {
            calls.push_back("CPMaterialManager()");
            // When the material manager appears, the kernel, the settings and the script manager
            // must already exist.
            scriptsCreatedAfterKernelAndSettings = g_TaskManager && g_Settings && g_ScriptManager;
        }
        if (materials && !g_MaterialManager)
            calls.push_back("~CPMaterialManager()");
        materials = g_MaterialManager;
        if (!meshes && g_MeshManager)
            calls.push_back("CPMeshManager()");
        if (meshes && !g_MeshManager)
            calls.push_back("~CPMeshManager()");
        meshes = g_MeshManager;
        if (!physics && g_Physics)
            calls.push_back("CPPhysics()");
        if (physics && !g_Physics)
            calls.push_back("~CPPhysics()");
        physics = g_Physics;
    }
    static bool ItemsCleared() {
        for (const auto& material : g_MaterialManager->GetMaterials())
            if (!material->items.empty())
                return false;
        return true;
    }

    // The renderer is real and draws on the recording device: its start (a
    // black frame), each loading screen (the bar's right edge gives the
    // percentage) and its stop (the device is gone) are read from what the
    // device recorded, up to the next call of a stand-in. The device is held
    // here, so that what it drew before the stop can still be read after.
    // The frames of the main loop clear only the depth buffer and are passed
    // over.
    void ObserveRender() {
        // A change of device first reads what the old device recorded since the last look, then
        // notes the stop if no device is left; seen restarts at 0 for the new device.
        IDirect3DDevice9* device = g_Render ? g_Render->GetDevice() : nullptr;
        if (device != renderDevice.Get()) {
            if (renderDevice)
                ReadRecorded();
            if (renderDevice && !device)
                calls.push_back("CPRender::Stop");
            // Holding the device keeps it alive after the renderer lets go, so its record stays
            // readable.
            renderDevice = PlatComPtr<IDirect3DDevice9>(device);
            seen = 0;
        }
        if (renderDevice)
            ReadRecorded();
    }
    void ReadRecorded() {
        const auto& recorded = static_cast<PlatRecordingBackend&>(renderDevice->GetBackend()).GetCalls();
        // A frame that clears, or (a loading screen shown again) only copies
        // back the band under its bar, then draws and presents.
        const PlatRecordedCall* clear = nullptr;
        const PlatRecordedCall* draw = nullptr;
        bool copied = false;
        // seen persists across calls, so each recorded call is read once.
        for (; seen < recorded.size(); ++seen) {
            const PlatRecordedCall& entry = recorded[seen];
            if (entry.kind == PlatRecordedCall::Kind::Clear)
                clear = &entry;
            if (entry.kind == PlatRecordedCall::Kind::Draw)
                draw = &entry;
            copied = copied || entry.kind == PlatRecordedCall::Kind::StretchRect;
            if (entry.kind != PlatRecordedCall::Kind::Present)
                continue;
            // Only a clear of the render target counts; the main loop's depth-only clears do not.
            const bool cleared = clear && (clear->clearFlags & D3DCLEAR_TARGET);
            // A cleared frame with no draw is the black start frame. A frame that draws after a
            // target clear or a copy is a loading screen, its percentage the first vertex's x over
            // the screen width, rounded: x 288 on a 640-wide screen gives 45.
            if (cleared && !draw)
                calls.push_back("CPRender::Start");
            else if ((cleared || copied) && draw)
                calls.push_back("CPRender::DrawLoadingScreen " +
                                std::to_string(std::lround(draw->VertexFloat(0, 0) * 100 / g_ScreenWidth)));
            // Each Present closes a frame; the next frame starts with nothing seen.
            clear = draw = nullptr;
            copied = false;
        }
    }

    ScopedGlobal<bool> appExiting{g_AppExiting};
    ScopedGlobal<bool> appActive{g_AppActive};
    ScopedGlobal<int> screenWidth{g_ScreenWidth};
    fs::path oldDirectory;
    fs::path folder;
    Calls calls;
    CPMaterialManager* materials = nullptr;
    CPAnimationManager* animations = nullptr;
    CPMeshManager* meshes = nullptr;
    CPPhysics* physics = nullptr;
    PlatComPtr<IDirect3DDevice9> renderDevice;
    // Index of the next unread call in renderDevice's record.
    std::size_t seen = 0;
    Calls tasks;
    // Targets the shell was asked to open, in order.
    std::vector<std::string> opened;
    bool scriptsCreatedAfterKernelAndSettings = false;
    bool scriptsLoaded = false;
    bool materialsAfterLoop = false;
    bool audioLast = false;
    bool hadWindow = false;
};

TEST_F(ApplicationRunTest, StartUpAndShutDownPaths) {
    struct Case {
        const char* name;
        // What the launcher answers, such as LAUNCH_EXIT or LAUNCH_WINDOWED.
        int launcherResult;
        // A window class with the game's name is registered first, so the game cannot register it
        // for its main window.
        bool windowClassTaken;
        bool actionsFile;
        // The input backend refuses to open the keyboard.
        bool keyboardRefused;
        Calls expected;
        // config.cfg exists after the run and differs from what was written before it.
        bool configWritten;
        // The contents of Actions.cfg after the run; nullopt when it must not exist.
        std::optional<std::string> actionsAfter;
        // Written before the run.
        std::string config;
        // A failed start-up step ends the program with a failure status.
        int status = 0;
    };
    // A launcher exit makes only the singletons and writes no config. Without a main window the
    // base services are released and the run fails. A refused width of 9000 comes back changed in
    // config.cfg. Both input cases stop after the standing tasks and fail, the first leaving no
    // bindings file. The normal run shows every block in order.
    const std::vector<Case> cases = {
        {"launcher exit", LAUNCH_EXIT, false, true, false, kSingletons, false, kActions, ""},
        {"no main window", LAUNCH_WINDOWED, true, true, false, Join({kSingletons, kReleaseBaseServices}),
         false, kActions, "", 1},
        // The device refuses a back buffer that wide: the game goes on at
        // 640 x 480 and saves that size.
        {"screen size refused", LAUNCH_WINDOWED, false, true, false,
         Join({kSingletons, kSoundAndRender, kStandingTasks, kFontsAndLoop, kSaveAndReleaseAll,
               kSaveAndReleaseServices, kReleaseBaseServices}),
         true, kActions, "screenWidth = 9000\r\n"},
        {"input refused, no bindings file", LAUNCH_WINDOWED, false, false, false,
         Join({kSingletons, kSoundAndRender, kStandingTasks, kSaveAndReleaseServices, kReleaseBaseServices}),
         true, std::nullopt, "", 1},
        {"input devices refused", LAUNCH_WINDOWED, false, true, true,
         Join({kSingletons, kSoundAndRender, kStandingTasks, kSaveAndReleaseServices, kReleaseBaseServices}),
         true, kActions, "", 1},
        {"normal run", LAUNCH_WINDOWED, false, true, false,
         Join({kSingletons, kSoundAndRender, kStandingTasks, kFontsAndLoop, kSaveAndReleaseAll,
               kSaveAndReleaseServices, kReleaseBaseServices}),
         true, kActions, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a settings or bindings file unless it writes its own.
        fs::remove("config.cfg");
        fs::remove("Actions.cfg");
        if (!c.config.empty())
            WriteFile("config.cfg", c.config);
        if (c.actionsFile)
            WriteFile("Actions.cfg", kActions);
        PlatGetScriptedInput().Reset();
        if (c.keyboardRefused)
            PlatGetScriptedInput().RefuseOpening(PlatInputDevice::Keyboard);
        // Only the scripted backend can refuse the keyboard; the other cases use SDL.
        PlatSetInputBackendKind(c.keyboardRefused ? PlatInputBackendKind::Scripted
                                                  : PlatInputBackendKind::Sdl);
        if (c.windowClassTaken) {
            WNDCLASS taken{};
            taken.lpfnWndProc = DefWindowProc;
            taken.lpszClassName = "Kestrovar";
            ASSERT_NE(RegisterClass(&taken), 0);
        }
        // Observation state restarts for each case; renderDevice is emptied so that the next run's
        // device is seen as new.
        calls.clear();
        opened.clear();
        audioLast = false;
        materials = nullptr;
        animations = nullptr;
        meshes = nullptr;
        physics = nullptr;
        renderDevice = {};

        RunOptions options;
        options.launcherResult = c.launcherResult;
        options.frames = 3;
        std::string logged;
        // The log is captured so as to check that the start-up failure message appears exactly
        // when the status is non-zero.
        GetLog().SetSink([&logged](std::string_view text) { logged += text; });
        EXPECT_EQ(ApplicationMain(nullptr, SW_SHOWNORMAL, options), c.status);
        GetLog().SetSink(nullptr);
        EXPECT_EQ(logged.find("The game could not start") != std::string::npos, c.status != 0) << logged;

        EXPECT_EQ(calls, c.expected);
        EXPECT_TRUE(g_AppExiting);
        EXPECT_EQ(PlatGetFirstWindow(), nullptr);
        const std::optional<std::string> config = ReadFile("config.cfg");
        // When no config was given, any config.cfg after the run counts as written.
        EXPECT_EQ(config.has_value() && *config != c.config, c.configWritten);
        EXPECT_EQ(ReadFile("Actions.cfg"), c.actionsAfter);
        EXPECT_EQ(opened, std::vector<std::string>{kExitUrl});
        EXPECT_TRUE(scriptsCreatedAfterKernelAndSettings);
        EXPECT_TRUE(scriptsLoaded);
        // The kernel ran exactly when the expected calls stop the renderer, and main.lua then left
        // its mark: true for the normal run, false for both input cases.
        const bool kernelRan =
            std::find(c.expected.begin(), c.expected.end(), "CPRender::Stop") != c.expected.end();
        EXPECT_EQ(fs::exists("main-ran.txt"), kernelRan);
        fs::remove("main-ran.txt");
        // After a launcher exit the audio manager is deleted in DeleteLeftovers with the recorder
        // off, so ~CNAudio is not recorded.
        EXPECT_EQ(audioLast, c.launcherResult != LAUNCH_EXIT);

        // The recorder is off while leftovers are deleted; g_AppExiting and the screen width are
        // reset for the next case.
        SetCallRecorder({});
        DeleteLeftovers();
        SetCallRecorder([this](const std::string& call) { Record(call); });
        g_AppExiting = false;
        g_ScreenWidth = 640;
    }
}

TEST_F(ApplicationRunTest, NormalRunListsTheStandingTasksAndSavesTheSettings) {
    // LF line endings, unlike kActions: the file must come back byte for byte.
    WriteFile("Actions.cfg", "left;Steer left;LEFT;false\nfire;Fire;32;true\n");
    // What writes of a killed game left behind is swept at the start.
    const std::vector<std::string> stale = {"config.cfg.tmp999999999-0", "Actions.cfg.tmp999999999-1",
                                            "Data/Saves/save3.sav.tmp999999999-2"};
    // Temporary files left in the game folder and in Data/Saves, each named after the file it was
    // writing.
    fs::create_directories("Data/Saves");
    for (const std::string& file : stale)
        WriteFile(file, "half");
    RunOptions options;
    options.launcherResult = LAUNCH_FULLSCREEN;
    options.frames = 3;
    EXPECT_EQ(ApplicationMain(nullptr, SW_SHOWNORMAL, options), 0);

    EXPECT_TRUE(hadWindow);
    EXPECT_TRUE(fs::exists("main-ran.txt"));
    // The active tasks at font loading, in ascending priority.
    EXPECT_EQ(tasks, (Calls{"CPGlobalTimer 10", "CPMusic 12", "CNInput 12", "CPLuaScript-main 20",
                            "CPParticlesManager 9000", "CPRender 10000"}));
    // The main loop ran exactly options.frames frames.
    EXPECT_EQ(g_FrameCounter, 3);
    EXPECT_TRUE(materialsAfterLoop);
    EXPECT_TRUE(audioLast);
    // Bindings the run did not change leave the player's file as it was.
    EXPECT_EQ(ReadFile("Actions.cfg"), "left;Steer left;LEFT;false\nfire;Fire;32;true\n");
    const std::string config = ReadFile("config.cfg").value_or("");
    // A fullscreen launch saves fullScreen = 1, with a width of 640.
    EXPECT_NE(config.find("fullScreen = 1\r\n"), std::string::npos);
    EXPECT_NE(config.find("screenWidth = 640\r\n"), std::string::npos);
    for (const std::string& file : stale)
        EXPECT_FALSE(fs::exists(file)) << file;
}

// Without a main script, or with one that stops before its first frame,
// nothing drives the game; a level or a trace that was asked for and fails
// makes the run useless to whoever asked.
TEST_F(ApplicationRunTest, NoMainScriptAMissingLevelOrAnUnwritableTraceEndTheRun) {
    struct Case {
        const char* name;
        std::function<void(RunOptions&)> prepare;
        const char* logged;
    };
    // Each case breaks one thing and names the reason expected after "The game could not start: ".
    std::vector<Case> cases = {
        {"no main in the list",
         [](RunOptions&) { WriteFile("Data/Scripts/list.dat", "menu t_interface interface\n"); },
         "there is no script \"main\""},
        {"no script list", [](RunOptions&) { fs::remove("Data/Scripts/list.dat"); },
         "there is no script \"main\""},
        {"main unreadable", [](RunOptions&) { fs::remove("Data/Scripts/main.lua"); },
         "there is no script \"main\""},
        {"missing level", [](RunOptions& options) { options.level = "nowhere"; },
         "the level asked for could not be loaded"},
        {"unwritable trace", [](RunOptions& options) { options.traceFile = "no/folder/trace.txt"; },
         "the trace file could not be created"},
    };
    // A main script that stops before its first Update: the run ends at
    // once, not at the frame limit.
    for (const char* main :
         {"return", "error('text')", "error({})", "error(nil)", "coroutine.yield(1)", "x ="}) {
        // Each main ends before its first Update: a return, errors raised with a string, a table
        // and nil, a yield, and a syntax error.
        cases.push_back({main,
                         [main](RunOptions& options) {
                             WriteFile("Data/Scripts/main.lua", main);
                             // A limit of 600 frames would show in the log as "Kernel ended after
                             // 600 frames", which must not appear.
                             options.frames = 600;
                         },
                         "the main script stopped before its first Update"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The good list, main and bindings are rewritten first, so that one case's damage does not
        // reach the next.
        WriteFile("Data/Scripts/list.dat", "main t_system main\nmenu t_interface interface\n");
        WriteFile("Data/Scripts/main.lua", "while true do Update() end\n");
        WriteFile("Actions.cfg", kActions);
        RunOptions options;
        options.launcherResult = LAUNCH_WINDOWED;
        options.frames = 3;
        c.prepare(options);
        std::string logged;
        GetLog().SetSink([&logged](std::string_view text) { logged += text; });
        EXPECT_EQ(ApplicationMain(nullptr, SW_SHOWNORMAL, options), 1);
        GetLog().SetSink(nullptr);
        EXPECT_NE(logged.find(std::string("The game could not start: ") + c.logged), std::string::npos)
            << logged;
        EXPECT_EQ(logged.find("Kernel ended after 600 frames"), std::string::npos) << logged;
        // No window is left after a failed start.
        EXPECT_EQ(PlatGetFirstWindow(), nullptr);
        SetCallRecorder({});
        DeleteLeftovers();
        SetCallRecorder([this](const std::string& call) { Record(call); });
        g_AppExiting = false;
    }
}

// A refused start that would have shown the launcher, a player's from the
// desktop who reads no stderr, shows the refusal in a message until the
// player closes it; a start from the command line only logs it.
TEST_F(ApplicationRunTest, ARefusedStartFromTheDesktopIsShownInAMessage) {
    WriteFile("Data/Scripts/list.dat", "menu t_interface interface\n");
    WriteFile("Actions.cfg", kActions);
    // Both starts fail with status 1; only LAUNCH_DIALOG shows the message.
    for (const int launcherResult : {LAUNCH_DIALOG, LAUNCH_WINDOWED}) {
        SCOPED_TRACE(launcherResult);
        PlatDialogScript script{{}, false, {}, {}};
        PlatSetDialogScript(&script);
        RunOptions options;
        options.launcherResult = launcherResult;
        options.frames = 3;
        EXPECT_EQ(ApplicationMain(nullptr, SW_SHOWNORMAL, options), 1);
        PlatSetDialogScript(nullptr);
        std::vector<std::string> shown;
        for (const PlatMessage& message : script.messages)
            shown.push_back(message.title + " | " + message.text + " | " + message.detail);
        std::vector<std::string> expected;
        if (launcherResult == LAUNCH_DIALOG)
            expected.push_back(
                "Kestrovar could not start | The game could not start: there is no script \"main\" "
                "(Data\\Scripts\\list.dat or the script could not be read) | ");
        EXPECT_EQ(shown, expected);
        // No browser was created, so the launcher itself never showed.
        EXPECT_EQ(script.webBrowserCalls, std::vector<std::string>{}) << "the launcher showed";
        SetCallRecorder({});
        DeleteLeftovers();
        SetCallRecorder([this](const std::string& call) { Record(call); });
        g_AppExiting = false;
    }
}

// The trace is on disk while the run goes on; a main script that returns
// says so in the log.
TEST_F(ApplicationRunTest, TheTraceIsWrittenAsTheRunGoesAndAnEndedMainIsLogged) {
    WriteFile("Actions.cfg", kActions);
    // main sends one command, updates once, then copies the trace file as it stands at that moment
    // into seen.txt and returns.
    WriteFile("Data/Scripts/main.lua", "SendCommandByName('menu', 'hello', 'x') Update()\n"
                                       "local trace = io.open('trace.txt', 'r')\n"
                                       "local seen = io.open('seen.txt', 'w')\n"
                                       "seen:write(trace:read('*a')) seen:close() trace:close()\n");
    RunOptions options;
    options.launcherResult = LAUNCH_WINDOWED;
    options.frames = 4;
    options.traceFile = "trace.txt";
    std::string logged;
    GetLog().SetSink([&logged](std::string_view text) { logged += text; });
    // A main that returns after its first Update ends the run with status 0.
    EXPECT_EQ(ApplicationMain(nullptr, SW_SHOWNORMAL, options), 0);
    GetLog().SetSink(nullptr);
    // seen.txt matching trace.txt shows that the line was on disk before the run ended.
    EXPECT_EQ(ReadFile("seen.txt"), "1 menu hello \"x\" dropped\n");
    EXPECT_EQ(ReadFile("trace.txt"), "1 menu hello \"x\" dropped\n");
    EXPECT_NE(logged.find("The script main ended"), std::string::npos) << logged;
}

TEST_F(ApplicationRunTest, RecordedInputReplacesTheDevices) {
    WriteFile("Actions.cfg", kActions);
    WriteFile("keys.txt", "2 Esc down\n");
    RunOptions options;
    options.launcherResult = LAUNCH_WINDOWED;
    options.frames = 3;
    options.inputFile = "keys.txt";
    EXPECT_EQ(ApplicationMain(nullptr, SW_SHOWNORMAL, options), 0);
    // The pass count of 3 matches the three frames.
    EXPECT_EQ(PlatGetScriptedInput().GetPass(), 3);
    // Replayed input leaves the bindings file unchanged.
    EXPECT_EQ(ReadFile("Actions.cfg"), kActions);

    // A file that cannot be replayed ends the run before anything starts.
    calls.clear();
    // Escape, unlike Esc, is not accepted, so the file cannot be replayed: status 1 and no
    // recorded call, as for a missing file.
    WriteFile("keys.txt", "2 Escape down\n");
    EXPECT_EQ(ApplicationMain(nullptr, SW_SHOWNORMAL, options), 1);
    EXPECT_EQ(calls, Calls{});
    options.inputFile = "missing.txt";
    EXPECT_EQ(ApplicationMain(nullptr, SW_SHOWNORMAL, options), 1);
    EXPECT_EQ(calls, Calls{});
}

TEST_F(ApplicationRunTest, MissingExitAddressOpensNothing) {
    fs::remove("Data/links.txt");
    RunOptions options;
    options.launcherResult = LAUNCH_EXIT;
    EXPECT_EQ(ApplicationMain(nullptr, SW_SHOWNORMAL, options), 0);
    // Without links.txt the exit address is only the prefix, and nothing is opened.
    EXPECT_EQ(g_ExitUrl, "http://");
    EXPECT_TRUE(opened.empty());
}

// The window system's handler, which only notes a quit for a pump that the
// launcher never runs.
void NoteQuitForLater(int) {}

// A quit signal at the launcher (a session manager's TERM, Ctrl+C, a closed
// terminal), also while the options are open over it, ends the game as
// closing the launcher does, whatever handler the window system installed.
TEST_F(ApplicationRunTest, WithoutAnOptionTheLauncherDecides) {
    struct Case {
        const char* name;
        std::vector<PlatDialogAction> actions;
        bool ran;
        const char* fullScreenLine;
    };
    // Raises the signal from inside the dialog, while the launcher is showing.
    const auto quitSignal = [](int signal) { return PlatInspect([signal](HWND) { std::raise(signal); }); };
    const std::vector<Case> cases = {
        {"start windowed", {PlatClick(IDC_START_WINDOWED)}, true, "fullScreen = 0\r\n"},
        {"start fullscreen", {PlatClick(IDC_START_FULLSCREEN)}, true, "fullScreen = 1\r\n"},
        {"exit", {PlatClick(IDC_EXIT)}, false, nullptr},
        {"closed", {PlatCloseDialog()}, false, nullptr},
        {"SIGTERM", {quitSignal(SIGTERM), PlatClick(IDC_START_WINDOWED)}, false, nullptr},
        {"SIGINT", {quitSignal(SIGINT), PlatClick(IDC_START_FULLSCREEN)}, false, nullptr},
        {"SIGHUP", {quitSignal(SIGHUP), PlatClick(IDC_START_WINDOWED)}, false, nullptr},
        {"SIGTERM at the options",
         {PlatClick(IDC_OPTIONS), quitSignal(SIGTERM), PlatClick(IDOK), PlatClick(IDC_START_WINDOWED)},
         false,
         nullptr},
    };
    // Handlers that do nothing, as a window system may install; the launcher must still end the
    // game.
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, NoteQuitForLater);
    WriteFile("Actions.cfg", kActions);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("config.cfg");
        PlatDialogScript script{c.actions, false, {}, {}};
        PlatSetDialogScript(&script);
        calls.clear();

        RunOptions options;
        // No launcherResult is set, so the launcher is shown and its script decides.
        options.frames = 3;
        EXPECT_EQ(ApplicationMain(nullptr, SW_SHOWNORMAL, options), 0);

        PlatSetDialogScript(nullptr);
        EXPECT_EQ(g_WebHost, nullptr);
        // Four browser calls in every case: creation, a second call left unchecked, navigation to
        // the launcher page in Data/launcher, and closing.
        ASSERT_EQ(script.webBrowserCalls.size(), 4u);
        EXPECT_EQ(script.webBrowserCalls[0], "create 1026");
        EXPECT_EQ(script.webBrowserCalls[2],
                  "navigate " + PlatFileUrl((folder / "Data/launcher/index.html").string()));
        EXPECT_EQ(script.webBrowserCalls[3], "close");
        // The main window and config.cfg exist only when a start button was clicked with no quit
        // signal before it.
        EXPECT_EQ(hadWindow, c.ran);
        const std::optional<std::string> config = ReadFile("config.cfg");
        EXPECT_EQ(config.has_value(), c.ran);
        if (c.ran) {
            EXPECT_NE(config->find(c.fullScreenLine), std::string::npos);
        }

        SetCallRecorder({});
        DeleteLeftovers();
        SetCallRecorder([this](const std::string& call) { Record(call); });
        g_AppExiting = false;
        hadWindow = false;
    }
    // The default handlers come back so that later tests are not affected.
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, SIG_DFL);
}

// No display: the launcher cannot be shown and the run ends.
TEST_F(ApplicationRunTest, WithoutADisplayTheLauncherCannotBeShownAndTheRunEnds) {
    // With both display variables gone the launcher cannot be shown; only the singletons were
    // made, and the status is 1.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    RunOptions options;
    EXPECT_EQ(ApplicationMain(nullptr, SW_SHOWNORMAL, options), 1);
    EXPECT_EQ(calls, kSingletons);
    EXPECT_FALSE(fs::exists("config.cfg"));
    EXPECT_EQ(g_WebHost, nullptr);
}

} // namespace
