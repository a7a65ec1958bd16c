/*
 * Tests how CPCar reads its parameters from its owner's XML description and what it does with
 * them. The tests cover the defaults for missing keys, each key reaching its field, the refusal
 * and logging of out-of-range numbers, the parsing of text keys and the wheel count, the messages
 * a player car sends the "jeep" script, and how SetControls turns raw controls into drive values.
 * Every test goes through the fixture's Read, which reparses the one shared owner and builds a
 * fresh car, so looped cases start clean. The script runs for the whole test, and what it received
 * is checked through scripts.Received.
 */
#include "Core/Log.h"
#include "Game/PGameObject.h"
#include "Game/Vehicles/PCar.h"
#include "Support/GameTestSupport.h"
#include "Support/TestScripts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// An owner with the description and the script "jeep" the player car talks to.
class CarParams : public ::testing::Test {
protected:
    // Running, so that the commands sent to it are queued.
    void SetUp() override { jeep.Start(); }
    void TearDown() override { jeep.Stop(); }

    // Rewrites the shared owner's description with just this xml, then replaces the car, so each
    // call sees only its own keys. The returned reference stays valid only until the next Read.
    // `player` decides whether ReadParams sends the script its messages.
    CPCar& Read(const std::string& xml, bool player = true) {
        owner.description.Clear();
        owner.description.Parse(xml.c_str());
        // Reassigning the unique_ptr destroys the car from the previous call.
        car = std::make_unique<CPCar>(&owner);
        car->ReadParams(player);
        return *car;
    }

    // Declared before `jeep`, which is a reference into it, so members must keep this order to
    // initialize correctly.
    TestScripts scripts{{"jeep"}};
    CPLuaScript& jeep = scripts["jeep"];
    // The single owner that every Read reparses; its description's value is what the log names as
    // the file.
    CPGameObject owner{"car"};
    std::unique_ptr<CPCar> car;
};

TEST_F(CarParams, ADescriptionWithoutPhysicsGivesTheDefaults) {
    // Only a camera element and no physics, so each physics field keeps its default.
    CPCar& c = Read("<car><camera fov_div=\"3\"/></car>");
    EXPECT_EQ(c.Params().WheelCount(), 4);
    const std::vector<std::pair<float, float>> fields = {{c.Params().Get(CarParam::SensorLength), 1.5f},
                                                         {c.Params().Get(CarParam::WheelRadius), 0.5f},
                                                         {c.Params().Get(CarParam::FrontSpring), 140.0f},
                                                         {c.Params().Get(CarParam::RearSpring), 150.0f},
                                                         {c.Params().Get(CarParam::Damping), 150.0f},
                                                         {c.Params().Get(CarParam::ForwardDrive), 100.0f},
                                                         {c.Params().Get(CarParam::ReverseDrive), 100.0f},
                                                         {c.Params().Get(CarParam::Brake), 100.0f},
                                                         {c.Params().Get(CarParam::FrontFriction), 100.0f},
                                                         {c.Params().Get(CarParam::RearFriction), 240.0f},
                                                         {c.Params().Get(CarParam::Slide), 0.9f},
                                                         {c.Params().Get(CarParam::PitchInertia), 0.1f},
                                                         {c.Nitro().Reserve(), 100.0f},
                                                         {c.Params().Get(CarParam::TopSpeedForward), 30.0f},
                                                         {c.Params().Get(CarParam::TopSpeedReverse), 15.0f}};
    // The pairs carry no names, so the index in the message tells which one failed.
    for (std::size_t k = 0; k < fields.size(); ++k)
        EXPECT_FLOAT_EQ(fields[k].first, fields[k].second) << "field " << k;
    EXPECT_FALSE(c.Params().Debug());
    EXPECT_FALSE(c.Params().FixedAtMinimum() || c.Params().FixedAtMaximum());
    // No steering angle is given, so even the player car sends the script nothing.
    EXPECT_TRUE(scripts.Received(jeep).empty());
}

