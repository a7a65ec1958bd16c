#pragma once

#include "Game/PGameObject.h"
#include "Game/Vehicles/PPlayer.h"
#include "Game/Vehicles/RaceWorld.h"

#include <list>
#include <vector>

// A race without a level for the vehicles' tests: the racing line, the cars,
// the followed car and the race's state are what the test sets. Rays meet
// the obstacles and the cars by their part boxes, as the level's do; a
// sphere finds the obstacles and cars whose position lies within it. Every
// ray and sphere asked is kept.
class FakeRaceWorld final : public RaceWorld {
public:
    struct Sphere {
        D3DXVECTOR3 centre;
        float radius;
    };

    bool CrossRay(RayQuery& query) override {
        rays.push_back(query);
        bool hit = false;
        for (CPGameObject* obstacle : obstacles)
            hit |= obstacle->RayTest(query);
        return RayHitsCar(query) || hit;
    }
    bool RayHitsCar(RayQuery& query) override {
        bool hit = false;
        for (CPPlayer* car : AllCars())
            hit |= car->RayTest(query);
        return hit;
    }
    void QuerySphere(const D3DXVECTOR3& centre, float radius,
                     std::vector<CPRefPtr<CPGameObject>>& result) override {
        spheres.push_back({centre, radius});
        std::vector<CPGameObject*> objects(obstacles);
        for (CPPlayer* car : AllCars())
            objects.push_back(car);
        for (CPGameObject* object : objects) {
            const D3DXVECTOR3 offset = object->GetPosition() - centre;
            if (D3DXVec3Length(&offset) <= radius)
                result.emplace_back(object);
        }
    }
    D3DXVECTOR2 HalfExtent() const override { return halfExtent; }

    CPSpline* RacingLine() const override { return line; }
    bool IsReversed() const override { return reversed; }
    float RoadEdge() const override { return roadEdge; }
    const CPLine* PlayerPiece() const override { return playerPiece; }
    float TrackAngle() const override { return trackAngle; }

    CPPlayer* Player() const override { return player; }
    const std::list<CPRefPtr<CPPlayer>>& Cars() const override { return cars; }

    CPPlayer* FollowedCar() const override { return followed; }
    float FollowedSpeed() const override { return followedSpeed; }
    int CameraView() const override { return 0; }
    CPCamera* Camera() const override { return nullptr; }

    bool IsLevelStarted() const override { return levelStarted; }
    bool AreShotsBlocked() const override { return shotsBlocked; }
    bool IsLapTiming() const override { return lapTiming; }
    void HoldExtraCars(bool held) override { extraCarsHeld = held; }
    void CountKill() override { ++kills; }
    void EndRace(const RaceEnd&) override {}

    // What the fake answers.
    CPSpline* line = nullptr;
    bool reversed = false;
    float roadEdge = 0;
    const CPLine* playerPiece = nullptr;
    float trackAngle = 0;
    CPPlayer* player = nullptr;
    std::list<CPRefPtr<CPPlayer>> cars;
    std::vector<CPGameObject*> obstacles;
    CPPlayer* followed = nullptr;
    float followedSpeed = 0;
    D3DXVECTOR2 halfExtent{0, 0};
    bool levelStarted = true;
    bool shotsBlocked = false;
    bool lapTiming = true;
    // The kills the vehicles counted.
    int kills = 0;

    // What the vehicles asked and told it.
    std::vector<RayQuery> rays;
    std::vector<Sphere> spheres;
    bool extraCarsHeld = false;

private:
    std::vector<CPPlayer*> AllCars() const {
        std::vector<CPPlayer*> all;
        if (player)
            all.push_back(player);
        for (const CPRefPtr<CPPlayer>& car : cars)
            all.push_back(car.Get());
        return all;
    }
};
