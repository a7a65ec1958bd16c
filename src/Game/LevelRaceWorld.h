/*
 * Presents a CPLevel as the RaceWorld its vehicles race in while holding only a reference to it.
 * The level must therefore outlive the adapter, and the reference member means the adapter cannot
 * be copy-assigned or pointed at another level.
 */
#pragma once

#include "Game/Vehicles/RaceWorld.h"

class CPLevel;

// The level as the world its vehicles race in: each question answered by
// the level or the part of the race that knows.
class LevelRaceWorld final : public RaceWorld {
public:
    // Explicit, so a CPLevel is never turned into a RaceWorld unasked; the level is not owned or
    // deleted here.
    explicit LevelRaceWorld(CPLevel& level) : level(level) {}

    bool CrossRay(RayQuery& query) override;
    bool RayHitsCar(RayQuery& query) override;
    void QuerySphere(const D3DXVECTOR3& centre, float radius,
                     std::vector<CPRefPtr<CPGameObject>>& result) override;
    D3DXVECTOR2 HalfExtent() const override;

    CPSpline* RacingLine() const override;
    bool IsReversed() const override;
    float RoadEdge() const override;
    const CPLine* PlayerPiece() const override;
    float TrackAngle() const override;

    CPPlayer* Player() const override;
    const std::list<CPRefPtr<CPPlayer>>& Cars() const override;

    CPPlayer* FollowedCar() const override;
    float FollowedSpeed() const override;
    int CameraView() const override;
    CPCamera* Camera() const override;

    bool IsLevelStarted() const override;
    bool AreShotsBlocked() const override;
    bool IsLapTiming() const override;
    void HoldExtraCars(bool held) override;
    void CountKill() override;
    void EndRace(const RaceEnd& end) override;

private:
    // Must outlive this object; nothing here checks it.
    CPLevel& level;
};
