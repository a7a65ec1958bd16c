#pragma once

#include <string>

// An advisory lock on a folder, held while the object lives and released by
// the system when the process ends, however it ends. A second game that
// finds the lock of a folder it uses taken must not start: both would write
// the same files there.
//
// The lock is taken on the file "game.lock" in the folder (created when
// missing). When that file cannot be used (a folder, a pipe or a looping
// link in its place, or a folder the process may not create it in), the
// folder itself is locked instead: a second game meets the same obstacle
// and so the same lock.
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
    // Why the lock file could not be used, when it could not ("" otherwise):
    // with State::Held the folder itself is locked instead.
    const std::string& Problem() const { return problem; }
    // The lock file's path, for messages.
    const std::string& FilePath() const { return filePath; }

private:
    // Takes the lock on the open descriptor, which is kept while the lock is
    // held and closed otherwise. True when the attempt was answered (held,
    // or taken by another); false, with `problem` set, when the system
    // refused it for another reason.
    bool TryLock(int fd);
    void LockFolderItself(const std::string& folder);

    int descriptor = -1;
    State state = State::Failed;
    std::string filePath;
    std::string problem;
};
