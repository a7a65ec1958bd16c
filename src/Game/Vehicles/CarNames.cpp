/*
 * Maps car model names to the names the scripts show, and back, through one fixed table searched
 * front to back, with the first match winning.
 */
#include "Game/Vehicles/CarNames.h"

#include <array>
#include <utility>

namespace {

using NamePair = std::pair<const char*, const char*>;

// Model name, display name.
constexpr std::array kCarNames = std::to_array<NamePair>({
    {"truck_130_", "truck_130"},
    {"scout", "scout_469"},
    {"sedan_3110_main", "sedan_z110"},
    {"coupe_tt", "coupe_tt"},
    {"limo", "limo_i745"},
    {"suv_touring", "suv_t"},
});

} // namespace

std::string DisplayNameOf(const std::string& modelName) {
    for (const auto& [model, display] : kCarNames) {
        if (modelName == model)
            return display;
    }
    // An unknown name comes back as given: "scout" becomes "scout_469" and returns to "scout",
    // while "van" stays "van".
    return modelName;
}

std::string ModelNameOf(const std::string& displayName) {
    for (const auto& [model, display] : kCarNames) {
        if (displayName == display)
            return model;
    }
    return displayName;
}
