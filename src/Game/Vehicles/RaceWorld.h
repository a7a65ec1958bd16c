#pragma once

#include "Core/PRefPtr.h"
#include "Game/RaceEnd.h"
#include "Game/RayQuery.h"
#include "Platform/D3DX9Math.h"

#include <list>
#include <vector>

class CPCamera;
class CPGameObject;
class CPLine;
class CPPlayer;
class CPSpline;

// The race as the vehicles see it: what a car, its weapons, its driver and
// the shots ask of the world they race in. The level is one
// (LevelRaceWorld) and hands itself to every car it races; a test hands a
// small fake, so a car runs without a whole level.
class RaceWorld {
public:
    virtual ~RaceWorld() = default;

    // Queries against the scenery and the cars.
    virtual bool CrossRay(RayQuery& query) = 0;
    virtual bool RayHitsCar(RayQuery& query) = 0;
    virtual void QuerySphere(const D3DXVECTOR3& centre, float radius,
                             std::vector<CPRefPtr<CPGameObject>>& result) = 0;
    // Half the width and the depth of the ground the scenery covers.
    virtual D3DXVECTOR2 HalfExtent() const = 0;

    // The racing line, null without one; whether the race runs along it
    // reversed; how far from it the road ends (0 without side lines).
    virtual CPSpline* RacingLine() const = 0;
    virtual bool IsReversed() const = 0;
    virtual float RoadEdge() const = 0;
    // The piece of the racing line the player's car is on, and the line's
    // angle there.
    virtual const CPLine* PlayerPiece() const = 0;
    virtual float TrackAngle() const = 0;

    // The player's car (null before one is built) and the computer cars.
    virtual CPPlayer* Player() const = 0;
    virtual const std::list<CPRefPtr<CPPlayer>>& Cars() const = 0;

    // The car the camera follows, its speed, the camera's view (0 the chase
    // view) and the camera itself (null without one).
    virtual CPPlayer* FollowedCar() const = 0;
    virtual float FollowedSpeed() const = 0;
    virtual int CameraView() const = 0;
    virtual CPCamera* Camera() const = 0;

    // The scripts have started the level: the cars spend their nitro from
    // then on.
    virtual bool IsLevelStarted() const = 0;
    // Weapons fire only while the race runs; pickups are taken only while
    // the lap clocks run.
    virtual bool AreShotsBlocked() const = 0;
    virtual bool IsLapTiming() const = 0;
    // The computer cars after the first five sit out while the player's car
    // is in the shadow world's screen.
    virtual void HoldExtraCars(bool held) = 0;
    // An enemy was killed: the race counts it.
    virtual void CountKill() = 0;
    // The race ends for the reason, unless it has ended already.
    virtual void EndRace(const RaceEnd& end) = 0;
};
