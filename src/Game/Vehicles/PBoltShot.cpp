/*
 * Sets a bolt up from its row, launches it from a point along a normalised direction, then moves
 * it each frame by frame time times flight speed. Launch resets the distance travelled and the
 * start point that the beam is stretched from. Fly checks the range first, then tests that frame's
 * segment against the world's cars, and Tick reports whether the bolt is still flying.
 */
#include "Game/Vehicles/PBoltShot.h"

#include "Core/PGlobalTimer.h"
#include "Game/RayQuery.h"
#include "Game/Vehicles/BeamGeometry.h"
#include "Game/Vehicles/RaceWorld.h"
#include "Render/PRenderObject.h"

CPBoltShot::CPBoltShot(std::vector<std::string> row) : CPShot(std::move(row)) {}

// The beam is the visual, which the game object deletes.
CPBoltShot::~CPBoltShot() {
    beam = nullptr;
}

bool CPBoltShot::Configure(const std::vector<std::string>& row) {
    params = row;
    side = Column(0) != "enemy";
    flightSpeed = FloatColumn(1);
    launchSpeed = FloatColumn(2);
    size = FloatColumn(3);
    texture = Column(4);
    effectFile = Column(5);
    renderPriority = IntColumn(6);
    impactEffect = Column(7);
    BuildBeam(beam, renderPriority, effectFile, texture);
    return CPShot::Configure(row);
}

void CPBoltShot::Launch(const D3DXVECTOR3& at, const D3DXVECTOR3& towards, float launchSpeedValue,
                        const CPRefPtr<CPGameObject>& owner) {
    travelled = 0;
    D3DXVECTOR3 unit;
    D3DXVec3Normalize(&unit, &towards);
    CPShot::Launch(at, unit, launchSpeedValue, owner);
    startPoint = at;
    if (launchSpeedValue >= 0)
        launchSpeed = launchSpeedValue;
    if (beam)
        BeamGeometry::SetFarU(*beam, 1.0f);
}

bool CPBoltShot::Tick(RaceWorld* world) {
    CPRefPtr<CPGameObject> hit;
    // A hit (0) ends the flight just as running out of range (-1) does, and Tick throws away the
    // car that was hit.
    return Fly(world, hit) >= 1;
}

int CPBoltShot::Fly(RaceWorld* world, CPRefPtr<CPGameObject>& hit) {
    const float step = g_FrameTime * flightSpeed;
    travelled += step;
    // The range check comes before the ray, so a spent bolt neither tests nor moves. At flight
    // speed 40 and 0.016 s frames each step is 0.64, so the 32nd frame reaches 20.48 and stops.
    if (travelled > kRange)
        return -1;
    RayQuery query;
    query.origin = position;
    query.direction = direction;
    // The ray only covers this frame's step, so a car further along is found on a later frame.
    query.length = step;
    if (world && world->RayHitsCar(query)) {
        SpawnEffect(impactEffect, position,
                    D3DXVECTOR3(query.hitPlane.a, query.hitPlane.b, query.hitPlane.c));
        hit = query.hitObject;
        return 0;
    }
    SetPosition(position + direction * step);
    if (beam)
        BeamGeometry::Stretch(*beam, startPoint, position, BeamGeometry::Eye(), size);
    return 1;
}
