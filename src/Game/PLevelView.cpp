// The second half of the level's pass: the attract-mode camera, what the
// chase camera is told of its car, the recorded run of time mode with its
// ghost, and the frame's drawing with the sun's lens flare.
#include "Core/GeometryFunctions.h"
#include "Core/PSettings.h"
#include "Game/LensFlareView.h"
#include "Game/PGameData.h"
#include "Game/PLevel.h"
#include "Game/PLevelBranch.h"
#include "Platform/Random.h"
#include "Render/PPerspectiveCamera.h"
#include "Render/PQuadTree.h"
#include "Render/PRender.h"
#include "Render/PSky.h"
#include "Vehicles/PCar.h"
#include "Vehicles/PPlayer.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Seconds the attract-mode camera holds a shot: once demo.clock passes this, UpdateDemoCamera
// changes the view or the shot.
constexpr float kDemoShotLength = 1.5f;
// The camera angle ChooseDemoShot picks one time in four; the other three times it picks -kPi / 2.
constexpr float kLowDemoAngle = -0.2617994f;
// In the orbit shot the heading is turnSign * shotTime * this rate, so a shotTime of 2 gives a
// heading of 0.6 or -0.6.
constexpr float kOrbitTurnRate = 0.3f;
// The orbit shot raises its focus by two thirds of the view's height, so a height of 3 puts the
// focus 2 above the car.
constexpr float kOrbitHeightShare = 0.6666667f;
// Time mode records a sample only when raceTime has moved more than this past the last sample.
constexpr float kSampleInterval = 0.05f;
// BodySpeed returns 0 when the squared velocity is below this, and takes the square root only
// above it.
constexpr float kStillSpeedSquared = 1e-6f;
// The demo.shot value whose heading AimCamera turns with time instead of following the car.
constexpr int kOrbitShot = 1;
// The cameraView value that AimCamera places itself from views[2]; FeedCamera leaves its focus and
// distance alone.
constexpr int kFixedView = 2;

// The car's forward (its -y axis) and up (its z axis) in world space.
void CarAxes(const CPGameObject& car, D3DXVECTOR3& forward, D3DXVECTOR3& up) {
    D3DXMATRIX rotation;
    // TransformNormal ignores translation, so only the orientation turns the two axes.
    D3DXMatrixRotationQuaternion(&rotation, &car.GetOrientation());
    const D3DXVECTOR3 ahead(0, -1, 0);
    const D3DXVECTOR3 top(0, 0, 1);
    D3DXVec3TransformNormal(&forward, &ahead, &rotation);
    D3DXVec3TransformNormal(&up, &top, &rotation);
}

// The length of the first three velocity components; the fourth is ignored. A velocity of (3, 4,
// 0) gives 5.
float BodySpeed(const CPPlayer& car) {
    float velocity[4];
    car.GetCarVelocity(velocity);
    const float squared = velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2];
    return squared < kStillSpeedSquared ? 0.0f : std::sqrt(squared);
}

} // namespace

// Runs only while the demo is active. Each time the clock passes the shot length it is set back to
// 0, and any overshoot is dropped. On an even draw the camera switches to view 0 or 1; on an odd
// draw it tries a new shot.
void CPLevel::UpdateDemoCamera(float dt) {
    if (!demo.active)
        return;
    demo.clock += dt;
    if (demo.clock <= kDemoShotLength)
        return;
    demo.clock = 0;
    if (PlatRand() % 2 == 0)
        SetCameraView(PlatRand() % 2);
    else
        ChooseDemoShot();
}

// Draws shot 0, 1 or 2. Drawing the current shot changes nothing: shotTime, turnSign and the angle
// all carry on. Shot 0 faces along the target's last stored heading, shot 2 faces -kPi, and shot 1
// is turned each frame by AimCamera.
void CPLevel::ChooseDemoShot() {
    const int shot = PlatRand() % 3;
    if (shot == demo.shot)
        return;
    demo.shot = shot;
    demo.shotTime = 0;
    demo.turnSign = PlatRand() % 2 == 0 ? -1.0f : 1.0f;
    // The demo state above still changes when there is no camera; only the camera's settings are
    // skipped.
    if (!camera)
        return;
    if (shot == 0)
        camera->SetHeading(targetHeading);
    else if (shot == 2)
        camera->SetHeading(-kPi);
    camera->SetAngle(PlatRand() % 4 == 0 ? kLowDemoAngle : -kPi / 2);
}

