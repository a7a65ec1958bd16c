#include "Platform/FolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

PlatFolderLock::PlatFolderLock(const std::string& path) {
    descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        state = State::Held;
    else if (errno == EWOULDBLOCK)
        state = State::TakenByAnother;
}

PlatFolderLock::~PlatFolderLock() {
    if (descriptor >= 0)
        ::close(descriptor);
}
