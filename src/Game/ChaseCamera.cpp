/*
 * Steers a CPCamera behind a followed CPPlayer. The car's description fills three view records,
 * and SetView copies one of them into the active view. Each pass, Feed hands the camera the car's
 * speed, tilt, focus and distance, FollowTrack stores the nearest racing-line angle, and Aim turns
 * the camera and calls its Update. During Update the camera reads back through the CameraTarget
 * interface, which answers from fields Aim stores just before that call. The attract mode cuts
 * between chase views and shots by random draws every 1.5 s and lowers a view straight down before
 * it runs too long.
 */
#include "Game/ChaseCamera.h"

#include "Core/GeometryFunctions.h"
#include "Core/PSettings.h"
#include "Core/XmlDocument.h"
#include "Game/CarDescription.h"
#include "Game/ForwardAxis.h"
#include "Game/PSpline.h"
#include "Game/RaceRules.h"
#include "Game/Vehicles/PCar.h"
#include "Game/Vehicles/PPlayer.h"
#include "Platform/Random.h"
#include "Render/PPerspectiveCamera.h"
#include "Render/PRender.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDemoShotLength = 1.5f;
// The view straight down is hard to follow for long: no unbroken stretch of
// it lasts longer.
constexpr float kLongestTopView = 5.0f;
constexpr float kLowDemoAngle = -0.2617994f;
constexpr float kOrbitTurnRate = 0.3f;
// The orbit shot raises the focus by two thirds of the view's height instead of the full height.
constexpr float kOrbitHeightShare = 0.6666667f;
// Squared speeds below this, meaning speeds below 0.001, count as standing still.
constexpr float kStillSpeedSquared = 1e-6f;
constexpr float kTrackAngleRadius = 40.0f;
// Converts degrees to radians: an "angle" of 90 in the description turns the camera by about
// 1.571.
constexpr float kDegrees = 0.017453292f;
constexpr int kOrbitShot = 1;
constexpr int kFixedView = 2;
// The player's engine, skid and nitro volume per camera view: the nearer the
// view, the louder.
constexpr float kViewVolume[3] = {0.3f, 0.35f, 0.4f};
// The car's forward (its -y axis) and up (its z axis) in world space.
void CarAxes(const CPGameObject& car, D3DXVECTOR3& forward, D3DXVECTOR3& up) {
    D3DXMATRIX rotation;
    D3DXMatrixRotationQuaternion(&rotation, &car.GetOrientation());
    const D3DXVECTOR3 top(0, 0, 1);
    forward = ForwardAxis(rotation);
    D3DXVec3TransformNormal(&up, &top, &rotation);
}

// The heading of a forward direction in the ground plane.
float HeadingAlong(const D3DXVECTOR3& forward) {
    // acos of the x component gives 0 to pi, and the sign of y picks the side: forward (0, -1, 0)
    // gives acos(0) = pi/2 and then -pi/2.
    const float heading = ClampedAcos(forward.x);
    return forward.y < 0 ? -heading : heading;
}

float BodySpeed(const CPPlayer& car) {
    const D3DXVECTOR3 velocity = car.CarVelocity();
    const float squared = velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z;
    return squared < kStillSpeedSquared ? 0.0f : std::sqrt(squared);
}

// The angle brought into [0, turn).
float Wrapped(float angle, float turn) {
    angle = std::fmod(angle, turn);
    // fmod keeps the sign of its input, so negative results are shifted up: Wrapped(-1, 6.28)
    // gives -1 and then 5.28.
    return angle < 0 ? angle + turn : angle;
}

} // namespace

ChaseCamera::ChaseCamera(const RaceRules& rules) : rules(rules) {}

void ChaseCamera::UseCamera(CPCamera* made) {
    camera = made;
}

float ChaseCamera::HeadingOf(const CPGameObject& car) {
    D3DXVECTOR3 forward, up;
    CarAxes(car, forward, up);
    return HeadingAlong(forward);
}

void ChaseCamera::ReadCarViews(const CPGameObject& car) {
    // Without any "angle" key the camera keeps looking straight down at -pi/2.
    camera->SetAngle(-D3DX_PI / 2);
    const TiXmlElement* chase = DescriptionElement(car, "camera");
    const TiXmlElement* second = DescriptionElement(car, "camera2");
    const TiXmlElement* fixed = DescriptionElement(car, "camera3");
    const std::pair<const char*, float*> chaseKeys[] = {
        {"distance", &views[0].distance},  {"height", &views[0].height},
        {"angle_div", &views[0].angleDiv}, {"distance_div", &views[0].distanceDiv},
        {"blur", &views[0].blur},          {"fov", &views[0].fov}};
    const std::pair<const char*, float*> secondKeys[] = {
        {"distance", &views[1].distance},  {"height", &views[1].height},
        {"angle_div", &views[1].angleDiv}, {"distance_div", &views[1].distanceDiv},
        {"blur", &views[1].blur},          {"fov", &views[1].fov}};
    const std::pair<const char*, float*> fixedKeys[] = {
        {"distance", &views[2].distance}, {"height", &views[2].height}, {"blur", &views[2].blur}};
    // Keys absent from an element leave the record's earlier values, such as the default fov of
    // 50.
    for (const auto& [key, field] : chaseKeys)
        ReadDescriptionKey(chase, key, *field);
    for (const auto& [key, field] : secondKeys)
        ReadDescriptionKey(second, key, *field);
    for (const auto& [key, field] : fixedKeys)
        ReadDescriptionKey(fixed, key, *field);
    // Each "angle" also turns the camera, "camera2" last.
    for (auto [element, angle] : {std::pair{chase, &views[0].angle}, std::pair{second, &views[1].angle}}) {
        if (element && element->Attribute("angle")) {
            ReadDescriptionKey(element, "angle", *angle);
            // The record keeps the value in degrees; only the camera is given radians.
            camera->SetAngle(*angle * kDegrees);
        }
    }
}

