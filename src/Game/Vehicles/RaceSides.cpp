/*
 * Answers the scripts' questions about the two sides over the level's computer car list. It looks
 * only at the list's first five entries (twenty in a wide search), plus the player's car when one
 * is passed. A side is a bit mask tested against a car's flags. A car with Damage 100 or more
 * counts as wrecked where the side rules look at damage. The dark-side repulsion measures distance
 * in the ground plane and pushes against each car's own motion.
 */
#include "Game/Vehicles/RaceSides.h"

#include "Game/Vehicles/PPlayer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

constexpr int kFirstCars = 5;
constexpr int kWideNearCars = 20;
// The impulse that pushes a dark-side car away from a point.
constexpr float kRepelImpulse = 72.0f;

// Squared distances in x and y are compared, so height does not count; cars not of the dark side
// are never pushed.
void RepelIfNear(CPPlayer& car, float x, float y, float radius) {
    const D3DXVECTOR3 position = car.GetPosition();
    const float dx = position.x - x, dy = position.y - y;
    if (!(car.GetFlags() & PLAYER_UMBRINE) || dx * dx + dy * dy > radius * radius)
        return;
    D3DXVECTOR3 away = car.CarVelocity();
    const float speedSq = D3DXVec3LengthSq(&away);
    // A stopped car gets a zero direction and so no push; otherwise its unit velocity times -72
    // pushes it back along its path.
    away = speedSq < 0.000001f ? D3DXVECTOR3(0, 0, 0) : away / std::sqrt(speedSq);
    car.ApplyImpulse(position, away * -kRepelImpulse);
}

float DistanceTo(const CPPlayer& car, const D3DXVECTOR3& point) {
    const D3DXVECTOR3 offset = car.GetPosition() - point;
    return D3DXVec3Length(&offset);
}

} // namespace

bool IsAllyModel(const CPPlayer& player, const std::string& modelName) {
    const auto among = [&modelName](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(),
                           [&modelName](const char* ally) { return modelName == ally; });
    };
    // A car carrying both side flags matches either list.
    return ((player.GetFlags() & PLAYER_AURINE) && among({"sedan_3110_main", "scout", "truck_130_"})) ||
           ((player.GetFlags() & PLAYER_UMBRINE) && among({"coupe_tt", "limo", "suv_touring"}));
}

bool IsSideLeft(const std::list<CPRefPtr<CPPlayer>>& cars, int side) {
    bool left = false;
    int counted = 0;
    for (const CPRefPtr<CPPlayer>& car : cars) {
        // Post-increment: the first five cars are looked at, and the sixth stops the loop.
        if (counted++ >= kFirstCars)
            break;
        left = left || ((car->GetFlags() & side) && car->Damage() < 100);
    }
    return left;
}

NearestCar NearestCarOfSide(CPPlayer* player, const std::list<CPRefPtr<CPPlayer>>& cars,
                            const D3DXVECTOR3& point, int side, bool wide) {
    NearestCar nearest;
    int looked = 0;
    for (const CPRefPtr<CPPlayer>& car : cars) {
        if (looked++ >= (wide ? kWideNearCars : kFirstCars))
            break;
        // A light-side car must be below 100 damage; a dark-side car counts whether wrecked or
        // not.
        const bool onSide = side == PLAYER_AURINE ? (car->GetFlags() & side) && car->Damage() < 100
                                                  : (car->GetFlags() & side) != 0;
        const bool candidate = onSide || (wide && (car->GetFlags() & PLAYER_ALL_SIDES));
        // <= lets a later car win a tie, and the start distance of 10000 leaves out cars farther
        // away.
        if (candidate && DistanceTo(*car, point) <= nearest.distance)
            nearest = {car.Get(), DistanceTo(*car, point)};
    }
    // The player's car is not checked for damage.
    if (player && (player->GetFlags() & side) && DistanceTo(*player, point) < nearest.distance)
        nearest = {player, DistanceTo(*player, point)};
    return nearest;
}

void RepelDarkSide(CPPlayer* player, const std::list<CPRefPtr<CPPlayer>>& cars, float x, float y,
                   float radius) {
    if (player)
        RepelIfNear(*player, x, y, radius);
    int firstCars = kFirstCars;
    for (const CPRefPtr<CPPlayer>& car : cars) {
        // Post-decrement: exactly the first five cars are looked at.
        if (firstCars-- <= 0)
            break;
        RepelIfNear(*car, x, y, radius);
    }
}
