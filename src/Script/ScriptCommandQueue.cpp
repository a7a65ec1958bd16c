#include "Script/ScriptCommandQueue.h"

#include <algorithm>

ScriptCommand& ScriptCommandQueue::PushNewest() {
    if (count == slots.size()) {
        // Full: the ring is laid out oldest first and grows at its end.
        std::rotate(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(oldest), slots.end());
        oldest = 0;
        slots.emplace_back();
    }
    return slots[(oldest + count++) % slots.size()];
}

void ScriptCommandQueue::PopOldest() {
    oldest = (oldest + 1) % slots.size();
    --count;
}
