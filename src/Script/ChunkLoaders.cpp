#include "Script/ChunkLoaders.h"

#include "Core/Log.h"
#include "Platform/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Hands on the pieces of another reader, refusing a stream whose first
// piece starts with the binary signature: the stream then ends at once.
struct GuardedReader {
    lua_Reader inner;
    void* data;
    bool first = true;
    bool precompiled = false;
};

const char* ReadGuarded(lua_State* L, void* data, std::size_t* size) {
    auto& reader = *static_cast<GuardedReader*>(data);
    const char* piece = reader.inner(L, reader.data, size);
    if (!reader.first)
        return piece;
    reader.first = false;
    if (piece && IsPrecompiledChunk(std::string_view(piece, *size))) {
        reader.precompiled = true;
        *size = 0;
        return nullptr;
    }
    return piece;
}

// The function argument of load, called for each piece until it returns
// nil or an empty text.
const char* ReadFromFunction(lua_State* L, void*, std::size_t* size) {
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(L, -1))
        luaL_error(L, "reader function must return a string");
    lua_replace(L, 3);
    return lua_tolstring(L, 3, size);
}

struct FileSource {
    std::FILE* file;
    // A first line starting with '#' is skipped; a newline stands in for
    // it so that line numbers stay right.
    bool extraLine = false;
    char buffer[LUAL_BUFFERSIZE];
};

const char* ReadFromFile(lua_State*, void* data, std::size_t* size) {
    auto& source = *static_cast<FileSource*>(data);
    if (source.extraLine) {
        source.extraLine = false;
        *size = 1;
        return "\n";
    }
    *size = std::fread(source.buffer, 1, sizeof(source.buffer), source.file);
    return *size > 0 ? source.buffer : nullptr;
}

// Skips a '#' first line; true when what follows is precompiled.
bool SkipCommentLineAndPeek(FileSource& source) {
    int c = std::getc(source.file);
    if (c == '#') {
        source.extraLine = true;
        while ((c = std::getc(source.file)) != EOF && c != '\n') {
        }
        if (c == '\n')
            c = std::getc(source.file);
    }
    if (c == EOF)
        return false;
    std::ungetc(c, source.file);
    return c == LUA_SIGNATURE[0];
}

int FileError(lua_State* L, const char* what, const char* fileName) {
    lua_pushfstring(L, "cannot %s %s: %s", what, fileName, std::strerror(errno));
    return LUA_ERRFILE;
}

// Logs the refusal and pushes the error message for the script; returns
// LUA_ERRSYNTAX.
int Refuse(lua_State* L, const std::string& source, const char* logged, const char* said) {
    GetLog().Print(0, "%s: %s\n", source.c_str(), logged);
    lua_pushfstring(L, "%s: %s", source.c_str(), said);
    return LUA_ERRSYNTAX;
}

int LoadFile(lua_State* L, const char* loader, const char* fileName) {
    const std::string chunkName = std::string("@") + fileName;
    const PlatFile file = PlatOpenNativeFileForReading(fileName);
    if (!file && errno == EINVAL)
        return Refuse(L, std::string(loader) + " " + fileName,
                      "refused: chunks load from regular files only, never from the game's standard input, a "
                      "terminal, a pipe or a device",
                      "not a regular file, or the game's standard input: refused");
    if (!file)
        return FileError(L, "open", fileName);
    auto source = std::make_unique<FileSource>();
    source->file = file.get();
    if (SkipCommentLineAndPeek(*source))
        return RefusePrecompiledChunk(L, std::string(loader) + " " + fileName);
    const int status = lua_load(L, ReadFromFile, source.get(), chunkName.c_str());
    if (std::ferror(file.get())) {
        lua_pop(L, 1);
        return FileError(L, "read", fileName);
    }
    return status;
}

// nil and the message after a failed load, else the function.
int LoadResult(lua_State* L, int status) {
    if (status == 0)
        return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

int LoadString(lua_State* L) {
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    const char* chunkName = luaL_optstring(L, 2, text);
    if (IsPrecompiledChunk(std::string_view(text, length)))
        return LoadResult(L, RefusePrecompiledChunk(L, "loadstring"));
    return LoadResult(L, luaL_loadbuffer(L, text, length, chunkName));
}

int Load(lua_State* L) {
    const char* chunkName = luaL_optstring(L, 2, "=(load)");
    luaL_checktype(L, 1, LUA_TFUNCTION);
    // The function, the name and a slot for the piece being read.
    lua_settop(L, 3);
    GuardedReader reader{ReadFromFunction, nullptr};
    const int status = lua_load(L, ReadGuarded, &reader, chunkName);
    if (!reader.precompiled)
        return LoadResult(L, status);
    lua_pop(L, 1);
    return LoadResult(L, RefusePrecompiledChunk(L, "load"));
}

int LoadFileFunction(lua_State* L) {
    return LoadResult(L, LoadFile(L, "loadfile", luaL_checkstring(L, 1)));
}

int DoFile(lua_State* L) {
    const char* fileName = luaL_checkstring(L, 1);
    const int base = lua_gettop(L);
    if (LoadFile(L, "dofile", fileName) != 0)
        lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - base;
}

} // namespace

bool IsPrecompiledChunk(std::string_view chunk) {
    return !chunk.empty() && chunk.front() == LUA_SIGNATURE[0];
}

int RefusePrecompiledChunk(lua_State* L, const std::string& source) {
    return Refuse(L, source, "a precompiled Lua chunk is refused; scripts load from source text only",
                  "precompiled chunks are refused");
}

void GuardChunkLoaders(lua_State* L) {
    lua_register(L, "loadstring", LoadString);
    lua_register(L, "load", Load);
    lua_register(L, "loadfile", LoadFileFunction);
    lua_register(L, "dofile", DoFile);
}
