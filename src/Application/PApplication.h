#pragma once

#include "Application/InputReplay.h"
#include "Application/RunOptions.h"
#include "Core/PRefPtr.h"
#include "Platform/Win32Types.h"

#include <memory>

class AI_Task;
class CNAudio;
class CNInput;
class CPAnimationManager;
class AutoDriver;
class CommandTrace;
class FixedFrameClock;
class CPGameData;
class CPGlobalTimer;
class CPLuaScript;
class CPAVIPlayer;
class CPAVIPlayer1;
class CPMaterialManager;
class CPMeshManager;
class CPMusic;
class CPParticlesManager;
class CPPhysics;
class CPRender;
class CPScriptManager;
class CPSettings;
class CPShotSpawner;
class StageTimer;
class CPTaskManager;
class SPFontManager;

class CPApplication;
extern CPApplication* g_Application;

// The program from the entry call to its end: mounts the packs, creates the
// singletons, reads the settings and the exit address, takes the launcher's
// choice, opens the main window, adds the standing tasks behind a loading
// screen, runs the kernel's main loop and shuts everything down in order.
class CPApplication {
public:
    explicit CPApplication(RunOptions runOptions);
    virtual ~CPApplication();
    CPApplication(const CPApplication&) = delete;
    CPApplication& operator=(const CPApplication&) = delete;

    // The exit status: 0 after a run or the launcher's Exit, 1 when a
    // start-up step failed (logged, naming the step). A quit signal ends
    // the run as closing its window does, at the launcher too.
    int Run(HINSTANCE instance, int showCommand);

private:
    // Run's steps from the start-up to the end of the shut-down.
    int StartAndRun(HINSTANCE instance, int showCommand);
    // Logs that start-up failed at the step; returns the exit status 1.
    int StartFailed(const char* step);
    // The devices, or the scripted input of --input; false (logged) when
    // that file cannot be read.
    bool ChooseInput();
    // The fixed frame clock and the command trace, when asked for; false
    // when the trace file cannot be created.
    bool StartTestAids();
    // The autodriver, when the recorded input switches it on.
    void StartAutoDriver();
    void DeleteAutoDriver();
    // Ends the trace with the cars' positions (before the level goes) and
    // closes it: false when it could not be written whole.
    void RecordTraceEnd();
    bool CloseTrace();
    void CreateSingletons();
    void ReadExitAddress();
    // The launcher's result (from the command line, or the dialog);
    // starting sets the fullscreen setting.
    int ShowLauncher(HINSTANCE instance);
    bool OpenMainWindow(HINSTANCE instance, int showCommand);
    void StartSound();
    bool StartRender();
    // A screen size the device refuses (config.cfg holds sizes no device
    // draws) must not keep the game from starting: the window is opened
    // again at the first screen size and the renderer tried there once. The
    // settings keep that size, so the next start goes straight to it.
    bool StartRenderAtFallbackSize(HINSTANCE instance, int showCommand);
    void AddStandingTasks();
    // A main script that stops before it hands over its first frame leaves
    // nothing to play: the run ends, and start-up counts as failed.
    void WatchMainScriptStart();
    bool StartInput();
    void LoadFonts();
    // The level of the --level option, asked of the main script; false when
    // its file cannot be read.
    bool RequestLevel();
    void RunMainLoop();

    // The steps from the main window to the end of the shut-down.
    int RunGame(HINSTANCE instance, int showCommand, StageTimer& startUp);

    // The three ways out. After the main loop: the settings and bindings
    // saved, the race, the fonts and the scripts released, then the
    // services. After a refused input task: the settings and bindings saved,
    // then the services. After a refused render task or a failed window: the
    // base services alone (the music, the materials, the kernel, the
    // settings and the sound), with which the services end too.
    void SaveAndReleaseAll();
    void SaveAndReleaseServices();
    void SaveSettings();
    void ReleaseServices();
    void ReleaseBaseServices();

    RunOptions options;
    std::vector<AutoDriveSwitch> autoDriveSwitches;
    std::unique_ptr<FixedFrameClock> fixedClock;
    std::unique_ptr<CommandTrace> trace;
    HWND mainWindow = nullptr;
    CPRefPtr<CPMusic> music;
    // Destroyed with the application, after the kernel that may list them.
    std::unique_ptr<CPAVIPlayer> videoPlayer;
    std::unique_ptr<CPAVIPlayer1> videoPlayer1;
    // The singletons the application creates, each published in its global
    // for the engine to read and deleted by the shut-down step that ends it.
    // A run that ends before its shut-down (the launcher's Exit, a failed
    // start) leaves the ones it made to the end of the process.
    CPSettings* settings = nullptr;
    CPTaskManager* kernel = nullptr;
    CPScriptManager* scripts = nullptr;
    CPMaterialManager* materials = nullptr;
    CPMeshManager* meshes = nullptr;
    CNAudio* audio = nullptr;
    CPAnimationManager* animations = nullptr;
    CPGameData* gameData = nullptr;
    AI_Task* drivers = nullptr;
    CPPhysics* physics = nullptr;
    CPShotSpawner* shotSpawner = nullptr;
    SPFontManager* fonts = nullptr;
    CPRefPtr<CPRender> render;
    CPRefPtr<CPGlobalTimer> timer;
    CPRefPtr<CPLuaScript> mainScript;
    bool mainScriptFailedToStart = false;
    CPRefPtr<CPParticlesManager> particles;
    CPRefPtr<CNInput> input;
    CPRefPtr<AutoDriver> autoDriver;
};

// The entry function: runs the application, marks it as exiting, deletes it,
// closes the windows and opens the exit page. Returns the run's exit status.
int ApplicationMain(HINSTANCE instance, int showCommand, const RunOptions& options);
