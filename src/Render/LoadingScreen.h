#pragma once

#include "Platform/Graphics/Direct3DDevice9.h"

#include <cstdint>

// The loading screen: the upper part of the background picture over the
// whole screen and the bar along its bottom edge, drawn and presented as a
// frame of its own. The pictures load on first use and go with the device.
//
// A loading screen shown again while the target still holds the last one
// (nothing drawn since, see IDirect3DDevice9::GetTargetChanges) redraws
// only the band under the bar: it copies back the background as it was
// drawn there, then draws the bar. The frame is the same as drawn whole.
class LoadingScreen {
public:
    LoadingScreen() = default;
    ~LoadingScreen();
    LoadingScreen(const LoadingScreen&) = delete;
    LoadingScreen& operator=(const LoadingScreen&) = delete;

    // Draws and presents one frame with the bar at `percent`; the device's
    // states are as before afterwards, since it may come in the middle of a
    // race.
    void Draw(IDirect3DDevice9* device, int percent);
    // Releases the pictures and the band.
    void Release();
    // Releases the band, a default-pool target: due before the device is
    // reset. The pictures are managed and stay.
    void OnLostDevice();

private:
    // The rows under the bar, with one row of margin above it.
    static RECT BarBand();
    bool StillShown(const IDirect3DDevice9* device) const;
    // Whether the kept band has the size of `rows`.
    bool BandFits(const RECT& rows) const;
    void DrawBackground(IDirect3DDevice9* device);
    void KeepBand(IDirect3DDevice9* device, IDirect3DSurface9* target);
    bool RestoreBand(IDirect3DDevice9* device, IDirect3DSurface9* target);
    void DrawBar(IDirect3DDevice9* device, int percent);

    IDirect3DTexture9* background = nullptr;
    IDirect3DTexture9* bar = nullptr;
    // The background as drawn in BarBand(), kept by the last whole frame.
    IDirect3DTexture9* band = nullptr;
    // The device and its target-change count just after the last frame.
    const IDirect3DDevice9* shownOn = nullptr;
    uint64_t shownAt = 0;
};
