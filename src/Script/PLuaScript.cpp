/*
 * Runs one script file as a task: Load copies the file's text, and Prepare builds a limited Lua
 * state, compiles the chunk onto one coroutine and sets the global globalObject. Update resumes
 * that coroutine once per kernel pass inside a ScriptFrame, and HandleResult decides whether the
 * script waits for the next frame, ends or fails. Host work on the state goes through
 * SurvivesPanic, so a ScriptPanic closes the state and fills deadReason. Once resumable is false,
 * the next Update logs deadReason and stops the task.
 */
#include "Script/PLuaScript.h"

#include "Core/LiveObjects.h"
#include "Core/Log.h"
#include "Core/PFileReader.h"
#include "Core/PTaskManager.h"
#include "Script/ChunkLoaders.h"
#include "Script/ScriptCall.h"
#include "Script/ScriptFrame.h"
#include "Script/ScriptFunctionRegistry.h"
#include "Script/ScriptPanic.h"
#include "Script/ScriptSandbox.h"

#include "lua.hpp"

#include <string>

namespace {

constexpr const char* kScriptErrorFormat = "\nScript Error!\n%s\n";

} // namespace

CPLuaScript::CPLuaScript() : limits(std::make_unique<ScriptLimits>()) {
    RegisterLiveObject(this);
}

CPLuaScript::~CPLuaScript() {
    UnregisterLiveObject(this);
    CloseState();
}

void CPLuaScript::CloseState() {
    // Closing the main state also frees the coroutine that lives in it; nulling luaThread makes
    // Update take the dead path.
    if (luaState)
        lua_close(luaState);
    luaState = nullptr;
    luaThread = nullptr;
}

int CPLuaScript::Load(const std::string& name) {
    scriptName = name;
    handedOverFrame = false;
    CPFileReader reader("Data\\Scripts\\" + name + ".lua", false);
    const HRESULT status = reader.Load();
    if (FAILED(status))
        return status;
    const std::string_view text = reader.GetText();
    // Kept as a member, because the reader is local and its view ends with this call.
    sourceText.assign(text.begin(), text.end());
    // Returns 0 even after a panic here: the failure waits in deadReason and surfaces on the first
    // Update.
    SurvivesPanic([this] { Prepare(); });
    return 0;
}

void CPLuaScript::Prepare() {
    CreateState();
    if (!luaThread) {
        deadReason = scriptName + ": no Lua state";
        return;
    }
    if (Compile() != 0) {
        // The message is read off the coroutine before the stack is cleared.
        deadReason = ErrorValueText(luaThread);
        lua_settop(luaThread, 0);
        GetLog().Print(0, "Script %s does not compile; it never runs: %s\n", scriptName.c_str(),
                       deadReason.c_str());
        return;
    }
    // Set only after a clean compile, so a state that failed earlier is never resumed.
    resumable = true;
    lua_pushlightuserdata(luaThread, static_cast<CPObject*>(this));
    lua_setfield(luaThread, LUA_GLOBALSINDEX, "globalObject");
}

bool CPLuaScript::SurvivesPanic(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const ScriptPanic& panic) {
        CloseState();
        resumable = false;
        deadReason = panic.Message();
        return false;
    }
}

int CPLuaScript::Compile() {
    if (IsPrecompiledChunk(std::string_view(sourceText.data(), sourceText.size())))
        return RefusePrecompiledChunk(luaThread, "the script " + scriptName);
    return luaL_loadbuffer(luaThread, sourceText.data(), sourceText.size(), scriptName.c_str());
}

void CPLuaScript::CreateState() {
    luaState = NewLimitedState(*limits);
    if (!luaState)
        return;
    // Installed before the libraries are opened and registered, so a panic in that setup already
    // reaches SurvivesPanic.
    ThrowAtPanic(luaState);
    OpenScriptLibraries(luaState);
    lua_register(luaState, "Update", YieldFrame);
    RegisterScriptFunctions(luaState);
    // The coroutine stays on the main state's stack, which keeps the
    // collector from freeing it.
    luaThread = lua_newthread(luaState);
}

bool CPLuaScript::Start() {
    if (!CPTask::Start())
        return false;
    finished = false;
    return true;
}

