/*
 * Tests that ConnectGameObjectsToParticles wires the physics and particle service hooks. A spark
 * spawned through the physics services must become a particle of its named type in the manager.
 * The particle services' world matrix for a game object must carry that object's position.
 */
#include "Application/GameObjectConnections.h"
#include "Game/PGameObject.h"
#include "Particles/PParticlesManager.h"
#include "Particles/ParticleServices.h"
#include "Physics/PhysicsServices.h"
#include "Support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ParticleConnectionsTest : public ::testing::Test {
protected:
    // The connecting runs in the constructor body, after the members are built, so the
    // ScopedGlobals have already saved both services and undo the hooks when each test ends.
    ParticleConnectionsTest() { ConnectGameObjectsToParticles(); }

    ScopedGlobal<ParticleServices> particleServices{g_ParticleServices};
    ScopedGlobal<PhysicsServices> physicsServices{g_PhysicsServices};
    CPParticlesManager manager;
};

TEST_F(ParticleConnectionsTest, ThePhysicsSparksBecomeParticles) {
    auto& slot = manager.particleTypes["iskra"];
    // The spark's type name picks its render object from particleTypes, so this slot has to exist
    // before spawning.
    slot = std::make_unique<CPParticleRenderObject>();
    SparkParticle spark;
    spark.typeName = "iskra";
    spark.position = D3DXVECTOR3(1, 2, 3);
    spark.velocity = D3DXVECTOR3(4, 5, 6);
    spark.acceleration = D3DXVECTOR3(0, 0, -9);
    // firstScalar becomes size and secondScalar growth; flag 0 of zero leaves fade off and flag 1
    // of one turns orient on.
    spark.firstScalar = 0.25f;
    spark.secondScalar = -0.5f;
    spark.lifetime = 0.75f;
    spark.flags[0] = 0;
    spark.flags[1] = 1;
    g_PhysicsServices.spawnParticle(spark);
    ASSERT_EQ(slot->particles.size(), 1u);
    const Particle& p = slot->particles[0];
    EXPECT_EQ(p.position, spark.position);
    EXPECT_EQ(p.velocity, spark.velocity);
    EXPECT_EQ(p.acceleration, spark.acceleration);
    EXPECT_EQ(p.size, 0.25f);
    EXPECT_EQ(p.growth, -0.5f);
    EXPECT_EQ(p.lifetime, 0.75f);
    EXPECT_FALSE(p.fade);
    EXPECT_TRUE(p.orient);
}

TEST_F(ParticleConnectionsTest, EmittersArePlacedByTheirGameObjects) {
    CPGameObject owner("torch");
    owner.SetPosition({7, 8, 9});
    owner.UpdateHierarchy();
    const D3DXMATRIX world = g_ParticleServices.worldMatrix(&owner);
    // The translation row _41 to _43 holds the owner's position once UpdateHierarchy has run.
    EXPECT_EQ(D3DXVECTOR3(world._41, world._42, world._43), D3DXVECTOR3(7, 8, 9));
}

} // namespace
