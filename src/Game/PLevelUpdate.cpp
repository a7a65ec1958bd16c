// The level's pass: it asks the race rules for the result and the clocks,
// steps the player's car and the computer cars, lets the rules refill and
// check, moves the chase camera, records the time trial's run and draws the
// frame with the sun's lens flare.
#include "Core/PGlobalTimer.h"
#include "Core/PSettings.h"
#include "Game/ForwardAxis.h"
#include "Game/LensFlareView.h"
#include "Game/PLevel.h"
#include "Game/Vehicles/PCar.h"
#include "Game/Vehicles/PPlayer.h"
#include "Render/PPerspectiveCamera.h"
#include "Render/PRender.h"
#include "Render/Sky.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPlayerStep = 0.016666668f;
// A stalled frame runs at most this much of the player's fixed steps, so a
// long hitch does not run hundreds of steps at once.
constexpr float kMaxPlayerBacklog = 0.25f;
// Below this speed on the ground (squared) a car's way is the way it faces.
constexpr float kStillGroundSpeedSquared = 1.0f;

// The heading of the car's way over the ground: where it moves, or where it
// faces while it stands about still, so that a car reversing through a gate
// drives it the way it moves.
float WayHeading(const CPPlayer& car) {
    const D3DXVECTOR3 velocity = car.CarVelocity();
    if (velocity.x * velocity.x + velocity.y * velocity.y < kStillGroundSpeedSquared)
        return ChaseCamera::HeadingOf(car);
    return std::atan2(velocity.y, velocity.x);
}

// The car's speed as its driver is fed it: signed against the throttle's
// force, none for a car without physics.
float FedSpeed(const CPCar* physics) {
    if (!physics)
        return 0.0f;
    const CarDrive& drive = physics->Drive();
    return drive.ThrottleForce() < 0 ? drive.Speed() : -drive.Speed();
}

} // namespace

void CPLevel::Update() {
    const float dt = g_FrameTime;
    UpdateCarFrames();
    // The race ends once, for the first reason that comes: in one pass the
    // finishers the last pass counted come first, then the level's clock
    // (UpdateClocks), then the wreck of the player's car (its step). Once
    // it is over the finishers are judged no more.
    if (!rules.IsRaceOver())
        UpdateRaceResult();
    chase.UpdateDemo(dt, player.Get());
    UpdateClocks(dt);
    if (!chase.IsDemo())
        StepPlayer(dt);
    chase.Feed();
    FeedComputerCars(dt);
    UpdateTrackAngle();
    rules.UpdateRefillPads(dt, player.Get(), cars);
    // The player's motion in this pass decides its way through a gate; the
    // chase camera's heading of the car is only brought up to date below.
    if (!singleMode && player)
        rules.UpdateCheckpoints(
            *player, ChaseCamera::IsAgainstTrack(chase.GetTrackAngle(), WayHeading(*player), reverse),
            standings.Player().lapCount);
    chase.Aim();
    if (timeMode)
        trial.Update(rules.RaceTime(), player.Get(), levelNumber);
    SubmitFrame();
}

// First place in a time trial ends the run: it is judged against the best.
void CPLevel::UpdateRaceResult() {
    if (timeMode && standings.Finished()[0] == RaceStandings::kPlayer) {
        const bool beaten = trial.FinishRun(levelNumber, standings.LastLapTime());
        rules.EndRace({beaten ? RaceEnd::Reason::kNewBestLap : RaceEnd::Reason::kBestLapKept});
        return;
    }
    rules.JudgePlaces(standings.Finished());
}

// The lap bookkeeping runs between the race clocks and the real clock's
// share of the attract shot. The race clocks stand once the race is over,
// however it ended, as the lap clocks do: the time left stops and cannot
// run out after the end.
void CPLevel::UpdateClocks(float dt) {
    const float real = rules.AdvanceClocks(rules.IsRaceOver() ? 0.0f : dt);
    UpdateTiming();
    chase.AdvanceShotTime(real);
    rules.CheckCountdown();
}

