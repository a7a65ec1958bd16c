/*
 * Answers each RaceWorld question by passing it to the CPLevel it was built with, or to that
 * level's chase camera, lap counter, standings or rules. It keeps no state of its own beyond the
 * level reference, so every answer reflects the level at the moment of the call.
 */
#include "Game/LevelRaceWorld.h"

#include "Game/PGameData.h"
#include "Game/PLevel.h"

bool LevelRaceWorld::CrossRay(RayQuery& query) {
    return level.CrossRay(query);
}

bool LevelRaceWorld::RayHitsCar(RayQuery& query) {
    return level.RayHitsCar(query);
}

void LevelRaceWorld::QuerySphere(const D3DXVECTOR3& centre, float radius,
                                 std::vector<CPRefPtr<CPGameObject>>& result) {
    level.QuerySphere(centre, radius, result);
}

D3DXVECTOR2 LevelRaceWorld::HalfExtent() const {
    const Scenery& scenery = level.GetScenery();
    // Half the scenery's size on x and y: a 2000 by 1000 scenery gives (1000, 500).
    return D3DXVECTOR2(scenery.ExtentX() * 0.5f, scenery.ExtentY() * 0.5f);
}

CPSpline* LevelRaceWorld::RacingLine() const {
    // Hands out the raw pointer behind the level's own holder of the spline.
    return level.GetSpline().Get();
}

bool LevelRaceWorld::IsReversed() const {
    return level.IsReversed();
}

float LevelRaceWorld::RoadEdge() const {
    return level.RoadEdge();
}

const CPLine* LevelRaceWorld::PlayerPiece() const {
    return level.PlayerPiece();
}

float LevelRaceWorld::TrackAngle() const {
    return level.Chase().GetTrackAngle();
}

CPPlayer* LevelRaceWorld::Player() const {
    return level.Player();
}

const std::list<CPRefPtr<CPPlayer>>& LevelRaceWorld::Cars() const {
    return level.Cars();
}

CPPlayer* LevelRaceWorld::FollowedCar() const {
    // The chase camera's target, which need not be the player car.
    return level.Chase().Target();
}

float LevelRaceWorld::FollowedSpeed() const {
    return level.Chase().TargetSpeed();
}

int LevelRaceWorld::CameraView() const {
    return level.Chase().View();
}

CPCamera* LevelRaceWorld::Camera() const {
    return level.Chase().GetCamera().Get();
}

// The scripts keep the flag in the game data, which outlives the level.
bool LevelRaceWorld::IsLevelStarted() const {
    // False when there is no game data.
    return g_GameData && g_GameData->levelStarted;
}

bool LevelRaceWorld::AreShotsBlocked() const {
    return level.AreShotsBlocked();
}

bool LevelRaceWorld::IsLapTiming() const {
    return level.Laps().IsLapTiming();
}

void LevelRaceWorld::HoldExtraCars(bool held) {
    // True stops the level's extra vehicles, false starts them again.
    if (held)
        level.StopExtraVehicles();
    else
        level.StartExtraVehicles();
}

void LevelRaceWorld::CountKill() {
    // Counted in the live level's standings, which LevelOwner copies when the level is destroyed.
    level.Standings().CountKill();
}

void LevelRaceWorld::EndRace(const RaceEnd& end) {
    // The level's rules decide what ending the race does.
    level.Rules().EndRace(end);
}
