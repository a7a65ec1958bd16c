/*
 * Runs CPParticleSystem emitters against a manager holding particle type "p" and definition "def",
 * with the global particle services swapped for lambdas that report the owner's world matrix and
 * record damage amounts and material applications. The tests drive emission through `g_FrameTime`
 * and `Update`, build single descriptions with `MakeDesc`, and chain definitions through the
 * manager's `Run`. They also check clones and the list that keeps emitters made for game objects.
 * The `services` member saves the real services before the fixture's constructor body replaces
 * them, and it puts them back when the fixture is destroyed.
 */
#include "ParticleTestSupport.h"

#include "Core/LiveObjects.h"
#include "Particles/ObjectEmitters.h"
#include "Particles/ParticleServices.h"
#include "Platform/Random.h"
#include "Support/ScopedGlobal.h"

namespace {

// An owner the emitter can find among the live objects.
class Owner : public CPObject {
public:
    // Registering on construction and unregistering on destruction lets a test delete the owner
    // and expect the emitter to find it gone from the live objects.
    Owner() { RegisterLiveObject(this); }
    ~Owner() override { UnregisterLiveObject(this); }
    size_t GetSize() const override { return sizeof(Owner); }
    std::string GetClassName() const override { return "Owner"; }
};

// Every test starts with type "p" and the definition "def": lifetime 100, speed 2, direction +Z
// and no cone.
class ParticleSystemTest : public ParticleTest {
protected:
    ParticleSystemTest() {
        type = AddType("p");
        AddDefinition("def", "p", D3DXVECTOR3(0, 0, 1), 0);
        // The lambda returns `ownerWorld` as it is at call time, so a test can change the matrix
        // after construction and still have it used.
        g_ParticleServices.worldMatrix = [this](CPObject*) { return ownerWorld; };
        g_ParticleServices.damageTopOwner = [this](CPObject*, float amount) { damage.push_back(amount); };
        g_ParticleServices.applyTopOwnerMaterial = [this](CPObject*) { ++materials; };
    }

    ParticleSystemDef& AddDefinition(const std::string& name, const std::string& typeName,
                                     const D3DXVECTOR3& direction, int cone) {
        // The map's `operator[]` creates or overwrites the entry, so calling this again with the
        // same name replaces the earlier settings.
        ParticleSystemDef& definition = manager.systemDefs[name];
        definition.typeName = typeName;
        definition.lifetime = 100;
        definition.speed = 2;
        definition.direction = direction;
        definition.coneAngle = cone;
        return definition;
    }

