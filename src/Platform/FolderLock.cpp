#include "Platform/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The lock file, opened for reading only (enough for the lock, and open to
// every player who may read the folder); -1 with errno set when it is not a
// regular file or cannot be opened. A link or a pipe is never followed or
// waited on.
int OpenLockFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        return fd;
    ::close(fd);
    errno = EINVAL;
    return -1;
}

} // namespace

PlatFolderLock::PlatFolderLock(const std::string& folder) : filePath(folder + "/game.lock") {
    if (!IsFolder(folder)) {
        state = State::Absent;
        return;
    }
    const int fd = OpenLockFile(filePath);
    if (fd < 0)
        problem = errno == EINVAL ? "it is not a regular file" : std::strerror(errno);
    else if (TryLock(fd))
        return;
    LockFolderItself(folder);
}

PlatFolderLock::~PlatFolderLock() {
    if (descriptor >= 0)
        ::close(descriptor);
}

bool PlatFolderLock::TryLock(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        descriptor = fd;
        state = State::Held;
        return true;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
        state = State::TakenByAnother;
        return true;
    }
    problem = std::strerror(error);
    return false;
}

void PlatFolderLock::LockFolderItself(const std::string& folder) {
    const std::string fileProblem = problem;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        problem = std::strerror(errno);
    } else if (TryLock(fd)) {
        problem = fileProblem;
        return;
    }
    state = State::Failed;
    problem = fileProblem + "; the folder itself could not be locked either (" + problem + ")";
}
