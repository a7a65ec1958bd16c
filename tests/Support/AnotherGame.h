#pragma once

#include "Platform/FolderLock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

// Another game, a process of its own, that holds the lock of a folder as a
// game holds its folders' (PlatFolderLock) until the object goes.
class AnotherGame {
public:
    explicit AnotherGame(const std::string& folder) {
        int ready[2];
        int done[2];
        if (::pipe(ready) != 0 || ::pipe(done) != 0)
            throw std::runtime_error("no pipe for another game");
        child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            ::close(done[1]);
            const PlatFolderLock lock(folder);
            const char state = static_cast<char>(lock.GetState());
            char ignored = 0;
            if (::write(ready[1], &state, 1) == 1 && ::read(done[0], &ignored, 1) >= 0)
                ::_exit(0);
            ::_exit(1);
        }
        ::close(ready[1]);
        ::close(done[0]);
        release = done[1];
        char state = -1;
        const bool told = ::read(ready[0], &state, 1) == 1;
        ::close(ready[0]);
        EXPECT_TRUE(told && state == static_cast<char>(PlatFolderLock::State::Held))
            << "the other game could not lock " << folder;
    }
    ~AnotherGame() {
        ::close(release);
        ::waitpid(child, nullptr, 0);
    }
    AnotherGame(const AnotherGame&) = delete;
    AnotherGame& operator=(const AnotherGame&) = delete;

private:
    pid_t child = -1;
    int release = -1;
};

// The state of the folder's lock as another game (another process) finds
// it; as another player (nobody) when this one may become them.
inline PlatFolderLock::State LockStateInAnotherGame(const std::string& folder, bool asAnotherPlayer = false) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (asAnotherPlayer && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        const PlatFolderLock lock(folder);
        ::_exit(static_cast<int>(lock.GetState()));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 4) << "the other game could not check: " << status;
    return static_cast<PlatFolderLock::State>(WEXITSTATUS(status));
}

// How many descriptors this process has open.
inline std::size_t OpenDescriptorCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}