    ScopedGlobal<ParticleServices> services{g_ParticleServices};
    CPParticleRenderObject* type;
    D3DXMATRIX ownerWorld = PlatIdentityMatrix();
    std::vector<float> damage;
    int materials = 0;
};

// At 0.25 s per update the first emission comes on the third update, at 0.75 s, and then every
// second update; `elapsed` grows by the frame time on every update.
TEST_F(ParticleSystemTest, EmitsWhenTheAccumulatorPassesTheInterval) {
    CPParticleSystem system(nullptr, {"def"});
    ASSERT_TRUE(system.Start());
    g_FrameTime = 0.25f;
    const std::size_t expected[] = {0, 0, 1, 1, 2, 2};
    for (std::size_t update = 0; update < std::size(expected); ++update) {
        system.Update();
        EXPECT_EQ(type->particles.size(), expected[update]) << "update " << update + 1;
        EXPECT_EQ(system.elapsed, 0.25f * static_cast<float>(update + 1));
    }
}

TEST_F(ParticleSystemTest, StopsAfterEmittingPastItsDurationAndReappliesTheMaterialAtHalf) {
    Owner owner;
    CPParticleSystem system(&owner, {"def"});
    // With an owner, each emission also calls the damage service with this `damage` amount.
    system.duration = 2;
    system.damage = 3;
    ASSERT_TRUE(system.Start());
    g_FrameTime = 0.25f;
    struct Step {
        std::size_t particles;
        int materials;
        bool running;
    };
    // Emissions in updates 3, 5, 7 and 9; in update 3 the emission takes
    // `elapsed` to 1, half the duration; update 9 passes 2 and stops.
    const Step steps[] = {{0, 0, true}, {0, 0, true}, {1, 1, true}, {1, 1, true}, {2, 1, true},
                          {2, 1, true}, {3, 1, true}, {3, 1, true}, {4, 1, false}};
    for (std::size_t update = 0; update < std::size(steps); ++update) {
        SCOPED_TRACE(update + 1);
        system.Update();
        EXPECT_EQ(type->particles.size(), steps[update].particles);
        EXPECT_EQ(materials, steps[update].materials);
        EXPECT_EQ(system.running, steps[update].running);
    }
    // Four emissions give four damage calls of 3 each.
    EXPECT_EQ(damage, (std::vector<float>{3, 3, 3, 3}));
}

TEST_F(ParticleSystemTest, AnEmitterWhoseOwnerIsGoneStopsWithoutTouchingIt) {
    auto* owner = new Owner();
    CPParticleSystem system(owner, {"def"});
    system.Start();
    // The owner is deleted after `Start` but before the first `Update`, so that update is the
    // first to find the owner missing.
    delete owner;
    g_FrameTime = 1;
    system.Update();
    EXPECT_FALSE(system.running);
    EXPECT_TRUE(type->particles.empty());
    EXPECT_TRUE(damage.empty());
}

TEST_F(ParticleSystemTest, IntervalsOfZeroOrLessNeverEmit) {
    // NaN compares false with everything, so it is tried alongside zero and -1; none of the three
    // may emit.
    for (float interval : {0.0f, -1.0f, std::nanf("")}) {
        CPParticleSystem system(nullptr, {"def"});
        system.SetInterval(interval);
        system.Start();
        g_FrameTime = 0.5f;
        system.Update();
        system.Update();
    }
    EXPECT_TRUE(type->particles.empty());
    // A tiny interval emits a bounded number per update.
    CPParticleSystem fast(nullptr, {"def"});
    // `g_FrameTime` is still 0.5 from the loop, so one emission per interval would mean about 5e29
    // of them in a single update; the test expects between 1 and 999.
    fast.SetInterval(1e-30f);
    fast.Start();
    fast.Update();
    EXPECT_GT(type->particles.size(), 0u);
    EXPECT_LT(type->particles.size(), 1000u);
}

TEST_F(ParticleSystemTest, VelocitiesFollowTheDirectionAndTheOwner) {
    Owner owner;
    struct Case {
        D3DXVECTOR3 direction;
        int cone;
        bool owned;
        D3DXVECTOR3 velocity;
    };
    const Case cases[] = {
        {{0, 0, 1}, 0, false, {0, 0, 2}},
        {{0, 0, -1}, 0, false, {0, 0, -2}},
        {{0, 0, 3}, 0, false, {0, 0, 2}}, // normalised first
        {{1, 0, 0}, 0, false, {2, 0, 0}},
        {{0, 1, 0}, 1, false, {0, 2, 0}}, // a cone of 1 has no spread
        {{0, 1, 0}, -1, false, {0, 2, 0}},
        {{1, 0, 0}, 0, true, {0, 2, 0}}, // the owner turns it by 90 degrees about Z
    };
    // A quarter turn about Z sends +X to +Y, which gives the owned case's velocity (0, 2, 0); the
    // translation of 7 becomes the owned description's position x, while unowned descriptions stay
    // at x 0.
    D3DXMatrixRotationZ(&ownerWorld, D3DX_PI / 2);
    ownerWorld._41 = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction.x << c.direction.y << c.direction.z << " " << c.cone);
        // Each row overwrites the definition "case" before a new system reads it.
        AddDefinition("case", "p", c.direction, c.cone);
        CPParticleSystem system(c.owned ? &owner : nullptr, {"case"});
        const ParticleDesc desc = system.MakeDesc(system.definitions[0], true);
        EXPECT_NEAR(desc.velocity.x, c.velocity.x, 1e-5f);
        EXPECT_NEAR(desc.velocity.y, c.velocity.y, 1e-5f);
        EXPECT_NEAR(desc.velocity.z, c.velocity.z, 1e-5f);
        EXPECT_EQ(desc.position.x, c.owned ? 7.0f : 0.0f);
    }
}

TEST_F(ParticleSystemTest, RandomDrawsComeInTheOrderXYZAzimuthPolar) {
    ParticleSystemDef& definition = AddDefinition("box", "p", D3DXVECTOR3(0, 0, 1), 90);
    // The box holds half-extents: a draw r maps to r / 32767 × 2 × half − half, so x = 41 / 32767
    // × 2 − 1 ≈ −0.9975.
    definition.spawnBox = D3DXVECTOR3(1, 2, 4);
    CPParticleSystem system(nullptr, {"box"});
    PlatSRand(1); // 41, 18467, 6334, 26500, 19169
    const ParticleDesc desc = system.MakeDesc(system.definitions[0], false);
    // The first three draws place the particle; the fourth and fifth give the angles, with the
    // polar draw taken modulo 45 under this cone of 90.
    EXPECT_FLOAT_EQ(desc.position.x, 41.0f / 32767 * 2 - 1);
    EXPECT_FLOAT_EQ(desc.position.y, 18467.0f / 32767 * 4 - 2);
    EXPECT_FLOAT_EQ(desc.position.z, 6334.0f / 32767 * 8 - 4);
    // Azimuth 26500 mod 360 = 220 degrees; polar 19169 mod 45 = 44 degrees.
    const float azimuth = 220 * 0.017453292f;
    const float polar = 44 * 0.017453292f;
    EXPECT_NEAR(desc.velocity.x, std::cos(azimuth) * std::sin(polar) * 2, 1e-5f);
    EXPECT_NEAR(desc.velocity.y, std::sin(azimuth) * std::sin(polar) * 2, 1e-5f);
    EXPECT_NEAR(desc.velocity.z, std::cos(polar) * 2, 1e-5f);
}

