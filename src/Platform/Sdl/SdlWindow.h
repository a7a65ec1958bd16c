#pragma once

#include "Platform/Win32Types.h"

#include <SDL.h>

// For the platform's own backends (the graphics device, the event source):
// the SDL window behind a window handle, and the way back.

// Starts SDL's video once (the windows, the display and its modes); false,
// with the reason reported as a platform error, when there is no video device.
bool PlatStartVideo();
// Asks SDL for what OpenGL windows and their contexts are made with, before
// each is made: OpenGL 3.3 core, double-buffered, colour only. The graphics
// device draws into textures and depth buffers of its own and copies only
// colour to the window, so a depth or stencil buffer of the window's own
// would be allocated and cleared for nothing.
void PlatAskForOpenGLWindows();

// Null for a handle that names no open window.
SDL_Window* PlatGetSdlWindow(HWND hwnd);
// The window with this SDL window id; null when none is open.
HWND PlatFindWindow(Uint32 sdlWindowId);
// The oldest open window, which receives events that name no window.
HWND PlatGetFirstWindow();
