#pragma once

#include "Platform/Win32Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class PlatFolderLock;

// Collects bytes in memory and writes them as one of the player's files,
// optionally scrambled. The encodings mirror CPFileReader's.
class CPFileWriter {
public:
    // An engine path: a folder that exists in another letter case takes the
    // disk's spelling.
    CPFileWriter(std::string fileName, bool scrambled);
    virtual ~CPFileWriter() = default;

    void Write(const void* bytes, int count);
    void WriteInt(int32_t value);
    // The length as an int, then the characters without terminator.
    void WriteString(const std::string& text);

    // Replaces the file with the bytes collected so far (scrambled when asked;
    // the collected bytes themselves stay plain, so saving again writes the
    // same file). The old file stays whole unless every write succeeded;
    // only a regular file or a missing one is written over, never a folder,
    // pipe or device (a symbolic link is written through to its target).
    // The file is written only in a folder this game holds the lock of, or
    // whose lock it can take for the write: never in another game's
    // (PlatReplacePlayerFile). S_OK, or E_FAIL with a log line.
    HRESULT Save() const;
    // Save, as the file of that name in the locked folder held open:
    // written there even when the file's path names another folder by now.
    HRESULT SaveIn(const PlatFolderLock& folder, const std::string& name) const;

private:
    using Replace = std::function<bool(const void* data, std::size_t size, std::string& heldFolder)>;
    // Replaces the file through `replace`, with the bytes scrambled when
    // asked; a failure is logged.
    HRESULT SaveWith(const Replace& replace) const;

    std::string fileName;
    bool scrambled;
    std::vector<uint8_t> buffer;
};
