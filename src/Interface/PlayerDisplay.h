#pragma once

#include "Game/Vehicles/WeaponKind.h"

#include <string>

class CPPlayer;

// What the heads-up display shows of the player's car during a race.
struct PlayerDisplay {
    // What the display shows of the car: its slot, life, load, mines and
    // the cursor of its weapon kind.
    static PlayerDisplay Of(const CPPlayer& player);

    // The weapon slot in use: 0, 1 or 2.
    int currentSlot = 0;
    float life = 0;
    // 0..1 of the full magazine.
    float ammunitionFraction = 0;
    bool hasMines = false;
    // The number of mines the display shows, before truncation.
    float mineCount = 0;
    // The window of the mine kind, shown where "no_mina" is.
    std::string mineIcon;
    // The cursor naming the kind of ammunition; empty keeps the current one.
    std::string ammunitionCursor;
};

// The page cursor naming the ammunition of a weapon kind; empty for no
// weapon, which keeps the cursor shown.
const char* AmmunitionCursor(EWeaponKind kind);
