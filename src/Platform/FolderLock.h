#pragma once

#include <string>

// An advisory lock on a file in the game's folder, held while the object
// lives and released by the system when the process ends, however it ends.
// A second game started in the same folder finds the lock taken and must
// not start: both would write the same settings, saves and log.
class PlatFolderLock {
public:
    // Creates the file when it is missing and tries to take the lock
    // without waiting.
    explicit PlatFolderLock(const std::string& path);
    ~PlatFolderLock();
    PlatFolderLock(const PlatFolderLock&) = delete;
    PlatFolderLock& operator=(const PlatFolderLock&) = delete;

    enum class State { Held, TakenByAnother, Failed };
    State GetState() const { return state; }

private:
    int descriptor = -1;
    State state = State::Failed;
};
