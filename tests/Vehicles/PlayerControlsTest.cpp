/*
 * Checks how a vehicle's control setters (SetControls, CutThrottle, Lock, SetNitro and SetBrake)
 * store values on the vehicle and pass them to its CPCar, depending on whether the throttle is
 * cut, the vehicle is locked, the nitro reserve is empty or the vehicle is slowed. Each
 * ControlCase gets a freshly built ControlledVehicle, so no state leaks from one case to the next.
 * Each case runs prepare, then act on the vehicle alone, then check. A second test checks that a
 * vehicle with no car accepts every control call and still records its lock.
 */
#include "Game/Vehicles/PCar.h"
#include "Game/Vehicles/PPlayer.h"
#include "Support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A vehicle with its car (no world: the controls only store values) and
// the rear flares a slowed vehicle shows for its brake, both visible.
struct ControlledVehicle {
    ControlledVehicle() {
        // The car is built with a pointer to the vehicle and set straight into the vehicle's car
        // field, so GetCar returns it for the cases' checks.
        vehicle.car = new CPCar(&vehicle);
        // Attached as the vehicle's children, the two flares are what the brake cases check for
        // visibility after SetBrake.
        for (CPGameObject* flare : {&leftFlare, &rightFlare})
            vehicle.AddChild(flare);
    }
    CPCar& Car() { return *vehicle.GetCar(); }

    CPPlayer vehicle;
    CPGameObject leftFlare{"lflarerear"};
    CPGameObject rightFlare{"rflarerear"};
};

// prepare and check see the whole fixture (vehicle, car and flares), while act gets only the
// CPPlayer, so the step under test goes through the vehicle's own interface.
struct ControlCase {
    const char* name;
    std::function<void(ControlledVehicle&)> prepare;
    std::function<void(CPPlayer&)> act;
    std::function<void(ControlledVehicle&)> check;
};