// The lap clocks stand once the race is over, however it ended, so that the
// display and the results read the times the race ended with. The ranking
// follows the laps of the pass.
void CPLevel::UpdateTiming() {
    if (rules.IsRaceOver())
        laps.Update(chase.Target(), cars, standings);
    else
        laps.UpdateTiming(chase.Target(), cars, standings);
    standings.Rank();
}

void CPLevel::ResetProgress() {
    laps.Reset(centrePath.Get(), reverse, chase.Target(), cars, standings);
    standings.RankAfresh();
}

// The player's car was added to the physics after the computer cars; in the
// attract mode it is one of them.
void CPLevel::UpdateCarFrames() {
    const auto update = [this](CPPlayer& car) {
        if (CPCar* physics = car.GetCar()) {
            physics->UpdateFrame();
            physics->UpdateVerge(verge, car.GetPosition());
        }
    };
    for (const CPRefPtr<CPPlayer>& car : cars)
        update(*car);
    if (player && !chase.IsDemo())
        update(*player);
}

void CPLevel::StepPlayer(float dt) {
    stepBacklog = std::min(stepBacklog + dt, kMaxPlayerBacklog);
    while (stepBacklog >= kPlayerStep) {
        if (player)
            player->Update(kPlayerStep);
        stepBacklog -= kPlayerStep;
    }
}

void CPLevel::FeedComputerCars(float dt) {
    int index = 0;
    for (const CPRefPtr<CPPlayer>& car : cars) {
        if (extraCarsActive || index < kMainCars) {
            const D3DXVECTOR3 forward = ForwardAxis(*car);
            const float speed = FedSpeed(car->GetCar());
            const std::pair<int, int> pace =
                index < static_cast<int>(carPace.size()) ? carPace[index] : std::pair<int, int>(0, 0);
            if (feedDriver)
                feedDriver(index, *car, forward, speed, pace.first, pace.second);
            car->Update(dt);
        }
        if (index < kMainCars)
            standings.SetPosition(index, car->GetPosition().x, car->GetPosition().y);
        ++index;
    }
}

void CPLevel::UpdateTrackAngle() {
    if (centrePath && player)
        chase.FollowTrack(*centrePath, *player, playerLine);
}

void CPLevel::SubmitFrame() {
    if (!g_Render || !chase.GetCamera())
        return;
    if (const CPRefPtr<CPRenderBlock> block = g_Render->GetRenderBlock())
        SubmitScene(*block);
    if (lensFlare && g_LensFlare)
        PlaceFlare(*lensFlare);
}

void CPLevel::SubmitScene(CPRenderBlock& block) {
    CPCamera& camera = *chase.GetCamera();
    if (g_Plane != 0 && terrain)
        block.AddVisual(terrain.Get());
    for (const CPRefPtr<CPPlayer>& car : cars)
        car->SubmitForDrawing(block, camera);
    if (player && !chase.IsDemo())
        player->SubmitForDrawing(block, camera);
    scenery.SubmitVisible(camera.GetMainCamera());
}

// The flare shows while the sun projects onto the screen above the horizon
// and in front of the eye; behind the eye it is hidden but still follows the
// projected point.
void CPLevel::PlaceFlare(LensFlareView& flare) const {
    D3DXVECTOR3 onScreen;
    g_Render->ProjectToScreen(&onScreen, &g_SunPosition);
    const bool offScreen = onScreen.x < 0 || onScreen.x >= static_cast<float>(g_ScreenWidth) ||
                           onScreen.y < 0 || onScreen.y >= static_cast<float>(g_ScreenHeight) ||
                           g_SunPosition.z <= 0;
    if (offScreen) {
        flare.SetFlareVisible(false);
    } else {
        const CPPerspectiveCamera& view = *chase.GetCamera()->GetMainCamera();
        D3DXVECTOR3 sun, look;
        D3DXVec3Normalize(&sun, &g_SunPosition);
        const D3DXVECTOR3 direction = view.target - view.eye;
        D3DXVec3Normalize(&look, &direction);
        flare.SetFlareVisible(D3DXVec3Dot(&sun, &look) >= 0);
        flare.SetSunPosition(static_cast<int>(onScreen.x), static_cast<int>(onScreen.y));
    }
    flare.Render();
}
