// The level's answers to the geometric questions of the other parts.
#include "Game/PLevel.h"
#include "Game/Vehicles/PPlayer.h"
#include "Render/PRender.h"

// Same as CrossRay but with the scenery's last flag false; both pass the player's car with the
// query.
bool CPLevel::CrossPlayerRay(RayQuery& query) {
    return scenery.CastRay(query, player.Get(), false);
}

bool CPLevel::CrossRay(RayQuery& query) {
    return scenery.CastRay(query, player.Get(), true);
}

// Returns at the first listed car whose RayTest hits; the chase target is tried only after all
// miss, and a null target gives false.
bool CPLevel::RayHitsCar(RayQuery& query) {
    for (const CPRefPtr<CPPlayer>& car : cars) {
        if (car->RayTest(query))
            return true;
    }
    CPPlayer* target = chase.Target();
    return target && target->RayTest(query);
}

void CPLevel::QuerySphere(const D3DXVECTOR3& centre, float radius,
                          std::vector<CPRefPtr<CPGameObject>>& result) {
    scenery.QuerySphere(centre, radius, player.Get(), result);
}

void CPLevel::SetWeaponPos(const D3DXVECTOR3& position, const CPRefPtr<CPGameObject>& object) {
    if (player)
        player->Weapons().Update(position, object);
}

bool CPLevel::IsPlayerMovingBackwards() const {
    return chase.IsTargetAgainstTrack(reverse);
}

void CPLevel::AddSunLight() {
    if (g_Render)
        g_Render->QueueLight(sunLight);
}

// One colour serves as both diffuse and specular; the light is queued at once, which does nothing
// while no renderer exists.
void CPLevel::ShineSun(const D3DXVECTOR3& direction, const D3DCOLORVALUE& colour) {
    sunLight.Direction = direction;
    sunLight.Diffuse = colour;
    sunLight.Specular = colour;
    AddSunLight();
}