TEST(PlayerControlsTest, ControlsReachTheVehicleAndItsCarAsTheStateAllows) {
    const ControlCase cases[] = {
        {"free controls are kept for the car", [](ControlledVehicle&) {},
         [](CPPlayer& v) { v.SetControls(1, 0.5f); },
         [](ControlledVehicle& c) {
             EXPECT_FLOAT_EQ(c.vehicle.Throttle(), 1);
             EXPECT_FLOAT_EQ(c.vehicle.Steering(), 0.5f);
             EXPECT_FLOAT_EQ(c.Car().Drive().ThrottleForce(), 0) << "the car gets them at the next update";
         }},
        {"the throttle cut keeps the steering only", [](ControlledVehicle& c) { c.vehicle.CutThrottle(); },
         [](CPPlayer& v) { v.SetControls(1, 0.5f); },
         [](ControlledVehicle& c) {
             EXPECT_TRUE(c.vehicle.IsThrottleCut());
             EXPECT_FLOAT_EQ(c.vehicle.Throttle(), 0);
             EXPECT_FLOAT_EQ(c.vehicle.Steering(), 0.5f);
         }},
        {"a locked vehicle stores nothing",
         [](ControlledVehicle& c) {
             // These values are stored before the lock, so they are the ones expected to survive
             // the later SetControls and CutThrottle.
             c.vehicle.SetControls(0.25f, -0.5f);
             c.vehicle.Lock(true);
         },
         [](CPPlayer& v) {
             v.SetControls(1, 0.5f);
             v.CutThrottle();
         },
         [](ControlledVehicle& c) {
             EXPECT_FLOAT_EQ(c.vehicle.Throttle(), 0.25f);
             EXPECT_FLOAT_EQ(c.vehicle.Steering(), -0.5f);
         }},
        {"locking passes throttle 0 with the kept steering",
         [](ControlledVehicle& c) {
             // The vehicle holds steering 0.5 while the car is given throttle 1 and steering 0
             // directly. After Lock, a throttle of 0 and a steering of 0.5 on the car can only
             // have come from Lock.
             c.vehicle.SetControls(1, 0.5f);
             c.Car().SetControls(1, 0);
         },
         [](CPPlayer& v) { v.Lock(true); },
         [](ControlledVehicle& c) {
             EXPECT_FLOAT_EQ(c.Car().Drive().ThrottleForce(), 0);
             EXPECT_FLOAT_EQ(c.Car().Drive().Steering(), 0.5f);
             EXPECT_TRUE(c.Car().Drive().Locked());
             EXPECT_FLOAT_EQ(c.vehicle.Throttle(), 1) << "the vehicle keeps its own demand";
         }},
        {"unlocking frees the car", [](ControlledVehicle& c) { c.vehicle.Lock(true); },
         [](CPPlayer& v) { v.Lock(false); },
         [](ControlledVehicle& c) {
             EXPECT_FALSE(c.vehicle.IsLocked());
             EXPECT_FALSE(c.Car().Drive().Locked());
         }},
        {"nitro from a reserve", [](ControlledVehicle& c) { c.Car().SetNitroReserve(50); },
         [](CPPlayer& v) { v.SetNitro(1); },
         [](ControlledVehicle& c) { EXPECT_FLOAT_EQ(c.Car().Nitro().Demanded(), 1); }},
        {"nitro on an empty reserve", [](ControlledVehicle& c) { c.Car().SetNitroReserve(0); },
         [](CPPlayer& v) { v.SetNitro(1); },
         [](ControlledVehicle& c) { EXPECT_FLOAT_EQ(c.Car().Nitro().Demanded(), 0); }},
        {"nitro while locked", [](ControlledVehicle& c) { c.vehicle.Lock(true); },
         [](CPPlayer& v) { v.SetNitro(1); },
         [](ControlledVehicle& c) { EXPECT_FLOAT_EQ(c.Car().Nitro().Demanded(), 0); }},
        {"the brake of a vehicle going at its pace", [](ControlledVehicle&) {},
         [](CPPlayer& v) { v.SetBrake(true); },
         [](ControlledVehicle& c) {
             EXPECT_TRUE(c.Car().Drive().Braking());
             EXPECT_TRUE(c.leftFlare.IsVisible());
         }},
        {"the brake while slowed only hides the rear flares",
         [](ControlledVehicle& c) {
             // The car's brake is cleared after SlowDown so that the check shows SetBrake did not
             // turn it back on while slowed.
             c.vehicle.Pickups().SlowDown();
             c.Car().SetBrake(false);
         },
         [](CPPlayer& v) { v.SetBrake(false); },
         [](ControlledVehicle& c) {
             EXPECT_FALSE(c.Car().Drive().Braking());
             EXPECT_FALSE(c.leftFlare.IsVisible());
             EXPECT_FALSE(c.rightFlare.IsVisible());
         }},
        {"the brake while slowed shows them again",
         [](ControlledVehicle& c) {
             c.vehicle.Pickups().SlowDown();
             c.Car().SetBrake(false);
             // The flares are hidden first, so that their showing again is caused by the later
             // SetBrake(true), while the car's brake stays off.
             c.vehicle.SetBrake(false);
         },
         [](CPPlayer& v) { v.SetBrake(true); },
         [](ControlledVehicle& c) {
             EXPECT_FALSE(c.Car().Drive().Braking());
             EXPECT_TRUE(c.leftFlare.IsVisible());
             EXPECT_TRUE(c.rightFlare.IsVisible());
         }},
        {"the brake while locked", [](ControlledVehicle& c) { c.vehicle.Lock(true); },
         [](CPPlayer& v) { v.SetBrake(true); },
         [](ControlledVehicle& c) { EXPECT_FALSE(c.Car().Drive().Braking()); }},
    };
    // SCOPED_TRACE tags any failure with the case name, since every case runs inside this one
    // test.
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        ControlledVehicle controlled;
        c.prepare(controlled);
        c.act(controlled.vehicle);
        c.check(controlled);
    }
}

// A bare vehicle has no car. Every call below must be accepted without one, and the lock is still
// kept on the vehicle itself.
TEST(PlayerControlsTest, AVehicleWithoutACarHasNoVelocityAndTakesNoImpulse) {
    CPPlayer vehicle;
    EXPECT_EQ(vehicle.GetName(), "PLAYER");
    EXPECT_EQ(vehicle.GetCar(), nullptr);
    EXPECT_EQ(vehicle.CarVelocity(), D3DXVECTOR3(0, 0, 0));
    vehicle.ApplyImpulse({0, 0, 0}, {0, 100, 0});
    vehicle.SetNitro(1);
    vehicle.SetBrake(true);
    vehicle.SetSoundVolume(1);
    vehicle.Lock(true);
    EXPECT_TRUE(vehicle.IsLocked());
}

} // namespace
