#pragma once

#include "Simulator/RbVector.h"

struct RbCollisionInfo;

// Turns the world's contact reports into dents, sparks and the impact sound.
// The cars' geometries have material 1 and the ground's triangles material
// 0; any other contact is ignored. Lives for the whole run: the spark timer
// is not reset between races.
class ContactEffects {
public:
    static constexpr int kFrameSparkBudget = 40;
    // Car-against-car sparks come at most once per this much frame time.
    static constexpr float kCarSparkInterval = 0.038f;
    static constexpr float kGroundDent = 0.008f;
    static constexpr float kCarDent = 0.08f;
    // A ground contact whose normal rises less steeply than this is a wall:
    // the car scrapes along it.
    static constexpr float kWallNormalZ = 0.5f;

    // A new frame: its first contact adds the frame time to the timer.
    void BeginFrame() { frameTimeTaken = false; }
    void OnCollision(const RbCollisionInfo& info);
    // Emits up to count "iskra" sparks from the position, within what is left
    // of the frame's spark budget.
    void SpawnSparks(const RbVector& position, const RbVector& direction, int count);

    // Frame time since the last car-against-car sparks.
    float Timer() const { return timer; }

private:
    void OnGroundContact(const RbCollisionInfo& info, float speed);
    void OnCarContact(const RbCollisionInfo& info, float speed);
    void PlaySlam();

    float timer = 0.0f;
    // The timer has taken the current frame's time.
    bool frameTimeTaken = false;
};