TEST_F(ParticleSystemTest, ThreeDefinitionsMakeOneParticleAndTwoChainedLater) {
    CPParticleRenderObject* second = AddType("second");
    CPParticleRenderObject* third = AddType("third");
    AddDefinition("a", "p", D3DXVECTOR3(0, 0, 1), 0).lifetime = 1;
    AddDefinition("b", "second", D3DXVECTOR3(0, 0, 1), 0).lifetime = 1;
    AddDefinition("c", "third", D3DXVECTOR3(0, 0, 1), 0).lifetime = 1;
    // "missing" has no entry in `systemDefs`, so only three definitions are kept.
    CPParticleSystem system(nullptr, {"a", "missing", "b", "c"});
    EXPECT_EQ(system.definitions.size(), 3u);
    // `Emit` spawns only from the first definition; the other two follow through the manager's
    // updates.
    system.Emit();
    EXPECT_EQ(type->particles.size(), 1u);
    EXPECT_TRUE(second->particles.empty());
    // Four updates of 0.25 s add up to the first definition's lifetime of 1, after which the
    // second type has its particle; the third comes within three more updates.
    Run(4, 0.25f);
    EXPECT_EQ(second->particles.size(), 1u);
    EXPECT_TRUE(third->particles.empty());
    Run(3, 0.25f);
    EXPECT_EQ(third->particles.size(), 1u);
}

TEST_F(ParticleSystemTest, ACloneKeepsTheSettingsAndStartsAfresh) {
    CPParticleSystem system(nullptr, {"def"});
    system.SetInterval(0.1f);
    system.duration = 4;
    system.damage = 2;
    // `unique_ptr` ends the clone's life when the test ends.
    const std::unique_ptr<CPParticleSystem> clone(static_cast<CPParticleSystem*>(system.Clone().Get()));
    EXPECT_EQ(clone->interval, 0.1f);
    EXPECT_EQ(clone->duration, 4.0f);
    EXPECT_EQ(clone->damage, 2.0f);
    EXPECT_EQ(clone->systemNames, system.systemNames);
    EXPECT_EQ(clone->definitions.size(), 1u);
    EXPECT_EQ(clone->GetCategory(), TASK_LEVEL);
}

TEST_F(ParticleSystemTest, EmittersForGameObjectsAreMadeOrCopiedAndKeptByOneList) {
    // The list outlives each test, so growth is measured from `before` rather than from zero.
    const std::vector<std::unique_ptr<CPParticleSystem>>& kept = ObjectEmitters();
    const std::size_t before = kept.size();
    // `manager.flames` is empty here, so index 0 finds nothing.
    EXPECT_EQ(CopyObjectFlame(0), nullptr) << "no flame of that index";
    manager.flames.push_back(std::make_unique<CPParticleSystem>(nullptr, std::vector<std::string>{"def"}));
    manager.flames[0]->SetInterval(0.125f);
    CPParticleSystem* flame = CopyObjectFlame(0);
    ASSERT_NE(flame, nullptr);
    EXPECT_NE(flame, manager.flames[0].get());
    EXPECT_EQ(flame->interval, 0.125f);
    EXPECT_EQ(flame->definitions.size(), 1u);

    Owner owner;
    // "none" stays among the names, but only "def" resolves to a definition.
    CPParticleSystem* made = MakeObjectEmitter(&owner, {"def", "none"}, 0.25f);
    EXPECT_EQ(made->owner, &owner);
    EXPECT_EQ(made->interval, 0.25f);
    EXPECT_EQ(made->systemNames, (std::vector<std::string>{"def", "none"}));
    EXPECT_EQ(made->definitions.size(), 1u);
    // The copied flame and the made emitter are appended to the list in the order they were
    // created.
    ASSERT_EQ(kept.size(), before + 2);
    EXPECT_EQ(kept[before].get(), flame);
    EXPECT_EQ(kept[before + 1].get(), made);
}

} // namespace
