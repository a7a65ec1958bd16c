#include "Application/PApplication.h"

#include "Application/AutoDriver.h"
#include "Application/CommandTrace.h"
#include "Application/DialogResources.h"
#include "Application/DisplayModes.h"
#include "Application/FixedFrameClock.h"
#include "Application/FrameLimit.h"
#include "Application/GameObjectConnections.h"
#include "Application/InputReplay.h"
#include "Application/InterfaceConnections.h"
#include "Application/LauncherDialog.h"
#include "Application/MainWindow.h"
#include "Application/PWebHost.h"
#include "Application/QuitWatchdog.h"
#include "Application/RefusedStart.h"
#include "Application/SkyConnections.h"
#include "Core/AppState.h"
#include "Core/Log.h"
#include "Core/PFileReader.h"
#include "Core/PGlobalTimer.h"
#include "Core/PLineReader.h"
#include "Core/PSettings.h"
#include "Core/PTaskManager.h"
#include "Core/PTokenizer.h"
#include "Core/PackFiles.h"
#include "Core/PlayerFiles.h"
#include "Core/StageTimer.h"
#include "Game/LevelOwner.h"
#include "Game/PGameData.h"
#include "Game/PLevel.h"
#include "Game/PMeshManager.h"
#include "Game/PhysicsConnections.h"
#include "Game/Vehicles/AI_Task.h"
#include "Game/Vehicles/CarConnections.h"
#include "Game/Vehicles/PShotSpawner.h"
#include "Game/Vehicles/ShotTable.h"
#include "Input/NInput.h"
#include "Interface/SPFontManager.h"
#include "Particles/PParticlesManager.h"
#include "Physics/PPhysics.h"
#include "Platform/FileSystem.h"
#include "Platform/Graphics/Direct3D9.h"
#include "Platform/Input/InputBackend.h"
#include "Platform/QuitRequest.h"
#include "Platform/Win32Messages.h"
#include "Platform/Win32Shell.h"
#include "Platform/Win32Window.h"
#include "Render/PAVIPlayer1.h"
#include "Render/PAnimationManager.h"
#include "Render/PMaterialManager.h"
#include "Render/PRender.h"
#include "Script/PScriptManager.h"
#include "Script/ScriptLimits.h"
#include "Script/ScriptProtocol.h"
#include "ScriptFunctions/ScriptFunctionTables.h"
#include "Sound/NAudio.h"
#include "Sound/NSoundCache.h"
#include "Sound/PMusic.h"

#include <optional>
#include <utility>

CPApplication* g_Application = nullptr;

namespace {

constexpr const char* kUrlScheme = "http://";
// Shipped with the game data, so the launcher shows it without a network.
constexpr const char* kLauncherPage = "Data/launcher/index.html";
// The game's first screen size, which every graphics device takes.
constexpr int kFallbackWidth = 640;
constexpr int kFallbackHeight = 480;

// The first field of the reader's next line ("" when none is left).
std::string FirstTokenOfNextLine(CPLineReader& lines) {
    std::string line, token;
    lines.ReadLine(line);
    CPTokenizer tokens(line, " ", true);
    tokens.NextToken(token);
    return token;
}

void OpenExitPage() {
    // An address missing from data\links.txt leaves the bare scheme: there
    // is nothing to open then.
    if (g_ExitUrl.size() <= std::string(kUrlScheme).size())
        return;
    ShellExecuteA(nullptr, "open", g_ExitUrl.c_str(), "", "", SW_SHOWNORMAL);
}

} // namespace

CPApplication::CPApplication(RunOptions runOptions) : options(runOptions) {
    g_Application = this;
}

CPApplication::~CPApplication() {
    g_AVIPlayer = nullptr;
    g_AVIPlayer1 = nullptr;
    if (g_Application == this)
        g_Application = nullptr;
}

int CPApplication::Run(HINSTANCE instance, int showCommand) {
    // A quit signal closes the launcher as its close box does; in the game
    // it ends the run through its shut-down, which saves, and it is heard
    // even while a script keeps the frame.
    if (!PlatWatchQuitSignals())
        GetLog().Print(
            0, "Quit signals cannot be watched: the launcher and a game stuck in a script ignore them\n");
    const int status = StartAndRun(instance, showCommand);
    PlatUnwatchQuitSignals();
    return status;
}