// Copies the target car's speed and the active view's settings into the camera. The tilt is the
// angle of forward from world up, made relative to the horizon: a level car has forward.z 0, the
// acos gives kPi / 2, and the tilt is 0.
void CPLevel::FeedCamera() {
    if (!camera || !cameraTarget)
        return;
    const D3DXVECTOR3& at = cameraTarget->GetPosition();
    D3DXVECTOR3 forward, up;
    CarAxes(*cameraTarget, forward, up);
    const CPCar* car = cameraTarget->GetCar();
    targetSpeed = car ? car->speed : 0.0f;
    camera->targetSpeed = targetSpeed;
    camera->angleDiv = activeView.angleDiv;
    camera->targetTilt = std::fabs(ClampedAcos(forward.z)) - kPi / 2;
    camera->viewAngle = activeView.angle;
    // Orbit shot: the distance grows with speed. At speed 20 with distanceDiv 10 and distance 6,
    // the camera sits 8 away.
    if (demo.shot == kOrbitShot) {
        // Without a divisor the speed does not widen the orbit.
        const float widening = activeView.distanceDiv != 0 ? targetSpeed / activeView.distanceDiv : 0.0f;
        camera->focus = D3DXVECTOR3(at.x, at.y, at.z + activeView.height * kOrbitHeightShare);
        camera->SetDistance(widening + activeView.distance);
    } else if (cameraView != kFixedView) {
        camera->distanceDiv = activeView.distanceDiv;
        camera->SetDistance(activeView.distance);
        camera->focus = D3DXVECTOR3(at.x, at.y, at.z + activeView.height);
    }
    // Unlike targetSpeed, which is the car's own speed field, this is the length of the body's
    // velocity.
    camera->speed = BodySpeed(*cameraTarget);
}

// Turns the camera for the orbit or fixed view, then updates it. The heading stored here is the
// one ChooseDemoShot later uses for shot 0.
void CPLevel::AimCamera() {
    if (!camera || !cameraTarget)
        return;
    D3DXVECTOR3 forward, up;
    CarAxes(*cameraTarget, forward, up);
    const float heading = HeadingAlong(forward);
    // The orbit heading comes from shot time alone, whatever way the car faces.
    if (cameraView != kFixedView && demo.shot == kOrbitShot) {
        camera->SetHeading(demo.turnSign * demo.shotTime * kOrbitTurnRate);
    } else if (cameraView == kFixedView) {
        // The eye sits ahead of and above the car and looks along forward. With the car at the
        // origin, forward (0,-1,0), up (0,0,1), distance 2 and height 1, the eye is (0,-2,1) and
        // looks at (0,-3,1).
        const D3DXVECTOR3 eye =
            cameraTarget->GetPosition() + forward * views[2].distance + up * views[2].height;
        camera->SetFixedView(eye, eye + forward, up);
        camera->SetHeading(heading);
    }
    targetForward = forward;
    targetHeading = heading;
    camera->SetTarget(this);
    camera->Update();
}

void CPLevel::UpdateTimeMode() {
    // The comparison is strict: after a sample at 1.00, the next one is taken only once raceTime
    // is above 1.05.
    if (player && raceTime > run.lastSampleTime + kSampleInterval) {
        run.lastSampleTime = raceTime;
        run.samples.push_back({player->GetPosition(), player->GetOrientation(), raceTime});
    }
    const RaceProgress* best = g_GameData ? g_GameData->GetRaceProgress(levelNumber) : nullptr;
    // A best run without samples has no ghost.
    if (!run.ghost || !best || best->samples.empty())
        return;
    MoveGhost(best->samples);
    if (g_Render && g_Render->GetRenderBlock())
        g_Render->GetRenderBlock()->AddObject(run.ghost.Get());
}

