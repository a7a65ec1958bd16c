/*
 * Turns SDL's events into window messages and posts them to the message queue. Pump first turns a
 * pending quit signal into an SDL quit event, then drains SDL's queue. It gives each event to the
 * SDL input devices and posts the messages Translate makes for it, in order. Messages go to the
 * window whose SDL id the event names, or to the oldest open window. hiddenWindows carries state
 * from one window event to the next. Typed text is decoded from UTF-8 and kept only where it fits
 * Latin-1.
 */
#include "Platform/Sdl/SdlEventSource.h"

#include "Platform/QuitRequest.h"
#include "Platform/Sdl/SdlInput.h"
#include "Platform/Sdl/SdlWindow.h"
#include "Platform/Win32Window.h"

namespace {

// Text and key events whose window id matches no open window go to the oldest window. The result
// is null only when no window is open.
HWND WindowOf(Uint32 sdlWindowId) {
    HWND hwnd = PlatFindWindow(sdlWindowId);
    return hwnd ? hwnd : PlatGetFirstWindow();
}

// The character a key gives that SDL's text events do not carry; 0 for none.
WPARAM ControlCharacter(SDL_Keycode key) {
    switch (key) {
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_ESCAPE:
        return 27;
    default:
        return 0;
    }
}

// Length of the UTF-8 sequence a lead byte starts; 0 for a byte that
// cannot start one.
int SequenceLength(unsigned char lead) {
    // For example, lead byte 0xC3 gives 2, since 0xC3 & 0xE0 is 0xC0. A continuation byte such as
    // 0x80 gives 0.
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    return (lead & 0xF8) == 0xF0 ? 4 : 0;
}

} // namespace

std::vector<unsigned char> PlatUtf8ToLatin1(const char* text) {
    std::vector<unsigned char> out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (*bytes) {
        const int length = SequenceLength(*bytes);
        // A byte that cannot start a sequence, such as a stray continuation byte, is skipped
        // alone.
        if (length == 0) {
            ++bytes;
            continue;
        }
        // The mask keeps the lead byte's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4.
        // For "é" (C3 A9), 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives 0xE9.
        unsigned codePoint = length == 1 ? *bytes : *bytes & (0x7F >> length);
        int taken = 1;
        // The loop stops at the first byte that is not a continuation byte. A cut-short sequence
        // is then dropped, and because bytes advance only by `taken`, that byte starts the next
        // sequence.
        for (; taken < length && (bytes[taken] & 0xC0) == 0x80; ++taken)
            codePoint = (codePoint << 6) | (bytes[taken] & 0x3F);
        // Code points above 0xFF, such as U+20AC from E2 82 AC, are dropped.
        if (taken == length && codePoint <= 0xFF)
            out.push_back(static_cast<unsigned char>(codePoint));
        bytes += taken;
    }
    return out;
}

void PlatSdlEventSource::Pump() {
    // The quit event is pushed before polling, so this same Pump posts its WM_CLOSE.
    if (PlatTakeQuitSignal()) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The input devices see every event, those that also become messages included.
        PlatGetSdlInput().HandleEvent(event);
        // Messages are posted, not dispatched, so window procedures get them when the queue is
        // read.
        for (const MSG& msg : Translate(event))
            PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    }
}

void PlatSdlEventSource::Wait(int timeoutMilliseconds) {
    // A null event pointer waits for an event or the timeout without taking anything off SDL's
    // queue.
    SDL_WaitEventTimeout(nullptr, timeoutMilliseconds);
}

std::vector<MSG> PlatSdlEventSource::Translate(const SDL_Event& event) {
    std::vector<MSG> out;
    switch (event.type) {
    case SDL_QUIT:
        // A quit while no window is open makes no message.
        if (HWND hwnd = PlatGetFirstWindow())
            out.push_back(MSG{hwnd, WM_CLOSE, 0, 0});
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window, out);
        break;
    case SDL_TEXTINPUT:
        if (HWND hwnd = WindowOf(event.text.windowID))
            for (unsigned char code : PlatUtf8ToLatin1(event.text.text))
                out.push_back(MSG{hwnd, WM_CHAR, code, 0});
        break;
    case SDL_KEYDOWN:
        // SDL's key repeats arrive as further key-down events, so holding one of these keys sends
        // its character again with each repeat. Other keys make no message here.
        if (HWND hwnd = WindowOf(event.key.windowID))
            if (WPARAM code = ControlCharacter(event.key.keysym.sym))
                out.push_back(MSG{hwnd, WM_CHAR, code, 0});
        break;
    default:
        break;
    }
    return out;
}

void PlatSdlEventSource::TranslateWindowEvent(const SDL_WindowEvent& event, std::vector<MSG>& out) {
    // Window events for a window that is no longer open are dropped.
    HWND hwnd = PlatFindWindow(event.windowID);
    if (!hwnd)
        return;
    // WM_SIZE carries the client size, except for a minimised window.
    const auto size = [&](WPARAM kind) {
        int width = 0, height = 0;
        // A minimised window reports a size of 0 by 0.
        if (kind != SIZE_MINIMIZED)
            SDL_GetWindowSize(PlatGetSdlWindow(hwnd), &width, &height);
        out.push_back(MSG{hwnd, WM_SIZE, kind, MAKELPARAM(width, height)});
    };
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        out.push_back(MSG{hwnd, WM_CLOSE, 0, 0});
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        // A later SHOWN counts as a restore only for windows in this set; erase returns 1 only for
        // them.
        hiddenWindows.insert(hwnd);
        size(SIZE_MINIMIZED);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        size(SIZE_MINIMIZED);
        break;
    case SDL_WINDOWEVENT_SHOWN:
        if (hiddenWindows.erase(hwnd))
            size(SIZE_RESTORED);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        size(SIZE_RESTORED);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        size(SIZE_MAXIMIZED);
        break;
    // Any size change is reported as SIZE_RESTORED with the new size, even for a maximised window.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        size(SIZE_RESTORED);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        out.push_back(MSG{hwnd, WM_ACTIVATE, WA_ACTIVE, 0});
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        out.push_back(MSG{hwnd, WM_ACTIVATE, WA_INACTIVE, 0});
        break;
    case SDL_WINDOWEVENT_ENTER:
        // The handle itself goes in wParam and HTCLIENT in lParam, which says the pointer is over
        // the client area.
        out.push_back(MSG{hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), HTCLIENT});
        break;
    default:
        break;
    }
}
