/*
 * Drives ContactEffects with hand-built rigid-body collision infos between two fake cars and the
 * terrain. The fixture seeds the random numbers with 1 and swaps in physics services that read a
 * FakeCar's velocity and player flag and record dents and sparks. It also sets up a loopback sound
 * device with a half-second "slam", so tests can mix audio forward and see whether the sound still
 * plays. Each simulated frame starts with `NextFrame`, which begins the effects' frame and empties
 * the per-frame particle count; collisions in between share that frame.
 */
#include "Physics/ContactEffects.h"
#include "Core/PGlobalTimer.h"
#include "Core/PObject.h"
#include "Core/PSettings.h"
#include "Physics/PhysicsServices.h"
#include "Platform/Random.h"
#include "Platform/Sound/SoundBackend.h"
#include "RbTestWorld.h"
#include "Simulator/RbCollisionInfo.h"
#include "Simulator/RbSimulator.h"
#include "Sound/NAudio.h"
#include "Support/ScopedGlobal.h"
#include "Support/TempGameRoot.h"
#include "soundtool/SoundSynth.h"
#include "soundtool/SoundWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// A game object as the contact effects see it.
class FakeCar : public CPObject {
public:
    // Read through the `carVelocity` and `isPlayer` services set up in `SetUp`.
    size_t GetSize() const override { return sizeof(FakeCar); }
    std::string GetClassName() const override { return "FakeCar"; }
    D3DXVECTOR3 velocity;
    bool player = false;
};

struct DentCall {
    CPObject* object;
    D3DXVECTOR3 point;
    float amount;
};

class ContactEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatSRand(1);
        // The services cast any object to FakeCar; this holds here because each body's user data
        // is `carA`, `carB` or null.
        auto car = [](CPObject* object) { return static_cast<FakeCar*>(object); };
        g_PhysicsServices.carVelocity = [car](CPObject* o) { return car(o)->velocity; };
        g_PhysicsServices.isPlayer = [car](CPObject* o) { return car(o)->player; };
        g_PhysicsServices.deformParts = [this](CPObject* o, const D3DXVECTOR3& p, float a) {
            dents.push_back({o, p, a});
        };
        // Sparks are recorded instead of spawned, so their random values can be checked one by
        // one.
        g_PhysicsServices.spawnParticle = [this](const SparkParticle& spark) { sparks.push_back(spark); };
        SetUpSlamSound();
        bodyA = world->CreateRigidBody();
        bodyB = world->CreateRigidBody();
        bodyA->SetUserData(&carA);
        bodyB->SetUserData(&carB);
    }
    // The audio manager is destroyed first, while the loopback backend it was created on is still
    // the selected kind.
    void TearDown() override {
        audio.reset();
        PlatSetSoundBackendKind(PlatSoundBackendKind::Default);
    }

    // A contact of car A's geometry with the ground at the impact speed.
    RbCollisionInfo Ground(float speed) {
        // Material 1 on A marks car geometry and 0 on B the ground; the last test shows that any
        // other pair of values does nothing.
        RbCollisionInfo info;
        info.bodyA = bodyA;
        info.bodyB = &world->TerrainBody();
        info.materialIdA = 1;
        info.materialIdB = 0;
        info.relativeVelocity = {speed, 0, 0};
        info.worldContactPointA = {1, 2, 0};
        return info;
    }
    RbCollisionInfo CarAgainstCar(float speed) {
        RbCollisionInfo info = Ground(speed);
        info.bodyB = bodyB;
        info.materialIdB = 1;
        // B's contact point sits 0.5 above A's, so the recorded dents and sparks show which body's
        // point was used.
        info.worldContactPointB = {1, 2, 0.5f};
        return info;
    }
    void NextFrame() {
        effects.BeginFrame();
        // `SpawnSparks` adds to this count, which caps each frame at 40 sparks, so each frame
        // starts again from zero.
        g_FrameParticleCount = 0;
    }

    // The sound manager on a loopback device, with a "slam" of 0.5 s.
    void SetUpSlamSound() {
        PlatSetSoundBackendKind(PlatSoundBackendKind::Loopback);
        // The tone is 0.5 s at 22050 Hz, the same rate `Mix` uses to turn seconds into frames.
        const std::vector<uint8_t> wave = EncodeWave(Oscillator(Waveform::Sine, 440, 0.5f, 22050), {});
        TempGameRoot::WriteFile("Data/Sounds/slam.wav", std::string(wave.begin(), wave.end()));
        TempGameRoot::WriteFile("Data/Sounds/Sounds.dat", "slam;slam.wav;2d\n");
        audio = std::make_unique<CNAudio>();
        ASSERT_EQ(audio->Init(nullptr), S_OK);
    }
    bool SlamPlaying() const {
        const CPRefPtr<CNSound> slam = audio->FindSound("slam");
        return slam && slam->IsPlaying();
    }
    // Plays the mix on for that many seconds.
    static void Mix(float seconds) {
        // The mix is stereo, two floats a frame: 0.4 s gives 8820 frames, 17640 floats.
        const auto frames = static_cast<size_t>(seconds * 22050);
        std::vector<float> mix(2 * frames);
        PlatRenderSoundMix(mix.data(), frames);
    }

    ScopedGlobal<int32_t> frameCounter{g_FrameCounter, 100};
    ScopedGlobal<float> frameTime{g_FrameTime, 0.02f};
    ScopedGlobal<int32_t> frameParticleCount{g_FrameParticleCount, 0};
    ScopedGlobal<int> particleSystems{g_ParticleSystems, 25};
    ScopedGlobal<PhysicsServices> services{g_PhysicsServices};
    TempGameRoot root;
    std::unique_ptr<CNAudio> audio;

    RbWorldPtr world = MakeWorld();
    RbRigidBody* bodyA = nullptr;
    RbRigidBody* bodyB = nullptr;
    FakeCar carA, carB;
    ContactEffects effects;
    std::vector<DentCall> dents;
    std::vector<SparkParticle> sparks;
};