void CPLuaScript::Update() {
    if (finished)
        return;
    if (!resumable || !luaThread) {
        Fail(deadReason, true);
        return;
    }
    // The deadlines hold for the kernel's frame: a script whose turn comes
    // after the frame is past one waits for the next frame.
    const auto now = std::chrono::steady_clock::now();
    // Without a task manager the frame starts now, so the overdue check below is skipped.
    const auto frameStart = g_TaskManager ? g_TaskManager->PassStart(now) : now;
    limits->frameStart = frameStart;
    if (now > frameStart && ScriptFrameOverdue(*limits, now))
        return;
    const bool survived = SurvivesPanic([&] {
        int status = 0;
        {
            // The frame guard covers only the resume, so HandleResult runs after it is gone.
            const ScriptFrame frame(luaThread, *limits, frameStart);
            status = lua_resume(luaThread, 0);
        }
        HandleResult(status);
    });
    // SurvivesPanic has already put the panic's message in deadReason.
    if (!survived)
        Fail(deadReason, true);
}

void CPLuaScript::HandleResult(int status) {
    // A coroutine that returned or raised an error cannot be resumed again.
    if (status != LUA_YIELD) {
        resumable = false;
        deadReason = scriptName + ": cannot resume dead coroutine";
    }
    if (status != 0 && status != LUA_YIELD) {
        // Only a string error value makes Fail set killFlag; any other value just ends the run.
        Fail(ErrorValueText(luaThread), lua_isstring(luaThread, -1) != 0);
        // The dead coroutine is never resumed: its memory goes back now.
        CloseState();
        return;
    }
    // Nothing the script was meant to drive happens any more.
    if (status == 0)
        GetLog().Print(0, "The script %s ended\n", scriptName.c_str());
    // Read before lua_settop clears the values the coroutine yielded.
    const bool waits = YieldedWaitValue();
    lua_settop(luaThread, 0);
    if (waits) {
        handedOverFrame = true;
        return;
    }
    // Reached both on a plain return and on a yield whose first value is not the wait value; only
    // the second is logged here.
    if (status == LUA_YIELD)
        GetLog().Print(0, "The script %s gave the frame back without Update and is stopped\n",
                       scriptName.c_str());
    End();
}

// The first value the coroutine handed back is the wait value.
bool CPLuaScript::YieldedWaitValue() const {
    // A yield with no values, or with a non-number first value, does not count as waiting.
    return lua_gettop(luaThread) > 0 && lua_isnumber(luaThread, 1) &&
           TruncateToInt(lua_tonumber(luaThread, 1)) == kScriptWaitValue;
}

// Lua names the script in the position of an error it raised in the
// script's own chunk; any other message gets the name in front.
std::string CPLuaScript::NamingTheScript(const std::string& message) const {
    // For script "foo", "[string \"foo\"]:3: bad" and "foo: bad" are kept as they are, while "bad"
    // becomes "foo: bad".
    const std::string position = "[string \"" + scriptName + "\"]:";
    if (message.starts_with(position) || message.starts_with(scriptName + ": "))
        return message;
    return scriptName + ": " + message;
}

void CPLuaScript::Fail(const std::string& message, bool stopTask) {
    GetLog().Print(0, kScriptErrorFormat, NamingTheScript(message).c_str());
    if (stopTask)
        killFlag = true;
    End();
}

void CPLuaScript::End() {
    finished = true;
    if (onEnded)
        onEnded();
}

bool CPLuaScript::Receive(const ScriptCommand& command) {
    if (!running || !resumable)
        return false;
    return commandQueue.Push(command, scriptName);
}

void CPLuaScript::SendReleaseAll() {
    commandQueue.Push(ScriptCommand("release_all", ""), scriptName);
}

bool CPLuaScript::SetNextCommand() {
    if (commandQueue.Empty())
        return false;
    // With A and B queued and none current, the first call makes A current without popping; the
    // next one pops A and makes B current.
    if (hasCurrentCommand)
        commandQueue.PopOldest();
    hasCurrentCommand = !commandQueue.Empty();
    return hasCurrentCommand;
}

const ScriptCommand* CPLuaScript::GetCurrentCommand() const {
    return hasCurrentCommand ? &commandQueue.Oldest() : nullptr;
}
