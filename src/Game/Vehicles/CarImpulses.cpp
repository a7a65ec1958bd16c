/*
 * Applies one-off impulses to a single car's body through its ApplyImpulse.
 */
#include "Game/Vehicles/CarImpulses.h"

#include "Game/ForwardAxis.h"
#include "Game/Vehicles/PPlayer.h"

namespace {

constexpr float kTruckThrow = 31.25f;
constexpr float kCarThrow = 62.5f;
constexpr float kStopImpulse = 4.0f;

} // namespace

void ThrowForward(CPPlayer& car) {
    if (!(car.GetFlags() & PLAYER_AURINE))
        return;
    D3DXVECTOR3 forward = ForwardAxis(car);
    D3DXVec3Normalize(&forward, &forward);
    const bool truck = car.ModelName() == "truck_130_";
    // The point lies behind the centre, so the upward push lifts the rear; a car of mass 1000 gets
    // 62500 at 1 back, the truck 31250 at 2 back.
    const D3DXVECTOR3 point = car.GetPosition() - forward * (truck ? 2.0f : 1.0f);
    car.ApplyImpulse(point, {0, 0, car.Mass() * (truck ? kTruckThrow : kCarThrow)});
}

void StopAgainstMotion(CPPlayer& car) {
    // Applied at the centre, so it slows the car without turning it.
    car.ApplyImpulse(car.GetPosition(), car.CarVelocity() * -kStopImpulse);
}