// Dents grow 0.008 per unit of speed: 12 → 0.096, 95 → 0.76, 1e15 → 8e12. 1e15 hits the frame's
// cap of 40 sparks, and NaN gives no sparks and a dent of 0.
TEST_F(ContactEffectsTest, GroundContactsDentAndSparkByImpactSpeed) {
    carA.velocity = {0, 5, 0};
    struct Case {
        float speed;
        std::size_t sparks;
        float dent;
    } cases[] = {{12, 1, 0.096f}, {95, 9, 0.76f}, {0, 0, 0}, {1e15f, 40, 8e12f}, {NAN, 0, 0}};
    for (const Case& c : cases) {
        // The row index comes from the element's offset in `cases`.
        SCOPED_TRACE("row " + std::to_string(&c - cases));
        NextFrame();
        dents.clear();
        sparks.clear();
        effects.OnCollision(Ground(c.speed));
        EXPECT_EQ(sparks.size(), c.sparks) << c.speed;
        ASSERT_EQ(dents.size(), 1u);
        EXPECT_EQ(dents[0].object, &carA);
        EXPECT_EQ(dents[0].point, D3DXVECTOR3(1, 2, 0)); // at the contact point
        EXPECT_FLOAT_EQ(dents[0].amount, c.dent);
    }
    EXPECT_FALSE(SlamPlaying()); // not the player's car
}

TEST_F(ContactEffectsTest, SparksDrawTheirRandomNumbersInOrder) {
    carA.velocity = {0, 5, 0};
    effects.OnCollision(Ground(12));
    ASSERT_EQ(sparks.size(), 1u);
    const SparkParticle& s = sparks[0];
    // Backwards from the car's motion and upwards: norm(0, -5, 2.25) x 10.
    const float len = std::sqrt(25.0f + 2.25f * 2.25f);
    const D3DXVECTOR3 d(0, -50 / len, 22.5f / len);
    // Seed 1 draws 41, 18467, 6334, 26500, 19169.
    const float a = 6334 % 360 * std::numbers::pi_v<float> / 180,
                b = 26500 % 45 * std::numbers::pi_v<float> / 180;
    // The fifth draw sets the spread's speed, from 0.5 up to 6.
    const float k = 0.5f + 5.5f * 19169 / 32767.0f;
    EXPECT_EQ(s.typeName, "iskra");
    EXPECT_FLOAT_EQ(s.position.x, 1.0f);
    EXPECT_FLOAT_EQ(s.firstScalar, 0.01f + 0.02f * 41 / 32767.0f);
    EXPECT_NEAR(s.acceleration.y, d.y * 18467 / 32767.0f, 1e-5f);
    // The second draw scales the acceleration along `d`, and gravity of 9.8 is taken off z.
    EXPECT_NEAR(s.acceleration.z, d.z * 18467 / 32767.0f - 9.8f, 1e-5f);
    EXPECT_NEAR(s.velocity.x, k * std::cos(a) * std::sin(b), 1e-5f);
    EXPECT_NEAR(s.velocity.y, d.y + k * std::sin(a) * std::sin(b), 1e-5f);
    // The random spread only adds to x and y, so z is `d.z` alone.
    EXPECT_NEAR(s.velocity.z, d.z, 1e-5f);
    EXPECT_FLOAT_EQ(s.secondScalar, 0.0f);
    EXPECT_FLOAT_EQ(s.lifetime, 1.0f);
    EXPECT_EQ(s.flags[0], 1);
    EXPECT_EQ(s.flags[1], 1);
}

TEST_F(ContactEffectsTest, SparksStayWithinTheFramesBudget) {
    struct Case {
        int spawnedBefore, requested, spawned;
    } cases[] = {{30, 50, 10}, {40, 5, 0}, {45, 5, 0}, {0, 40, 40}, {0, -3, 0}};
    // The budget is 40 a frame: 30 + 50 gives 10, 40 or more gives none, and a negative request
    // gives none.
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(&c - cases));
        sparks.clear();
        g_FrameParticleCount = c.spawnedBefore;
        effects.SpawnSparks({}, {0, 0, 1}, c.requested);
        EXPECT_EQ(static_cast<int>(sparks.size()), c.spawned) << c.spawnedBefore << " + " << c.requested;
        EXPECT_EQ(g_FrameParticleCount, c.spawnedBefore + c.spawned);
    }
}

