/*
 * Opens a folder by descriptor, keeping the reason on failure, and tells whether a path still
 * names it by device and inode.
 */
#include "Platform/HeldFolder.h"

#include "Platform/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PlatHeldFolder::PlatHeldFolder(std::string_view path) {
    // O_DIRECTORY makes a path that is not a folder fail rather than open.
    descriptor = ::open(PlatResolvePath(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        problem = std::strerror(errno);
}

PlatHeldFolder::~PlatHeldFolder() {
    if (descriptor >= 0)
        ::close(descriptor);
}

bool PlatHeldFolder::IsAt(std::string_view path) const {
    struct stat held;
    struct stat named;
    return descriptor >= 0 && ::fstat(descriptor, &held) == 0 &&
           ::stat(PlatResolvePath(path).c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}
