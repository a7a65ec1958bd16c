#pragma once

#include <string>

// The width and height of the picture a file holds.
struct ImageFileSize {
    unsigned width = 0;
    unsigned height = 0;

    // Of the file (loose or in the packs); 0 by 0 when it cannot be read or
    // decoded.
    static ImageFileSize Of(const std::string& path);
};
