#pragma once

#include "Core/PRefPtr.h"

#include <list>
#include <string>

class CPPlayer;

// The race's two sides, light (PLAYER_AURINE) and dark (PLAYER_UMBRINE), as
// the scripts ask about them. "The first cars" are the first five of the
// level's computer cars.

// Whether a racer of the car model is an ally of the player's car: the
// light side's models are "sedan_3110_main", "scout" and "truck_130_", the
// dark side's "coupe_tt", "limo" and "suv_touring".
bool IsAllyModel(const CPPlayer& player, const std::string& modelName);

// Whether one of the first cars is of the side (a mask of EPlayerFlags) and
// not wrecked.
bool IsSideLeft(const std::list<CPRefPtr<CPPlayer>>& cars, int side);

// Pushes every dark-side car, the player's (when given) and the first
// cars, that stands within the radius of (x, y) in the ground plane away
// against its motion.
void RepelDarkSide(CPPlayer* player, const std::list<CPRefPtr<CPPlayer>>& cars, float x, float y,
                   float radius);
