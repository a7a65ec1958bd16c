#pragma once

#include "Game/Vehicles/PEnemyController.h"

#include <memory>
#include <string>

class CPGameObject;

// What the scripts give of an armed enemy.
struct ArmedEnemyTraits {
    std::string name;
    std::string weaponKind;
    float health = 0;
    // The height of its muzzle one unit ahead of it.
    float muzzleHeight = 0;
    // The speed of the shots it leads the car with; 0 fires at where the
    // car is.
    float leadSpeed = 0;
    // The reach and damage of its blows.
    float reach = 0;
    float blowDamage = 0;
};

// The controller of an armed enemy standing as the object, an animated
// model facing -y with the animations "idle", "fire_in", "fire",
// "fire_out", "melee1", "melee2" and "death1": its animations report at
// their second frame, its two melee swings play once each before the next
// is drawn, a blow pushes the car away and a little up, and it is worth 100
// points. It fights in the race the finder gives.
std::unique_ptr<CPEnemyController> MakeArmedEnemy(CPGameObject& object, const ArmedEnemyTraits& traits,
                                                  RaceWorldFinder findWorld);
