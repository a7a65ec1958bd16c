/*
 * Puts an SDL window into full screen and takes it out again. Enter first tries a display mode of
 * exactly the requested size, then falls back to covering the desktop at the display's own mode.
 * On the first successful entry it keeps the windowed position and size in `windowed`, and `on`
 * records that the window is full screen. Leave clears the SDL full-screen flag and, when `on` is
 * set, moves the window back to the saved place.
 */
#include "Platform/Sdl/FullScreen.h"

#include "Platform/ErrorSink.h"

#include <SDL2/SDL.h>

bool PlatFullScreen::Enter(int width, int height) {
    // The place is saved only when not already full screen, so a second Enter with another size
    // keeps the windowed place and not the full-screen one.
    if (!on) {
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(window, &windowed.w, &windowed.h);
    }
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && (SwitchDisplayMode(display, width, height) || CoverDesktop(display))) {
        on = true;
        return true;
    }
    PlatReportError("Graphics: no full screen, drawing in the window: %s\n", SDL_GetError());
    // When an earlier Enter had succeeded, Leave puts the window back at its saved place after
    // this failed attempt.
    Leave();
    return false;
}

void PlatFullScreen::Leave() {
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0)
        SDL_SetWindowFullscreen(window, 0);
    if (on)
        Place(windowed);
    on = false;
}

bool PlatFullScreen::SwitchDisplayMode(int display, int width, int height) {
    const int count = SDL_GetNumDisplayModes(display);
    // The first mode matching both width and height ends the search; other modes of that size are
    // not tried when switching to it fails.
    for (int k = 0; k < count; ++k) {
        // The modes come highest refresh rate first.
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, k, &mode) != 0 || mode.w != width || mode.h != height)
            continue;
        SDL_Rect bounds;
        SDL_GetDisplayBounds(display, &bounds);
        // The window is placed over the display's top-left corner at the mode's size before the
        // switch.
        Place({bounds.x, bounds.y, width, height});
        return SDL_SetWindowDisplayMode(window, &mode) == 0 &&
               SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
    }
    return false;
}

bool PlatFullScreen::CoverDesktop(int display) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) != 0)
        return false;
    Place(bounds);
    // Desktop full screen keeps the display at its current mode.
    return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

void PlatFullScreen::Place(const SDL_Rect& rect) {
    SDL_SetWindowPosition(window, rect.x, rect.y);
    SDL_SetWindowSize(window, rect.w, rect.h);
}
