/*
 * Tests whether a car's velocity lies within a quarter turn of the line from the view's eye to the
 * camera's look point; exactly a right angle still counts.
 */
#include "Game/Vehicles/CarMotion.h"

#include "Core/GeometryFunctions.h"
#include "Game/PCamera.h"
#include "Game/Vehicles/PPlayer.h"
#include "Render/PPerspectiveCamera.h"

#include <numbers>

bool MovesTheWayCameraLooks(const CPPlayer& car, const CPCamera& camera, const CPPerspectiveCamera& view) {
    const D3DXVECTOR3 looking = camera.LookPoint() - view.eye;
    return AngleBetween(car.CarVelocity(), looking) <= std::numbers::pi_v<float> / 2;
}
