/*
 * Implements the bounded ring of queued commands. Push checks Fits against both caps, takes a slot
 * from NewestSlot, copies the command in and adds its bytes. PopOldest subtracts the oldest
 * command's bytes and moves oldest on.
 */
#include "Script/ScriptCommandQueue.h"

#include "Core/Log.h"

#include <algorithm>

bool ScriptCommandQueue::Push(const ScriptCommand& command, std::string_view receiver) {
    if (!Fits(command)) {
        if (!refusalLogged)
            GetLog().Print(0,
                           "The script %.*s does not take its commands: its queue holds %zu commands of %zu "
                           "bytes, and commands sent to it are dropped until it takes some\n",
                           static_cast<int>(receiver.size()), receiver.data(), count, bytes);
        // Set on every refusal, so each later refusal stays silent.
        refusalLogged = true;
        return false;
    }
    ScriptCommand& slot = NewestSlot();
    slot = command;
    bytes += slot.Bytes();
    return true;
}

bool ScriptCommandQueue::Fits(const ScriptCommand& command) const {
    // Subtracting from kMaxBytes avoids the overflow that adding to bytes could cause; Push keeps
    // bytes at most kMaxBytes.
    return count < kMaxCommands && command.Bytes() <= kMaxBytes - bytes;
}

ScriptCommand& ScriptCommandQueue::NewestSlot() {
    if (count == slots.size()) {
        // Full: the ring is laid out oldest first and grows at its end.
        std::rotate(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(oldest), slots.end());
        oldest = 0;
        slots.emplace_back();
    }
    // With oldest 3, count 2 and 5 slots, the new command lands in slot (3 + 2) % 5 = 0.
    return slots[(oldest + count++) % slots.size()];
}

void ScriptCommandQueue::PopOldest() {
    // A taken command's slot keeps no more than a short command needs.
    ScriptCommand& slot = slots[oldest];
    bytes -= slot.Bytes();
    slot.ReleaseIfLarge();
    oldest = (oldest + 1) % slots.size();
    --count;
}
