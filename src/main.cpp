#include "Application/PApplication.h"
#include "Core/Log.h"
#include "Platform/BrokenPipes.h"
#include "Platform/FolderLock.h"
#include "Platform/LargePages.h"
#include "Platform/Win32Window.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    PlatBackTheHeapWithLargePages();
    // A launcher or log collector that stops reading must not end the game.
    PlatIgnoreBrokenPipes();
    SPRunOptions options;
    std::string error;
    if (!ParseRunOptions(argc, argv, options, error)) {
        std::fprintf(
            stderr,
            "kestrovar: %s\nusage: kestrovar [--windowed | --fullscreen] [--frames N] [--input FILE]\n"
            "                 [--level NAME] [--car MODEL] [--frame-time SECONDS] [--trace FILE] "
            "[--headless]\n",
            error.c_str());
        return 2;
    }
    // One game per folder, taken before the log is opened: a second game
    // would write over the first one's log, settings and saves.
    const PlatFolderLock folderLock("game.lock");
    if (folderLock.GetState() == PlatFolderLock::State::TakenByAnother) {
        std::fprintf(stderr, "kestrovar: the game is already running in this folder\n");
        return 1;
    }
    RoutePlatformErrorsToLog();
    if (!GetLog().OpenFile("log.txt"))
        std::fprintf(stderr, "kestrovar: log.txt could not be created; the log goes to this terminal only\n");
    return ApplicationMain(nullptr, SW_SHOWNORMAL, options);
}
