#pragma once

#include "Game/CarInfo.h"
#include "Interface/PlayerDisplay.h"

#include <string>

class CPInterface;

// The decimal digits of the integer part of the value (NaN as 0, values
// beyond int's range as its nearest end), padded with zeros to the width.
std::string ZeroPadded(double value, int width);
// How many of `count` lamps a 0..1 level lights: the nearest integer to
// level x count, a half going up, within 0..count.
int LitLamps(float level, int count);
// "mm:ss" of a clock in seconds, in single precision; "00:00" once the
// clock is below zero.
std::string ClockText(float seconds);

// The equipment icons of the car: every icon hidden, then the armour (or
// "krest" for none), the engine and the two equipment slots (or
// "noequipment1"/"noequipment2") shown. The page mesh is not rebuilt.
void ShowEquipment(CPInterface& page, const CarInfo& car);
// The weapon slots, super weapons, mines, life, ammunition bar and
// ammunition cursor; then the page mesh is rebuilt.
void ShowWeapons(CPInterface& page, const CarInfo& car, const PlayerDisplay& player);
// The race clock "time", the twelve engine-temperature lamps and "kills";
// then the page mesh is rebuilt.
void ShowClock(CPInterface& page, float countdown, float engineTemperature, int kills);
// The text "score".
void ShowScore(CPInterface& page, double score);
