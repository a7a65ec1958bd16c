/*
 * Tests CPCar::Setup on a hand-built owner: a tree object with wheel parts w0–w3 and four light
 * parts, plus a one-body world whose sensor capacity each test chooses. Setup is checked for
 * placing a sensor beside each wheel, making the car its body's controller callback and switching
 * the lights. The tests then cover a missing wheel or sensor, a missing rigid body, and lights
 * that follow the brake and reverse. The log is captured into `log` for the whole test.
 */
#include "CarTestSupport.h"

#include "Core/Log.h"
#include "Simulator/RbSensor.h"
#include "Simulator/RbSimulator.h"
#include "Support/ScopedGlobal.h"

#include <string>

namespace {

// A car object built by hand around a rigid body of a small world of its own.
class CarSetup : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda captures `this`, so the sink must be removed before the fixture goes away.
        GetLog().SetSink([this](std::string_view text) { log += text; });
    }
    // The sink goes first, then the car, then the world: the car holds the body's controller, and
    // deleting it clears the callback. `world` stays null when a test never calls GiveBody.
    void TearDown() override {
        GetLog().SetSink(nullptr);
        car.reset();
        if (world)
            RbSimulator::Destroy(world);
    }

    // Wheels w0 to w3 except `missing`, with light parts.
    CPGameObject& Owner(int missing = -1) {
        // The local `car` shadows the member of the same name.
        CPGameObject& car = tree.Add("car");
        const float x[4] = {-0.9f, 0.9f, -0.9f, 0.9f}, y[4] = {-1.4f, -1.4f, 1.4f, 1.4f};
        for (int i = 0; i < 4; ++i) {
            if (i != missing)
                tree.Add("w" + std::to_string(i), &car).SetPosition({x[i], y[i], -0.4f});
        }
        for (const char* light : {"stoplights", "stoplights2", "backlights", "backlights2"})
            tree.Add(light, &car).SetVisible(std::string(light) == "stoplights2");
        // x sets the sensor's side offset and y the wheel height, so the sensors start at x =
        // ±(0.9 + 0.2) = ±1.1 and z = 0.1.
        car.description.Parse(CarXml("", R"(x="0.2" y="0.1")").c_str());
        return car;
    }
    // Gives the owner a body from a world with room for that many sensors.
    void GiveBody(CPGameObject& car, int sensors) {
        // Room for one body and one controller, and for only `sensors` sensors, so a small count
        // leaves later wheels without one.
        RbSizeInfo sizes;
        sizes.rigidBodiesCount = 1;
        sizes.sensorsCount = sensors;
        sizes.controllersCount = 1;
        world = RbSimulator::Create(sizes, nullptr, nullptr);
        auto* description = new CPPhysicData(&car);
        description->SetBoxBody(2, 0.8f, 4, 30);
        description->rigidBody = world->CreateRigidBody();
        car.physicData = description;
    }
    CPCar& Car(CPGameObject& owner) {
        car = std::make_unique<CPCar>(&owner);
        return *car;
    }

    ScopedGlobal<int> weightDiv{g_WeightDiv, 1};
    ObjectTree tree;
    RbSimulator* world = nullptr;
    std::unique_ptr<CPCar> car;
    std::string log;
};

TEST_F(CarSetup, EachWheelGetsASensorBesideItsPartAndTheLightsStartOff) {
    CPGameObject& owner = Owner();
    GiveBody(owner, 8);
    CPCar& c = Car(owner);
    ASSERT_TRUE(c.Setup(false));
    // Each sensor sits 0.2 outward from its wheel part's x of ±0.9.
    const float side[4] = {-1.1f, 1.1f, -1.1f, 1.1f};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(c.Wheels().Sensor(i), nullptr) << i;
        const RbVector& start = c.Wheels().Sensor(i)->GetLinePosition();
        EXPECT_FLOAT_EQ(start.x, side[i]) << i;
        EXPECT_FLOAT_EQ(start.z, 0.1f) << i;
        // The line points straight down by the wheel's length of 1.5.
        EXPECT_FLOAT_EQ(c.Wheels().Sensor(i)->line.z, -1.5f) << i;
        EXPECT_FLOAT_EQ(c.Wheels().RestPosition(i).x,
                        owner.GetPart("w" + std::to_string(i))->GetPosition().x);
        EXPECT_FLOAT_EQ(c.Wheels().RestPosition(i).z, 0.1f);
        EXPECT_FLOAT_EQ(c.Dust().LastSpot(i).z, 0.0f);
        // Travel starts at radius minus length (0.5 - 1.5 = -1), full droop, where the sensor's
        // depth is zero.
        EXPECT_FLOAT_EQ(c.Wheels().Travel(i), 0.5f - 1.5f);
    }
    ASSERT_NE(owner.physicData->rigidBody->controllers.head, nullptr);
    EXPECT_EQ(owner.physicData->rigidBody->controllers.head->callback, &c);
    EXPECT_FLOAT_EQ(owner.physicData->rigidBody->mass, 30.0f);
    EXPECT_TRUE(owner.GetPart("stoplights")->IsVisible());
    EXPECT_FALSE(owner.GetPart("stoplights2")->IsVisible());
    EXPECT_TRUE(owner.GetPart("backlights")->IsVisible());
    EXPECT_FALSE(owner.GetPart("backlights2")->IsVisible());
    // Destroying the car must clear its callback while the world and body remain.
    car.reset();
    // The deleted car no longer drives its controller.
    EXPECT_EQ(owner.physicData->rigidBody->controllers.head->callback, nullptr);
}

