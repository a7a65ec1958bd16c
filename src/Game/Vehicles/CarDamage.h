#pragma once

#include "Core/PRefPtr.h"

#include <list>
#include <string>

class CPPlayer;

// A car's life, which the scripts take, and its damage, which wrecks it.

// Takes the amount, scaled by the difficulty's damage coefficient, off the
// car's life; false once the life is gone (it stays at 0). The "main"
// script hears "say_critical" when the life falls to 20 or below, and the
// "main" category hears "player_dead" once, when it is gone; "gamemenu"
// hears "update_game_interface" after every hit. The car is wrecked then:
// locked, its damage full.
bool TakeLife(CPPlayer& car, float amount);

// Damage of 100 or more wrecks a car.
bool IsWrecked(const CPPlayer& car);

// A car whose life ran out (its death reported) or whose damage wrecked it
// races no more.
bool IsOutOfRace(const CPPlayer& car);

// The first of the cars of the model; null when none is.
const CPPlayer* CarOfModel(const std::list<CPRefPtr<CPPlayer>>& cars, const std::string& model);

// Whether the first of the cars of the model is wrecked; without one,
// whether the player's car (when given) is of the model and wrecked.
bool IsModelWrecked(const CPPlayer* player, const std::list<CPRefPtr<CPPlayer>>& cars,
                    const std::string& model);
