/*
 * Applies the shop's rules to the game data's car being edited. OfferedItems filters a catalogue
 * by the offer level and by the keys already fitted. FitRichestPreset swaps the car for the
 * highest affordable preset and refunds the difference. Each change of money is sent to the menu
 * script as text.
 */
#include "Game/Shop.h"

#include "Game/PGameData.h"
#include "Script/PScriptManager.h"
#include "Script/ScriptProtocol.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

namespace {

constexpr int kDifficultOfferLevel = 15;
constexpr int kMaxSuperWeapons = 3;

template <class Item>
std::vector<std::string> OfferedKeys(const CPGameData& data, const ItemCatalogue<Item>& catalogue,
                                     std::initializer_list<std::string> fitted) {
    // Example: at mission 4, catalogue items of levels 1 to 6 give those of levels 1 to 4, minus
    // any key fitted in one of the car's slots (exact string match).
    const int offerLevel = data.difficultFlag ? kDifficultOfferLevel : data.currentMission;
    std::vector<std::string> keys;
    for (const auto& [key, item] : catalogue.Items()) {
        if (item.level <= offerLevel && std::find(fitted.begin(), fitted.end(), key) == fitted.end())
            keys.push_back(key);
    }
    return keys;
}

void ShowMoney(float money) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(money));
    SendScriptCommand(kGameMenuScript, kChangeMoneyCommand, text);
}

} // namespace

std::vector<std::string> OfferedItems(const CPGameData& data, ItemKind kind) {
    const CarInfo& car = data.carInfo;
    // Engine, and any value not listed, falls through to the engine catalogue after the switch.
    switch (kind) {
    case ItemKind::Weapon:
        return OfferedKeys(data, data.weaponCatalogue, {car.weapon1, car.weapon2, car.weapon3});
    case ItemKind::Mine:
        return OfferedKeys(data, data.mineCatalogue, {car.mines});
    case ItemKind::SuperWeapon:
        return car.superWeaponCount >= kMaxSuperWeapons ? std::vector<std::string>()
                                                        : OfferedKeys(data, data.superWeaponCatalogue, {});
    case ItemKind::Bumper:
        return OfferedKeys(data, data.bumperCatalogue, {car.bumper});
    case ItemKind::Equipment:
        return OfferedKeys(data, data.equipmentCatalogue, {car.equipment1, car.equipment2});
    case ItemKind::Armor:
        return OfferedKeys(data, data.armorCatalogue, {car.armor});
    case ItemKind::Engine:
        break;
    }
    return OfferedKeys(data, data.engineCatalogue, {car.engine});
}

void FitRichestPreset(CPGameData& data) {
    if (data.presetCarInfos.empty())
        return;
    // The equipment already fitted counts as money, as if it were sold back.
    const float budget = data.money + data.GetEquipmentValue(data.carInfo);
    // Every mission an int holds has its first preset in 64 bits.
    const auto last = static_cast<std::int64_t>(data.presetCarInfos.size()) - 1;
    // At mission 2 the walk starts at index 5, the last of that mission's three presets, clamped
    // to the last preset. Mission 0 gives -1, so the loop does not run and nothing changes.
    const std::int64_t first = std::min(3 * static_cast<std::int64_t>(data.currentMission) - 1, last);
    // The walk goes downward, so the highest-index preset the budget covers is taken. If none
    // fits, the car and money stay as they were and nothing is shown.
    for (std::int64_t index = first; index >= 0; --index) {
        const CarInfo& preset = data.presetCarInfos[static_cast<std::size_t>(index)];
        const float value = data.GetEquipmentValue(preset);
        if (value <= budget) {
            data.carInfo = preset;
            data.money = budget - value;
            ShowMoney(data.money);
            return;
        }
    }
}

void SetShopMoney(CPGameData& data, float money) {
    data.money = money;
    ShowMoney(money);
}
