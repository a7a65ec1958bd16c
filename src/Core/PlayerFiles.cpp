#include "Core/PlayerFiles.h"

#include "Core/Log.h"
#include "Platform/FileSystem.h"

void RemoveStalePlayerFileTemporaries() {
    for (const char* file : {kSettingsFile, kBindingsFile, kScoresFile})
        PlatRemoveStaleTemporaries(file);
    PlatRemoveStaleTemporariesInFolder(kSavesFolder);
}

void MoveDamagedFileAside(const std::string& path, const char* kind) {
    const std::string name = path.substr(path.find_last_of("\\/") + 1);
    if (PlatMoveFile(path, path + ".damaged"))
        GetLog().Print(0, "The damaged %s %s was moved aside as %s.damaged\n", kind, path.c_str(),
                       name.c_str());
    else
        GetLog().Print(0, "The damaged %s %s could not be moved aside: it is written over\n", kind,
                       path.c_str());
}
