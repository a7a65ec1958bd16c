#include "Game/Vehicles/CarDamage.h"

#include "Game/PGameData.h"
#include "Game/Vehicles/PPlayer.h"
#include "Script/PScriptManager.h"
#include "Script/ScriptProtocol.h"

namespace {

constexpr float kCriticalLife = 20.0f;
constexpr float kWrecked = 100.0f;

// A car with no life left is wrecked where it is: its nitro goes out (a
// locked car keeps the demand its driver left), it brakes to a stop, its
// driver lets go and it smokes (the defeat of a car whose damage is full).
// The human player's car then tells the display it is wrecked and ends the
// race, so that the lap clocks stop at the wreck.
void Wreck(CPPlayer& car) {
    car.SetNitro(0);
    car.Lock(true);
    car.SetDamage(kWrecked);
}

} // namespace

bool TakeLife(CPPlayer& car, float amount) {
    const float taken = amount * (g_GameData ? g_GameData->coefficients[2] : 1.0f);
    if (car.Life() > kCriticalLife && car.Life() - taken <= kCriticalLife)
        SendScriptCommand(kMainScript, "say_critical", "");
    const bool alive = car.LoseLife(taken);
    SendScriptCommand(kGameMenuScript, kUpdateGameInterfaceCommand, "");
    if (alive)
        return true;
    if (!car.Effects().IsDeathReported()) {
        SendCategoryCommand(kMainCategory, "player_dead", "");
        car.Effects().ReportDeath();
        Wreck(car);
    }
    return false;
}

bool IsWrecked(const CPPlayer& car) {
    return car.Damage() >= kWrecked;
}

bool IsOutOfRace(const CPPlayer& car) {
    return car.Effects().IsDeathReported() || IsWrecked(car);
}

const CPPlayer* CarOfModel(const std::list<CPRefPtr<CPPlayer>>& cars, const std::string& model) {
    for (const CPRefPtr<CPPlayer>& car : cars) {
        if (car->ModelName() == model)
            return car.Get();
    }
    return nullptr;
}

bool IsModelWrecked(const CPPlayer* player, const std::list<CPRefPtr<CPPlayer>>& cars,
                    const std::string& model) {
    if (const CPPlayer* car = CarOfModel(cars, model))
        return IsWrecked(*car);
    return player && player->ModelName() == model && IsWrecked(*player);
}
