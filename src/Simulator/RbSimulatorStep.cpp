/*
 * Advances the world by a call's worth of time. Advance splits the time into equal fixed steps and
 * runs Step for each one. Step runs the phases in one fixed order: sensor reset, bounds and broad
 * phase, body and terrain contacts, forces, stacks and contacts, then integration. Timing is
 * recorded only while a report is given, with each Lap charging one phase slot. The moved flags of
 * animated bodies hold for every step of a call and are cleared only after the last step.
 */
#include "Simulator/RbSimulator.h"

#include <cmath>

int RbSimulator::Advance(float time, int steps, RbPerformanceReport* report) {
    // The negated comparison also catches NaN, which fails every comparison; infinity is caught by
    // isfinite.
    if (!(time > 0.0f) || !std::isfinite(time) || steps <= 0)
        return ++stepCounter; // no step of zero or negative length
    // Example: a time of 0.1 over 4 steps gives stepTime 0.025 and inverseStepTime 40. historySlot
    // cycles through 0 to 9 with the counter, so a counter of 23 gives slot 3.
    stepTime = time / static_cast<float>(steps);
    inverseStepTime = 1.0f / stepTime;
    historySlot = stepCounter % 10;
    currentReport = report;
    // Begin and Restart come before the first step, so the laps of every step of this call fall
    // into this report.
    if (report) {
        report->Begin();
        timer.Restart();
    }
    for (int i = 0; i < steps; ++i)
        Step();
    // Clearing after the loop rather than per step lets a moved animated body refresh its bounds
    // in each step of this call.
    ClearMovedFlags();
    if (report)
        report->Finish(timer.Total());
    return ++stepCounter;
}

// One fixed step, each phase timed into its slot.
void RbSimulator::Step() {
    ResetSensors();
    UpdateBodyBounds();
    region.Update();
    Lap(kRbBroadPhaseSlot);
    CheckBodyCollisions();
    Lap(kRbBodyPairsSlot);
    CheckTerrainCollisions();
    Lap(kRbTerrainSlot);
    // Accumulators are zeroed before forces are applied, so the forces of an earlier step never
    // add to this one's.
    ClearAccumulators();
    ApplyForces(rigidLists);
    ApplyForces(particleLists);
    Lap(kRbForcesSlot);
    SolveStacks();
    ResolveContacts();
    Lap(kRbContactsSlot);
    // Integration follows the contact phase, so positions move with the velocities the solver has
    // just corrected.
    Integrate(rigidLists);
    Integrate(particleLists);
    Lap(kRbIntegrationSlot);
    // The world holds no joints, so nothing runs after integration.
    Lap(kRbJointsSlot);
}

void RbSimulator::Lap(RbPhaseSlot slot) {
    if (currentReport)
        timer.Lap(slot);
}

void RbSimulator::ResetSensors() {
    for (RbBodyLists* lists : {&animatedLists, &particleLists, &rigidLists})
        for (RbBody* body = lists->active.head; body; body = body->poolNext)
            body->ClearSensorHits();
}

void RbSimulator::UpdateBodyBounds() {
    for (RbBodyLists* lists : {&rigidLists, &particleLists})
        for (RbBody* body = lists->active.head; body; body = body->poolNext)
            body->UpdateWorldBounds();
    // Animated bodies are refreshed only when flagged, so unmoved ones keep their last world
    // bounds.
    for (RbBody* body = animatedLists.active.head; body; body = body->poolNext)
        if (static_cast<RbAnimatedBody*>(body)->moved)
            body->UpdateWorldBounds();
}

void RbSimulator::ClearAccumulators() {
    for (RbBodyLists* lists : {&rigidLists, &particleLists}) {
        for (RbBody* body = lists->active.head; body; body = body->poolNext) {
            auto* rigid = static_cast<RbRigidBody*>(body);
            rigid->forceAccumulator = {};
            rigid->torqueAccumulator = {};
        }
    }
}

void RbSimulator::ApplyForces(RbBodyLists& lists) {
    for (RbBody* body = lists.active.head; body; body = body->poolNext)
        static_cast<RbRigidBody*>(body)->ApplyForces(stepTime);
}

void RbSimulator::Integrate(RbBodyLists& lists) {
    for (RbBody* body = lists.active.head; body; body = body->poolNext) {
        auto* rigid = static_cast<RbRigidBody*>(body);
        // The flag is set even on resting bodies; ResolveContacts skips any single body that lacks
        // it.
        rigid->integrated = 1;
        if (rigid->restState == kRbResting)
            continue;
        // A body in a group keeps its rest state here. The second test stops a body that has just
        // come to rest from moving this step.
        if (!rigid->group)
            rigid->UpdateRestState();
        if (rigid->restState != kRbResting)
            rigid->Integrate(stepTime);
    }
}

void RbSimulator::ClearMovedFlags() {
    for (RbBody* body = animatedLists.active.head; body; body = body->poolNext)
        static_cast<RbAnimatedBody*>(body)->moved = 0;
}
