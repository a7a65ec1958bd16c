#pragma once

#include <string>

class PlatHeldFolder;

// An advisory lock on a folder, held while the object lives and released by
// the system when the process ends, however it ends. A second game that
// finds the lock of a folder it uses taken must not start: both would write
// the same files there.
//
// The folder itself is locked, not a file in it: any player who may read
// the folder can open it, whatever another player's umask made of the files
// there, so every game meets the same lock. A folder this process already
// holds through another lock (reached by another path) counts as held.
class PlatFolderLock {
public:
    // Tries to take the lock without waiting. A folder that does not exist
    // needs no lock (State::Absent).
    explicit PlatFolderLock(const std::string& folder);
    ~PlatFolderLock();
    PlatFolderLock(const PlatFolderLock&) = delete;
    PlatFolderLock& operator=(const PlatFolderLock&) = delete;

    enum class State { Held, TakenByAnother, Failed, Absent };
    State GetState() const { return state; }
    // Why the lock could not be taken, with State::Failed ("" otherwise).
    const std::string& Problem() const { return problem; }
    const std::string& Folder() const { return folder; }

    // True when a lock of this process holds the folder held open, by
    // whatever path it was locked.
    static bool IsHeld(const PlatHeldFolder& held);

private:
    void Take(int fd);

    int descriptor = -1;
    State state = State::Failed;
    std::string folder;
    std::string problem;
};
