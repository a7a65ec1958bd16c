#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The engine names files the Windows way ("Data\Textures\A.tga"): either
// separator, any letter case, relative to the game's root (the working
// directory). These functions map such names onto the files on disk.

class PlatFolderLock;

struct PlatFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using PlatFile = std::unique_ptr<std::FILE, PlatFileCloser>;

// The letters A-Z become a-z; every other byte stays.
char PlatFoldCase(char c);

// True when the two names are equal with the letters A-Z folded to a-z.
bool PlatNamesEqualNoCase(std::string_view a, std::string_view b);

// The native path of an engine path: both separators become "/" and each
// component that exists on disk in another letter case takes the disk's
// spelling (the first in byte order when several match). A component that
// does not exist, and everything below it, is kept as given.
std::string PlatResolvePath(std::string_view path);

// Creates the folder of the engine path and every missing folder above it
// (folders that exist in another letter case are used as they are). True
// when the folder exists afterwards; false with errno telling why when not.
bool PlatCreateFolders(std::string_view path);

// Opens an existing regular file for binary reading; null for anything else
// (missing, a directory, a named pipe or device, unreadable). Never waits.
// The process's standard input is refused too, whatever name leads to it
// (/dev/stdin, /proc/self/fd/0, a link to either), even a regular file
// given as the input: the game never reads it. A file refused for what it
// is leaves errno EINVAL; one that cannot be opened, errno telling why.
PlatFile PlatOpenFileForReading(std::string_view path);

// The same for a native path, taken as it is (not an engine name), opened
// in text mode: for a file a script names.
PlatFile PlatOpenNativeFileForReading(const char* path);

// True when the path names an existing regular file (not a pipe or device).
bool PlatIsRegularFile(std::string_view path);

// Creates or truncates a text file for the diagnostic log. A symbolic link
// at the path is replaced by a new file, never written through; null when
// the path is not a regular file or cannot be created.
PlatFile PlatCreateLogFile(std::string_view path);

// Cuts the file open for writing back to its first `length` bytes and
// moves its position there, so that the next write follows them. False
// when the file cannot be cut.
bool PlatTruncateFile(std::FILE* file, int64_t length);

// The file's length in bytes, found by seeking to its end; false when the
// seek fails.
bool PlatFileLength(std::FILE* file, int64_t& length);

// Sizes `out` to `size` and reads that many bytes from `offset` of the file.
// False when the seek fails (`out` is then empty) or fewer bytes come (`out`
// then keeps the bytes read, the rest zero).
bool PlatReadAt(std::FILE* file, int64_t offset, std::size_t size, std::vector<uint8_t>& out);

// Replaces the file's contents: the bytes go to a temporary file in the same
// folder, which is flushed, checked and renamed over the old file, so a full
// disk or a crash never leaves a partial file. A symbolic link is written
// through: its target is replaced, in the target's folder, and the link
// stays. Only a regular file or a missing one is replaced: a folder, a named
// pipe, a device or a socket at the path, or at the end of its links, and a
// chain of links that loops, are refused (errno EINVAL). The new file keeps
// the old one's permission bits (and owner where allowed); a file without
// write permission is refused (errno EACCES). False on any failure, with the
// old file untouched and errno telling why.
bool PlatReplaceFile(std::string_view path, const void* data, std::size_t size);

// PlatReplaceFile for a file of the player's: written only in a folder this
// process holds the lock of. The path is relative to the locked folder `in`
// (the saves folder held open), or with `in` null to the working
// directory; its links are followed from folder to folder through
// descriptors, and the folder the last one leads to is written when a lock
// of this process holds it or its lock can be taken for the write
// (PlatFolderLock). A folder another game holds refuses the write: false
// with errno EWOULDBLOCK and `heldFolder` naming that folder (absolute).
// Other failures as PlatReplaceFile's.
bool PlatReplacePlayerFile(const PlatFolderLock* in, std::string_view path, const void* data,
                           std::size_t size, std::string& heldFolder);

// True when a new file can be made in the folder of the engine path: a
// probe file is created there and removed. False, with errno telling why
// (EACCES, EROFS, ENOSPC, ELOOP ...), when it cannot.
bool PlatCanCreateFilesIn(std::string_view folder);

// Writes every byte to the open descriptor, going on after a write that a
// signal interrupted or that took only part; false, with errno telling why,
// when a write fails.
bool PlatWriteAll(int descriptor, const void* data, std::size_t size);

// Renames the file, replacing any file of the new name; the new name is
// resolved in the same way as the old. False, with errno telling why, when
// it fails.
bool PlatMoveFile(std::string_view from, std::string_view to);

// Renames the file unless a file of the new name exists: false then, with
// errno EEXIST, and nothing moved.
bool PlatMoveFileNoReplace(std::string_view from, std::string_view to);

// The absolute path of what the engine path names, every link followed and
// "." and ".." resolved; "" when it does not exist.
std::string PlatRealPath(std::string_view path);

// The absolute path of the engine path, also when it does not exist: its
// longest part that exists, every link followed (PlatRealPath), then the
// rest as given.
std::string PlatAbsolutePath(std::string_view path);

// The native path a chain of symbolic links at the engine path ends at, as
// the links spell it: the path itself when it is no link, and what a link
// that leads nowhere yet would create. Relative links resolve against the
// folder of the link.
std::string PlatFollowLinks(std::string_view path);

// Calls visit(name) for each entry of the folder but "." and "..".
void PlatForEachEntry(std::string_view folder, const std::function<void(const std::string& name)>& visit);

// Removes the temporary files PlatReplaceFile left beside the path when the
// process writing them was killed before it could rename them.
void PlatRemoveStaleTemporaries(std::string_view path);

// The same for every file of the folder: removes each "<name>.tmp<pid>-<n>"
// whose writer is no longer running.
void PlatRemoveStaleTemporariesInFolder(std::string_view folder);

// The "file://" address of a path (relative ones from the working
// directory), with every byte but letters, digits, "-._~" and "/"
// percent-encoded.
std::string PlatFileUrl(std::string_view path);
