#include "Core/PlayerFiles.h"

#include "Core/Log.h"
#include "Platform/FileSystem.h"
#include "Platform/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>

namespace {

// What the player can do about a game folder they may not write in, or
// whose files another game (another player's) uses.
constexpr const char* kOwnFolderRemedy =
    "Copy the game into a folder of your own, or run it as the user who installed it.";
constexpr const char* kAnotherGameRemedy =
    "End the game that is running, or copy the game into a folder of your own.";

// Adds the folder unless it is missing or listed; the saves folder marks
// the folder it is.
void AddFolder(std::vector<PlayerFileFolder>& folders, const std::string& path, const std::string& what,
               bool saves = false) {
    if (path.empty())
        return;
    for (PlayerFileFolder& folder : folders) {
        if (folder.path == path) {
            folder.saves = folder.saves || saves;
            return;
        }
    }
    folders.push_back({path, what, saves});
}

// The folder the file's links end in, also for a link that leads nowhere
// yet: the file is written there once the game saves it.
void AddFolderOfFile(std::vector<PlayerFileFolder>& folders, const std::string& file) {
    const std::string target = PlatFollowLinks(file);
    const std::size_t slash = target.rfind('/');
    const std::string folder = PlatRealPath(slash == std::string::npos ? "." : target.substr(0, slash + 1));
    AddFolder(folders, folder, "with the player's files in " + folder);
}

// The folders the player's files are written in, after the game folder
// (which holds the log): the saves folder and where each file's links end.
void AddWrittenFolders(std::vector<PlayerFileFolder>& folders) {
    const std::string saves = PlatRealPath(kSavesFolder);
    AddFolder(folders, saves, "with the saves in " + saves, true);
    for (const char* file : {kSettingsFile, kBindingsFile, kScoresFile})
        AddFolderOfFile(folders, file);
    PlatForEachEntry(kSavesFolder, [&folders](const std::string& name) {
        AddFolderOfFile(folders, std::string(kSavesFolder) + name);
    });
}

PlayerFileFolder GameFolder() {
    const std::string gameFolder = PlatRealPath(".");
    return {gameFolder.empty() ? "." : gameFolder, "in this folder"};
}

// The locks the game took at start, held to its end.
std::deque<PlatFolderLock>& StartLocks() {
    static std::deque<PlatFolderLock> locks;
    return locks;
}

// The saves folder's lock, which holds the folder the saves are written in.
std::unique_ptr<PlatFolderLock>& SavesFolder() {
    static std::unique_ptr<PlatFolderLock> held;
    return held;
}

// Creates the saves folder, where its links lead; why it cannot be, naming
// the folders in full.
StartRefusal CreateSavesFolder() {
    const std::string link = PlatAbsolutePath(kSavesFolder);
    const std::string target = PlatFollowLinks(kSavesFolder);
    if (PlatCreateFolders(target))
        return {};
    const int error = errno;
    if (error == ELOOP)
        return {"the saves folder " + link + " is a loop of symbolic links that leads to no folder",
                kOwnFolderRemedy};
    if (target != PlatResolvePath(kSavesFolder))
        return {"the saves folder " + link + " is a link to " + PlatAbsolutePath(target) +
                    ", which could not be created",
                kOwnFolderRemedy};
    return {"the saves folder " + link + " could not be created (" + std::strerror(error) + ")",
            kOwnFolderRemedy};
}

// Why the game does not start when a folder's lock is not held; none when
// it is held or the folder needs none. A lock that could not be taken at
// all refuses the start too: another game may be using the folder.
StartRefusal RefusalOf(const PlatFolderLock& lock, const std::string& what) {
    if (lock.GetState() == PlatFolderLock::State::TakenByAnother)
        return {"the game is already running " + what, kAnotherGameRemedy};
    if (lock.GetState() == PlatFolderLock::State::Failed)
        return {"the folder " + lock.Folder() + " could not be locked (" + lock.Problem() +
                    "): another game may be running " + what,
                kOwnFolderRemedy};
    return {};
}

} // namespace

void RemoveStalePlayerFileTemporaries() {
    for (const char* file : {kSettingsFile, kBindingsFile, kScoresFile})
        PlatRemoveStaleTemporaries(file);
    PlatRemoveStaleTemporariesInFolder(kSavesFolder);
}

StartRefusal MakeSavesFolder() {
    // A folder without the game's Data is no game folder: nothing is made there.
    if (PlatRealPath(kPlayerDataFolder).empty())
        return {};
    return CreateSavesFolder();
}

std::vector<PlayerFileFolder> PlayerFileFolders() {
    std::vector<PlayerFileFolder> folders = {GameFolder()};
    AddFolder(folders, PlatRealPath(kPlayerDataFolder), "with this Data folder");
    AddWrittenFolders(folders);
    return folders;
}

StartRefusal LockPlayerFileFolder(const PlayerFileFolder& folder) {
    if (!folder.saves)
        return RefusalOf(StartLocks().emplace_back(folder.path), folder.what);
    SavesFolder() = std::make_unique<PlatFolderLock>(folder.path);
    return RefusalOf(*SavesFolder(), folder.what);
}

StartRefusal UnwritablePlayerFileFolder() {
    std::vector<PlayerFileFolder> folders = {GameFolder()};
    AddWrittenFolders(folders);
    for (const PlayerFileFolder& folder : folders) {
        if (!PlatCanCreateFilesIn(folder.path)) {
            const std::string why = std::strerror(errno);
            return {"no file can be written in the folder " + folder.path + " (" + why +
                        "): the player's progress would be lost",
                    kOwnFolderRemedy};
        }
    }
    return {};
}

const PlatFolderLock* LockedSavesFolder(std::string& refusal) {
    std::unique_ptr<PlatFolderLock>& held = SavesFolder();
    if (held && held->IsAt(kSavesFolder))
        return held.get();
    if (const StartRefusal made = CreateSavesFolder(); made.Refuses()) {
        refusal = made.why;
        return nullptr;
    }
    auto lock = std::make_unique<PlatFolderLock>(PlatRealPath(kSavesFolder));
    if (lock->GetState() == PlatFolderLock::State::Held) {
        held = std::move(lock);
        return held.get();
    }
    refusal = std::string("the saves folder ") + kSavesFolder +
              " no longer leads to the folder the game locked when it started, and " +
              (lock->GetState() == PlatFolderLock::State::TakenByAnother
                   ? "another game holds the folder it leads to now, " + lock->Folder()
                   : "the folder it leads to now, " + lock->Folder() + ", could not be locked (" +
                         lock->Problem() + ")");
    return nullptr;
}

std::string MoveAsideAsDamaged(const std::string& path) {
    for (int copy = 1;; ++copy) {
        const std::string aside = path + ".damaged" + (copy == 1 ? "" : std::to_string(copy));
        if (PlatMoveFileNoReplace(path, aside))
            return aside;
        if (errno != EEXIST)
            return {};
    }
}

void MoveDamagedFileAside(const std::string& path, const char* kind) {
    const std::string aside = MoveAsideAsDamaged(path);
    if (!aside.empty())
        GetLog().Print(0, "The damaged %s %s was moved aside as %s\n", kind, path.c_str(),
                       aside.substr(aside.find_last_of("\\/") + 1).c_str());
    else
        GetLog().Print(0, "The damaged %s %s could not be moved aside: it is written over\n", kind,
                       path.c_str());
}
