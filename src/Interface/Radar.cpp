#include "Interface/Radar.h"

#include "Core/PSettings.h"
#include "Game/PCamera.h"
#include "Game/PLevel.h"
#include "Game/Vehicles/PPlayer.h"
#include "Game/Vehicles/RaceSides.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr float kHalfPi = 1.5707964f;

} // namespace

D3DXVECTOR2 RadarPoint(const D3DXVECTOR3& player, float x, float y, float scale, float cameraHeading) {
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, cameraHeading - kHalfPi);
    const D3DXVECTOR3 offset(x - player.x, -(y - player.y), 0);
    D3DXVECTOR3 turned;
    D3DXVec3TransformCoord(&turned, &offset, &turn);
    const auto width = static_cast<float>(g_ScreenWidth);
    D3DXVECTOR2 point(width - 109 + turned.x / scale * 500, turned.y / scale * 500 + 100);
    if (point.x < width - 205 || point.y > 200)
        point.x = width + 50;
    return point;
}

std::string RacerModel(const std::list<CPRefPtr<CPPlayer>>& cars, const std::string& key) {
    int index = -1;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), index);
    if (error != std::errc() || end != key.data() + key.size() || index < 0)
        return key;
    for (const CPRefPtr<CPPlayer>& car : cars) {
        if (index-- == 0)
            return car->ModelName();
    }
    return key;
}

bool RadarBlips(const CPPlayer& player, std::vector<RadarBlip>& blips) {
    const float scale =
        g_Level ? std::max(g_Level->GetScenery().ExtentX(), g_Level->GetScenery().ExtentY()) : 0.0f;
    if (!(scale > 0) || !g_Level->Chase().GetCamera())
        return false;
    const float heading = g_Level->Chase().GetCamera()->heading;
    g_Level->Standings().Positions().ForEach([&](const std::string& name, const RacerRecord& racer) {
        blips.push_back({RadarPoint(player.GetPosition(), racer.x, racer.y, scale, heading),
                         IsAllyModel(player, RacerModel(g_Level->Cars(), name))});
    });
    return true;
}
