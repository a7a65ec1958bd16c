#pragma once

#include "Core/PObject.h"
#include "Core/PRefPtr.h"
#include "Platform/D3DX9Math.h"

#include <memory>

class CameraTarget;
class CPLevelBranch;
class CPPerspectiveCamera;

// The camera the race is drawn through: it stands behind and above the point
// it follows, easing its distance, field of view, heading, swing and tilt
// toward the targets it is given, or holds a fixed pose. It drives two render
// cameras with the same pose: the main one (published in g_MainCamera) and a
// second one reaching 2000 units for the motion-blur pass. What it follows
// and which way it turns come from outside: the chase camera (ChaseCamera)
// sets its targets and reads the followed car for it (CameraTarget).
class CPCamera : public CPObject {
public:
    CPCamera();
    ~CPCamera() override;
    CPCamera(const CPCamera&) = delete;
    CPCamera& operator=(const CPCamera&) = delete;

    size_t GetSize() const override { return sizeof(CPCamera); }
    std::string GetClassName() const override { return "CPCamera"; }

    CPRefPtr<CPPerspectiveCamera> GetMainCamera() const;
    CPRefPtr<CPPerspectiveCamera> GetSecondCamera() const;
    void BindMainCamera(int priority);
    void BindSecondCamera(int priority);

    // The first distance is taken at once, later ones are eased toward.
    void SetDistance(float d);
    void SetHeading(float angle) { heading = angle; }
    // The camera's elevation above the car (radians); a quarter turn or more
    // either way looks straight down at the car.
    void SetAngle(float angle) { pitchBase = angle; }
    // The fields of view (degrees) that draw a picture: at 0 and below, or
    // at 180 and above, the projection is none, turned over or infinite.
    static constexpr float kNarrowestFov = 1.0f;
    static constexpr float kWidestFov = 179.0f;
    // The field of view held to those that draw.
    static float DrawableFov(float degrees);
    // The first field of view (degrees, held to those that draw) is taken at
    // once, later ones are eased toward.
    void SetFov(float degrees);
    void SetFixedView(const D3DXVECTOR3& eye, const D3DXVECTOR3& target, const D3DXVECTOR3& up);
    void SetSpatialTree(const CPRefPtr<CPLevelBranch>& tree);
    // The next update turns straight to the heading, without easing (after a
    // respawn).
    void Snap() { snapPending = true; }
    // What the camera reads of the level and its car; null reads nothing.
    void SetTarget(const CameraTarget* source) { target = source; }
    const D3DXVECTOR3* GetEyePosition() const;
    // The point the camera looks at: the fixed view's target in the fixed
    // view, else the focus it follows.
    const D3DXVECTOR3& LookPoint() const { return fixedMode ? fixedTarget : focus; }
    // Whether the angle has the camera look straight down at the focus.
    bool IsTopView() const;

    void Update();

    float swing = 0;
    float distance = 0;
    float targetDistance = 0;
    float heading = -D3DX_PI / 2;
    float pitchBase = 0;
    float fov = 0;
    float targetFov = 0;
    D3DXVECTOR3 focus{0, 0, 0};
    CPRefPtr<CPLevelBranch> levelTree;
    bool fixedMode = false;
    float speed = 0;
    float distanceDiv = 0;
    D3DXVECTOR3 fixedTarget{0, 0, 0};
    D3DXVECTOR3 fixedEye{0, 0, 0};
    D3DXVECTOR3 fixedUp{0, 0, 0};
    float targetTilt = 0;
    float tilt = 0;
    float smoothHeading = 0;
    // Handed over by the level every frame and kept for its readers; the
    // camera's own motion does not use them.
    float targetSpeed = 0;
    float angleDiv = 0;
    float viewAngle = 0;

private:
    void Ease(float dt);
    void ApplyFov();
    void FollowCarHeading(float dt);
    void EaseHeading(float dt);
    float Yaw() const;
    float DistanceFromFocus(float& sink) const;
    void LookDownAtFocus();
    void PlaceBehindFocus();
    void SetPose(const D3DXVECTOR3& eye, const D3DXVECTOR3& lookAt, const D3DXVECTOR3& up);

    std::unique_ptr<CPPerspectiveCamera> mainCamera;
    std::unique_ptr<CPPerspectiveCamera> secondCamera;
    const CameraTarget* target = nullptr;
    bool snapPending = false;
};
