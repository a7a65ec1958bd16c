#include "Platform/FileSystem.h"

#include "Platform/FolderLock.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool Exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Adds the name to the path below its last folder.
void Append(std::string& path, std::string_view name) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
}

std::string Join(const std::string& directory, std::string_view name) {
    std::string joined = directory;
    Append(joined, name);
    return joined;
}

// The entry of the directory whose name equals `name` but for letter case;
// empty when there is none.
std::string FindNoCase(const std::string& directory, std::string_view name) {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir)
        return {};
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view candidate = entry->d_name;
        if (PlatNamesEqualNoCase(candidate, name) && (best.empty() || candidate < best))
            best = candidate;
    }
    ::closedir(dir);
    return best;
}

// Creates a new file beside `path` (relative to the folder `dir`) that no
// one else uses; -1 on failure.
int CreateTemporaryBeside(int dir, const std::string& path, std::string& tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        const int fd = ::openat(dir, tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool IsRegular(int fd) {
    struct stat info;
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// Whether the descriptor is open on the same file as the standard input.
bool IsStandardInput(int fd) {
    struct stat info, input;
    return ::fstat(fd, &info) == 0 && ::fstat(STDIN_FILENO, &input) == 0 && info.st_dev == input.st_dev &&
           info.st_ino == input.st_ino;
}

// Opens the native path for reading, as PlatOpenFileForReading says.
PlatFile OpenRegularFile(const char* path, const char* mode) {
    // Without O_NONBLOCK, opening a named pipe waits for a writer forever.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    PlatFile file;
    if (!IsRegular(fd) || IsStandardInput(fd))
        errno = EINVAL;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
        file.reset(::fdopen(fd, mode));
    if (!file) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

// O_NONBLOCK keeps a named pipe without a reader from blocking the open;
// O_NOFOLLOW refuses a symbolic link (ELOOP).
int OpenForTruncation(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
}

// The file a chain of symbolic links ends at (the path itself when it is no
// link); a link that dangles names the file it would create. Relative links
// resolve against the folder of the link.
std::string FollowLinks(std::string path) {
    constexpr int kMaxLinks = 40;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t length = ::readlink(path.c_str(), link.data(), PATH_MAX);
        if (length <= 0)
            return path;
        const std::string next(link.data(), static_cast<std::size_t>(length));
        const std::size_t slash = path.rfind('/');
        path = next.front() == '/' || slash == std::string::npos ? next : path.substr(0, slash + 1) + next;
    }
    return path;
}

// Gives the new file the old one's permission bits and, where the process
// may, its owner and group.
bool KeepModeAndOwner(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only the superuser may give a file away; the mode still holds.
    }
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// True for the "<pid>-<attempt>" ending of a temporary file whose writer is
// no longer running (it was killed mid-save).
bool IsStaleTemporarySuffix(std::string_view suffix) {
    const std::size_t dash = suffix.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == suffix.size())
        return false;
    const auto allDigits = [](std::string_view digits) {
        return digits.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!allDigits(suffix.substr(0, dash)) || !allDigits(suffix.substr(dash + 1)) || dash > 9)
        return false;
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(suffix.substr(0, dash))));
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes the entries of the folder whose names `chosen` picks.
template <class Choose>
void RemoveEntries(const std::string& folder, Choose chosen) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> picked;
    while (const dirent* entry = ::readdir(dir)) {
        if (chosen(std::string_view(entry->d_name)))
            picked.push_back(Join(folder, entry->d_name));
    }
    ::closedir(dir);
    for (const std::string& name : picked)
        ::unlink(name.c_str());
}

// The folder that holds the file at the end of the path's links, open, and
// the file's name in it (a name that is no link). Each link is read in the
// folder it stands in and followed from there through descriptors, so the
// folder opened is the one the links lead to whatever their paths name
// meanwhile. A path relative to the folder `dir` (AT_FDCWD: the working
// directory). folder -1, with errno, when a folder on the way cannot be
// opened; a chain of links that loops gives EINVAL, as any file that is not
// a regular one.
struct FileInFolder {
    int folder = -1;
    std::string name;
};

