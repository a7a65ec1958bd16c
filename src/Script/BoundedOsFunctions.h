#pragma once

struct lua_State;

// Bounds the state's os library: os.date charges the bytes of its format
// and each field it formats to the script's count of steps before it
// formats them, and os.execute starts its command with every signal at its
// default action and none blocked (PlatRunShellCommand), as from a shell.
void BoundOsFunctions(lua_State* L);
