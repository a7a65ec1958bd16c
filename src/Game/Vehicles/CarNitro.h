#pragma once

#include "Simulator/RbVector.h"

// A car's nitro: the reserve it burns (full at 100) and the share of full
// burn asked for, which sets the push it gives the body.
class CarNitro {
public:
    static constexpr float kFull = 100.0f;

    // Nothing is asked of an empty reserve.
    void Demand(float demand);
    // A frame's burn: 25 a second while asked for; an emptied reserve asks
    // no more.
    void Spend(float frameTime);
    void Fill();
    void SetReserve(float value) { reserve = value; }
    // The push for a step along the car's forward direction.
    RbVector Push(const RbVector& forward, float forwardDrive, float timeStep) const;

    float Reserve() const { return reserve; }
    float Demanded() const { return demand; }
    // Asked for with some left.
    bool Burning() const { return reserve > 0 && demand > 0; }

private:
    float reserve = kFull;
    float demand = 0.0f;
};