FileInFolder OpenFolderOfFile(int dir, std::string path) {
    constexpr int kMaxLinks = 40;
    int current = dir;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        const std::size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : path.substr(0, slash);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        const int next = ::openat(current, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int error = errno;
        if (current != dir)
            ::close(current);
        if (next < 0) {
            errno = error;
            return {};
        }
        current = next;
        struct stat info;
        std::vector<char> link(PATH_MAX + 1);
        ssize_t length = 0;
        if (::fstatat(current, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(info.st_mode) ||
            (length = ::readlinkat(current, name.c_str(), link.data(), PATH_MAX)) <= 0)
            return {current, name};
        path.assign(link.data(), static_cast<std::size_t>(length));
    }
    ::close(current);
    errno = EINVAL;
    return {};
}

// PlatReplaceFile for the name in the open folder `dir`, never through a
// link: a link there is refused as any file that is not a regular one.
bool ReplaceFileAt(int dir, const std::string& name, const void* data, std::size_t size) {
    struct stat old;
    const bool hasOld = ::fstatat(dir, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    // Renaming over a folder, a pipe, a device or a link would replace
    // something that is not the player's file.
    if (hasOld && !S_ISREG(old.st_mode)) {
        errno = EINVAL;
        return false;
    }
    if (hasOld && (old.st_mode & S_IWUSR) == 0) {
        errno = EACCES;
        return false;
    }
    std::string tempPath;
    const int fd = CreateTemporaryBeside(dir, name, tempPath);
    if (fd < 0)
        return false;
    bool ok = !hasOld || KeepModeAndOwner(fd, old);
    ok = ok && PlatWriteAll(fd, data, size);
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::renameat(dir, tempPath.c_str(), dir, name.c_str()) == 0;
    if (!ok) {
        const int error = errno;
        ::unlinkat(dir, tempPath.c_str(), 0);
        errno = error;
    }
    return ok;
}

// The absolute path of the open folder, for messages.
std::string FolderName(int folder) {
    std::error_code error;
    const std::filesystem::path name =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(folder), error);
    return error ? std::string() : name.string();
}

// Replaces the file the path leads to from the folder `dir`; given
// `heldFolder`, only in a folder this process holds the lock of
// (PlatReplacePlayerFile).
bool ReplaceFileThroughLinks(int dir, const std::string& path, const void* data, std::size_t size,
                             std::string* heldFolder) {
    const FileInFolder file = OpenFolderOfFile(dir, path);
    if (file.folder < 0)
        return false;
    if (!heldFolder) {
        const bool ok = ReplaceFileAt(file.folder, file.name, data, size);
        const int error = errno;
        ::close(file.folder);
        errno = error;
        return ok;
    }
    const PlatFolderLock lock(file.folder, FolderName(file.folder));
    if (lock.GetState() == PlatFolderLock::State::Held)
        return ReplaceFileAt(lock.Descriptor(), file.name, data, size);
    if (lock.GetState() == PlatFolderLock::State::TakenByAnother) {
        *heldFolder = lock.Folder();
        errno = EWOULDBLOCK;
    } else {
        errno = ENOLCK;
    }
    return false;
}

} // namespace

char PlatFoldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool PlatNamesEqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (PlatFoldCase(a[i]) != PlatFoldCase(b[i]))
            return false;
    }
    return true;
}

// The path is built in place, a component at a time, so that a name of
// many thousands of components costs time in proportion to its length.
std::string PlatResolvePath(std::string_view path) {
    std::string resolved = !path.empty() && IsSeparator(path.front()) ? "/" : "";
    resolved.reserve(path.size() + 1);
    bool onDisk = true;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        const std::string_view name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty())
            continue;
        const std::size_t folderLength = resolved.size();
        Append(resolved, name);
        if (onDisk && name != "." && name != ".." && !Exists(resolved)) {
            resolved.resize(folderLength);
            const std::string match = FindNoCase(resolved, name);
            onDisk = !match.empty();
            Append(resolved, onDisk ? std::string_view(match) : name);
        }
    }
    return resolved;
}

bool PlatCreateFolders(std::string_view path) {
    std::error_code error;
    const std::filesystem::path folder = PlatResolvePath(path);
    std::filesystem::create_directories(folder, error);
    std::error_code kind;
    if (std::filesystem::is_directory(folder, kind))
        return true;
    errno = error ? error.value() : kind ? kind.value() : ENOTDIR;
    return false;
}

PlatFile PlatOpenFileForReading(std::string_view path) {
    return OpenRegularFile(PlatResolvePath(path).c_str(), "rb");
}

PlatFile PlatOpenNativeFileForReading(const char* path) {
    return OpenRegularFile(path, "r");
}