void ChaseCamera::ReadSecondViewOf(const CPGameObject& car) {
    const TiXmlElement* element = DescriptionElement(car, "camera");
    // A computer car's first element fills the second view and leaves its angle_div, distance_div,
    // blur and fov as they were.
    ReadDescriptionKey(element, "distance", views[1].distance);
    ReadDescriptionKey(element, "height", views[1].height);
    ReadDescriptionKey(element, "angle", views[1].angle);
}

void ChaseCamera::SetView(int index, CPPlayer* player) {
    // The number is stored before the range check, so View() reports even an ignored value such as
    // 3.
    view = index;
    if (index < 0 || index > 2)
        return;
    target = player;
    const bool second = index == 1;
    // The fixed view follows the first view's record.
    activeView = views[second ? 1 : 0];
    if (camera)
        camera->fixedMode = index == kFixedView;
    // Blur comes from the requested view's own record, including the fixed view's, unlike
    // activeView.
    if (g_Blur && g_Render)
        g_Render->UpdateBlurGrid(views[index].blur);
    if (!player)
        return;
    if (index != kFixedView && camera)
        camera->SetHeading(HeadingOf(*player));
    // View 2 sets the volume to 0.4 of g_SoundVolume and view 0 sets it to 0.3.
    player->SetSoundVolume(g_SoundVolume * kViewVolume[index]);
}

void ChaseCamera::PullBackToView() {
    camera->SetDistance(activeView.distance);
}

void ChaseCamera::FaceCar(const CPGameObject& car) {
    camera->SetHeading(HeadingOf(car));
}

void ChaseCamera::UpdateDemo(float dt, CPPlayer* player) {
    if (!demo.active)
        return;
    demo.clock += dt;
    // Time spent straight down builds up on every pass before the cut check, and any pass looking
    // elsewhere resets it.
    demo.topViewTime = LooksStraightDown() ? demo.topViewTime + dt : 0;
    if (demo.clock <= kDemoShotLength)
        return;
    demo.clock = 0;
    // Half the cuts go back to view 0 or 1 of the player's car and the rest to a drawn shot.
    if (PlatRand() % 2 == 0)
        SetView(PlatRand() % 2, player);
    else
        ChooseDemoShot();
    CutLongTopView();
}

bool ChaseCamera::LooksStraightDown() const {
    return camera && camera->IsTopView();
}

// Once the next cut would come too late, the view straight down gives way to
// the low look at once. No draw is added, so the shots that follow are those
// the attract mode would have chosen anyway.
void ChaseCamera::CutLongTopView() {
    // With 1.5 s shots, a downward view that has lasted more than 3.5 s is lowered now, because
    // waiting for the next cut would take it past 5 s.
    if (LooksStraightDown() && demo.topViewTime + kDemoShotLength > kLongestTopView)
        camera->SetAngle(kLowDemoAngle);
}

void ChaseCamera::ChooseDemoShot() {
    // Drawing the current shot again keeps that shot and its clock.
    const int shot = PlatRand() % 3;
    if (shot != demo.shot)
        TakeShot(shot);
}

void ChaseCamera::CutToShot(int shot) {
    if (camera && shot != demo.shot)
        TakeShot(shot);
}

void ChaseCamera::SetShot(int shot, float turnSign) {
    demo.shot = shot;
    demo.shotTime = 0;
    demo.turnSign = turnSign;
}

void ChaseCamera::TakeShot(int shot) {
    // The shot and its turn sign are set even when no camera is bound.
    SetShot(shot, PlatRand() % 2 == 0 ? -1.0f : 1.0f);
    if (!camera)
        return;
    // Shot 0 looks along the heading stored by the last Aim, shot 2 faces -pi, and shot 1 leaves
    // the heading to Aim's orbit.
    if (shot == 0)
        camera->SetHeading(targetHeading);
    else if (shot == 2)
        camera->SetHeading(-kPi);
    // Mostly a low look from behind or around the car; one shot in four looks
    // straight down.
    camera->SetAngle(PlatRand() % 4 == 0 ? -kPi / 2 : kLowDemoAngle);
}

