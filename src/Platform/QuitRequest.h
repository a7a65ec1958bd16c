#pragma once

#include <cstdint>

// A request to end the game that is seen even while the game's frame is
// busy: SIGINT, SIGTERM and SIGHUP set it from the signal itself, and the
// game sets it when its main window is closed.

// Starts a watch with no request: installs handlers of SIGINT, SIGTERM and
// SIGHUP that set the request and note a quit signal for the event source
// to turn into a window close. They are installed whatever the signal's
// handler was before, so a game started with SIGINT ignored (a background
// job) or with the window system's handlers off still ends through its
// shut-down. Watching again while watching keeps the request. False when a
// handler cannot be installed.
bool PlatWatchQuitSignals();
// Puts back the handlers that were in place before, and forgets a signal
// the watched run did not take (one that ended it at the launcher), so that
// no later event pump turns it into a quit.
void PlatUnwatchQuitSignals();

// While watching, a descriptor that becomes readable when a quit signal
// arrives and stays so until the watch ends, for a loop that waits in poll()
// (a dialog's); -1 when not watching.
int PlatQuitSignalFd();

void PlatRequestQuit();
bool PlatQuitRequested();
// True once for each quit signal that arrived since the last call.
bool PlatTakeQuitSignal();

// The game moved on: a task's update returned, a file was read, or a step
// of the shut-down ended.
// Safe to read from another thread.
void PlatNoteProgress();
uint64_t PlatProgressCount();
