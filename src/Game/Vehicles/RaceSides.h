#pragma once

#include "Core/PRefPtr.h"
#include "Platform/D3DX9Math.h"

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

// A car and its distance from a point.
struct NearestCar {
    CPPlayer* car = nullptr;
    float distance = 10000.0f;
};

// The car of the side (a mask of EPlayerFlags) nearest the point, within
// 10000: among the first cars (a light-side car only while not wrecked; with
// `wide`, among the first twenty, cars of every side counting too), a later
// car winning at equal distance; then the player's car (when given) of the
// side when strictly nearer. No car when none is near enough.
NearestCar NearestCarOfSide(CPPlayer* player, const std::list<CPRefPtr<CPPlayer>>& cars,
                            const D3DXVECTOR3& point, int side, bool wide);

// Pushes every dark-side car, the player's (when given) and the first
// cars, that stands within the radius of (x, y) in the ground plane away
// against its motion.
void RepelDarkSide(CPPlayer* player, const std::list<CPRefPtr<CPPlayer>>& cars, float x, float y,
                   float radius);