bool PlatIsRegularFile(std::string_view path) {
    struct stat info;
    return ::stat(PlatResolvePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

PlatFile PlatCreateLogFile(std::string_view path) {
    const std::string target = PlatResolvePath(path);
    // A link is not followed (it could point at any file of the player's);
    // it is replaced by a file of our own.
    int fd = OpenForTruncation(target);
    if (fd < 0 && errno == ELOOP && ::unlink(target.c_str()) == 0)
        fd = OpenForTruncation(target);
    if (fd < 0)
        return nullptr;
    PlatFile file;
    if (IsRegular(fd) && ::ftruncate(fd, 0) == 0)
        file.reset(::fdopen(fd, "w"));
    if (!file)
        ::close(fd);
    return file;
}

bool PlatTruncateFile(std::FILE* file, int64_t length) {
    return std::fflush(file) == 0 && ::ftruncate(::fileno(file), length) == 0 &&
           ::fseeko(file, length, SEEK_SET) == 0;
}

bool PlatFileLength(std::FILE* file, int64_t& length) {
    if (::fseeko(file, 0, SEEK_END) != 0)
        return false;
    length = ::ftello(file);
    return length >= 0 && ::fseeko(file, 0, SEEK_SET) == 0;
}

bool PlatReadAt(std::FILE* file, int64_t offset, std::size_t size, std::vector<uint8_t>& out) {
    out.clear();
    if (::fseeko(file, offset, SEEK_SET) != 0)
        return false;
    out.resize(size);
    return std::fread(out.data(), 1, size, file) == size;
}

bool PlatReplaceFile(std::string_view path, const void* data, std::size_t size) {
    return ReplaceFileThroughLinks(AT_FDCWD, PlatResolvePath(path), data, size, nullptr);
}

bool PlatReplacePlayerFile(const PlatFolderLock* in, std::string_view path, const void* data,
                           std::size_t size, std::string& heldFolder) {
    if (in)
        return ReplaceFileThroughLinks(in->Descriptor(), std::string(path), data, size, &heldFolder);
    return ReplaceFileThroughLinks(AT_FDCWD, PlatResolvePath(path), data, size, &heldFolder);
}

bool PlatCanCreateFilesIn(std::string_view folder) {
    std::string probe;
    const int fd = CreateTemporaryBeside(AT_FDCWD, Join(PlatResolvePath(folder), "write-check"), probe);
    if (fd < 0)
        return false;
    ::close(fd);
    return ::unlink(probe.c_str()) == 0;
}

bool PlatWriteAll(int descriptor, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool PlatMoveFile(std::string_view from, std::string_view to) {
    return ::rename(PlatResolvePath(from).c_str(), PlatResolvePath(to).c_str()) == 0;
}

bool PlatMoveFileNoReplace(std::string_view from, std::string_view to) {
    const std::string source = PlatResolvePath(from);
    const std::string target = PlatResolvePath(to);
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot rename without replacing: a second name,
    // which is never made over an existing one, then the old name goes.
    return ::link(source.c_str(), target.c_str()) == 0 && ::unlink(source.c_str()) == 0;
}

std::string PlatRealPath(std::string_view path) {
    char* real = ::realpath(PlatResolvePath(path).c_str(), nullptr);
    if (!real)
        return {};
    std::string result(real);
    std::free(real);
    return result;
}

std::string PlatAbsolutePath(std::string_view path) {
    std::string existing = PlatResolvePath(path);
    std::string rest;
    for (;;) {
        const std::string real = PlatRealPath(existing.empty() ? "." : existing);
        if (!real.empty())
            return rest.empty() ? real : Join(real, rest);
        while (!existing.empty() && existing.back() == '/' && existing != "/")
            existing.pop_back();
        const std::size_t slash = existing.rfind('/');
        if (existing.empty() || existing == "/")
            return Join(existing, rest);
        const std::string last = slash == std::string::npos ? existing : existing.substr(slash + 1);
        rest = rest.empty() ? last : Join(last, rest);
        existing = slash == std::string::npos ? "" : slash == 0 ? "/" : existing.substr(0, slash);
    }
}

std::string PlatFollowLinks(std::string_view path) {
    return FollowLinks(PlatResolvePath(path));
}

void PlatForEachEntry(std::string_view folder, const std::function<void(const std::string& name)>& visit) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(PlatResolvePath(folder), error))
        visit(entry.path().filename().string());
}

void PlatRemoveStaleTemporaries(std::string_view path) {
    const std::string target = FollowLinks(PlatResolvePath(path));
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
    const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp";
    RemoveEntries(folder, [&prefix](std::string_view name) {
        return name.starts_with(prefix) && IsStaleTemporarySuffix(name.substr(prefix.size()));
    });
}

void PlatRemoveStaleTemporariesInFolder(std::string_view folder) {
    RemoveEntries(PlatResolvePath(folder), [](std::string_view name) {
        const std::size_t marker = name.rfind(".tmp");
        return marker != 0 && marker != std::string_view::npos &&
               IsStaleTemporarySuffix(name.substr(marker + 4));
    });
}

std::string PlatFileUrl(std::string_view path) {
    std::string absolute(path);
    if (absolute.empty() || absolute.front() != '/') {
        char* directory = getcwd(nullptr, 0);
        absolute = std::string(directory ? directory : "") + "/" + absolute;
        std::free(directory);
    }
    static const char* const kHex = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : absolute) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           (c != '\0' && std::strchr("-._~/", c));
        if (plain)
            url += c;
        else
            url += {'%', kHex[byte >> 4], kHex[byte & 15]};
    }
    return url;
}
