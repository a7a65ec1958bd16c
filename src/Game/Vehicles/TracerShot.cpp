/*
 * Flies a shot along a straight line. Configure reads its numbers and beam from a row of text
 * columns. Launch makes the direction a unit vector and picks the speed. Tick, called each frame,
 * moves the shot and re-stretches the beam, and returns false when the shot ends on a hit or once
 * its range is used up.
 */
#include "Game/Vehicles/TracerShot.h"

#include "Core/PGlobalTimer.h"
#include "Game/Vehicles/BeamGeometry.h"
#include "Render/PRenderObject.h"

#include <algorithm>

// The beam is the visual, which the game object deletes.
TracerShot::~TracerShot() {
    beam = nullptr;
}

bool TracerShot::Configure(const std::vector<std::string>& row) {
    params = row;
    defaultSpeed = FloatColumn(0);
    range = FloatColumn(1);
    damage = FloatColumn(2);
    impactEffect = Column(3);
    halfWidth = FloatColumn(7);
    streakLength = FloatColumn(8);
    BuildBeam(beam, IntColumn(6), Column(5), Column(4));
    return CPShot::Configure(row);
}

void TracerShot::Launch(const D3DXVECTOR3& at, const D3DXVECTOR3& towards, float launchSpeed,
                        const CPRefPtr<CPGameObject>& owner) {
    D3DXVECTOR3 unit;
    D3DXVec3Normalize(&unit, &towards);
    CPShot::Launch(at, unit, launchSpeed, owner);
    flightSpeed = launchSpeed >= 0 ? launchSpeed : defaultSpeed;
    travelled = 0;
}

bool TracerShot::Tick(RaceWorld* world) {
    if (travelled >= range || flightSpeed <= 0 || D3DXVec3LengthSq(&direction) == 0)
        return false;
    // The last step is cut to the range that is left. With speed 500, a 0.02 s frame and 95 of a
    // 100 range travelled, the step is 5, not 10, and the next Tick returns false.
    const float step = std::min(g_FrameTime * flightSpeed, range - travelled);
    RayQuery query;
    if (CrossTo(world, position + direction * step, query)) {
        DamageHit(query, damage);
        SpawnEffect(impactEffect, query.hitPoint,
                    D3DXVECTOR3(query.hitPlane.a, query.hitPlane.b, query.hitPlane.c));
        return false;
    }
    travelled += step;
    SetPosition(position + direction * step);
    // Capping the tail at the distance travelled keeps the streak from reaching back past the
    // launch point.
    const float tail = std::min(streakLength, travelled);
    if (beam)
        BeamGeometry::Stretch(*beam, position - direction * tail, position, BeamGeometry::Eye(), halfWidth);
    return true;
}
