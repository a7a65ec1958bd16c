/*
 * Tracks the nitro reserve and demand; Demand and Spend hold the demand at 0 once the reserve is
 * empty, so Push, which never reads the reserve, then gives nothing.
 */
#include "Game/Vehicles/CarNitro.h"

#include <algorithm>

void CarNitro::Demand(float asked) {
    demand = reserve == 0.0f ? 0.0f : asked;
}

void CarNitro::Spend(float frameTime) {
    if (demand > 0.0f) {
        // A full reserve lasts four seconds at 25 a second.
        reserve = std::max(0.0f, reserve - 25.0f * frameTime);
        if (reserve == 0.0f)
            demand = 0.0f;
    }
}

void CarNitro::Fill() {
    reserve = std::min(reserve + kFull, kFull);
}

RbVector CarNitro::Push(const RbVector& forward, float forwardDrive, float timeStep) const {
    return forward * (80.0f * forwardDrive * demand * timeStep);
}
