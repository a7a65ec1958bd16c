#pragma once

#include "Game/ItemCatalogues.h"

#include <string>
#include <vector>

class CPGameData;

// The shop's rules on the car being edited (the game data's carInfo).

// The keys of the items of the kind on offer, in catalogue order: those up
// to the offer level (the current mission; every item of the demo's levels,
// up to 15, once the difficult flag is set) that the car has not fitted
// already. No super weapons once the car carries three.
std::vector<std::string> OfferedItems(const CPGameData& data, ItemKind kind);

// Fits the richest preset that the money and the equipment fitted pay for,
// walking down from the presets of the current mission (three a mission; a
// mission below 1 has none), and keeps the change as money.
void FitRichestPreset(CPGameData& data);

// Sets the money and shows it in the menu ("change_money" to "gamemenu",
// with two decimals).
void SetShopMoney(CPGameData& data, float money);
