#include "Core/PlayerFiles.h"

#include "Core/Log.h"
#include "Platform/FileSystem.h"
#include "Platform/FolderLock.h"
#include "Platform/HeldFolder.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// Adds the folder unless it is missing or listed.
void AddFolder(std::vector<PlayerFileFolder>& folders, const std::string& path, const std::string& what) {
    if (path.empty())
        return;
    for (const PlayerFileFolder& folder : folders) {
        if (folder.path == path)
            return;
    }
    folders.push_back({path, what});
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
    AddFolder(folders, saves, "with the saves in " + saves);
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

std::unique_ptr<PlatHeldFolder>& SavesFolder() {
    static std::unique_ptr<PlatHeldFolder> held;
    return held;
}

} // namespace

void RemoveStalePlayerFileTemporaries() {
    for (const char* file : {kSettingsFile, kBindingsFile, kScoresFile})
        PlatRemoveStaleTemporaries(file);
    PlatRemoveStaleTemporariesInFolder(kSavesFolder);
}

std::string MakeSavesFolder() {
    // A folder without the game's Data is no game folder: nothing is made there.
    if (PlatRealPath(kPlayerDataFolder).empty())
        return {};
    const std::string link = PlatResolvePath(kSavesFolder);
    const std::string target = PlatFollowLinks(kSavesFolder);
    if (PlatCreateFolders(target))
        return {};
    const int error = errno;
    if (error == ELOOP)
        return "the saves folder " + link + " is a loop of symbolic links that leads to no folder";
    if (target != link)
        return "the saves folder " + link + " is a link to " + target + ", which could not be created";
    return "the saves folder " + link + " could not be created (" + std::strerror(error) + ")";
}

std::vector<PlayerFileFolder> PlayerFileFolders() {
    std::vector<PlayerFileFolder> folders = {GameFolder()};
    AddFolder(folders, PlatRealPath(kPlayerDataFolder), "with this Data folder");
    AddWrittenFolders(folders);
    return folders;
}

std::string UnwritablePlayerFileFolder() {
    std::vector<PlayerFileFolder> folders = {GameFolder()};
    AddWrittenFolders(folders);
    for (const PlayerFileFolder& folder : folders) {
        if (!PlatCanCreateFilesIn(folder.path)) {
            const std::string why = std::strerror(errno);
            return "no file can be written in the folder " + folder.path + " (" + why +
                   "): the player's progress would be lost";
        }
    }
    return {};
}

std::string HoldSavesFolder() {
    if (PlatRealPath(kPlayerDataFolder).empty())
        return {};
    auto folder = std::make_unique<PlatHeldFolder>(kSavesFolder);
    const std::string path = PlatResolvePath(kSavesFolder);
    if (!folder->IsOpen())
        return "the saves folder " + path + " could not be opened (" + folder->Problem() + ")";
    if (!PlatFolderLock::IsHeld(*folder))
        return "the saves folder " + path + " was replaced while the game started";
    SavesFolder() = std::move(folder);
    return {};
}

void ReleaseSavesFolder() {
    SavesFolder().reset();
}

const PlatHeldFolder* HeldSavesFolder() {
    return SavesFolder().get();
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
