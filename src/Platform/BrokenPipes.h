#pragma once

// A game started with its output piped to a launcher or a log collector
// must not die when that reader ends: the write to the closed pipe would
// raise SIGPIPE, which ends the process at once, before its shut-down
// saves anything. This ignores SIGPIPE for the whole process, so such a
// write fails with EPIPE instead and the caller drops it. An ignored signal
// is inherited across exec: the commands the game starts get the default
// action back (Commands.h).
//
// Call it first in main.
void PlatIgnoreBrokenPipes();
