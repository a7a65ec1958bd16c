#include "Application/PApplication.h"
#include "Core/Log.h"
#include "Core/PlayerFiles.h"
#include "Platform/BrokenPipes.h"
#include "Platform/FileSystem.h"
#include "Platform/FolderLock.h"
#include "Platform/LargePages.h"
#include "Platform/Win32Window.h"

#include <cstdio>
#include <string>

namespace {

// Why the game does not start when a folder's lock is not held; "" when it
// is held or the folder needs none. A lock that could not be taken at all
// refuses the start too: another game may be using the folder.
std::string RefusalOf(const PlatFolderLock& lock, const char* what) {
    if (lock.GetState() == PlatFolderLock::State::TakenByAnother)
        return std::string("the game is already running ") + what;
    if (lock.GetState() == PlatFolderLock::State::Failed)
        return "the lock " + lock.FilePath() + " could not be taken (" + lock.Problem() +
               "): another game may be running " + what;
    return {};
}

// A lock held on the folder itself, because its lock file could not be used.
void LogLockInPlaceOfFile(const PlatFolderLock& lock) {
    if (lock.GetState() == PlatFolderLock::State::Held && !lock.Problem().empty())
        GetLog().Print(0, "The lock file %s could not be used (%s): the folder itself is locked instead\n",
                       lock.FilePath().c_str(), lock.Problem().c_str());
}

} // namespace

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
    // would write over the first one's log, settings and key bindings.
    const PlatFolderLock folderLock(".");
    if (const std::string refusal = RefusalOf(folderLock, "in this folder"); !refusal.empty()) {
        std::fprintf(stderr, "kestrovar: %s\n", refusal.c_str());
        return 1;
    }
    RoutePlatformErrorsToLog();
    if (!GetLog().OpenFile("log.txt"))
        std::fprintf(stderr, "kestrovar: log.txt could not be created; the log goes to this terminal only\n");
    LogLockInPlaceOfFile(folderLock);
    // And one game per Data folder, which holds the saves and scores and
    // which game folders may share through a link.
    const PlatFolderLock dataLock(PlatResolvePath(kPlayerDataFolder));
    if (const std::string refusal = RefusalOf(dataLock, "with this Data folder"); !refusal.empty()) {
        GetLog().Print(0, "The game could not start: %s\n", refusal.c_str());
        return 1;
    }
    LogLockInPlaceOfFile(dataLock);
    return ApplicationMain(nullptr, SW_SHOWNORMAL, options);
}
