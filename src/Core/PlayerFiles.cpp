#include "Core/PlayerFiles.h"

#include "Core/Log.h"
#include "Platform/FileSystem.h"

#include <cerrno>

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
    if (PlatCreateFolders(target) || target == link)
        return {};
    return "the saves folder " + link + " is a link to " + target + ", which could not be created";
}

std::vector<PlayerFileFolder> PlayerFileFolders() {
    const std::string gameFolder = PlatRealPath(".");
    std::vector<PlayerFileFolder> folders = {{gameFolder.empty() ? "." : gameFolder, "in this folder"}};
    AddFolder(folders, PlatRealPath(kPlayerDataFolder), "with this Data folder");
    const std::string saves = PlatRealPath(kSavesFolder);
    AddFolder(folders, saves, "with the saves in " + saves);
    for (const char* file : {kSettingsFile, kBindingsFile, kScoresFile})
        AddFolderOfFile(folders, file);
    PlatForEachEntry(kSavesFolder, [&folders](const std::string& name) {
        AddFolderOfFile(folders, std::string(kSavesFolder) + name);
    });
    return folders;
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
