#pragma once

#include <array>
#include <cstddef>
#include <string>

class TiXmlElement;

// The numbers of a car's description, in the order the tuning keys step
// through them; the wheels' width comes last, read but never tuned.
enum class CarParam {
    SensorSideOffset,
    WheelHeight,
    SensorLength,
    WheelRadius,
    FrontTravelLimit,
    RearTravelLimit,
    FrontSpring,
    RearSpring,
    Damping,
    TopSpeedForward,
    TopSpeedReverse,
    FrontFriction,
    RearFriction,
    Slide,
    ForwardDrive,
    ReverseDrive,
    Brake,
    YawInertia,
    PitchInertia,
    WheelWidth,
    Count
};

// What a car's description says about it: the sensors' geometry, springs,
// frictions, drives, top speeds and inertias, how many wheels it has,
// whether its wheels' travel is pinned, its shadow's texture. A key the
// description lacks keeps the value it had.
class CarParams {
public:
    static constexpr int kMaxWheels = 8;

    // Every number at the value a description without its key gives.
    CarParams();

    // Reads the car keys of the description under root (none for null); a
    // number beyond the range a drivable car keeps it in is refused and
    // logged. With a steering angle the player car tells the script "jeep".
    void Read(const TiXmlElement* root, bool playerCar);

    float Get(CarParam param) const { return values[Index(param)]; }
    void Set(CarParam param, float value) { values[Index(param)] = value; }

    // The front wheels' value or the rear ones'.
    float Spring(bool front) const { return Get(front ? CarParam::FrontSpring : CarParam::RearSpring); }
    float Friction(bool front) const { return Get(front ? CarParam::FrontFriction : CarParam::RearFriction); }
    // The drive's force or the top speed one way.
    float DriveForce(bool forward) const {
        return Get(forward ? CarParam::ForwardDrive : CarParam::ReverseDrive);
    }
    float TopSpeed(bool forward) const {
        return Get(forward ? CarParam::TopSpeedForward : CarParam::TopSpeedReverse);
    }
    // How far a wheel hangs below its rest height for a sensor hit at
    // depth: the sensor's reach less the wheel's radius, at most the
    // wheel's limit; pinned at the limit or at full reach when the
    // description fixes it there.
    float Travel(bool front, float depth) const;

    int WheelCount() const { return wheelCount; }
    bool FixedAtMinimum() const { return fixedAtMinimum; }
    bool FixedAtMaximum() const { return fixedAtMaximum; }
    bool Debug() const { return debug; }
    const std::string& ShadowName() const { return shadowName; }

private:
    static constexpr std::size_t Index(CarParam param) { return static_cast<std::size_t>(param); }

    std::array<float, static_cast<std::size_t>(CarParam::Count)> values{};
    int wheelCount = 4;
    bool fixedAtMinimum = false;
    bool fixedAtMaximum = false;
    bool debug = false;
    std::string shadowName;
};