TEST_F(CarSetup, AWheelWithoutItsPartOrASensorIsLeftOutAndTheRestStillDrive) {
    // w2 has no part, and two sensors go to w0 and w1, so w3 finds none and is logged while the
    // other wheels still drive.
    CPGameObject& owner = Owner(2);
    GiveBody(owner, 2);
    CPCar& c = Car(owner);
    ASSERT_TRUE(c.Setup(false));
    EXPECT_NE(c.Wheels().Sensor(0), nullptr);
    EXPECT_NE(c.Wheels().Sensor(1), nullptr);
    EXPECT_EQ(c.Wheels().Sensor(2), nullptr);
    EXPECT_EQ(c.Wheels().Sensor(3), nullptr);
    EXPECT_NE(log.find("no sensor for wheel 3"), std::string::npos) << log;
    c.SetControls(1, 0.5f);
    // One 1/60 s step with throttle and steering applied, in which wheel 3 never touches ground.
    world->Advance(1.0f / 60, 1, nullptr);
    EXPECT_FALSE(c.Wheels().OnGround(3));
}

// GiveBody is never called, so the owner has no physicData. The calls after the refused Setup must
// still return, and UpdateWheel reports 0.
TEST_F(CarSetup, ACarWithoutARigidBodyIsRefusedAndNeverSteps) {
    CPGameObject& owner = Owner();
    CPCar& c = Car(owner);
    EXPECT_FALSE(c.Setup(true));
    EXPECT_NE(log.find("has no rigid body"), std::string::npos) << log;
    RbVector force, torque;
    EXPECT_EQ(c.UpdateWheel(0, force, torque), 0);
    c.UpdateController(nullptr, 1.0f / 60);
    c.ApplyImpulse({0, 0, 0}, {1, 0, 0});
}

TEST_F(CarSetup, LightsFollowTheBrakeAndReverseOnlyWhenRollingBackwards) {
    CPGameObject& owner = Owner();
    GiveBody(owner, 4);
    CPCar& c = Car(owner);
    ASSERT_TRUE(c.Setup(false));
    CPGameObject& stopLights = *owner.GetPart("stoplights");
    CPGameObject& stopLightsOn = *owner.GetPart("stoplights2");
    CPGameObject& backLights = *owner.GetPart("backlights");
    CPGameObject& reverseLights = *owner.GetPart("backlights2");
    // The brake swaps stoplights for stoplights2, and releasing it swaps them back.
    c.SetBrake(true);
    EXPECT_FALSE(stopLights.IsVisible());
    EXPECT_TRUE(stopLightsOn.IsVisible());
    c.SetBrake(false);
    EXPECT_TRUE(stopLights.IsVisible());
    EXPECT_FALSE(stopLightsOn.IsVisible());

    // Still rolling forward (-y): reversing keeps the back lights.
    c.SetControls(0.5f, 0);
    // Forward is -y, so this velocity is still rolling forward, and reverse throttle leaves the
    // reverse lights off.
    c.SenseVelocity({0, -3, 0});
    c.SetControls(-1, 0);
    EXPECT_TRUE(backLights.IsVisible());
    EXPECT_FALSE(reverseLights.IsVisible());
    // Rolling backwards (+y) with reverse throttle swaps backlights for backlights2.
    c.SenseVelocity({0, 2, 0});
    c.SetControls(-1, 0);
    EXPECT_FALSE(backLights.IsVisible());
    EXPECT_TRUE(reverseLights.IsVisible());
}

} // namespace
