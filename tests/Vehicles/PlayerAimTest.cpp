#include "FakeRaceWorld.h"
#include "ShotTestSupport.h"
#include "VehicleTestSupport.h"

#include "Core/PGlobalTimer.h"
#include "Game/PGameData.h"
#include "Physics/PPhysics.h"
#include "Support/ScopedGlobal.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The weapons under test and the shot each fires; their shots fly straight
// at the record's speed.
struct Weapon {
    const char* name;
    const char* shot;
    float shotSpeed;
};
constexpr Weapon kGun{"lgun", "trasser11", 100};
constexpr Weapon kRockets{"ssrlauncher", "srocket1", 60};

// A shooter at the origin facing -y, a plain vehicle carrying the weapon
// parts a metre ahead and a metre up (no muzzle flashes, so each shot leaves
// the part it is aimed from), and a physics car to aim at, racing in a fake
// world. The shooter fires through its own weapons, as the player's car
// does when the fire key is held.
class PlayerAim : public RacingVehicles {
protected:
    void SetUp() override {
        RacingVehicles::SetUp();
        LoadShots(spawner, TracerRow(kGun.shot) + TracerRow(kRockets.shot));
        for (const Weapon& weapon : {kGun, kRockets}) {
            parts.push_back(std::make_unique<CPGameObject>(weapon.name));
            parts.back()->SetPosition({0, -1, 1});
            shooter.AddChild(parts.back().get());
        }
        shooter.UpdateHierarchy();
    }
    void TearDown() override {
        spawner.StopTask();
        RacingVehicles::TearDown();
    }

    // Fits the weapon in slot 0, with the trigger held, to a shooter with
    // or without the human player's flag.
    void Arm(const Weapon& weapon, bool human) {
        shooter.SetFlags(human ? PLAYER_HUMAN : PLAYER_AURINE);
        WeaponInfo record;
        record.name = weapon.name;
        record.volleySize = 1;
        record.magazine = 100;
        record.fireRate = 1000;
        record.shotSpeed = weapon.shotSpeed;
        data.weaponCatalogue.Add(record);
        data.realCarInfo.weapon1 = weapon.name;
        shooter.Weapons().SetSlot(0);
        shooter.Weapons().SetTrigger(false);
        shooter.Weapons().Select();
        shooter.Weapons().SetTrigger(true);
    }

    ScopedGlobal<float> frameTime{g_FrameTime, 0.05f};
    CPGameData data;
    FakeRaceWorld world;
    // The parts outlive the shooter, which holds them, and the shooter the
    // shots, which keep its parts as their owners.
    std::vector<std::unique_ptr<CPGameObject>> parts;
    CPPlayer shooter;
    CPShotSpawner spawner;
};

// The ground distance between a shot, from the ground point along the
// ground direction at the ground speed, and a car driving from its ground
// point at its ground velocity, at their closest within two seconds.
float ClosestMiss(const D3DXVECTOR2& shotFrom, const D3DXVECTOR2& shotVelocity, const D3DXVECTOR2& carFrom,
                  const D3DXVECTOR2& carVelocity) {
    float closest = 1e9f;
    for (float t = 0; t < 2; t += 0.0005f) {
        const D3DXVECTOR2 gap = shotFrom + shotVelocity * t - (carFrom + carVelocity * t);
        closest = std::min(closest, D3DXVec2Length(&gap));
    }
    return closest;
}

} // namespace

// A car crosses 30 units ahead of the shooter at 20 units a second. The
// human player's gun and rockets aim ahead of it by the time their shot
// takes to fly there, so that the shot meets it; a computer car's weapon
// aims at the point where the car is, and its shot passes behind.
TEST_F(PlayerAim, ThePlayersWeaponLeadsACrossingCarAndTheComputersDoesNot) {
    const D3DXVECTOR3 crossing(20, 0, 0);
    CPPlayer& target = AddVehicleTo(world, {-5, -30, 1});
    const D3DXVECTOR3 physical = crossing / CPPhysics::kTimeScale;
    target.GetCar()->SenseVelocity(RbVector(physical.x, physical.y, physical.z));
    const struct {
        Weapon weapon;
        bool human;
    } rows[] = {{kGun, true}, {kRockets, true}, {kGun, false}, {kRockets, false}};
    for (const auto& row : rows) {
        const std::string name =
            std::string(row.human ? "the player's " : "a computer car's ") + row.weapon.name;
        Arm(row.weapon, row.human);
        const int before = ActiveShots(spawner, row.weapon.shot);
        shooter.Weapons().Update(target.GetPosition(), CPRefPtr<CPGameObject>(&target));
        if (ActiveShots(spawner, row.weapon.shot) != before + 1) {
            ADD_FAILURE() << name << " fired no shot";
            continue;
        }
        const CPShot& shot = *spawner.GetActiveShots().back();
        const D3DXVECTOR2 from(shot.launchPosition.x, shot.launchPosition.y);
        D3DXVECTOR2 along(shot.direction.x, shot.direction.y);
        const float groundSpeed = shot.speed * D3DXVec2Length(&along);
        D3DXVec2Normalize(&along, &along);
        const D3DXVECTOR2 car(target.GetPosition().x, target.GetPosition().y);
        const float miss = ClosestMiss(from, along * groundSpeed, car, {crossing.x, crossing.y});
        D3DXVECTOR2 atCar = car - from;
        D3DXVec2Normalize(&atCar, &atCar);
        const float offCar = std::acos(std::min(1.0f, D3DXVec2Dot(&along, &atCar)));
        if (row.human) {
            EXPECT_LT(miss, 0.3f) << name << " missed the crossing car by " << miss
                                  << " units: it does not lead";
        } else {
            EXPECT_LT(offCar, 1e-3f) << name << " aimed " << offCar << " radians off the car's own point";
            EXPECT_GT(miss, 1.0f) << name << "'s shot met the crossing car it did not lead";
        }
    }
}
