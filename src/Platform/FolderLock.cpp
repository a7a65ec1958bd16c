#include "Platform/FolderLock.h"

#include "Platform/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using FolderId = std::pair<dev_t, ino_t>;

// The folders this process holds a lock on, with how many locks hold each:
// a second flock of the same folder through another descriptor would find
// the process's own lock taken. A child made by fork starts with none.
// Never destroyed: locks kept in statics (the game's, until it exits) are
// let go at exit in any order, after it too.
std::map<FolderId, int>& HeldFolders() {
    static auto& held = *new std::map<FolderId, int>;
    static pid_t holder = ::getpid();
    if (holder != ::getpid()) {
        held.clear();
        holder = ::getpid();
    }
    return held;
}

FolderId IdOf(int fd) {
    struct stat info;
    return ::fstat(fd, &info) == 0 ? FolderId(info.st_dev, info.st_ino) : FolderId();
}

} // namespace

PlatFolderLock::PlatFolderLock(const std::string& folder) : folder(folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        Take(fd);
        return;
    }
    if (errno == ENOENT || errno == ENOTDIR) {
        state = State::Absent;
        return;
    }
    problem = std::strerror(errno);
}

PlatFolderLock::PlatFolderLock(int descriptor, std::string folder) : folder(std::move(folder)) {
    Take(descriptor);
}

PlatFolderLock::~PlatFolderLock() {
    if (descriptor < 0)
        return;
    const auto held = HeldFolders().find(IdOf(descriptor));
    if (held != HeldFolders().end() && --held->second == 0)
        HeldFolders().erase(held);
    ::close(descriptor);
}

bool PlatFolderLock::IsAt(std::string_view path) const {
    struct stat named;
    return descriptor >= 0 && ::stat(PlatResolvePath(path).c_str(), &named) == 0 &&
           IdOf(descriptor) == FolderId(named.st_dev, named.st_ino);
}

void PlatFolderLock::Take(int fd) {
    const FolderId id = IdOf(fd);
    const auto held = HeldFolders().find(id);
    if (held != HeldFolders().end() || ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ++HeldFolders()[id];
        descriptor = fd;
        state = State::Held;
        return;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        state = State::TakenByAnother;
    else
        problem = std::strerror(error);
}
