#pragma once

#include <string>
#include <string_view>

// A folder held open by a descriptor. Files written through it
// (PlatReplaceFileIn) land in this very folder whatever its path names
// later: renamed, or replaced by another folder or by a link, the folder
// held is still the one written.
class PlatHeldFolder {
public:
    // Opens the folder of the engine path; IsOpen() tells whether it could.
    explicit PlatHeldFolder(std::string_view path);
    ~PlatHeldFolder();
    PlatHeldFolder(const PlatHeldFolder&) = delete;
    PlatHeldFolder& operator=(const PlatHeldFolder&) = delete;

    bool IsOpen() const { return descriptor >= 0; }
    // Why the folder could not be opened ("" when it is open).
    const std::string& Problem() const { return problem; }
    int Descriptor() const { return descriptor; }

    // True when the engine path names this folder now (the same device and
    // inode), following its links.
    bool IsAt(std::string_view path) const;

private:
    int descriptor = -1;
    std::string problem;
};
