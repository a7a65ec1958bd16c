/*
 * Reacts to each contact report. OnCollision adds the frame time to the spark timer on a frame's
 * first contact, tells both cars about the contact, and, when body A is a car, picks ground or car
 * handling by body B's material. Both handlers dent cars through g_PhysicsServices and emit
 * "iskra" sparks through SpawnSparks, which caps each frame's sparks by comparing the shared
 * g_FrameParticleCount with kFrameSparkBudget. Car-against-car sparks wait until the timer passes
 * kCarSparkInterval and then reset it. The timer takes only one frame time until BeginFrame is
 * called again.
 */
#include "Physics/ContactEffects.h"

#include "Core/PGlobalTimer.h"
#include "Core/PObject.h"
#include "Core/PSettings.h"
#include "Core/RandomFraction.h"
#include "Physics/PhysicsServices.h"
#include "Physics/VectorConversions.h"
#include "Platform/Random.h"
#include "Simulator/RbBody.h"
#include "Simulator/RbCollisionInfo.h"
#include "Simulator/RbRigidBody.h"
#include "Sound/NAudio.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

CPObject* ObjectOf(const RbBody* body) {
    // The game object stored as the body's user data; null for a null body.
    return body ? static_cast<CPObject*>(body->GetUserData()) : nullptr;
}

RbVector VelocityOf(const RbBody* body) {
    // Only rigid bodies report a velocity; other bodies and null give a default RbVector.
    return body && body->isRigid ? static_cast<const RbRigidBody*>(body)->GetVelocity() : RbVector();
}

// Every car taking part in a contact learns of it.
void MarkCollided(const RbBody* body, int materialId) {
    CPObject* object = ObjectOf(body);
    // Material 1 marks a car's geometry, so only a car with an object is marked.
    if (materialId == 1 && object)
        g_PhysicsServices.markCollided(object);
}

// A spark count from a scaled impact speed, bounded before it becomes an
// integer so that no speed converts out of range.
int SparkCount(float wanted) {
    // The negated test also turns NaN into 0. For example, with the budget of 40, a wanted count
    // of 100 gives 40 and 3.7 gives 3.
    if (!(wanted > 0.0f))
        return 0;
    return static_cast<int>(std::min(wanted, static_cast<float>(ContactEffects::kFrameSparkBudget)));
}

float Degrees(int value) {
    // Converts whole degrees to radians; 180 gives pi.
    return static_cast<float>(value) * std::numbers::pi_v<float> / 180.0f;
}

} // namespace

void ContactEffects::OnCollision(const RbCollisionInfo& info) {
    if (!frameTimeTaken) {
        // Only the frame's first contact advances the timer, so several contacts in one frame
        // count its time once.
        frameTimeTaken = true;
        timer += g_FrameTime;
    }
    MarkCollided(info.bodyA, info.materialIdA);
    MarkCollided(info.bodyB, info.materialIdB);
    // Only a car on side A gets dents, sparks or sound; a car only on side B is marked and nothing
    // more.
    if (info.materialIdA != 1 || !ObjectOf(info.bodyA))
        return;
    float speed = RbSafeLength(info.relativeVelocity);
    // A non-finite speed becomes 0, so the dents and spark counts stay finite.
    if (!std::isfinite(speed))
        speed = 0.0f;
    if (info.materialIdB == 0)
        OnGroundContact(info, speed);
    else if (info.materialIdB == 1)
        OnCarContact(info, speed);
}

