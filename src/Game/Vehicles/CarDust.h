#pragma once

#include "Game/Vehicles/CarParams.h"
#include "Simulator/RbVector.h"

// The dust a sliding car's wheels raise: puffs behind each wheel, spaced
// apart along its track (a computer car's five times sparser), within the
// frame's particle budget.
class CarDust {
public:
    static constexpr int kFrameParticleBudget = 40;

    // Where wheel i's track starts.
    void Place(int i, const RbVector& spot) { lastSpots[i] = spot; }
    // A puff just above wheel i's contact, when it is far enough from the
    // last one.
    void Raise(int i, const RbVector& contact, bool playerCar);

    const RbVector& LastSpot(int i) const { return lastSpots[i]; }

private:
    RbVector lastSpots[CarParams::kMaxWheels];
};
