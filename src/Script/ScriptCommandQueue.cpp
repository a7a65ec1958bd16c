#include "Script/ScriptCommandQueue.h"

#include "Core/Log.h"

#include <algorithm>

namespace {

// A slot that held a larger command gives its storage back when the command
// is taken, so that the ring never keeps more than this per slot.
constexpr std::size_t kKeptSlotBytes = 256;

} // namespace

bool ScriptCommandQueue::Push(const ScriptCommand& command, std::string_view receiver) {
    if (!Fits(command)) {
        if (!refusalLogged)
            GetLog().Print(0,
                           "The script %.*s does not take its commands: its queue holds %zu commands of %zu "
                           "bytes, and commands sent to it are dropped until it takes some\n",
                           static_cast<int>(receiver.size()), receiver.data(), count, bytes);
        refusalLogged = true;
        return false;
    }
    ScriptCommand& slot = NewestSlot();
    slot = command;
    bytes += slot.Bytes();
    return true;
}

bool ScriptCommandQueue::Fits(const ScriptCommand& command) const {
    return count < kMaxCommands && command.Bytes() <= kMaxBytes - bytes;
}

ScriptCommand& ScriptCommandQueue::NewestSlot() {
    if (count == slots.size()) {
        // Full: the ring is laid out oldest first and grows at its end.
        std::rotate(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(oldest), slots.end());
        oldest = 0;
        slots.emplace_back();
    }
    return slots[(oldest + count++) % slots.size()];
}

void ScriptCommandQueue::PopOldest() {
    ScriptCommand& slot = slots[oldest];
    const std::size_t taken = slot.Bytes();
    bytes -= taken;
    if (taken > kKeptSlotBytes)
        slot = ScriptCommand();
    oldest = (oldest + 1) % slots.size();
    --count;
}
