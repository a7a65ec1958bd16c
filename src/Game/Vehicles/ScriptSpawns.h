#pragma once

#include "Platform/D3DX9Math.h"

#include <string>

class CPGameObject;
class RaceWorld;

// Shots, effects and bonuses the scripts spawn by name through the shot
// spawner, each at its own speed. Without a spawner nothing is spawned and
// the request is logged.

// The named shot or effect at the point along the direction.
void SpawnEffect(const std::string& name, const D3DXVECTOR3& at, const D3DXVECTOR3& towards);

// The named shot at a point given in the owner's frame, with no direction;
// nothing without a world (null) or while the world blocks shots.
void SpawnShotFrom(const RaceWorld* world, const std::string& name, const CPGameObject& owner,
                   const D3DXVECTOR3& local);

// A chance to drop one of the bonuses of the mission (an index into the
// game data's missions) at the point: the mission's chance in percent,
// scaled by the difficulty, against a draw from the project generator
// reseeded from the clock; the bonus is drawn by weight. Nothing for a
// mission the list lacks.
void DropMissionBonus(int mission, const D3DXVECTOR3& at);

// Fires one of the super weapons the car in use carries ("super" at the
// origin) and tells "gamemenu" to update the display; nothing when none is
// left.
void FireSuperWeapon();
