#pragma once

struct lua_State;

// Bounds what a script writes to the standard streams, which would
// otherwise take every byte it hands over: print, io.write while the
// default output is io.stdout or io.stderr, and the write method of those
// two handles go through the log's bounds (Core/Log.h), stdout text through
// CPLog::WriteOutput and stderr text through CPLog::WriteError, as a report
// of the log (stderr and log.txt). Each line of one write is cut after
// 1 KB, however many lines the write holds, and each stream keeps within
// 4 MB, its start and its latest text. The functions otherwise
// behave as Lua's own; writes to any other file are Lua's own.
// Must run after the io library's handles have their own methods table
// (ScriptSandbox's HideFinalizers).
void BoundOutputFunctions(lua_State* L);
