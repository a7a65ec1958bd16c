/*
 * Reads a car's tuning from its XML description into the car: a table of bounded numbers, the
 * wheel count, the fixed-travel mode, a debug flag and the shadow name. Each value is found by
 * walking child elements from the root, and a missing element or attribute leaves the field as it
 * was. For the player car whose description has a steering angle, a few more values are sent as
 * comma-separated text to the jeep script instead of being stored on the car.
 */
#include "Core/StringFunctions.h"
#include "Core/XmlDocument.h"
#include "Game/PGameObject.h"
#include "Game/Vehicles/PCar.h"
#include "Script/PScriptManager.h"
#include "Script/ScriptProtocol.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace {

// A number of the car description: where it is, the field it sets and the
// range a drivable car keeps it in (a value beyond it is refused and logged).
struct FloatKey {
    // The child element names, walked in order from the description's root.
    std::initializer_list<const char*> path;
    const char* attribute;
    // A pointer to member, so one table row can set any float of the car through this->*field.
    float CPCar::*field;
    float low;
    float high;
};

// Each row is read on its own, so one bad or missing key does not stop the rest. Several rows
// share the same element.
const FloatKey kFloatKeys[] = {
    {{"physics", "geometry", "wheels"}, "x", &CPCar::sensorSideOffset, -10, 10},
    {{"physics", "geometry", "wheels"}, "y", &CPCar::wheelHeight, -10, 10},
    {{"physics", "geometry", "wheels"}, "length", &CPCar::sensorLength, 0, 10},
    {{"physics", "geometry", "wheels"}, "radius", &CPCar::wheelRadius, 0, 10},
    {{"physics", "geometry", "wheels"}, "front_min_radius", &CPCar::frontTravelLimit, -10, 10},
    {{"physics", "geometry", "wheels"}, "back_min_radius", &CPCar::rearTravelLimit, -10, 10},
    {{"physics", "geometry", "wheels"}, "width", &CPCar::wheelWidth, 0, 10},
    {{"physics", "params", "wheels"}, "spring1", &CPCar::frontSpring, 0, 1e6f},
    {{"physics", "params", "wheels"}, "spring2", &CPCar::rearSpring, 0, 1e6f},
    {{"physics", "params", "wheels"}, "damping", &CPCar::damping, 0, 1e5f},
    {{"physics", "params", "speed"}, "max_front_speed", &CPCar::topSpeedForward, 0, 1000},
    {{"physics", "params", "speed"}, "max_rear_speed", &CPCar::topSpeedReverse, 0, 1000},
    {{"physics", "params", "friction"}, "front", &CPCar::frontFriction, 0, 1000},
    {{"physics", "params", "friction"}, "back", &CPCar::rearFriction, 0, 1000},
    {{"physics", "params", "friction"}, "slide", &CPCar::slide, 0, 10},
    {{"physics", "params", "acceleration"}, "front", &CPCar::forwardDrive, 0, 1000},
    {{"physics", "params", "acceleration"}, "back", &CPCar::reverseDrive, 0, 1000},
    {{"physics", "params", "acceleration"}, "brake", &CPCar::brake, 0, 10000},
    {{"physics", "params", "inertion"}, "yaw", &CPCar::yawInertia, -100, 100},
    {{"physics", "params", "inertion"}, "pitch", &CPCar::pitchInertia, -100, 100},
};

// The element at the end of the path of child names, or null.
const TiXmlElement* Element(const TiXmlElement* root, std::initializer_list<const char*> path) {
    const TiXmlElement* element = root;
    for (const char* name : path) {
        // A missing element part-way down ends the walk with null. An empty path returns the root
        // itself.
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
    double value = 0.0;
    // An attribute that is present but not numeric fails the query and leaves the field unchanged.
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
    if (!g_ScriptManager)
        return;
    // The values are sent only when the script manager exists and holds the jeep script; otherwise
    // they are dropped.
    if (CPLuaScript* script = g_ScriptManager->GetScript(kJeepScript).Get())
        g_ScriptManager->SendCommandByObject(script, command, params);
}

// The values the script "jeep" takes from a description with a steering
// angle; the car itself keeps none of them.
void SendScriptParams(const TiXmlElement* root, double angle) {
    const TiXmlElement* camera = Element(root, {"camera"});
    const TiXmlElement* acceleration = Element(root, {"physics", "params", "acceleration"});
    // snprintf cuts the text short rather than overrunning the 160 bytes if the values are very
    // large.
    char params[160];
    // For example, angle 30, fov_div 2 and accelerations 5 and 3 give "30.00,2.00,5.00,3.00".
    std::snprintf(params, sizeof(params), "%.2f,%.2f,%.2f,%.2f", angle, FloatOrZero(camera, "fov_div"),
                  FloatOrZero(acceleration, "accel_front"), FloatOrZero(acceleration, "accel_back"));
    SendToJeep("set_car_params", params);
    // The buffer is reused for the second command, which carries the two speeds read from the
    // acceleration element.
    std::snprintf(params, sizeof(params), "%.2f,%.2f", FloatOrZero(acceleration, "speed_front"),
                  FloatOrZero(acceleration, "speed_back"));
    SendToJeep("set_car_params2", params);
}

} // namespace

void CPCar::ReadParams(bool playerCarFlag) {
    const TiXmlElement* root = owner ? owner->description.RootElement() : nullptr;
    for (const FloatKey& key : kFloatKeys)
        ReadBoundedFloat(Element(root, key.path), key.attribute, key.low, key.high, this->*key.field);
    // Starting from the current count means a missing attribute keeps it. For example, a count of
    // 12 gives 8, 3.7 truncates to 3 and -2 gives 0.
    float count = static_cast<float>(wheelCount);
    ReadFloat(Element(root, {"physics", "geometry", "wheels"}), "count", count);
    // Wheels beyond the tables' eight (or a count below none) are not built.
    wheelCount = count > 0.0f ? static_cast<int>(std::min(count, static_cast<float>(kMaxWheels))) : 0;
    // The value is compared in lower case. Any value other than "min" or "max" clears both flags,
    // while a missing attribute leaves them as they were.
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
    // The angle is only forwarded, never stored. Cars other than the player's, and descriptions
    // without it, send nothing.
    if (playerCarFlag && speeds && speeds->QueryDoubleAttribute("angle", &angle) == TIXML_SUCCESS)
        SendScriptParams(root, angle);
}
