#pragma once

#include <string>
#include <string_view>

// An advisory lock on a folder, held while the object lives and released by
// the system when the process ends, however it ends. A second game that
// finds the lock of a folder it uses taken must not start: both would write
// the same files there.
//
// The folder itself is locked, not a file in it: any player who may read
// the folder can open it, whatever another player's umask made of the files
// there, so every game meets the same lock. A folder this process already
// holds through another lock (reached by another path) counts as held.
//
// The descriptor that holds the lock also holds the folder open: files
// written through it (PlatReplacePlayerFile) land in this very folder
// whatever its path names later, renamed, or replaced by another folder or
// by a link.
class PlatFolderLock {
public:
    // Tries to take the lock without waiting. A folder that does not exist
    // needs no lock (State::Absent).
    explicit PlatFolderLock(const std::string& folder);
    // The same for the folder open at the descriptor, which the lock owns
    // from then on; `folder` names it.
    PlatFolderLock(int descriptor, std::string folder);
    ~PlatFolderLock();
    PlatFolderLock(const PlatFolderLock&) = delete;
    PlatFolderLock& operator=(const PlatFolderLock&) = delete;

    enum class State { Held, TakenByAnother, Failed, Absent };
    State GetState() const { return state; }
    // Why the lock could not be taken, with State::Failed ("" otherwise).
    const std::string& Problem() const { return problem; }
    const std::string& Folder() const { return folder; }
    // The folder held open, while the lock is held; -1 otherwise.
    int Descriptor() const { return descriptor; }

    // True when the engine path names the folder held now (the same device
    // and inode), following its links.
    bool IsAt(std::string_view path) const;

private:
    void Take(int fd);

    int descriptor = -1;
    State state = State::Failed;
    std::string folder;
    std::string problem;
};
