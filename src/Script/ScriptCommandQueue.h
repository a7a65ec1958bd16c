#pragma once

#include "Script/ScriptCommand.h"

#include <cstddef>
#include <vector>

// The commands waiting for one script, oldest first, in a ring of slots
// that are written over: once the ring has held as many commands as it will
// hold, a steady flow of short commands allocates nothing. A push may move
// the slots: references into the queue last until the next push.
class ScriptCommandQueue {
public:
    // The slot of a new newest command, holding the texts of an old one
    // for the caller to write over.
    ScriptCommand& PushNewest();
    // Drops the oldest command; the queue must not be empty.
    void PopOldest();
    const ScriptCommand& Oldest() const { return slots[oldest]; }

    bool Empty() const { return count == 0; }
    std::size_t Size() const { return count; }

private:
    std::vector<ScriptCommand> slots;
    std::size_t oldest = 0;
    std::size_t count = 0;
};