// Places the ghost between the two samples around raceTime. The caller makes sure samples is not
// empty. ghostIndex only moves forward between calls, so each frame scans only the samples passed
// since the last one.
void CPLevel::MoveGhost(const std::vector<RunSample>& samples) {
    const int last = static_cast<int>(samples.size()) - 1;
    // Clamped in case the list is shorter than the one the index was last used with.
    run.ghostIndex = std::min(run.ghostIndex, last);
    while (samples[run.ghostIndex].raceTime < raceTime && run.ghostIndex < last)
        ++run.ghostIndex;
    // Past the last sample, or still at the first, the ghost stays where it last was. With sample
    // times 0, 0.06 and 0.12 and raceTime 0.09, the index stops at 2 and t is 0.5.
    if (samples[run.ghostIndex].raceTime < raceTime || run.ghostIndex == 0)
        return;
    const RunSample& from = samples[run.ghostIndex - 1];
    const RunSample& to = samples[run.ghostIndex];
    const float span = to.raceTime - from.raceTime;
    // Two samples at the same time: the later one stands.
    const float t = span > 0 ? (raceTime - from.raceTime) / span : 1.0f;
    D3DXVECTOR3 position;
    D3DXVec3Lerp(&position, &from.position, &to.position, t);
    run.ghost->SetPosition(position);
    // Orientation is not blended: the ghost takes the later sample's orientation.
    run.ghost->SetOrientation(to.orientation);
    run.ghost->UpdateHierarchy();
}

// Submits the scene, then draws the flare, but only when there is a renderer and a camera.
void CPLevel::SubmitFrame() {
    if (!g_Render || !camera)
        return;
    if (const CPRefPtr<CPRenderBlock> block = g_Render->GetRenderBlock())
        SubmitScene(*block);
    // The flare is drawn only when lensFlare is a LensFlareView and g_LensFlare is nonzero.
    if (auto* flare = dynamic_cast<LensFlareView*>(lensFlare.Get()); flare && g_LensFlare)
        PlaceFlare(*flare);
}

void CPLevel::SubmitScene(CPRenderBlock& block) {
    // Terrain is drawn only when g_Plane is nonzero. The player is left out while the demo runs.
    if (g_Plane != 0 && terrain)
        block.AddVisual(terrain.Get());
    for (const CPRefPtr<CPPlayer>& car : cars)
        car->SubmitForDrawing(block, *camera);
    if (player && !demo.active)
        player->SubmitForDrawing(block, *camera);
    // g_QuadLevels chooses which tree culls: 0 uses the spatial tree, anything else uses the quad
    // tree.
    if (g_QuadLevels == 0 && spatialTree)
        spatialTree->CullVisible(camera->GetMainCamera());
    else if (g_QuadLevels != 0 && quadTree)
        quadTree->SubmitVisible(camera->GetMainCamera());
}

// The flare shows while the sun projects onto the screen above the horizon
// and in front of the eye; behind the eye it is hidden but still follows the
// projected point.
void CPLevel::PlaceFlare(LensFlareView& flare) const {
    D3DXVECTOR3 onScreen;
    g_Render->ProjectToScreen(&onScreen, &g_SunPosition);
    // Off screen means outside the screen bounds or with the sun at or below z = 0.
    const bool offScreen = onScreen.x < 0 || onScreen.x >= static_cast<float>(g_ScreenWidth) ||
                           onScreen.y < 0 || onScreen.y >= static_cast<float>(g_ScreenHeight) ||
                           g_SunPosition.z <= 0;
    if (offScreen) {
        flare.SetFlareVisible(false);
    } else {
        const CPPerspectiveCamera& view = *camera->GetMainCamera();
        D3DXVECTOR3 sun, look;
        // The sun's direction is taken from the world origin, not from the eye.
        D3DXVec3Normalize(&sun, &g_SunPosition);
        const D3DXVECTOR3 direction = view.target - view.eye;
        D3DXVec3Normalize(&look, &direction);
        flare.SetFlareVisible(D3DXVec3Dot(&sun, &look) >= 0);
        flare.SetSunPosition(static_cast<int>(onScreen.x), static_cast<int>(onScreen.y));
    }
    // Render is called in both branches, hidden or not.
    flare.Render();
}
