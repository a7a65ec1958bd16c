/*
 * Holds the geometry of aiming. AimYaw measures a signed turn in the x-y plane. RocketElevation
 * inverts the ballistic range formula. MeetingTime solves a quadratic for when a shot meets a
 * moving target, and LeadPoint turns that time into a point to aim at. ConeDirection and
 * FacingRotation both use TurnAboutSideAxis, a rotation about the horizontal axis at right angles
 * to a direction: the first spreads +y inside a cone and turns it onto an axis, the second turns
 * -y onto a direction.
 */
#include "Game/Vehicles/WeaponAim.h"

#include "Core/GeometryFunctions.h"
#include "Core/RandomFraction.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The rotation about (d.z, 0, -d.x) by the angle, as a matrix; about z for
// d along y, where that axis vanishes.
D3DXMATRIX TurnAboutSideAxis(const D3DXVECTOR3& d, float angle) {
    // This axis has a zero dot product with both d and the y axis, so turning about it tilts y
    // toward or away from d; for d = (1, 0, 0) it is (0, 0, -1).
    D3DXVECTOR3 axis(d.z, 0, -d.x);
    // The axis is zero only when d.x and d.z are both zero, that is for d along ±y, and z keeps
    // the rotation defined there.
    if (D3DXVec3LengthSq(&axis) == 0.0f)
        axis = D3DXVECTOR3(0, 0, 1);
    D3DXMATRIX turn;
    return *D3DXMatrixRotationAxis(&turn, &axis, angle);
}

} // namespace

float AimYaw(const D3DXVECTOR3& aim, const D3DXVECTOR3& forward) {
    D3DXVECTOR2 a(aim.x, aim.y), f(forward.x, forward.y);
    if (D3DXVec2Length(&a) == 0.0f || D3DXVec2Length(&f) == 0.0f)
        return 0.0f;
    D3DXVec2Normalize(&a, &a);
    D3DXVec2Normalize(&f, &f);
    // This is the z part of a × f, and a positive value gives a negative angle: a = (0, 1), f =
    // (1, 0) gives cross -1, so the angle is +acos(0) = +pi/2.
    const float cross = a.x * f.y - a.y * f.x;
    const float sign = cross > 0 ? -1.0f : 1.0f;
    return sign * ClampedAcos(D3DXVec2Dot(&a, &f));
}

float RocketElevation(float horizontalDistance) {
    // This uses the range formula R = v² sin 2θ / g, so sin 2θ = gR/v². Past the greatest reach,
    // 17²/9.8 ≈ 29.5, the value is capped at 1.
    const float reach =
        std::min(kRocketGravity * horizontalDistance / (kRocketLaunchSpeed * kRocketLaunchSpeed), 1.0f);
    // This is the steeper of the two angles. R ≈ 14.75 gives sin 2θ = 0.5, so θ = pi/2 − pi/12 =
    // 5pi/12; a capped 1 gives pi/4.
    return kPi / 2 - ClampedAsin(reach) / 2;
}

// The roots of (v.v - speed^2) t^2 + 2 (d.v) t + d.d = 0.
float MeetingTime(const D3DXVECTOR3& d, const D3DXVECTOR3& v, float speed) {
    const float a = D3DXVec3Dot(&v, &v) - speed * speed;
    const float b = 2 * D3DXVec3Dot(&d, &v);
    const float c = D3DXVec3Dot(&d, &d);
    float first = -1.0f, second = -1.0f;
    // When the target moves at the shot's speed the quadratic becomes linear, and t = -c/b is
    // positive only when b < 0, with the target closing.
    if (std::fabs(a) < 1e-6f) {
        first = b < 0 ? -c / b : -1.0f;
    } else if (const float discriminant = b * b - 4 * a * c; discriminant >= 0) {
        const float root = std::sqrt(discriminant);
        first = (-b - root) / (2 * a);
        second = (-b + root) / (2 * a);
        // A negative a reverses the order of the two roots.
        if (first > second)
            std::swap(first, second);
    }
    // For d = (10, 0, 0), v = 0, speed 5: a = -25, b = 0, c = 100, and the roots are ±2, so meet =
    // 2 (10 / 5).
    const float meet = first > 0 ? first : second;
    // Rejects an infinite or NaN time from a division by a near-zero a or b.
    return meet > 0 && std::isfinite(meet) ? meet : 0.0f;
}

D3DXVECTOR3 LeadPoint(const D3DXVECTOR3& at, const D3DXVECTOR3& v, const D3DXVECTOR3& from, float speed) {
    // The negated test also catches a NaN speed.
    if (!(speed > 0.0f))
        return at;
    // MeetingTime puts the shooter at the origin, so the target is given relative to `from`.
    const float meet = MeetingTime(at - from, v, speed);
    return meet > 0 ? at + v * meet : at;
}

D3DXVECTOR3 ConeDirection(const D3DXVECTOR3& axis, float coneAngle) {
    D3DXVECTOR3 d;
    D3DXVec3Normalize(&d, &axis);
    // Turns +y through its angle to d, about the side axis.
    const D3DXMATRIX onto = TurnAboutSideAxis(d, ClampedAcos(d.y));
    const float r1 = RandomFraction();
    const float r2 = RandomFraction();
    D3DXMATRIX spread;
    // The roll tilts +y away from the axis by r2 × coneAngle, and the yaw spins that tilt by r1 ×
    // 2pi about y.
    D3DXMatrixRotationYawPitchRoll(&spread, r1 * 2 * kPi, 0, r2 * coneAngle);
    D3DXMATRIX whole;
    // Spread is applied first and the turn onto the axis second.
    D3DXMatrixMultiply(&whole, &spread, &onto);
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXVECTOR3 out;
    return *D3DXVec3TransformNormal(&out, &up, &whole);
}

D3DXQUATERNION FacingRotation(const D3DXVECTOR3& direction, const D3DXQUATERNION& current) {
    if (D3DXVec3LengthSq(&direction) == 0.0f)
        return current;
    D3DXVECTOR3 d;
    D3DXVec3Normalize(&d, &direction);
    // Turns -y onto d. For d = (0, 1, 0) the axis falls back to z and the angle is -pi, a half
    // turn.
    const D3DXMATRIX turn = TurnAboutSideAxis(d, -ClampedAcos(-d.y));
    D3DXQUATERNION out;
    D3DXQuaternionRotationMatrix(&out, &turn);
    return out;
}
