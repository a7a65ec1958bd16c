#pragma once

#include "Platform/D3DX9Math.h"

#include <cstdint>
#include <optional>
#include <string>

class CPPlayer;
class RaceWorld;

// Where and what enemies appear around the player's car: the game data's
// enemy sources that lie in a ring 25 to 40 units around it, the names the
// sources and missions draw by weight, and spawn points inside the level.

// Whether a source of the group on the side lies in the ring around the
// position.
bool AnyEnemySourceNear(const std::string& group, bool side, const D3DXVECTOR3& position);

// The enemy to place and where.
struct EnemyChoice {
    std::string name;
    // Drawn from a source, which it stands at; else from the mission, at
    // the player's car.
    bool fromSource = false;
    float x = 0;
    float y = 0;
};

// A source of the group on the side in the ring around the player's car,
// picked at random, with a name drawn from it; else a name drawn from the
// enemies of the mission (an index into the game data's missions). None for
// a mission the list lacks.
std::optional<EnemyChoice> ChooseEnemy(const CPPlayer& player, const std::string& group, bool side,
                                       std::int64_t mission);

// A spawn point for an enemy and whether it lies inside the edges of the
// world's ground (20 units in). Without a fixed point, about 30 units from
// the car the world follows (the player's): ahead of it, turned with it,
// while it moves faster than 2 (four times in five), else on the border of
// a square around it; with one, 2 units beside it in x and y. Two tries to
// land inside; without a world or a followed car, the point (x, y),
// outside.
struct EnemySpawnPoint {
    bool inside = false;
    float x = 0;
    float y = 0;
};
EnemySpawnPoint FindEnemySpawnPoint(const RaceWorld* world, bool fixed, float x, float y);
