/*
 * Fills g_DisplayModes from the platform's mode list, keeping only 32-bit modes that are at least
 * 1024 x 768.
 */
#include "Application/DisplayModes.h"

#include "Platform/DisplayModes.h"

std::vector<DisplayMode> g_DisplayModes;

namespace {

constexpr int kModeBits = 32;
constexpr int kMinWidth = 1024;
constexpr int kMinHeight = 768;

} // namespace

void EnumDisplayModes() {
    g_DisplayModes.clear();
    const int count = PlatGetDisplayModeCount();
    for (int i = 0; i < count; ++i) {
        PlatDisplayMode mode;
        if (!PlatGetDisplayMode(i, mode) || mode.bitsPerPixel != kModeBits)
            continue;
        if (mode.width < kMinWidth || mode.height < kMinHeight)
            continue;
        const DisplayMode record{mode.height, mode.width, kModeBits};
        // Only the last record kept is compared, so an equal mode that is not adjacent is listed
        // again.
        if (!g_DisplayModes.empty() && g_DisplayModes.back() == record)
            continue;
        g_DisplayModes.push_back(record);
    }
}
