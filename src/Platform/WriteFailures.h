#pragma once

#include <cstdint>

// A write that fails must not end the game before its shut-down saves: a
// write to a pipe whose reader has gone (a launcher or log collector that
// ended) raises SIGPIPE, and one past the process's file-size limit
// (`ulimit -f`) raises SIGXFSZ, each of which ends the process at once.
// This ignores both for the whole process, so such a write fails instead
// (EPIPE, EFBIG) and the caller drops it or reports it as it reports any
// failed write. An ignored signal is inherited across exec: the commands
// the game starts get the default action back (Commands.h).
//
// Call it first in main.
void PlatIgnoreWriteSignals();

// The largest file, in bytes, the process may write (its soft file-size
// limit); UINT64_MAX when there is none.
uint64_t PlatFileSizeLimit();
