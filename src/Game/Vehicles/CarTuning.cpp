#include "Game/Vehicles/CarTuning.h"

#include "Game/Vehicles/PCar.h"
#include "Render/PRender.h"

#include <algorithm>
#include <array>

namespace {

// A car parameter the tuning keys change, and by how much per press.
struct TuningRow {
    float CPCar::*field;
    float step;
};

constexpr std::array kTuning = std::to_array<TuningRow>({
    {&CPCar::sensorSideOffset, 0.01f},
    {&CPCar::wheelHeight, 0.01f},
    {&CPCar::sensorLength, 0.01f},
    {&CPCar::wheelRadius, 0.01f},
    {&CPCar::frontTravelLimit, 0.01f},
    {&CPCar::rearTravelLimit, 0.01f},
    {&CPCar::frontSpring, 1},
    {&CPCar::rearSpring, 1},
    {&CPCar::damping, 10},
    {&CPCar::topSpeedForward, 1},
    {&CPCar::topSpeedReverse, 1},
    {&CPCar::frontFriction, 1},
    {&CPCar::rearFriction, 1},
    {&CPCar::slide, 0.05f},
    {&CPCar::forwardDrive, 1},
    {&CPCar::reverseDrive, 1},
    {&CPCar::brake, 0.1f},
    {&CPCar::yawInertia, 0.05f},
    {&CPCar::pitchInertia, 0.05f},
});

constexpr int kLastRow = static_cast<int>(kTuning.size()) - 1;

} // namespace

void MoveTuningSelection(int by) {
    if (g_Render)
        g_Render->scriptSelection = std::clamp(g_Render->scriptSelection + by, 0, kLastRow);
}

void TuneSelectedParameter(CPCar& car, float sign) {
    if (!g_Render)
        return;
    const TuningRow& row =
        kTuning[static_cast<std::size_t>(std::clamp(g_Render->scriptSelection, 0, kLastRow))];
    car.*row.field += sign * row.step;
}
