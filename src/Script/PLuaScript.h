#pragma once

#include "Core/PTask.h"
#include "Script/ScriptCommandQueue.h"
#include "Script/ScriptLimits.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct lua_State;

// The number the global Update yields: the script waits for the next frame.
inline constexpr int kScriptWaitValue = 7;

// One script of Data\Scripts, run as a task: its own Lua state with one
// coroutine running the script's chunk, resumed once per kernel pass. The
// script gives the frame back by calling the global Update. Commands are
// queued at the front and read from the back, so oldest first.
class CPLuaScript : public CPTask {
public:
    CPLuaScript();
    ~CPLuaScript() override;
    CPLuaScript(const CPLuaScript&) = delete;
    CPLuaScript& operator=(const CPLuaScript&) = delete;

    // Reads Data\Scripts\<name>.lua and compiles it into a fresh state:
    // negative when the file cannot be read, else 0 (also when the chunk
    // does not compile: the error is logged now, and the script fails on
    // its first run).
    int Load(const std::string& name);

    // Refuses a running script; otherwise clears `finished` too.
    bool Start() override;
    void Update() override;
    int GetCategory() const override { return category; }
    size_t GetSize() const override { return sizeof(CPLuaScript); }
    std::string GetClassName() const override { return "CPLuaScript-" + scriptName; }

    // Queues the command unless the script is not running, its coroutine
    // can never run again (it would never read it) or its queue is full;
    // true when queued.
    bool Receive(const ScriptCommand& command);
    // Queues "release_all" whatever the script's state (unless its queue
    // is full).
    void SendReleaseAll();
    // Drops the current command and makes the next one current; false when
    // none is left.
    bool SetNextCommand();
    // Null when no command is current; valid until the next command is
    // queued or made current.
    const ScriptCommand* GetCurrentCommand() const;

    const std::string& GetName() const { return scriptName; }
    // Bytes the script's Lua state holds (0 once the state is closed).
    std::size_t GetMemoryUse() const { return limits->used; }
    // The limits the state runs under; changes hold from the next
    // allocation and the next frame.
    ScriptLimits& GetLimits() { return *limits; }
    bool IsFinished() const { return finished; }
    // Whether the script has given a frame back with Update at least once.
    bool HasHandedOverAFrame() const { return handedOverFrame; }
    std::size_t GetQueueLength() const { return commandQueue.Size(); }

    // An ETaskCategory, or 0.
    int category = 0;
    // Called when a run of the script ends for good: it returned, failed,
    // or gave the frame back without Update.
    std::function<void()> onEnded;

private:
    // Makes the state and compiles the script into its coroutine; when the
    // coroutine cannot run, deadReason says why.
    void Prepare();
    // Runs host work on the script's state. A panic (ScriptPanic.h) ends
    // the script, never the game: the state is closed and deadReason holds
    // the panic's message. False after a panic.
    bool SurvivesPanic(const std::function<void()>& work);
    void CreateState();
    // Compiles the source text into the coroutine; a precompiled chunk is
    // refused. Lua's status, with the chunk or the message on the stack.
    int Compile();
    // Returns the state's memory; the script then never runs again.
    void CloseState();
    void HandleResult(int status);
    bool YieldedWaitValue() const;
    // Ends the run after an error: logs the message, naming the script,
    // and, for a text error, has the kernel stop the task.
    void Fail(const std::string& message, bool stopTask);
    std::string NamingTheScript(const std::string& message) const;
    void End();

    std::string scriptName;
    // Owned apart so the allocator's pointer stays put.
    std::unique_ptr<ScriptLimits> limits;
    lua_State* luaState = nullptr;
    lua_State* luaThread = nullptr;
    // False once the coroutine has returned or failed, or when the chunk
    // did not compile: Lua 5.1 must not resume it again.
    bool resumable = false;
    // Why the coroutine cannot run (the compile error, or that it ended).
    std::string deadReason;
    std::vector<char> sourceText;
    bool finished = true;
    bool handedOverFrame = false;
    ScriptCommandQueue commandQueue;
    bool hasCurrentCommand = false;
};