void ChaseCamera::Feed() {
    if (!camera || !target)
        return;
    const D3DXVECTOR3& at = target->GetPosition();
    D3DXVECTOR3 forward, up;
    CarAxes(*target, forward, up);
    const CPCar* car = target->GetCar();
    // A player without car physics counts as speed 0.
    targetSpeed = car ? car->Drive().Speed() : 0.0f;
    camera->targetSpeed = targetSpeed;
    camera->angleDiv = activeView.angleDiv;
    // acos of forward z is pi/2 for a level car, so the tilt is 0 there; a raised nose gives a
    // negative tilt.
    camera->targetTilt = std::fabs(ClampedAcos(forward.z)) - kPi / 2;
    camera->viewAngle = activeView.angle;
    if (demo.shot == kOrbitShot) {
        // Without a divisor the speed does not widen the orbit.
        const float widening = activeView.distanceDiv != 0 ? targetSpeed / activeView.distanceDiv : 0.0f;
        camera->focus = D3DXVECTOR3(at.x, at.y, at.z + activeView.height * kOrbitHeightShare);
        // Example: distance 7, speed 30 and distance_div 10 give an orbit distance of 10.
        camera->SetDistance(widening + activeView.distance);
    } else if (view != kFixedView) {
        camera->distanceDiv = activeView.distanceDiv;
        camera->SetDistance(activeView.distance);
        camera->focus = D3DXVECTOR3(at.x, at.y, at.z + activeView.height);
    }
    camera->speed = BodySpeed(*target);
}

void ChaseCamera::FollowTrack(CPSpline& path, const CPPlayer& player, CPLine*& piece) {
    float radius = kTrackAngleRadius;
    // Searches within kTrackAngleRadius of the car, starting from the given piece; the angle found
    // feeds GetTrackAngle and IsTargetAgainstTrack.
    trackAngle = path.FindClosestLine(player.GetPosition(), radius, 1, piece);
}

void ChaseCamera::Aim() {
    if (!camera || !target)
        return;
    D3DXVECTOR3 forward, up;
    CarAxes(*target, forward, up);
    const float heading = HeadingAlong(forward);
    if (view != kFixedView && demo.shot == kOrbitShot) {
        // The orbit heading grows with the shot clock: a turn sign of -1 after 10 s gives -1 × 10
        // × 0.3 = -3 radians.
        camera->SetHeading(demo.turnSign * demo.shotTime * kOrbitTurnRate);
    } else if (view == kFixedView) {
        // The eye sits ahead of the car by the fixed view's distance and above it by its height,
        // along the car's own axes, and looks one unit further along forward.
        const D3DXVECTOR3 eye = target->GetPosition() + forward * views[2].distance + up * views[2].height;
        camera->SetFixedView(eye, eye + forward, up);
        camera->SetHeading(heading);
    }
    // Stored before Update so that the camera's CameraTarget reads, and a later shot 0, use this
    // pass's forward and heading.
    targetForward = forward;
    targetHeading = heading;
    camera->SetTarget(this);
    camera->Update();
}

bool ChaseCamera::IsAgainstTrack(float trackAngle, float heading, bool reverse) {
    if (!std::isfinite(trackAngle) || !std::isfinite(heading))
        return false;
    // Reversing adds half a turn to the track; both angles are then wrapped into one turn so that
    // their difference can be compared.
    const float track = Wrapped(trackAngle + (reverse ? 3.1415927f : 0.0f), 6.2831855f);
    const float difference = Wrapped(heading - track, 6.283f);
    // A difference between about pi/2 and 3pi/2 means more than a quarter turn off: track 0 and
    // heading 3 give 3, which is against the track.
    return difference > 1.57f && difference < 4.713f;
}

void ChaseCamera::Unbind() {
    if (!g_Render || !camera)
        return;
    const CPBaseCamera* ours[] = {camera->GetMainCamera().Get(), camera->GetSecondCamera().Get()};
    // Matches the renderer's bindings to either of the camera's two views by pointer.
    const auto isOurs = [&](const CPRefPtr<CPBaseCamera>& bound) {
        return bound && (bound.Get() == ours[0] || bound.Get() == ours[1]);
    };
    if (isOurs(g_Render->levelCamera))
        g_Render->levelCamera = nullptr;
    // Every level's binding is checked, not only the main level camera.
    for (auto& [priority, renderLevel] : g_Render->levels) {
        if (isOurs(renderLevel.camera))
            renderLevel.camera = nullptr;
    }
}

void ChaseCamera::Release() {
    // Drops both references without touching the renderer; Unbind does nothing once the camera is
    // dropped, so it has to run first.
    target = nullptr;
    camera = nullptr;
}

bool ChaseCamera::GetCarSteering(float& slideFactor, float& steering) const {
    const CPCar* car = target ? target->GetCar() : nullptr;
    if (!car)
        return false;
    slideFactor = car->Drive().SlideFactor();
    steering = car->Drive().Steering();
    return true;
}

bool ChaseCamera::IsResultSent() const {
    return rules.IsResultSent();
}
