#pragma once

#include "Core/PRefPtr.h"
#include "Platform/D3DX9Math.h"

#include <list>
#include <string>
#include <vector>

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

// The model of the racer of a position entry: the entries are keyed by the
// car's index in the list; a key that names no car is taken as it stands.
std::string RacerModel(const std::list<CPRefPtr<CPPlayer>>& cars, const std::string& key);

// The blips of the racers of the game data's position table, in its order,
// seen from the player's car; false, with none, without game data, a level
// with a camera, or a level size.
bool RadarBlips(const CPPlayer& player, std::vector<RadarBlip>& blips);
