/*
 * Works out where a car's health bar sits on screen. It projects the corners of the car's bounding
 * box through the camera, keeps the smallest x and y among the corners in front of the eye, and
 * turns that clip-space point into pixels. The bar's length is the health left times a fixed
 * constant.
 */
#include "Interface/HealthBar.h"

#include "Core/GeometryFunctions.h"
#include "Core/PSettings.h"
#include "Game/Vehicles/PPlayer.h"
#include "Render/PPerspectiveCamera.h"

#include <algorithm>

namespace {

constexpr float kBarPerHealth = 0.47001317f;

// The top left corner, in clip coordinates with y down, of the car's box
// corners in front of the eye; none when no corner is.
bool BoxTopLeft(const CPPlayer& car, const CPPerspectiveCamera& view, D3DXVECTOR2& topLeft) {
    bool any = false;
    // Starting far above any real value lets the first accepted corner win both minimums.
    topLeft = {1e30f, 1e30f};
    for (const D3DXVECTOR3& corner : car.boundingBox.corners) {
        D3DXVECTOR4 clip;
        const D3DXVECTOR4 world(corner.x, corner.y, corner.z, 1);
        D3DXVec4Transform(&clip, &world, &view.viewProjection);
        // A corner at or behind the eye has w near or below zero, so dividing by it would flip or
        // blow up the point.
        if (clip.w <= 1e-6f)
            continue;
        any = true;
        topLeft.x = std::min(topLeft.x, clip.x / clip.w);
        // Clip y points up, so it is negated to get the y-down convention.
        topLeft.y = std::min(topLeft.y, -clip.y / clip.w);
    }
    return any;
}

} // namespace

HealthBar HealthBar::Of(const CPPlayer* car, const CPPerspectiveCamera* view) {
    D3DXVECTOR2 topLeft;
    // The field-of-view test runs first and short-circuits, so only cars inside it are projected.
    const bool inView = car && view &&
                        AngleBetween(view->target - view->eye, car->GetPosition() - view->eye) <= view->fov &&
                        BoxTopLeft(*car, *view, topLeft);
    if (!inView)
        return {};
    // Clip -1..1 maps to 0..screen size: on an 800-pixel-wide screen, x = -0.5 lands at 200.
    return {(topLeft.x + 1) * static_cast<float>(g_ScreenWidth) * 0.5f,
            (topLeft.y + 1) * static_cast<float>(g_ScreenHeight) * 0.5f,
            (100 - car->Damage()) * kBarPerHealth};
}
