#pragma once

#include <string>

// Opening files and web addresses with the programs the desktop chooses.
// Only web addresses and documents on disk are opened: anything else could
// start a program.

// Whether the path names a regular file on disk that can be read; folders,
// devices and files only inside the packs do not count.
bool IsReadableFile(const std::string& path);

// Opens the file when it is readable (see IsReadableFile).
void OpenReadableFile(const std::string& path);

// Opens a web address ("http://" or "https://") or a regular file on disk;
// anything else is refused with a log line.
void OpenLinkOrFile(const std::string& target);