TEST_F(ContactEffectsTest, CarContactsDentBothAndSparkAtMostOncePerInterval) {
    bodyA->SetVelocity({0, 0, 1});
    bodyB->SetVelocity({4, 0, 0}); // the faster: sparks fly against it
    // Frames of 0.02 s; the timer grows once per frame however many
    // contacts the frame reports.
    std::vector<std::size_t> sparksPerFrame;
    for (int frame = 0; frame < 4; ++frame) {
        NextFrame();
        sparks.clear();
        for (int call = 0; call < 3; ++call)
            effects.OnCollision(CarAgainstCar(10));
        sparksPerFrame.push_back(sparks.size());
    }
    // 0.02, 0.04 (> 0.038: sparks, reset), then 0.02, 0.04.
    EXPECT_EQ(sparksPerFrame, (std::vector<std::size_t>{0, 25, 0, 25}));
    // Four frames of three contacts, each denting both cars, give 24 dents.
    ASSERT_EQ(dents.size(), 24u);
    EXPECT_EQ(dents[0].object, &carA);
    // 0.8 for a speed of 10 is 0.08 per unit, ten times the ground rate.
    EXPECT_FLOAT_EQ(dents[0].amount, 0.8f);
    EXPECT_FLOAT_EQ(dents[0].point.z, 0.0f);
    EXPECT_EQ(dents[1].object, &carB);
    EXPECT_FLOAT_EQ(dents[1].point.z, 0.5f);
    EXPECT_FLOAT_EQ(sparks[0].position.z, 0.0f); // at A's contact point
    EXPECT_FLOAT_EQ(sparks[0].velocity.z, 2.0f);
    // The sparks accelerate against B's +X motion, since B is the faster car.
    EXPECT_LT(sparks[0].acceleration.x, 0.0f);
    EXPECT_FLOAT_EQ(effects.Timer(), 0.0f);
}

TEST_F(ContactEffectsTest, SlamPlaysForThePlayersCarAndIsNotRestartedWhilePlaying) {
    carA.player = true;
    effects.OnCollision(Ground(12));
    EXPECT_TRUE(SlamPlaying());
    // 0.4 s into a 0.5 s slam, it is still playing during the next two contacts.
    Mix(0.4f);
    NextFrame();
    effects.OnCollision(Ground(12));
    effects.OnCollision(Ground(30));
    Mix(0.2f);
    // After 0.6 s in all the first slam is over, and the two contacts did not start another.
    EXPECT_FALSE(SlamPlaying()) << "a slam still sounding is not started again";
    NextFrame();
    effects.OnCollision(Ground(1));
    EXPECT_TRUE(SlamPlaying());
    Mix(0.6f);

    // Car against car: only when the faster car is the player's, and only
    // with the sparks.
    bodyA->SetVelocity({5, 0, 0});
    bodyB->SetVelocity({1, 0, 0});
    // 0.05 s already passes the 0.038 s spark interval after one frame.
    g_FrameTime = 0.05f;
    NextFrame();
    effects.OnCollision(CarAgainstCar(3));
    EXPECT_TRUE(SlamPlaying());
    Mix(0.6f);
    effects.OnCollision(CarAgainstCar(3)); // same frame: within the interval
    EXPECT_FALSE(SlamPlaying());
    // B is now the faster car and not the player's, so its sparks bring no slam.
    bodyB->SetVelocity({9, 0, 0});
    NextFrame();
    effects.OnCollision(CarAgainstCar(3));
    EXPECT_FALSE(SlamPlaying());
}

TEST_F(ContactEffectsTest, OtherContactsAndBodiesWithoutObjectsDoNothingFurther) {
    RbCollisionInfo notACar = Ground(50);
    // Material 0 on A, material 2 on B, and a body without a game object are each ignored.
    notACar.materialIdA = 0;
    RbCollisionInfo unknownSurface = Ground(50);
    unknownSurface.materialIdB = 2;
    RbCollisionInfo noObject = Ground(50);
    bodyA->SetUserData(nullptr);
    for (const RbCollisionInfo& info : {notACar, unknownSurface, noObject})
        effects.OnCollision(info);
    EXPECT_TRUE(dents.empty());
    EXPECT_TRUE(sparks.empty());
    EXPECT_FLOAT_EQ(effects.Timer(), 0.02f); // the frame's time still counts

    // A car hitting a body without a game object: only the car is dented.
    bodyA->SetUserData(&carA);
    bodyB->SetUserData(nullptr);
    NextFrame();
    // Car B has no game object: car A is dented alone, yet the full 25 sparks still fly.
    effects.OnCollision(CarAgainstCar(10));
    ASSERT_EQ(dents.size(), 1u);
    EXPECT_EQ(dents[0].object, &carA);
    EXPECT_EQ(sparks.size(), 25u);
}

} // namespace
