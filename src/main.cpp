#include "Application/PApplication.h"
#include "Application/RefusedStart.h"
#include "Core/Log.h"
#include "Core/PlayerFiles.h"
#include "Platform/LargePages.h"
#include "Platform/Win32Window.h"
#include "Platform/WriteFailures.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    PlatBackTheHeapWithLargePages();
    // A launcher or log collector that has gone, or a file-size limit
    // reached, must not end the game.
    PlatIgnoreWriteSignals();
    RunOptions options;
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
    if (!ParseRunEnvironment(std::getenv(kScriptDeadlineVariable), options, error)) {
        std::fprintf(stderr, "kestrovar: %s\n", error.c_str());
        return 2;
    }
    // One game per folder of the player's files, the saves folder made first
    // so that it is locked wherever its links lead. The game folder's lock is
    // taken before the log is opened: a second game would write over the
    // first one's log, settings and key bindings; its refusal goes to stderr
    // alone.
    const StartRefusal savesRefusal = MakeSavesFolder();
    const std::vector<PlayerFileFolder> folders = PlayerFileFolders();
    if (const StartRefusal refusal = LockPlayerFileFolder(folders.front()); refusal.Refuses())
        return RefuseStart(options, refusal);
    RoutePlatformErrorsToLog();
    if (!GetLog().OpenFile("log.txt"))
        std::fprintf(stderr, "kestrovar: log.txt could not be created; the log goes to this terminal only\n");
    if (savesRefusal.Refuses())
        return RefuseStart(options, savesRefusal);
    // Then Data, which holds the saves and scores and which game folders
    // may share through a link, and every other folder the player's files
    // resolve to (a linked saves folder or score table).
    for (auto folder = folders.begin() + 1; folder != folders.end(); ++folder) {
        if (const StartRefusal refusal = LockPlayerFileFolder(*folder); refusal.Refuses())
            return RefuseStart(options, refusal);
    }
    // A game that could not save the player's progress must not be played:
    // the loss would only show at the quit.
    if (const StartRefusal refusal = UnwritablePlayerFileFolder(); refusal.Refuses())
        return RefuseStart(options, refusal);
    return ApplicationMain(nullptr, SW_SHOWNORMAL, options);
}
