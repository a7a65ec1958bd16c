/*
 * Wraps the previous event source, forwarding Pump and Wait to it, and ends the run after a set
 * number of frames.
 */
#include "Application/FrameLimit.h"

#include "Core/PGlobalTimer.h"

#include <chrono>
#include <thread>

FrameLimit::FrameLimit(int frameCount) : inner(PlatGetEventSource()), frames(frameCount) {
    PlatSetEventSource(this);
}

FrameLimit::~FrameLimit() {
    PlatSetEventSource(inner);
}

void FrameLimit::Pump() {
    if (inner)
        inner->Pump();
    if (!quitPosted && g_FrameCounter >= frames) {
        PostQuitMessage(0);
        // The flag makes WM_QUIT go out once, not on every later pump.
        quitPosted = true;
    }
}

void FrameLimit::Wait(int timeoutMilliseconds) {
    if (inner)
        inner->Wait(timeoutMilliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMilliseconds));
}
