#pragma once

#include "Script/ScriptCommand.h"

#include <cstddef>
#include <string_view>
#include <vector>

// The commands waiting for one script, oldest first, in a ring of slots
// that are written over: once the ring has held as many commands as it will
// hold, a steady flow of short commands allocates nothing. A push may move
// the slots: references into the queue last until the next push.
//
// A script that never takes its commands must not make the game's memory
// grow without end (the commands live outside its Lua heap and its memory
// budget): the queue holds at most kMaxCommands commands and kMaxBytes bytes
// of them, and refuses more until the script takes some.
class ScriptCommandQueue {
public:
    static constexpr std::size_t kMaxCommands = 16384;
    static constexpr std::size_t kMaxBytes = std::size_t(4) << 20;

    // Queues a copy of the command as the newest, unless the queue is full:
    // then false, and the first refusal of the queue's life logs one line
    // naming the receiving script.
    bool Push(const ScriptCommand& command, std::string_view receiver);
    // Drops the oldest command; the queue must not be empty.
    void PopOldest();
    const ScriptCommand& Oldest() const { return slots[oldest]; }

    bool Empty() const { return count == 0; }
    std::size_t Size() const { return count; }
    // The bytes the queued commands hold (ScriptCommand::Bytes).
    std::size_t Bytes() const { return bytes; }

private:
    bool Fits(const ScriptCommand& command) const;
    ScriptCommand& NewestSlot();

    std::vector<ScriptCommand> slots;
    std::size_t oldest = 0;
    std::size_t count = 0;
    std::size_t bytes = 0;
    bool refusalLogged = false;
};