int CPApplication::StartAndRun(HINSTANCE instance, int showCommand) {
    StageTimer::SetEnabled(options.timings);
    StageTimer timer("start-up");
    RemoveStalePlayerFileTemporaries();
    MountPackFiles();
    if (!GetLog().IsReady() || !ChooseInput())
        return StartFailed("the recorded input could not be read");
    CreateSingletons();
    if (!StartTestAids())
        return StartFailed("the trace file could not be created");
    g_ScriptManager->LoadScripts();
    if (!g_ScriptManager->GetScript(kMainScript))
        return StartFailed(
            "there is no script \"main\" (Data\\Scripts\\list.dat or the script could not be read)");
    g_Settings->Load(kSettingsFile);
    g_GameData->LoadStrings();
    g_GameData->LoadItems();
    g_GameData->LoadScores();
    ReadExitAddress();
    EnumDisplayModes();
    timer.Stage("scripts, settings and game data");
    const int choice = ShowLauncher(instance);
    timer.Stage("launcher");
    if (choice == -1)
        return StartFailed("the launcher could not be shown");
    if (choice != LAUNCH_FULLSCREEN && choice != LAUNCH_WINDOWED)
        return 0;
    return RunGame(instance, showCommand, timer);
}

int CPApplication::RunGame(HINSTANCE instance, int showCommand, StageTimer& startUp) {
    if (!OpenMainWindow(instance, showCommand)) {
        ReleaseBaseServices();
        return StartFailed("the main window could not be opened");
    }
    startUp.Stage("main window");
    StartSound();
    startUp.Stage("sound");
    g_TaskManager->hWnd = mainWindow;
    g_TaskManager->hInstance = instance;
    if (!StartRender() && !StartRenderAtFallbackSize(instance, showCommand)) {
        ReleaseBaseServices();
        return StartFailed("the renderer could not be started");
    }
    startUp.Stage("renderer");
    AddStandingTasks();
    if (!StartInput()) {
        SaveAndReleaseServices();
        return StartFailed("the input could not be started (key bindings in Actions.cfg, keyboard, mouse)");
    }
    StartAutoDriver();
    startUp.Stage("tasks and input");
    LoadFonts();
    startUp.Stage("fonts");
    // Without the level asked for, the kernel stops its tasks at once and
    // the game shuts down as after a quit.
    const bool levelFound = RequestLevel();
    startUp.Stage("requested level");
    startUp.End();
    if (!levelFound)
        PostQuitMessage(1);
    {
        const QuitWatchdog watchdog;
        RunMainLoop();
        RecordTraceEnd();
        SaveAndReleaseAll();
    }
    const bool traced = CloseTrace();
    if (!levelFound)
        return StartFailed("the level asked for could not be loaded");
    if (mainScriptFailedToStart)
        return StartFailed("the main script stopped before its first Update (its message is above)");
    return traced ? 0 : 1;
}

int CPApplication::StartFailed(const char* step) {
    return RefuseStart(options, {step, {}});
}

bool CPApplication::ChooseInput() {
    if (options.inputFile.empty())
        return true;
    InputReplay replay;
    std::string error;
    if (!replay.Load(options.inputFile, error)) {
        GetLog().Print(0, "%s\n", error.c_str());
        return false;
    }
    PlatReplayInput(replay.GetChanges());
    autoDriveSwitches = replay.GetAutoDriveSwitches();
    return true;
}

bool CPApplication::StartTestAids() {
    if (options.headless)
        PlatSetGraphicsBackendKind(PlatGraphicsBackendKind::Headless);
    if (options.frameTime > 0)
        fixedClock = std::make_unique<FixedFrameClock>(options.frameTime);
    if (options.scriptDeadline > 0)
        SetScriptFrameDeadline(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(options.scriptDeadline)));
    if (options.traceFile.empty())
        return true;
    trace = std::make_unique<CommandTrace>(options.traceFile);
    if (!trace->Open())
        return false;
    trace->Listen();
    return true;
}

void CPApplication::StartAutoDriver() {
    if (autoDriveSwitches.empty())
        return;
    // Between the frame clock and the input task, which reads the keys it sets.
    autoDriver = new AutoDriver(autoDriveSwitches);
    autoDriver->priority = PRIORITY_TIMER + 1;
    g_TaskManager->AddTask(autoDriver);
}

// The application owns the test driver: take it off the kernel, then delete it.
void CPApplication::DeleteAutoDriver() {
    AutoDriver* driver = autoDriver.Get();
    autoDriver = nullptr;
    g_TaskManager->RemoveTask(driver);
    delete driver;
}

void CPApplication::RecordTraceEnd() {
    if (trace)
        trace->AddCarPositions();
}

