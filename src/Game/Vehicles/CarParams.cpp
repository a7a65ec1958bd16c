/*
 * Fills a car's parameters from its XML description. The key table gives each number its element
 * path, attribute, bounds and initial value; the constructor sets the initial values, and Read
 * replaces those whose keys are present. Read also sets the wheel count and flags and, for the
 * player car, passes extra values to the script. Travel turns a sensor hit depth into wheel
 * travel.
 */
#include "Game/Vehicles/CarParams.h"

#include "Core/StringFunctions.h"
#include "Core/XmlDocument.h"
#include "Script/PScriptManager.h"
#include "Script/ScriptProtocol.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <iterator>

namespace {

// A number of the car description: where it is, the parameter it sets, the
// range a drivable car keeps it in (a value beyond it is refused and logged)
// and the value a description without the key gives.
struct FloatKey {
    std::initializer_list<const char*> path;
    const char* attribute;
    CarParam param;
    float low;
    float high;
    float initial;
};

// Rows are looked up by their param, so their order does not decide which slot they fill.
const FloatKey kFloatKeys[] = {
    {{"physics", "geometry", "wheels"}, "x", CarParam::SensorSideOffset, -10, 10, 0},
    {{"physics", "geometry", "wheels"}, "y", CarParam::WheelHeight, -10, 10, 0},
    {{"physics", "geometry", "wheels"}, "length", CarParam::SensorLength, 0, 10, 1.5f},
    {{"physics", "geometry", "wheels"}, "radius", CarParam::WheelRadius, 0, 10, 0.5f},
    {{"physics", "geometry", "wheels"}, "front_min_radius", CarParam::FrontTravelLimit, -10, 10, 0},
    {{"physics", "geometry", "wheels"}, "back_min_radius", CarParam::RearTravelLimit, -10, 10, 0},
    {{"physics", "geometry", "wheels"}, "width", CarParam::WheelWidth, 0, 10, 0},
    {{"physics", "params", "wheels"}, "spring1", CarParam::FrontSpring, 0, 1e6f, 140},
    {{"physics", "params", "wheels"}, "spring2", CarParam::RearSpring, 0, 1e6f, 150},
    {{"physics", "params", "wheels"}, "damping", CarParam::Damping, 0, 1e5f, 150},
    {{"physics", "params", "speed"}, "max_front_speed", CarParam::TopSpeedForward, 0, 1000, 30},
    {{"physics", "params", "speed"}, "max_rear_speed", CarParam::TopSpeedReverse, 0, 1000, 15},
    {{"physics", "params", "friction"}, "front", CarParam::FrontFriction, 0, 1000, 100},
    {{"physics", "params", "friction"}, "back", CarParam::RearFriction, 0, 1000, 240},
    {{"physics", "params", "friction"}, "slide", CarParam::Slide, 0, 10, 0.9f},
    {{"physics", "params", "acceleration"}, "front", CarParam::ForwardDrive, 0, 1000, 100},
    {{"physics", "params", "acceleration"}, "back", CarParam::ReverseDrive, 0, 1000, 100},
    {{"physics", "params", "acceleration"}, "brake", CarParam::Brake, 0, 10000, 100},
    {{"physics", "params", "inertion"}, "yaw", CarParam::YawInertia, -100, 100, 0},
    {{"physics", "params", "inertion"}, "pitch", CarParam::PitchInertia, -100, 100, 0.1f},
};
// Catches a missing or extra row, but not two rows naming the same parameter.
static_assert(std::size(kFloatKeys) == static_cast<std::size_t>(CarParam::Count),
              "a row for every parameter");

// The element at the end of the path of child names, or null.
const TiXmlElement* Element(const TiXmlElement* root, std::initializer_list<const char*> path) {
    // An empty path gives root itself; a missing name anywhere along the path ends the walk with
    // null.
    const TiXmlElement* element = root;
    for (const char* name : path) {
        if (!element)
            return nullptr;
        element = element->FirstChildElement(name);
    }
    return element;
}

const char* Text(const TiXmlElement* root, std::initializer_list<const char*> path, const char* attribute) {
    const TiXmlElement* element = Element(root, path);
    return element ? element->Attribute(attribute) : nullptr;
}

// Stores the attribute when it is there; the field keeps its value otherwise.
void ReadFloat(const TiXmlElement* element, const char* attribute, float& field) {
    // An attribute that is missing or does not parse as a number leaves the field untouched.
    double value = 0.0;
    if (element && element->QueryDoubleAttribute(attribute, &value) == TIXML_SUCCESS)
        field = static_cast<float>(value);
}

// 0 when the attribute is missing: the scripts get "0.00" for it.
float FloatOrZero(const TiXmlElement* element, const char* attribute) {
    float value = 0.0f;
    ReadFloat(element, attribute, value);
    return value;
}

void SendToJeep(const std::string& command, const char* params) {
    // Without a script manager or the script, the command is dropped.
    if (!g_ScriptManager)
        return;
    if (CPLuaScript* script = g_ScriptManager->GetScript(kJeepScript).Get())
        g_ScriptManager->SendCommandByObject(script, command, params);
}

// The values the script "jeep" takes from a description with a steering
// angle; the car itself keeps none of them.
void SendScriptParams(const TiXmlElement* root, double angle) {
    const TiXmlElement* camera = Element(root, {"camera"});
    const TiXmlElement* acceleration = Element(root, {"physics", "params", "acceleration"});
    char params[160];
    // An angle of 30 with the other keys missing sends "30.00,0.00,0.00,0.00".
    std::snprintf(params, sizeof(params), "%.2f,%.2f,%.2f,%.2f", angle, FloatOrZero(camera, "fov_div"),
                  FloatOrZero(acceleration, "accel_front"), FloatOrZero(acceleration, "accel_back"));
    // set_car_params always goes before set_car_params2.
    SendToJeep("set_car_params", params);
    std::snprintf(params, sizeof(params), "%.2f,%.2f", FloatOrZero(acceleration, "speed_front"),
                  FloatOrZero(acceleration, "speed_back"));
    SendToJeep("set_car_params2", params);
}

} // namespace

