#include "Script/BoundedCoroutineFunctions.h"

#include "Script/ScriptLimits.h"
#include "Script/ScriptPanic.h"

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

// Whether Lua resumes the coroutine: it has yielded, or it has not started
// (its function waits on its stack and no call of it runs).
bool Resumable(lua_State* L, lua_State* coroutine) {
    if (coroutine == L)
        return false;
    if (lua_status(coroutine) == LUA_YIELD)
        return true;
    lua_Debug call;
    return lua_status(coroutine) == 0 && !lua_getstack(coroutine, 0, &call) && lua_gettop(coroutine) > 0;
}

// Runs Lua's own coroutine.resume in this call, counted: the coroutine is
// argument 1. Its results are Lua's: true and what the coroutine handed
// back, or false and the error.
// Lua makes room for the values on the coroutine's stack outside any
// protected call. When the state's memory runs out there, Lua resets the
// coroutine and panics (ScriptPanic.h): the coroutine has ended with "not
// enough memory", and the resume gives false and that message, as for a
// coroutine that ran out of memory itself. Values for a coroutine Lua
// refuses to resume are not sent: making room for them could fail as well,
// and on a coroutine that waits for the one running the error would unwind
// into that coroutine's own resume.
int ResumeCounted(lua_State* L, lua_CFunction resume) {
    lua_State* coroutine = lua_tothread(L, 1);
    luaL_argcheck(L, coroutine, 1, "coroutine expected");
    if (!Resumable(L, coroutine))
        lua_settop(L, 1);
    const CountedResume counted(L, coroutine);
    try {
        return resume(L);
    } catch (const ScriptPanic&) {
        lua_pushboolean(L, 0);
        lua_xmove(coroutine, L, 1);
        return 2;
    }
}

// coroutine.resume. Upvalue 1: Lua's own.
int Resume(lua_State* L) {
    return ResumeCounted(L, lua_tocfunction(L, lua_upvalueindex(1)));
}

// The function coroutine.wrap returns. Upvalues: the coroutine and Lua's
// own coroutine.resume. An error of the coroutine is raised here, a text
// one with where this function was called, as Lua's own does; a stop of the
// script goes on as it is.
int CallWrapped(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    const int results = ResumeCounted(L, lua_tocfunction(L, lua_upvalueindex(2)));
    const bool resumed = lua_toboolean(L, -results);
    lua_remove(L, -results);
    if (resumed)
        return results - 1;
    if (lua_isstring(L, -1) && !ScriptStopPending(L)) {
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
