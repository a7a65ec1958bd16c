#pragma once

#include "Core/PRefPtr.h"
#include "Game/CameraTarget.h"
#include "Game/CameraViewRecord.h"
#include "Game/DemoCameraState.h"
#include "Game/PCamera.h"
#include "Platform/D3DX9Math.h"

class CPGameObject;
class CPLine;
class CPPlayer;
class CPSpline;
class RaceRules;

// The part of the race that moves the camera (CPCamera, which the level
// makes) behind the followed car: the three views of the player's car (its
// description's "camera", "camera2" and "camera3"), the car it follows, the
// attract mode's shots, and what it reads of the followed car each pass and
// hands the camera.
class ChaseCamera : public CameraTarget {
public:
    // The camera looks along the track once the rules have sent the result.
    explicit ChaseCamera(const RaceRules& rules);

    // The camera the level made; the chase camera steers it.
    void UseCamera(CPCamera* made);
    CPRefPtr<CPCamera> GetCamera() const { return camera; }
    // The car the camera follows; null for none.
    CPPlayer* Target() const { return target; }
    void Follow(CPPlayer* car) { target = car; }

    // Reads the three views from the car's description; each "angle" also
    // turns the camera.
    void ReadCarViews(const CPGameObject& car);
    // A computer car's "camera" element sets the second view's distance,
    // height and angle.
    void ReadSecondViewOf(const CPGameObject& car);
    // View 0 ("camera"), 1 ("camera2") or 2 (fixed, "camera3") of the
    // player's car (may be null); other numbers are kept but change nothing.
    void SetView(int view, CPPlayer* player);
    int View() const { return view; }
    const CameraViewRecord& ViewRecord(int index) const { return views[index]; }
    const CameraViewRecord& ActiveView() const { return activeView; }
    // A view of a car without a description.
    void SetViewRecord(int index, const CameraViewRecord& record) { views[index] = record; }
    // The camera stands at the active view's distance.
    void PullBackToView();
    // The camera looks the way the car faces.
    void FaceCar(const CPGameObject& car);

    // The attract mode: its shots replace the player's driving.
    void SetDemo(bool on) { demo.active = on; }
    bool IsDemo() const { return demo.active; }
    int DemoShot() const { return demo.shot; }
    float DemoTurnSign() const { return demo.turnSign; }
    // Every second and a half of the attract mode, a chase view (of the
    // player's car) or another shot; a view straight down is cut short
    // before it lasts 5 s.
    void UpdateDemo(float dt, CPPlayer* player);
    // The shot's clock runs in real time.
    void AdvanceShotTime(float seconds) { demo.shotTime += seconds; }
    // Shot 1 orbits the car, 0 chases it; the turn direction and the pitch
    // are drawn at random, but only when the shot changes.
    void CutToShot(int shot);
    // The shot turning the given way, as the attract mode may leave it; its
    // clock restarts and the camera is not moved.
    void SetShot(int shot, float turnSign);

    // Tells the camera the followed car's speed, tilt and the view's focus
    // and distance.
    void Feed();
    // The angle of the racing line's piece nearest the player's car; the
    // piece is kept for the next search.
    void FollowTrack(CPSpline& path, const CPPlayer& player, CPLine*& piece);
    // Turns and moves the camera for the pass.
    void Aim();

    // The angle FollowTrack finds, for a race assembled without a racing
    // line.
    void SetTrackAngle(float angle) { trackAngle = angle; }
    float TargetSpeed() const { return targetSpeed; }
    float TargetHeading() const { return targetHeading; }
    // Whether a car heading that way drives against the track's direction
    // (turned round on a reversed level).
    static bool IsAgainstTrack(float trackAngle, float heading, bool reverse);
    bool IsTargetAgainstTrack(bool reverse) const {
        return IsAgainstTrack(trackAngle, targetHeading, reverse);
    }

    // The renderer lets go of the camera's two views.
    void Unbind();
    void Release();

    // The car's heading in the ground plane.
    static float HeadingOf(const CPGameObject& car);

    D3DXVECTOR3 GetTargetForward() const override { return targetForward; }
    bool GetCarSteering(float& slideFactor, float& steering) const override;
    bool IsResultSent() const override;
    float GetTrackAngle() const override { return trackAngle; }
    float GetDemoShotTime() const override { return demo.shotTime; }

private:
    void ChooseDemoShot();
    void TakeShot(int shot);
    bool LooksStraightDown() const;
    void CutLongTopView();

    const RaceRules& rules;
    CPRefPtr<CPCamera> camera;
    CPPlayer* target = nullptr;
    int view = 0;
    CameraViewRecord views[3];
    CameraViewRecord activeView{7.0f, 2.0f};
    float targetSpeed = 0;
    float targetHeading = 0;
    D3DXVECTOR3 targetForward{0, 0, 0};
    float trackAngle = 0;
    DemoCameraState demo;
};
