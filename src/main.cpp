#include "Application/PApplication.h"
#include "Core/Log.h"
#include "Core/PlayerFiles.h"
#include "Platform/BrokenPipes.h"
#include "Platform/FolderLock.h"
#include "Platform/LargePages.h"
#include "Platform/Win32Window.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace {

// Why the game does not start when a folder's lock is not held; "" when it
// is held or the folder needs none. A lock that could not be taken at all
// refuses the start too: another game may be using the folder.
std::string RefusalOf(const PlatFolderLock& lock, const std::string& what) {
    if (lock.GetState() == PlatFolderLock::State::TakenByAnother)
        return "the game is already running " + what;
    if (lock.GetState() == PlatFolderLock::State::Failed)
        return "the folder " + lock.Folder() + " could not be locked (" + lock.Problem() +
               "): another game may be running " + what;
    return {};
}

int RefuseStart(const std::string& refusal) {
    GetLog().Print(0, "The game could not start: %s\n", refusal.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    PlatBackTheHeapWithLargePages();
    // A launcher or log collector that stops reading must not end the game.
    PlatIgnoreBrokenPipes();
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
    // first one's log, settings and key bindings.
    const std::string savesRefusal = MakeSavesFolder();
    const std::vector<PlayerFileFolder> folders = PlayerFileFolders();
    std::deque<PlatFolderLock> locks;
    if (const std::string refusal = RefusalOf(locks.emplace_back(folders.front().path), folders.front().what);
        !refusal.empty()) {
        std::fprintf(stderr, "kestrovar: %s\n", refusal.c_str());
        return 1;
    }
    RoutePlatformErrorsToLog();
    if (!GetLog().OpenFile("log.txt"))
        std::fprintf(stderr, "kestrovar: log.txt could not be created; the log goes to this terminal only\n");
    if (!savesRefusal.empty())
        return RefuseStart(savesRefusal);
    // Then Data, which holds the saves and scores and which game folders
    // may share through a link, and every other folder the player's files
    // resolve to (a linked saves folder or score table).
    for (auto folder = folders.begin() + 1; folder != folders.end(); ++folder) {
        if (const std::string refusal = RefusalOf(locks.emplace_back(folder->path), folder->what);
            !refusal.empty())
            return RefuseStart(refusal);
    }
    // A game that could not save the player's progress must not be played:
    // the loss would only show at the quit.
    if (const std::string refusal = UnwritablePlayerFileFolder(); !refusal.empty())
        return RefuseStart(refusal);
    if (const std::string refusal = HoldSavesFolder(); !refusal.empty())
        return RefuseStart(refusal);
    return ApplicationMain(nullptr, SW_SHOWNORMAL, options);
}
