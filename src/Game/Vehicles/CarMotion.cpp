#include "Game/Vehicles/CarMotion.h"

#include "Core/GeometryFunctions.h"
#include "Game/PCamera.h"
#include "Game/Vehicles/PPlayer.h"
#include "Render/PPerspectiveCamera.h"

#include <numbers>

bool MovesTheWayCameraLooks(const CPPlayer& car, const CPCamera& camera, const CPPerspectiveCamera& view) {
    const D3DXVECTOR3 looking = camera.LookPoint() - view.eye;
    float v[4];
    car.GetCarVelocity(v);
    return AngleBetween({v[0], v[1], v[2]}, looking) <= std::numbers::pi_v<float> / 2;
}
