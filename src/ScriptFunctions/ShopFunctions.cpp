/*
 * Script functions for the shop. They read item details from g_GameData's catalogues, list the
 * keys of items on offer, and read or write the car's equipment, presets and money. The item
 * functions share the PushItemInfo template, which takes a catalogue member pointer and a function
 * that lists the item's numbers. Without game data, getters give no results or an empty answer,
 * and setters do nothing.
 */
#include "Game/PGameData.h"
#include "Game/Shop.h"
#include "Script/ScriptCall.h"
#include "ScriptFunctions/ScriptFunctionTables.h"

#include <array>

namespace {

// The item's display name, its numbers (price first), its description and
// its level; nothing for a name the catalogue does not hold.
template <class Item>
int PushItemInfo(lua_State* L, ItemCatalogue<Item> ItemCatalogues::*catalogue,
                 std::vector<double> (*numbers)(const Item&)) {
    ScriptCall call(L);
    const std::string name = call.LooseText(1);
    // The member pointer chooses which catalogue to search. An unknown name finds nothing, and the
    // function returns no results.
    const Item* item = g_GameData ? (g_GameData->*catalogue).Find(name) : nullptr;
    if (!item)
        return 0;
    call.PushText(g_GameData->GetText(item->name));
    // The numbers follow the order of the vector. A part gives name, price, value, description and
    // level, five results; a weapon gives twelve.
    for (const double number : numbers(*item))
        call.PushNumber(number);
    call.PushText(g_GameData->GetText(item->descriptionKey));
    call.PushNumber(item->level);
    return call.Results();
}

// This order is what scripts receive after the name. Integer fields are widened to double.
std::vector<double> WeaponNumbers(const WeaponInfo& w) {
    return {static_cast<double>(w.price),
            static_cast<double>(w.volleySize),
            w.number2,
            static_cast<double>(w.number3),
            w.shotSpeed,
            w.number5,
            static_cast<double>(w.magazine),
            w.fireRate,
            w.number8};
}

std::vector<double> MineNumbers(const MineInfo& m) {
    return {static_cast<double>(m.price),
            static_cast<double>(m.number1),
            m.number2,
            m.number3,
            static_cast<double>(m.number4),
            m.number5,
            m.number6,
            m.number7};
}

std::vector<double> SuperWeaponNumbers(const SuperWeaponInfo& s) {
    return {static_cast<double>(s.price)};
}

// Bumpers, equipment and armour share this pair.
std::vector<double> PartNumbers(const PartInfo& p) {
    return {static_cast<double>(p.price), p.value};
}

std::vector<double> EngineNumbers(const EngineInfo& e) {
    return {static_cast<double>(e.price), e.number1, e.number2, e.number3, e.heatRate, e.coolRate};
}

int GetWeaponInfo(lua_State* L) {
    return PushItemInfo(L, &ItemCatalogues::weaponCatalogue, WeaponNumbers);
}

int GetMineInfo(lua_State* L) {
    return PushItemInfo(L, &ItemCatalogues::mineCatalogue, MineNumbers);
}

int GetSuperWeaponInfo(lua_State* L) {
    return PushItemInfo(L, &ItemCatalogues::superWeaponCatalogue, SuperWeaponNumbers);
}

int GetBumperInfo(lua_State* L) {
    return PushItemInfo(L, &ItemCatalogues::bumperCatalogue, PartNumbers);
}

int GetEquipmentInfo(lua_State* L) {
    return PushItemInfo(L, &ItemCatalogues::equipmentCatalogue, PartNumbers);
}

int GetArmorInfo(lua_State* L) {
    return PushItemInfo(L, &ItemCatalogues::armorCatalogue, PartNumbers);
}

int GetEngineInfo(lua_State* L) {
    return PushItemInfo(L, &ItemCatalogues::engineCatalogue, EngineNumbers);
}

// The number of items of the kind on offer and a table of their keys.
int PushOffer(lua_State* L, ItemKind kind) {
    ScriptCall call(L);
    // Without game data the result is 0 and an empty table.
    const std::vector<std::string> keys =
        g_GameData ? OfferedItems(*g_GameData, kind) : std::vector<std::string>();
    call.PushNumber(static_cast<double>(keys.size()));
    call.PushTextTable(keys);
    return call.Results();
}

int GetWeaponNames(lua_State* L) {
    return PushOffer(L, ItemKind::Weapon);
}

int GetMineNames(lua_State* L) {
    return PushOffer(L, ItemKind::Mine);
}

int GetSuperWeaponNames(lua_State* L) {
    return PushOffer(L, ItemKind::SuperWeapon);
}

int GetBumperNames(lua_State* L) {
    return PushOffer(L, ItemKind::Bumper);
}

int GetEquipmentNames(lua_State* L) {
    return PushOffer(L, ItemKind::Equipment);
}

int GetArmorNames(lua_State* L) {
    return PushOffer(L, ItemKind::Armor);
}

int GetEngineNames(lua_State* L) {
    return PushOffer(L, ItemKind::Engine);
}

int IsValidGameDataName(lua_State* L) {
    ScriptCall call(L);
    const std::string name = call.LooseText(1);
    call.PushBool(g_GameData && g_GameData->HoldsAnyKind(name));
    return call.Results();
}

int GetCarInfo(lua_State* L) {
    if (!g_GameData)
        return 0;
    ScriptCall call(L);
    const CarInfo& car = g_GameData->carInfo;
    // Nine texts, then the super-weapon count, then the mines: eleven results in the same
    // positions SetCarInfo reads, so one can feed the other.
    call.PushTexts({car.weapon1, car.weapon2, car.weapon3, car.equipment1, car.equipment2, car.bumper,
                    car.engine, car.armor, car.superWeapon});
    call.PushNumber(car.superWeaponCount);
    call.PushText(car.mines);
    return call.Results();
}

int SetCarInfo(lua_State* L) {
    const ScriptCall call(L);
    CarInfo car;
    std::string* names[] = {&car.weapon1, &car.weapon2, &car.weapon3, &car.equipment1, &car.equipment2,
                            &car.bumper,  &car.engine,  &car.armor,   &car.superWeapon};
    int index = 1;
    // Arguments 1 to 9 fill the names in the order of the names array.
    for (std::string* name : names)
        *name = call.LooseText(index++);
    car.superWeaponCount = call.Int(10);
    car.mines = call.LooseText(11);
    // The CarInfo is built even without game data, and is then dropped.
    if (g_GameData)
        g_GameData->SetCarInfo(car);
    return 0;
}

int CommitCarSettings(lua_State*) {
    if (g_GameData)
        g_GameData->CommitCarInfo();
    return 0;
}

int AutoSetting(lua_State*) {
    if (g_GameData)
        FitRichestPreset(*g_GameData);
    return 0;
}

int InitPlayer(lua_State*) {
    if (g_GameData)
        g_GameData->LoadPlayer();
    return 0;
}

int GetMoney(lua_State* L) {
    ScriptCall call(L);
    // Without game data the money reads as 0.
    call.PushNumber(g_GameData ? g_GameData->money : 0.0f);
    return call.Results();
}

int SetMoney(lua_State* L) {
    const float money = ScriptCall(L).Float(1);
    if (g_GameData)
        SetShopMoney(*g_GameData, money);
    return 0;
}

constexpr std::array kShopFunctions = std::to_array<ScriptFunction>({
    {"GetWeaponInfo", GetWeaponInfo},
    {"GetMineInfo", GetMineInfo},
    {"GetSuperWeaponInfo", GetSuperWeaponInfo},
    {"GetBumperInfo", GetBumperInfo},
    {"GetEquipmentInfo", GetEquipmentInfo},
    {"GetArmorInfo", GetArmorInfo},
    {"GetEngineInfo", GetEngineInfo},
    {"GetWeaponNames", GetWeaponNames, "nt"},
    {"GetMineNames", GetMineNames, "nt"},
    {"GetSuperWeaponNames", GetSuperWeaponNames, "nt"},
    {"GetBumperNames", GetBumperNames, "nt"},
    {"GetEquipmentNames", GetEquipmentNames, "nt"},
    {"GetArmorNames", GetArmorNames, "nt"},
    {"GetEngineNames", GetEngineNames, "nt"},
    {"IsValidGameDataName", IsValidGameDataName, "b"},
    {"GetCarInfo", GetCarInfo},
    {"SetCarInfo", SetCarInfo},
    {"CommitCarSettings", CommitCarSettings},
    {"AutoSetting", AutoSetting},
    {"InitPlayer", InitPlayer},
    {"GetMoney", GetMoney, "n"},
    {"SetMoney", SetMoney},
});

} // namespace

ScriptFunctionTable ShopFunctions() {
    return kShopFunctions;
}
