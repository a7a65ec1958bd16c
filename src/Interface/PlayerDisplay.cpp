/*
 * Takes a snapshot of the player for the heads-up display. Of reads the slot, life, ammunition,
 * mines and cursor from the player's weapons. It takes the mine count from the weapons and the
 * car, and that count is 0 when the player has no car.
 */
#include "Interface/PlayerDisplay.h"

#include "Game/Vehicles/PCar.h"
#include "Game/Vehicles/PPlayer.h"

namespace {

// The mine counter shows the mine kind's third whole number scaled by the
// car's nitro reserve.
float MineCount(const CPPlayer& player) {
    const CPCar* car = player.GetCar();
    return static_cast<float>(player.Weapons().MineRecord().number4) * (car ? car->Nitro().Reserve() : 0.0f);
}

} // namespace

PlayerDisplay PlayerDisplay::Of(const CPPlayer& player) {
    PlayerDisplay display;
    display.currentSlot = player.Weapons().Slot();
    display.life = player.Life();
    display.ammunitionFraction = player.Weapons().AmmoFraction();
    display.hasMines = player.Weapons().HasMines();
    display.mineCount = MineCount(player);
    display.mineIcon = player.Weapons().MineIcon();
    display.ammunitionCursor = AmmunitionCursor(player.Weapons().Kind());
    return display;
}

const char* AmmunitionCursor(EWeaponKind kind) {
    switch (kind) {
    case WEAPON_LGUN:
    case WEAPON_LGUN2X:
    case WEAPON_HMGUN:
    case WEAPON_SHOTGUN:
        return "bullet";
    case WEAPON_SSRLAUNCHER:
    case WEAPON_RLAUNCHER:
        return "rocket";
    case WEAPON_PLASMA:
    case WEAPON_GAUSS:
        return "plazma";
    case WEAPON_FIRETHROWER:
        return "shotgun";
    case WEAPON_NONE:
        break;
    }
    // WEAPON_NONE, and any value outside the listed kinds, falls out of the switch to the empty
    // name.
    return "";
}
