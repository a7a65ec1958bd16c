/*
 * Turns racer positions from the level's standings into screen points on the radar and marks which
 * of them are on the player's side. RadarBlips checks that the level has a positive extent and a
 * chase camera. For each filled standings slot it maps the position through RadarPoint and takes
 * the ally flag from the model of the car at that index in the level's car list. It appends to
 * `blips` without clearing it.
 */
#include "Interface/Radar.h"

#include "Core/PSettings.h"
#include "Game/PCamera.h"
#include "Game/PLevel.h"
#include "Game/Vehicles/PPlayer.h"
#include "Game/Vehicles/RaceSides.h"

#include <algorithm>

namespace {

constexpr float kHalfPi = 1.5707964f;

} // namespace

D3DXVECTOR2 RadarPoint(const D3DXVECTOR3& player, float x, float y, float scale, float cameraHeading) {
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, cameraHeading - kHalfPi);
    // The y difference is negated, so a larger level y gives a smaller screen y.
    const D3DXVECTOR3 offset(x - player.x, -(y - player.y), 0);
    D3DXVECTOR3 turned;
    D3DXVec3TransformCoord(&turned, &offset, &turn);
    const auto width = static_cast<float>(g_ScreenWidth);
    // A car at the player's own position lands at (width - 109, 100). With scale 2000, a car 400
    // units to the right after turning lands 100 pixels right of that.
    D3DXVECTOR2 point(width - 109 + turned.x / scale * 500, turned.y / scale * 500 + 100);
    // Only points past the left bound or the lower bound are moved, to 50 pixels beyond the right
    // edge.
    if (point.x < width - 205 || point.y > 200)
        point.x = width + 50;
    return point;
}

std::string RacerModel(const std::list<CPRefPtr<CPPlayer>>& cars, int index) {
    for (const CPRefPtr<CPPlayer>& car : cars) {
        // The index counts down through the list, so a negative index or one past the end never
        // reaches 0 and gives the empty string.
        if (index-- == 0)
            return car->ModelName();
    }
    return "";
}

bool RadarBlips(const CPPlayer& player, const CPLevel& level, std::vector<RadarBlip>& blips) {
    const float scale = std::max(level.GetScenery().ExtentX(), level.GetScenery().ExtentY());
    const CPCamera* camera = level.Chase().GetCamera().Get();
    // Written as !(scale > 0) so that a NaN extent is refused as well; blips is then left
    // untouched.
    if (!(scale > 0) || !camera)
        return false;
    const CarPositions& positions = level.Standings().Positions();
    for (int index = 0; index < CarPositions::kCars; ++index) {
        // The slot index also picks the car in level.Cars() whose model decides the ally flag.
        if (const std::optional<D3DXVECTOR2>& at = positions.at[static_cast<std::size_t>(index)])
            blips.push_back({RadarPoint(player.GetPosition(), at->x, at->y, scale, camera->heading),
                             IsAllyModel(player, RacerModel(level.Cars(), index))});
    }
    return true;
}
