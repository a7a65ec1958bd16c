#pragma once

#include "Platform/D3DX9Math.h"

#include <string>

class CPGameObject;
class RaceWorld;

// Lightning bolts the scripts start and fly themselves, frame by frame. A
// bolt hurts the enemy side: ten points per hit, a 1.5-unit spark both
// ways, its own texture, effect, particles and sound.

// A new bolt of that name from the point towards the other, which the shot
// spawner keeps until its flight ends, the script leaves it unflown for a
// second of game time or the race stops; null (logged) without a spawner.
CPGameObject* StartScriptBolt(const std::string& name, const D3DXVECTOR3& at, const D3DXVECTOR3& towards);

// One frame of a kept bolt's flight past the world's cars (none when null),
// added to the renderer's block while it flies: 1 while it flies, 0 when it
// hit a car (`hit` names it), -1 once it flew its distance or for anything
// but a kept bolt. A bolt that hit or flew its distance is deleted.
int FlyAndDrawBolt(RaceWorld* world, CPGameObject& bolt, CPGameObject*& hit);
