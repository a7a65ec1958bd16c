/*
 * Runs the computer drivers as one level task that registers itself in g_AITask. Each frame every
 * main slot's accumulator gathers time, but only the current slot's driver spends its gathered
 * time in fixed steps before the turn passes to the next slot. Indexes from the level reach a
 * controller only through GetDriver.
 */
#include "Game/Vehicles/AI_Task.h"

#include "Core/CallRecorder.h"
#include "Core/PGlobalTimer.h"

#include <algorithm>

AI_Task* g_AITask = nullptr;

AI_Task::AI_Task() {
    g_AITask = this;
    priority = PRIORITY_DEFAULT;
    RecordCall("AI_Task()");
    // The extra list gets extraVehicleCount controllers, which is 5 at construction; a later
    // SetExtraVehicleCount does not add any.
    AddDrivers(kMainDrivers, extraVehicleCount);
}

AI_Task::~AI_Task() {
    RecordCall("~AI_Task()");
    // The global is cleared only if it still names this task, so a newer task's registration
    // survives.
    if (g_AITask == this)
        g_AITask = nullptr;
}

void AI_Task::Update() {
    // A negative frame time adds nothing.
    const float frame = std::clamp(g_FrameTime, 0.0f, kMaxFrameTime);
    for (float& gathered : accumulators)
        gathered += frame;
    // At 60 fps each accumulator gains 1/60 a frame, so a slot gathers about 5/60 between its
    // turns and its driver takes about five steps.
    float& gathered = accumulators[currentSlot];
    AI_Vehicle* driver = GetDriver(currentSlot);
    while (gathered >= kStepTime) {
        // The time is spent even without a driver, so an empty slot builds no backlog.
        if (driver)
            driver->Step(kStepTime);
        gathered -= kStepTime;
    }
    currentSlot = (currentSlot + 1) % kMainDrivers;
}

void AI_Task::ReleaseVehicles() {
    RecordCall("AI_Task::ReleaseVehicles");
    for (auto* list : {&mainDrivers, &extraDrivers}) {
        for (const std::unique_ptr<AI_Vehicle>& driver : *list)
            driver->ReleaseCar();
        list->clear();
    }
    // The next race's drivers take their turns from the first, with no time
    // gathered, as the first race's did: a race leaves no phase behind.
    currentSlot = 0;
    accumulators = {};
}

void AI_Task::AddDrivers(int mainCount, int extraCount) {
    for (int i = 0; i < mainCount; ++i)
        mainDrivers.push_back(std::make_unique<AI_Vehicle>());
    for (int i = 0; i < extraCount; ++i)
        extraDrivers.push_back(std::make_unique<AI_Vehicle>());
}

void AI_Task::SetExtraVehicleCount(int count) {
    extraVehicleCount = count;
    if (count == 0)
        extraVehiclesActive = false;
}

AI_Vehicle* AI_Task::GetDriver(int index) const {
    if (index < 0)
        return nullptr;
    // Index 7 reaches the extra list at slot 2.
    const auto& list = index < kMainDrivers ? mainDrivers : extraDrivers;
    const int slot = index < kMainDrivers ? index : index - kMainDrivers;
    if (slot >= static_cast<int>(list.size()))
        return nullptr;
    return list[slot].get();
}

void AI_Task::SetVehicleState(int index, const CPRefPtr<CPPlayer>& vehicle, const D3DXVECTOR3& heading,
                              float speed, int thresholdA, int thresholdB) {
    if (AI_Vehicle* driver = GetDriver(index))
        driver->SetCarState(vehicle, heading, speed, thresholdA, thresholdB);
}

void AI_Task::SetVehiclePath(int index, RaceWorld& world, int pathIndex, CPLine* sample) {
    RecordCall("AI_Task::SetVehiclePath " + std::to_string(index) + " " + std::to_string(pathIndex));
    if (AI_Vehicle* driver = GetDriver(index))
        driver->SetPath(world, pathIndex, sample);
}

void AI_Task::ForgetPaths() {
    for (const auto* list : {&mainDrivers, &extraDrivers}) {
        for (const std::unique_ptr<AI_Vehicle>& driver : *list)
            driver->ForgetPaths();
    }
}
