/*
 * Drives the tuning keys with a fixed table of nineteen rows, which is every CarParam except
 * WheelWidth, in enum order, each with a per-press step, indexed by the renderer's script
 * selection.
 */
#include "Game/Vehicles/CarTuning.h"

#include "Game/Vehicles/PCar.h"
#include "Render/PRender.h"

#include <algorithm>
#include <array>

namespace {

// A car parameter the tuning keys change, and by how much per press.
struct TuningRow {
    CarParam param;
    float step;
};

constexpr std::array kTuning = std::to_array<TuningRow>({
    {CarParam::SensorSideOffset, 0.01f},
    {CarParam::WheelHeight, 0.01f},
    {CarParam::SensorLength, 0.01f},
    {CarParam::WheelRadius, 0.01f},
    {CarParam::FrontTravelLimit, 0.01f},
    {CarParam::RearTravelLimit, 0.01f},
    {CarParam::FrontSpring, 1},
    {CarParam::RearSpring, 1},
    {CarParam::Damping, 10},
    {CarParam::TopSpeedForward, 1},
    {CarParam::TopSpeedReverse, 1},
    {CarParam::FrontFriction, 1},
    {CarParam::RearFriction, 1},
    {CarParam::Slide, 0.05f},
    {CarParam::ForwardDrive, 1},
    {CarParam::ReverseDrive, 1},
    {CarParam::Brake, 0.1f},
    {CarParam::YawInertia, 0.05f},
    {CarParam::PitchInertia, 0.05f},
});

// 18, the last index; both functions clamp the selection to between 0 and this.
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
    // Selection 8 is Damping: a press with sign -1 takes 150 to 140.
    car.SetParam(row.param, car.Params().Get(row.param) + sign * row.step);
}
