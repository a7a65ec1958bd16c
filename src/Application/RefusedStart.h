#pragma once

#include "Application/RunOptions.h"
#include "Core/StartRefusal.h"

// Ends a start the game refuses: logs "The game could not start: WHY" (on
// stderr, and in log.txt once it is open). A start that would have shown
// the launcher, a player's from the desktop who reads no stderr, also shows
// that line in a message dialog with what to do, when a display is there,
// and returns once the player has closed it. Returns the exit status, 1.
int RefuseStart(const RunOptions& options, const StartRefusal& refusal);
