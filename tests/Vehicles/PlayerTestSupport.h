#pragma once

#include "Game/Vehicles/PPlayer.h"

// Defeats the vehicle through its defeat step alone (the first thing a
// vehicle's update runs), taken once while it is wrecked and locked, then
// frees and repairs it, so that the test sees what the defeat alone does.
inline void Defeat(CPPlayer& vehicle) {
    vehicle.SetDamage(100);
    vehicle.Lock(true);
    vehicle.Effects().UpdateDefeat(0);
    vehicle.Lock(false);
    vehicle.SetDamage(0);
}