CarParams::CarParams() {
    // Each slot gets its row's initial value, such as 1.5 for SensorLength and 140 for
    // FrontSpring.
    for (const FloatKey& key : kFloatKeys)
        values[Index(key.param)] = key.initial;
}

void CarParams::Read(const TiXmlElement* root, bool playerCar) {
    for (const FloatKey& key : kFloatKeys)
        ReadBoundedFloat(Element(root, key.path), key.attribute, key.low, key.high, values[Index(key.param)]);
    // Seeded with the current count, so a description without "count" keeps it.
    float count = static_cast<float>(wheelCount);
    ReadFloat(Element(root, {"physics", "geometry", "wheels"}), "count", count);
    // Wheels beyond the tables' eight (or a count below none) are not built.
    wheelCount = count > 0.0f ? static_cast<int>(std::min(count, static_cast<float>(kMaxWheels))) : 0;
    // When the key is present it sets both flags afresh, after lowercasing: "MIN" sets the
    // minimum, "max" the maximum, and any other word clears both.
    if (const char* fixed = Text(root, {"physics", "geometry", "wheels"}, "fixed")) {
        std::string value = fixed;
        ToLowerString(value);
        fixedAtMinimum = value == "min";
        fixedAtMaximum = value == "max";
    }
    if (const char* flag = Text(root, {"physics"}, "debug"))
        debug = std::string(flag) == "true";
    if (const char* name = Text(root, {"render", "shadow"}, "name"))
        shadowName = name;
    const TiXmlElement* speeds = Element(root, {"physics", "params", "speed"});
    double angle = 0.0;
    // Computer cars, and player cars without an angle on the speed element, send the script
    // nothing.
    if (playerCar && speeds && speeds->QueryDoubleAttribute("angle", &angle) == TIXML_SUCCESS)
        SendScriptParams(root, angle);
}

float CarParams::Travel(bool front, float depth) const {
    const float limit = Get(front ? CarParam::FrontTravelLimit : CarParam::RearTravelLimit);
    const float wheelRadius = Get(CarParam::WheelRadius), sensorLength = Get(CarParam::SensorLength);
    // Checked first, so it wins over fixedAtMinimum: radius 0.5 and sensor length 1.5 give -1.0.
    if (fixedAtMaximum)
        return wheelRadius - sensorLength;
    // Radius 0.5, sensor length 1.5 and depth 1.2 give 0.2, which is above a limit of 0 and so
    // becomes 0; depth 0.5 gives -0.5, which is kept.
    const float travel = wheelRadius - (sensorLength - depth);
    return fixedAtMinimum || travel > limit ? limit : travel;
}
