/*
 * Maps weapon item names to weapon kinds by a linear scan of a fixed table, in which several names
 * share a kind, and marks the kinds whose shots fly straight.
 */
#include "Game/Vehicles/WeaponKind.h"

#include <utility>

EWeaponKind WeaponKindFromName(const std::string& name) {
    // Names are compared by exact string equality and the first match wins; "mgun" and "mgun2x"
    // give WEAPON_LGUN, and "autoshotgun" gives WEAPON_SHOTGUN.
    static const std::pair<const char*, EWeaponKind> kinds[] = {
        {"lgun", WEAPON_LGUN},           {"ssrlauncher", WEAPON_SSRLAUNCHER},
        {"plasma", WEAPON_PLASMA},       {"lgun2x", WEAPON_LGUN2X},
        {"hmgun", WEAPON_HMGUN},         {"shotgun", WEAPON_SHOTGUN},
        {"mgun", WEAPON_LGUN},           {"mgun2x", WEAPON_LGUN},
        {"gauss", WEAPON_GAUSS},         {"rlauncher", WEAPON_RLAUNCHER},
        {"autoshotgun", WEAPON_SHOTGUN}, {"firethrower", WEAPON_FIRETHROWER},
    };
    for (const auto& [itemName, kind] : kinds) {
        if (name == itemName)
            return kind;
    }
    return WEAPON_NONE;
}

bool FliesStraight(EWeaponKind kind) {
    switch (kind) {
    case WEAPON_LGUN:
    case WEAPON_LGUN2X:
    case WEAPON_HMGUN:
    case WEAPON_SSRLAUNCHER:
    case WEAPON_SHOTGUN:
    case WEAPON_GAUSS:
        return true;
    default:
        // RLAUNCHER, PLASMA, FIRETHROWER and NONE land here.
        return false;
    }
}
