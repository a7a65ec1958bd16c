/*
 * Fills the particle and physics service hooks with functions that reach game objects, so those
 * systems reach the game only through the hooks.
 */
#include "Application/GameObjectConnections.h"

#include "Game/PGameObject.h"
#include "Particles/PParticlesManager.h"
#include "Particles/ParticleServices.h"
#include "Physics/PhysicsServices.h"

namespace {

// The top owner of an emitter's owner, or null when the owner is no game
// object.
CPRefPtr<CPGameObject> TopOwnerOf(CPObject* owner) {
    auto* object = dynamic_cast<CPGameObject*>(owner);
    // An owner that is no game object yields null, so the damage and material hooks do nothing for
    // it.
    return object ? object->GetTopOwner() : nullptr;
}

void SpawnSpark(const SparkParticle& spark) {
    if (!g_ParticlesManager)
        return;
    ParticleDesc desc;
    desc.typeName = spark.typeName;
    desc.position = spark.position;
    desc.velocity = spark.velocity;
    desc.acceleration = spark.acceleration;
    desc.size = spark.firstScalar;
    desc.growth = spark.secondScalar;
    desc.lifetime = spark.lifetime;
    // The first flag turns on fading and the second turns on orientation; the spark's two scalars
    // become size and growth.
    desc.fade = spark.flags[0] != 0;
    desc.orient = spark.flags[1] != 0;
    g_ParticlesManager->Spawn(desc);
}

} // namespace

void ConnectGameObjectsToParticles() {
    g_ParticleServices.worldMatrix = [](CPObject* owner) {
        auto* object = dynamic_cast<CPGameObject*>(owner);
        // An owner that is no game object is placed at the identity matrix.
        return object ? object->GetWorldMatrix() : PlatIdentityMatrix();
    };
    g_ParticleServices.damageTopOwner = [](CPObject* owner, float amount) {
        if (CPRefPtr<CPGameObject> top = TopOwnerOf(owner))
            top->TakeDamage(D3DXVECTOR3(), D3DXVECTOR3(), amount, false);
    };
    g_ParticleServices.applyTopOwnerMaterial = [](CPObject* owner) {
        if (CPRefPtr<CPGameObject> top = TopOwnerOf(owner))
            top->ApplyMaterial();
    };
    g_PhysicsServices.spawnParticle = SpawnSpark;
}