bool CPApplication::CloseTrace() {
    return !trace || trace->Close();
}

void CPApplication::CreateSingletons() {
    settings = new CPSettings();
    kernel = new CPTaskManager();
    kernel->AddRunEndHandler([] {
        if (g_MaterialManager)
            g_MaterialManager->ClearAllItems();
    });
    kernel->AddRunEndHandler([] {
        if (g_Settings)
            g_Settings->ReleaseDators();
    });
    AddScriptFunctionTables();
    scripts = new CPScriptManager();
    ConnectPhysicsToGameObjects();
    ConnectShadowDecalsToTerrain();
    ConnectPhysicsToCars();
    ConnectGameObjectsToParticles();
    ConnectRenderToSky();
    ConnectInterfaceInput();
    materials = new CPMaterialManager();
    meshes = new CPMeshManager();
    audio = new CNAudio();
    animations = new CPAnimationManager();
    gameData = new CPGameData();
    // The car the game starts with, until a script names another.
    gameData->playerName = options.car;
    // Both players exist for the whole run, so the video script functions
    // always find one.
    videoPlayer = std::make_unique<CPAVIPlayer>();
    videoPlayer1 = std::make_unique<CPAVIPlayer1>();
    g_AVIPlayer = videoPlayer.get();
    g_AVIPlayer1 = videoPlayer1.get();
}

void CPApplication::ReadExitAddress() {
    CPFileReader reader("data\\links.txt", true);
    reader.Load();
    CPLineReader lines(reader.GetText());
    FirstTokenOfNextLine(lines); // the launcher page's address, not used
    g_LauncherPageUrl = PlatFileUrl(kLauncherPage);
    g_ExitUrl = kUrlScheme + FirstTokenOfNextLine(lines);
}

int CPApplication::ShowLauncher(HINSTANCE instance) {
    // The command line may press a start button for the player.
    if (options.launcherResult == LAUNCH_FULLSCREEN)
        g_FullScreen = 1;
    else if (options.launcherResult == LAUNCH_WINDOWED)
        g_FullScreen = 0;
    if (options.launcherResult != LAUNCH_DIALOG)
        return options.launcherResult;
    const auto result =
        static_cast<int>(DialogBoxIndirectParam(instance, &g_LauncherDialog, nullptr, LauncherDialogProc, 0));
    if (g_WebHost) {
        g_WebHost->CloseBrowser();
        g_WebHost->Release();
        g_WebHost = nullptr;
    }
    if (result == -1)
        GetLog().Print(0, "The launcher could not be shown; start with --windowed or --fullscreen\n");
    return result;
}

bool CPApplication::OpenMainWindow(HINSTANCE instance, int showCommand) {
    if (SUCCEEDED(CreateMainWindow(instance, showCommand, &mainWindow, g_FullScreen == 0, g_ScreenWidth,
                                   g_ScreenHeight, kGameTitle)))
        return true;
    GetLog().Print(0, "The main window could not be created\n");
    return false;
}

void CPApplication::StartSound() {
    music = new CPMusic();
    music->priority = PRIORITY_MUSIC;
    g_TaskManager->AddTask(music);
    g_Audio->Init(mainWindow);
    g_Audio->SetListenerPosition(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0));
    g_Audio->SetListenerOrientation(D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, -1, 0));
}

bool CPApplication::StartRender() {
    render = new CPRender();
    render->priority = PRIORITY_RENDER;
    return g_TaskManager->AddTask(render);
}

bool CPApplication::StartRenderAtFallbackSize(HINSTANCE instance, int showCommand) {
    if (g_ScreenWidth == kFallbackWidth && g_ScreenHeight == kFallbackHeight)
        return false;
    GetLog().Print(0, "The graphics device refused the screen size %dx%d: the game goes on at %dx%d\n",
                   g_ScreenWidth, g_ScreenHeight, kFallbackWidth, kFallbackHeight);
    // The refused renderer goes before the window it was made for; no task
    // list holds it, so it is deleted here.
    CPRender* refused = render.Get();
    render = nullptr;
    delete refused;
    PlatReleaseWindows();
    g_ScreenWidth = kFallbackWidth;
    g_ScreenHeight = kFallbackHeight;
    if (!OpenMainWindow(instance, showCommand))
        return false;
    g_TaskManager->hWnd = mainWindow;
    return StartRender();
}

