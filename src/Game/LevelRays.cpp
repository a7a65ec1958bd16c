/*
 * Casts rays into the published level: one along a segment against what the player's ray test
 * reports, and one from a screen point through the chase camera's view. Both read g_Level, so
 * without a level the segment gives false and the screen ray gives an empty result.
 */
#include "Game/LevelRays.h"

#include "Game/PCamera.h"
#include "Game/PLevel.h"
#include "Render/PPerspectiveCamera.h"

#include <cmath>

namespace {

constexpr float kScreenRayLength = 100000.0f;

} // namespace

SegmentCrossing CrossPlayerSegment(const D3DXVECTOR3& origin, const D3DXVECTOR3& vector) {
    const float length = D3DXVec3Length(&vector);
    if (!(length > 0) || !std::isfinite(length))
        return {true, {0, 0, 0}};
    RayQuery query;
    query.origin = origin;
    query.direction = vector / length;
    query.length = length;
    const bool hit = g_Level && g_Level->CrossPlayerRay(query);
    // When the level reports no hit, the vector is the direction scaled by the query's length as
    // the level left it; otherwise it is only the unit direction.
    return {g_Level && !hit, g_Level && !hit ? query.direction * query.length : query.direction};
}

ScreenRayHit CrossScreenRay(float x, float y) {
    const CPRefPtr<CPPerspectiveCamera> view =
        g_Level && g_Level->Chase().GetCamera() ? g_Level->Chase().GetCamera()->GetMainCamera() : nullptr;
    D3DXVECTOR4 farPoint;
    // Maps x and y in 0..1 to clip space with y flipped, on the far plane: (0.5, 0.5) is the
    // screen centre.
    const D3DXVECTOR4 clip(2 * x - 1, 1 - 2 * y, 1, 1);
    if (view)
        D3DXVec4Transform(&farPoint, &clip, &view->inverseViewProjection);
    if (!view || !std::isnormal(farPoint.w))
        return {};
    const D3DXVECTOR3 eye = view->eye;
    D3DXVECTOR3 direction = D3DXVECTOR3(farPoint.x, farPoint.y, farPoint.z) / farPoint.w - eye;
    D3DXVec3Normalize(&direction, &direction);
    RayQuery query;
    query.origin = eye;
    query.direction = direction;
    query.length = kScreenRayLength;
    ScreenRayHit found;
    found.hit = g_Level->CrossRay(query);
    found.object = query.hitObject.Get();
    // Where the ray meets the z = 0 plane; a near-horizontal ray keeps the eye's x and y. With eye
    // z 10 and direction z -0.5 the ray runs 20 units along its direction.
    const bool level = std::fabs(direction.z) < 1e-6f;
    found.ground.x = level ? eye.x : eye.x - direction.x * eye.z / direction.z;
    found.ground.y = level ? eye.y : eye.y - direction.y * eye.z / direction.z;
    return found;
}
