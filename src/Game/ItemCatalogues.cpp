/*
 * Ties each of a car configuration's ten item names to the catalogue its slot draws from and
 * answers price and membership questions through that tie. VisitCatalogue picks the catalogue for
 * a kind and runs a generic lambda on it, so Price and Holds share one switch although the
 * catalogues hold different item types. GetEquipmentValue and FindUnknownItems walk the same slots
 * from ItemSlots, so a slot added there reaches both.
 */
#include "Game/ItemCatalogues.h"

#include <algorithm>

// The slots point at the car's strings rather than copying them, so they are valid only while car
// lives; this order is also the order FindUnknownItems reports in.
std::array<ItemSlot, 10> ItemSlots(const CarInfo& car) {
    return {{{ItemKind::Weapon, &car.weapon1},
             {ItemKind::Weapon, &car.weapon2},
             {ItemKind::Weapon, &car.weapon3},
             {ItemKind::Equipment, &car.equipment1},
             {ItemKind::Equipment, &car.equipment2},
             {ItemKind::Bumper, &car.bumper},
             {ItemKind::Engine, &car.engine},
             {ItemKind::Armor, &car.armor},
             {ItemKind::SuperWeapon, &car.superWeapon},
             {ItemKind::Mine, &car.mines}}};
}

namespace {

const char* ItemKindName(ItemKind kind) {
    switch (kind) {
    case ItemKind::Weapon:
        return "weapon";
    case ItemKind::Mine:
        return "mine";
    case ItemKind::SuperWeapon:
        return "super weapon";
    case ItemKind::Bumper:
        return "bumper";
    case ItemKind::Equipment:
        return "equipment";
    case ItemKind::Armor:
        return "armor";
    case ItemKind::Engine:
        return "engine";
    }
    // Reached only by a value outside the seven named kinds, which an enum class can still hold
    // through a cast.
    return "item";
}

// Calls visit with the catalogue of that kind and returns its result.
template <class Visit>
auto VisitCatalogue(const ItemCatalogues& catalogues, ItemKind kind, Visit visit) {
    switch (kind) {
    case ItemKind::Weapon:
        return visit(catalogues.weaponCatalogue);
    case ItemKind::Mine:
        return visit(catalogues.mineCatalogue);
    case ItemKind::SuperWeapon:
        return visit(catalogues.superWeaponCatalogue);
    case ItemKind::Bumper:
        return visit(catalogues.bumperCatalogue);
    case ItemKind::Equipment:
        return visit(catalogues.equipmentCatalogue);
    case ItemKind::Armor:
        return visit(catalogues.armorCatalogue);
    case ItemKind::Engine:
        // Engine and any kind outside the enum both fall through to the engine catalogue, so every
        // path returns through one call.
        break;
    }
    return visit(catalogues.engineCatalogue);
}

} // namespace

std::string UnknownItemMessage(ItemKind kind, const std::string& name) {
    return std::string("no ") + ItemKindName(kind) + " \"" + name + "\" in the catalogues";
}

int32_t ItemCatalogues::Price(ItemKind kind, const std::string& name) const {
    return VisitCatalogue(*this, kind, [&](const auto& catalogue) { return catalogue.Price(name); });
}

bool ItemCatalogues::Holds(ItemKind kind, const std::string& name) const {
    return VisitCatalogue(*this, kind,
                          [&](const auto& catalogue) { return catalogue.Find(name) != nullptr; });
}

bool ItemCatalogues::HoldsAnyKind(const std::string& name) const {
    constexpr std::array kKinds = {ItemKind::Weapon, ItemKind::Mine,      ItemKind::SuperWeapon,
                                   ItemKind::Bumper, ItemKind::Equipment, ItemKind::Armor,
                                   ItemKind::Engine};
    // Checks the kinds in the array's order and stops at the first catalogue that holds the name.
    return std::any_of(kKinds.begin(), kKinds.end(), [&](ItemKind kind) { return Holds(kind, name); });
}

float ItemCatalogues::GetEquipmentValue(const CarInfo& car) const {
    float value = 0;
    for (const ItemSlot& slot : ItemSlots(car)) {
        // The super weapon is left out here and added below times its count: price 300 with 4
        // carried adds 1200, not 300.
        if (slot.kind != ItemKind::SuperWeapon)
            value += static_cast<float>(Price(slot.kind, *slot.name));
    }
    // An integer product, as the shop counts it, wide enough not to overflow.
    const int64_t superWeapons =
        int64_t{Price(ItemKind::SuperWeapon, car.superWeapon)} * car.superWeaponCount;
    value += static_cast<float>(superWeapons);
    return value;
}

std::vector<std::string> ItemCatalogues::FindUnknownItems(const CarInfo& car) const {
    std::vector<std::string> messages;
    for (const ItemSlot& slot : ItemSlots(car)) {
        // An empty name is an unfilled slot and is never reported; a name is reported when its own
        // kind's catalogue lacks it, even if another kind holds it.
        if (!slot.name->empty() && !Holds(slot.kind, *slot.name))
            messages.push_back(UnknownItemMessage(slot.kind, *slot.name));
    }
    return messages;
}
