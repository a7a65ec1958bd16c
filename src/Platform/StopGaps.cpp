#include "Platform/StopGaps.h"

#include <algorithm>

namespace {

// How late a look must come to count as one after a stop: far more than a
// busy machine keeps a runnable thread waiting.
constexpr std::chrono::seconds kStopLateness{1};

} // namespace

PlatStopGaps::PlatStopGaps(std::chrono::steady_clock::duration pace,
                           std::chrono::steady_clock::time_point firstLook)
    : pace(pace), due(firstLook) {}

std::chrono::steady_clock::duration PlatStopGaps::Look(std::chrono::steady_clock::time_point now) {
    const auto lateness = now - due;
    due = std::max(due, now) + pace;
    return lateness > kStopLateness ? lateness : std::chrono::steady_clock::duration::zero();
}