void CPApplication::AddStandingTasks() {
    render->DrawLoadingScreen(10);
    timer = new CPGlobalTimer();
    timer->priority = PRIORITY_TIMER;
    g_TaskManager->AddTask(timer);
    render->DrawLoadingScreen(20);
    // Start-up ends earlier without it.
    mainScript = g_ScriptManager->GetScript(kMainScript);
    mainScript->priority = PRIORITY_MAIN_SCRIPT;
    WatchMainScriptStart();
    g_TaskManager->AddTask(mainScript);
    render->DrawLoadingScreen(45);
    particles = new CPParticlesManager();
    particles->priority = PRIORITY_PARTICLES;
    g_TaskManager->AddTask(particles);
    render->DrawLoadingScreen(60);
}

void CPApplication::WatchMainScriptStart() {
    CPLuaScript* script = mainScript.Get();
    script->onEnded = [this, script] {
        if (script->HasHandedOverAFrame() || mainScriptFailedToStart)
            return;
        mainScriptFailedToStart = true;
        PostQuitMessage(1);
    };
}

bool CPApplication::StartInput() {
    input = new CNInput();
    input->priority = PRIORITY_INPUT;
    drivers = new AI_Task();
    physics = new CPPhysics();
    shotSpawner = new CPShotSpawner();
    ShotTable::Load(ShotTable::kFile, *shotSpawner);
    return g_TaskManager->AddTask(input);
}

void CPApplication::LoadFonts() {
    render->DrawLoadingScreen(85);
    fonts = new SPFontManager();
    fonts->LoadAll();
    render->DrawLoadingScreen(100);
}

// The main script starts the level as its menu starts a race, so that the
// race is the player's, set up as every race is; only its file is read here,
// so that a level that is not there ends the run at once.
bool CPApplication::RequestLevel() {
    if (GameLevel().Request(options.level))
        return true;
    GetLog().Print(0, "Level %s could not be loaded\n", options.level.c_str());
    return false;
}

void CPApplication::RunMainLoop() {
    std::optional<FrameLimit> limit;
    if (options.frames >= 0)
        limit.emplace(options.frames);
    g_TaskManager->Run();
    GetLog().Print(0, "Kernel ended after %d frames\n", g_FrameCounter);
}

void CPApplication::SaveAndReleaseAll() {
    // Saved first: nothing the scripts or the level do while they close can
    // lose the player's settings.
    SaveSettings();
    // The bonus list names objects of the level and models the scripts
    // loaded, which both go next.
    if (g_GameData)
        g_GameData->heldObjects.clear();
    // The race goes before the tasks and objects it uses.
    if (g_Level)
        g_Level->Stop();
    GameLevel().Delete();
    PlatNoteProgress();
    delete std::exchange(fonts, nullptr);
    // The registry deletes its scripts: no handle to one may outlive it.
    mainScript = nullptr;
    delete std::exchange(scripts, nullptr);
    PlatNoteProgress();
    if (g_SoundCache)
        g_SoundCache->StopAll();
    ReleaseServices();
}

void CPApplication::SaveAndReleaseServices() {
    SaveSettings();
    ReleaseServices();
}

void CPApplication::SaveSettings() {
    // Bindings that were never read, or not changed since, must not replace
    // the player's file; a failed write is logged by the writer.
    if (input && input->actionsLoaded && input->ActionsChanged())
        input->SaveActions(kBindingsFile);
    // A failed write is logged by the writer.
    g_Settings->Save(kSettingsFile);
    PlatNoteProgress();
}

void CPApplication::ReleaseServices() {
    delete std::exchange(shotSpawner, nullptr);
    delete std::exchange(physics, nullptr);
    delete std::exchange(drivers, nullptr);
    input = nullptr;
    DeleteAutoDriver();
    delete std::exchange(meshes, nullptr);
    delete std::exchange(gameData, nullptr);
    delete std::exchange(animations, nullptr);
    particles = nullptr;
    mainScript = nullptr;
    timer = nullptr;
    render = nullptr;
    ReleaseBaseServices();
}

void CPApplication::ReleaseBaseServices() {
    music = nullptr;
    delete std::exchange(materials, nullptr);
    delete std::exchange(kernel, nullptr);
    delete std::exchange(settings, nullptr);
    delete std::exchange(audio, nullptr);
}

int ApplicationMain(HINSTANCE instance, int showCommand, const RunOptions& options) {
    auto* application = new CPApplication(options);
    const int status = application->Run(instance, showCommand);
    g_AppExiting = true;
    delete application;
    // The windows go as they would at the end of the process.
    PlatReleaseWindows();
    OpenExitPage();
    return status;
}
