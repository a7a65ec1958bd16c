#include "Script/BoundedCoroutineFunctions.h"

#include "Script/ScriptLimits.h"

#include "lua.hpp"

namespace {

// One counted resume; ends it however the resume ends, errors included.
class CountedResume {
public:
    CountedResume(lua_State* resumer, lua_State* coroutine) : resumer(resumer) {
        StartCountedResume(resumer, coroutine);
    }
    ~CountedResume() { EndCountedResume(resumer); }
    CountedResume(const CountedResume&) = delete;
    CountedResume& operator=(const CountedResume&) = delete;

private:
    lua_State* resumer;
};

// Runs Lua's own coroutine.resume in this call, counted: the coroutine is
// argument 1. Its results are Lua's: true and what the coroutine handed
// back, or false and the error.
int ResumeCounted(lua_State* L, lua_CFunction resume) {
    lua_State* coroutine = lua_tothread(L, 1);
    luaL_argcheck(L, coroutine, 1, "coroutine expected");
    const CountedResume counted(L, coroutine);
    return resume(L);
}

// coroutine.resume. Upvalue 1: Lua's own.
int Resume(lua_State* L) {
    return ResumeCounted(L, lua_tocfunction(L, lua_upvalueindex(1)));
}

// The function coroutine.wrap returns. Upvalues: the coroutine and Lua's
// own coroutine.resume. An error of the coroutine is raised here, a text
// one with where this function was called, as Lua's own does.
int CallWrapped(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    const int results = ResumeCounted(L, lua_tocfunction(L, lua_upvalueindex(2)));
    const bool resumed = lua_toboolean(L, -results);
    lua_remove(L, -results);
    if (resumed)
        return results - 1;
    if (lua_isstring(L, -1)) {
        luaL_where(L, 1);
        lua_insert(L, -2);
        lua_concat(L, 2);
    }
    return lua_error(L);
}

// coroutine.wrap. Upvalues: Lua's own coroutine.create, which checks the
// argument as Lua's wrap does, and Lua's own coroutine.resume.
int Wrap(lua_State* L) {
    lua_tocfunction(L, lua_upvalueindex(1))(L);
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushcclosure(L, CallWrapped, 2);
    return 1;
}

} // namespace

void BoundCoroutineFunctions(lua_State* L) {
    lua_getglobal(L, LUA_COLIBNAME);
    lua_getfield(L, -1, "resume");
    lua_pushvalue(L, -1);
    lua_pushcclosure(L, Resume, 1);
    lua_setfield(L, -3, "resume");
    lua_getfield(L, -2, "create");
    lua_insert(L, -2);
    lua_pushcclosure(L, Wrap, 2);
    lua_setfield(L, -2, "wrap");
    lua_pop(L, 1);
}
