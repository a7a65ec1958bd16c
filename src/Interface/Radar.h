#pragma once

#include "Core/PRefPtr.h"
#include "Platform/D3DX9Math.h"

#include <list>
#include <string>
#include <vector>

class CPLevel;
class CPPlayer;

// One racer on the radar in the screen's top right corner.
struct RadarBlip {
    // In screen pixels; right of the screen when outside the radar.
    D3DXVECTOR2 point{0, 0};
    // On the player's side.
    bool ally = false;
};

// The radar's screen point of a car at (x, y) seen from the player's car at
// `player`, in a level whose larger side is `scale`, turned with the
// camera's heading. A point left of the radar or below it is put right of
// the screen.
D3DXVECTOR2 RadarPoint(const D3DXVECTOR3& player, float x, float y, float scale, float cameraHeading);

// The model of the car of the index in the list; empty when none has it.
std::string RacerModel(const std::list<CPRefPtr<CPPlayer>>& cars, int index);

// The blips of the computer cars whose positions the level's standings
// hold, by their index, seen from the player's car; false, with none, for a
// level without a camera or a size.
bool RadarBlips(const CPPlayer& player, const CPLevel& level, std::vector<RadarBlip>& blips);