TEST_F(CarParams, EveryKeyReachesItsField) {
    // One description sets every physics key, each to a value different from its default.
    CPCar& c = Read(R"(<car><physics debug="true">
        <geometry><wheels count="6.9" x="0.1" y="0.2" length="1.3" radius="0.4" front_min_radius="0.25"
                          back_min_radius="0.35" width="0.3" fixed="Min"/></geometry>
        <params><wheels spring1="141" spring2="151" damping="21"/>
                <speed max_front_speed="31" max_rear_speed="16"/>
                <friction front="101" back="241" slide="0.8"/>
                <acceleration front="12" back="8" brake="99"/>
                <inertion yaw="0.5" pitch="0.2"/></params></physics>
        <render><shadow name="shadow.tga"/></render></car>)");
    const std::vector<std::pair<float, float>> fields = {{c.Params().Get(CarParam::SensorSideOffset), 0.1f},
                                                         {c.Params().Get(CarParam::WheelHeight), 0.2f},
                                                         {c.Params().Get(CarParam::SensorLength), 1.3f},
                                                         {c.Params().Get(CarParam::WheelRadius), 0.4f},
                                                         {c.Params().Get(CarParam::FrontTravelLimit), 0.25f},
                                                         {c.Params().Get(CarParam::RearTravelLimit), 0.35f},
                                                         {c.Params().Get(CarParam::WheelWidth), 0.3f},
                                                         {c.Params().Get(CarParam::FrontSpring), 141.0f},
                                                         {c.Params().Get(CarParam::RearSpring), 151.0f},
                                                         {c.Params().Get(CarParam::Damping), 21.0f},
                                                         {c.Params().Get(CarParam::TopSpeedForward), 31.0f},
                                                         {c.Params().Get(CarParam::TopSpeedReverse), 16.0f},
                                                         {c.Params().Get(CarParam::FrontFriction), 101.0f},
                                                         {c.Params().Get(CarParam::RearFriction), 241.0f},
                                                         {c.Params().Get(CarParam::Slide), 0.8f},
                                                         {c.Params().Get(CarParam::ForwardDrive), 12.0f},
                                                         {c.Params().Get(CarParam::ReverseDrive), 8.0f},
                                                         {c.Params().Get(CarParam::Brake), 99.0f},
                                                         {c.Params().Get(CarParam::YawInertia), 0.5f},
                                                         {c.Params().Get(CarParam::PitchInertia), 0.2f}};
    for (std::size_t k = 0; k < fields.size(); ++k)
        EXPECT_FLOAT_EQ(fields[k].first, fields[k].second) << "field " << k;
    // count="6.9" gives 6, so the count is truncated, not rounded.
    EXPECT_EQ(c.Params().WheelCount(), 6);
    // fixed="Min" selects the minimum, whatever the case of the letters.
    EXPECT_TRUE(c.Params().FixedAtMinimum());
    EXPECT_FALSE(c.Params().FixedAtMaximum());
    EXPECT_TRUE(c.Params().Debug());
    // Read from the render element, outside physics.
    EXPECT_EQ(c.Params().ShadowName(), "shadow.tga");
}

// A number beyond what a drivable car takes is refused, named in the log,
// and the field keeps its value; the other numbers are still read.
TEST_F(CarParams, NumbersOutOfRangeAreRefusedAndNamed) {
    // Each case puts one bad number on one attribute, next to a valid damping="21" on a second
    // element. `kept` is that field's default. 1e300 and -1e39 lie beyond the float range, and
    // "-5" is a negative top speed.
    struct Case {
        const char* element;
        const char* attribute;
        const char* value;
        CarParam param;
        float kept;
    } cases[] = {
        {"wheels", "spring1", "99999999", CarParam::FrontSpring, 140.0f},
        {"speed", "max_front_speed", "-5", CarParam::TopSpeedForward, 30.0f},
        {"friction", "slide", "nan", CarParam::Slide, 0.9f},
        {"acceleration", "brake", "1e300", CarParam::Brake, 100.0f},
        {"inertion", "pitch", "-1e39", CarParam::PitchInertia, 0.1f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.attribute);
        std::string log;
        // The sink captures only this case's messages into the local string.
        GetLog().SetSink([&log](std::string_view text) { log += text; });
        // Set before Read, and the message is expected to begin "buggy.xml: ", so Read's Clear
        // keeps this value.
        owner.description.SetValue("buggy.xml");
        CPCar& c = Read(std::string("<car><physics><params><") + k.element + " " + k.attribute + "=\"" +
                        k.value + "\"/><wheels damping=\"21\"/></params></physics></car>");
        // Removed before `log`, which the lambda captures by reference, goes out of scope.
        GetLog().SetSink({});
        EXPECT_FLOAT_EQ(c.Params().Get(k.param), k.kept);
        // In the wheels case the damping sits on a second <wheels> element, which is not read, so
        // damping stays at its default 150. In every other case the valid 21 still arrives.
        EXPECT_FLOAT_EQ(c.Params().Get(CarParam::Damping),
                        k.element == std::string("wheels") ? 150.0f : 21.0f);
        // For example: buggy.xml: wheels spring1="99999999" is out of range.
        EXPECT_NE(log.find(std::string("buggy.xml: ") + k.element + " " + k.attribute + "=\"" + k.value +
                           "\" is out of range"),
                  std::string::npos)
            << log;
    }
}

