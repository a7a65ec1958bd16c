// stock-lua CASES.lua: prints the lines the cases emit on stock Lua 5.1 (the
// system's library, with its standard libraries): the answers the suite
// compares a script's state against (scripts/pattern-cases.sh).
#include "EmittedLines.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: stock-lua CASES.lua\n", stderr);
        return 2;
    }
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    const std::string lines = EmittedLines(L, argv[1]);
    lua_close(L);
    if (lines.starts_with("error: ")) {
        std::fputs(lines.c_str(), stderr);
        return 1;
    }
    return std::fwrite(lines.data(), 1, lines.size(), stdout) == lines.size() && std::fflush(stdout) == 0 ? 0
                                                                                                          : 1;
}