// Sparks fly backwards from the car's motion and upwards, more of them the
// harder the impact.
void ContactEffects::OnGroundContact(const RbCollisionInfo& info, float speed) {
    CPObject* object = ObjectOf(info.bodyA);
    const RbVector& point = info.worldContactPointA;
    g_PhysicsServices.deformParts(object, ToD3D(point), kGroundDent * speed);
    if (std::fabs(info.collisionNormal.z) < kWallNormalZ)
        g_PhysicsServices.markScraping(object);
    RbVector v = ToRb(g_PhysicsServices.carVelocity(object));
    // The direction is the opposite of the car's horizontal motion, tilted up by 0.45 of the
    // larger horizontal component. For example, a velocity of (10, 0, 0) gives (-10, 0, 4.5)
    // before normalising, which is then scaled to length 10.
    RbVector away = RbSafeNormalise({-v.x, -v.y, 0.45f * std::max(std::fabs(v.x), std::fabs(v.y))});
    SpawnSparks(point, away * 10.0f,
                SparkCount(static_cast<float>(g_ParticleSystems) * 0.008f * speed * 0.5f));
    if (g_PhysicsServices.isPlayer(object))
        PlaySlam();
}

void ContactEffects::OnCarContact(const RbCollisionInfo& info, float speed) {
    CPObject* objectA = ObjectOf(info.bodyA);
    CPObject* objectB = ObjectOf(info.bodyB);
    g_PhysicsServices.deformParts(objectA, ToD3D(info.worldContactPointA), kCarDent * speed);
    if (objectB)
        g_PhysicsServices.deformParts(objectB, ToD3D(info.worldContactPointB), kCarDent * speed);
    // Until more than kCarSparkInterval of frame time has built up, a car contact still dents but
    // gives no sparks and no sound.
    if (!(timer > kCarSparkInterval))
        return;
    RbVector velocityA = VelocityOf(info.bodyA), velocityB = VelocityOf(info.bodyB);
    bool aFaster = RbLengthSquared(velocityA) > RbLengthSquared(velocityB);
    // The faster body's direction sets the sparks: they fly back along it and upward. For example,
    // u = (1, 0, 0) gives (-2, 0, 2).
    RbVector u = RbSafeNormalise(aFaster ? velocityA : velocityB);
    SpawnSparks(info.worldContactPointA, {-2.0f * u.x, -2.0f * u.y, 2.0f * (u.z + 1.0f)},
                SparkCount(static_cast<float>(g_ParticleSystems)));
    CPObject* faster = aFaster ? objectA : objectB;
    if (faster && g_PhysicsServices.isPlayer(faster))
        PlaySlam();
    // The timer resets only after sparks were emitted.
    timer = 0.0f;
}

// A "slam" that is still sounding is never cut off by a new contact.
void ContactEffects::PlaySlam() {
    if (!g_Audio)
        return;
    const CPRefPtr<CNSound> slam = g_Audio->FindSound("slam");
    // A slam that is already sounding is left alone; otherwise it restarts from the beginning.
    if (slam && !slam->IsPlaying())
        PlayFromStart(slam);
}

void ContactEffects::SpawnSparks(const RbVector& position, const RbVector& direction, int count) {
    // The count is clamped to what remains of the frame's budget; once the budget is used up the
    // result is 0 or negative, and the loop does nothing.
    count = std::min(count, kFrameSparkBudget - g_FrameParticleCount);
    for (int i = 0; i < count; ++i) {
        ++g_FrameParticleCount;
        SparkParticle spark;
        spark.typeName = "iskra";
        spark.position = ToD3D(position);
        spark.firstScalar = 0.01f + 0.02f * RandomFraction();
        // Each spark gets a random share of the direction plus gravity of -9.8 along z.
        spark.acceleration = ToD3D(direction * RandomFraction() + RbVector(0, 0, -9.8f));
        float a = Degrees(PlatRand() % 360);
        float b = Degrees(PlatRand() % 45);
        float speed = 0.5f + 5.5f * RandomFraction();
        // The scatter is horizontal, with heading a and a length of sin(b) * speed. It adds at
        // most about 0.69 * 6 = 4.2 to the direction.
        spark.velocity =
            ToD3D(direction + RbVector(std::cos(a) * std::sin(b), std::sin(a) * std::sin(b), 0) * speed);
        spark.secondScalar = 0.0f;
        spark.lifetime = 1.0f;
        spark.flags[0] = spark.flags[1] = 1;
        g_PhysicsServices.spawnParticle(spark);
    }
}