TEST_F(CarParams, TextKeysAndTheWheelCountAreReadAsTheCarNeedsThem) {
    // `fixed` is matched without regard to case: "MAX" and "min" both work, and "middle" sets
    // neither flag. The count is capped at 8 (12 gives 8) and floored at 0 (-3 gives 0). Debug is
    // set only by exactly "true": "TRUE", "yes", "" and "true " all leave it off.
    struct Case {
        const char* wheels;
        int count;
        bool fixedMin, fixedMax;
        const char* debug;
        bool debugSet;
    } cases[] = {
        {R"(fixed="MAX")", 4, false, true, "TRUE", false},
        {R"(fixed="min")", 4, true, false, "true", true},
        {R"(fixed="middle")", 4, false, false, "yes", false},
        {R"(count="12")", 8, false, false, "false", false},
        {R"(count="-3")", 0, false, false, "", false},
        {R"(count="0")", 0, false, false, "true ", false},
    };
    for (const Case& k : cases) {
        // The wheels text is inserted into the element as is, and debug sits on the physics
        // element.
        CPCar& c = Read(std::string("<car><physics debug=\"") + k.debug + "\"><geometry><wheels " + k.wheels +
                        "/></geometry></physics></car>");
        EXPECT_EQ(c.Params().WheelCount(), k.count) << k.wheels;
        EXPECT_EQ(c.Params().FixedAtMinimum(), k.fixedMin) << k.wheels;
        EXPECT_EQ(c.Params().FixedAtMaximum(), k.fixedMax) << k.wheels;
        EXPECT_EQ(c.Params().Debug(), k.debugSet) << k.debug;
    }
}

TEST_F(CarParams, TheSteeringAngleMakesThePlayerCarTellTheScriptItsParameters) {
    // The player car sends set_car_params(angle, fov_div, accel_front, accel_back), then
    // set_car_params2(speed_front, speed_back), each to two decimals, so 3.333 goes as 3.33.
    const std::string xml = R"(<car><physics><params><speed angle="35.5"/>
        <acceleration accel_front="1.25" accel_back="2" speed_front="3.333" speed_back="4"/></params></physics>
        <camera fov_div="7"/></car>)";
    Read(xml);
    // This Read rebuilds the car as a computer car, and the expected list shows it adds no
    // messages.
    Read(xml, false); // a computer car tells nothing
    // Values missing from the description go as 0.00.
    Read(R"(<car><physics><params><speed angle="10"/></params></physics></car>)");
    EXPECT_EQ(
        scripts.Received(jeep),
        (std::vector<std::string>{"set_car_params(35.50,7.00,1.25,2.00)", "set_car_params2(3.33,4.00)",
                                  "set_car_params(10.00,0.00,0.00,0.00)", "set_car_params2(0.00,0.00)"}));
}

// Positive throttle is scaled by the forward drive 12 (0.3 gives 3.6) and negative throttle by the
// reverse drive 8 (-1 gives -8). Steering is clamped to ±0.7: 2 becomes 0.7 and -5 becomes -0.7.
// NaN and infinity give 0 for both values, so -inf steering is not clamped to -0.7.
TEST_F(CarParams, ControlsClampTheSteeringAndScaleTheThrottleByTheDriveOfItsSign) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float throttle, steering, force, stored;
    } cases[] = {{0.3f, 2.0f, 0.3f * 12, 0.7f}, {-1.0f, -0.2f, -8.0f, -0.2f}, {0.0f, 0.0f, 0.0f, 0.0f},
                 {1.0f, -5.0f, 12.0f, -0.7f},   {nan, nan, 0.0f, 0.0f},       {inf, -inf, 0.0f, 0.0f}};
    // front and back on the acceleration element set the forward and reverse drive.
    CPCar& c = Read("<car><physics><params><acceleration front=\"12\" back=\"8\"/></params></physics></car>");
    for (const Case& k : cases) {
        c.SetControls(k.throttle, k.steering);
        EXPECT_FLOAT_EQ(c.Drive().ThrottleForce(), k.force) << k.throttle;
        EXPECT_FLOAT_EQ(c.Drive().Steering(), k.stored) << k.steering;
    }
}
} // namespace
