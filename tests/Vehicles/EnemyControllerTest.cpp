/*
 * Tests of the enemy controller on an armed enemy at (1, 2, 3) beside a player car, run in a
 * temporary game root with loopback audio and the two running scripts. The global shot launcher is
 * replaced by a recorder, so every shot, explosion, damage effect and gib shows up in `launched`
 * instead of being spawned. Each test drives the controller through ReportPoint, TakeDamage,
 * NotifyControllerAnimationEnd or the keeper requests, then checks launches, sounds, script
 * messages and animations. Where the controller draws random numbers, a test seeds PlatSRand,
 * reads the values ahead, and reseeds with the same seed so the controller draws those same
 * values.
 */
#include "VehicleTestSupport.h"

#include "Game/Vehicles/CarDamage.h"
#include "Game/Vehicles/PEnemyController.h"
#include "Platform/Random.h"
#include "Platform/Sound/SoundBackend.h"
#include "Render/PAnimatedObject.h"
#include "Render/PAnimation.h"
#include "Sound/NAudio.h"
#include "Sound/NSound.h"
#include "Support/ScopedGlobal.h"
#include "Support/TempGameRoot.h"
#include "Support/TestScripts.h"
#include "soundtool/SoundSynth.h"
#include "soundtool/SoundWriter.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// One recorded call of the shot launcher; the owner is kept as a raw pointer only so tests can
// compare it with the enemy's address.
struct Launched {
    std::string name;
    D3DXVECTOR3 position;
    D3DXVECTOR3 direction;
    float speed;
    const CPGameObject* owner;
};

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    const D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

// Angle in radians between two directions; the clamp keeps rounding on nearly parallel vectors
// from pushing the cosine past 1, where acos would return NaN.
float AngleBetween(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return std::acos(
        std::clamp(D3DXVec3Dot(&a, &b) / (D3DXVec3Length(&a) * D3DXVec3Length(&b)), -1.0f, 1.0f));
}

// An armed enemy at the origin facing -y, with an animated body of every
// animation it plays and its controller attached, beside the level's player
// car. The shots it launches are recorded; the sound "punch" exists; the
// scripts "gamemenu" and "jeep" (the car's) hear the level's commands.
class EnemyController : public VehicleScene {
protected:
    void SetUp() override {
        VehicleScene::SetUp();
        // A two-second 440 Hz sine at 22050 Hz, written as the wave file behind the sound "punch"
        // that the melee sounds name.
        const std::vector<uint8_t> bytes = EncodeWave(Oscillator(Waveform::Sine, 440, 2, 22050), {});
        TempGameRoot::WriteFile("Data/Sounds/punch.wav", std::string(bytes.begin(), bytes.end()));
        TempGameRoot::WriteFile("Data/Sounds/Sounds.dat", "punch;punch.wav;2d\n");
        // The backend kind is chosen before Init so the audio opens on the loopback backend;
        // TearDown sets it back to the default after releasing the audio.
        PlatSetSoundBackendKind(PlatSoundBackendKind::Loopback);
        ASSERT_EQ(audio.Init(nullptr), S_OK);

        // Every launch is recorded rather than spawned; the ScopedGlobal member restores the
        // previous launcher when the fixture is destroyed.
        g_EnemyShotLauncher = [this](const std::string& name, const D3DXVECTOR3& position,
                                     const D3DXVECTOR3& direction, float speed,
                                     const CPRefPtr<CPGameObject>& owner) {
            launched.push_back({name, position, direction, speed, owner.Get()});
        };
        auto* animated = new CPAnimatedObject(&enemy);
        enemy.SetVisual(animated, VISUAL_ANIMATED);
        for (CPAnimation& animation : animations)
            animated->AddAnimation(animation.name, &animation);
        // The enemy's position is the origin of several expected numbers: with fireOffset it gives
        // the muzzle (1, 1, 3.5), with melee1's first vector the blast point (1, -1, 3), and with
        // gibHeight 2 the gib point (1, 2, 5).
        enemy.physicData = new CPPhysicData(&enemy);
        enemy.SetPosition({1, 2, 3});
        enemy.UpdateHierarchy();
        // The controller reaches the level's world only through this callback, which captures the
        // fixture.
        enemy.enemyController =
            std::make_unique<CPEnemyController>(&enemy, [this] { return &level.World(); });
        CPEnemyController& c = Controller();
        c.name = "guard";
        c.health = 10;
        c.reward = 25;
        c.damageEffect = "oil1";
        // Against these values the car at y = -2 is within melee1's reach and at y = -12 is out of
        // both swings; melee1's last value 7 is what the hit test expects back as "damage(7.00)".
        c.melee1 = {{0, -3, 0}, {0, -1, 0}, 50, 7};
        c.melee2 = {{0, -2, 0}, {1, 0, 0}, 20, 4};
        c.fireOffset = {0, -1, 0.5f};
        c.soundNames = {{"hit1", "punch"}, {"hit2", "punch"}};
        // These report frames are what AnimationsChainAtTheirEnds reads back: melee1 at 4, melee2
        // at 5, fire at 2, and -1 for melee3, which has none.
        c.reportFrames = {{"melee1", 4}, {"melee2", 5}, {"fire", 2}};
        c.states = {{1, {"idle", true, 0}}, {4, {"death1", false, 0}}};
        // Running scripts queue the commands sent to them.
        scripts["gamemenu"].Start();
        scripts["jeep"].Start();
    }
    void TearDown() override {
        // The controller is destroyed first, while the level its callback returns a world from
        // still exists.
        enemy.enemyController.reset();
        VehicleScene::TearDown();
        audio.Release();
        PlatSetSoundBackendKind(PlatSoundBackendKind::Default);
    }

    CPEnemyController& Controller() { return *enemy.enemyController; }
    CPAnimatedObject& Body() { return *static_cast<CPAnimatedObject*>(enemy.visual.Get()); }
    // The player's car at the point, with a part box rays can hit.
    CPPlayer& PlaceCar(const D3DXVECTOR3& at) {
        // The part box gives the car something that the enemy's rays can hit, and dirty plus
        // UpdateHierarchy bring it into place before any test aims.
        CPPlayer& car = AddVehicle(at);
        car.partBoxes.emplace_back(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 2, 0.8f));
        car.dirty = true;
        car.UpdateHierarchy();
        // The car's commands then land in the "jeep" script, where tests read messages such as
        // "damage(7.00)"; SetPlayer makes this car the enemy's target.
        car.SetScript(&scripts["jeep"]);
        level.SetPlayer(&car);
        return car;
    }
    // Runs the report point of the animation.
    void ReportPoint(const std::string& animationName) {
        // The tests rely on one controller update after starting the animation being enough to
        // reach its report frame and act on it.
        Controller().PlayAnimation(animationName, true, true, 1);
        enemy.UpdateController();
    }
    std::vector<std::string> LaunchedNames() const {
        std::vector<std::string> names;
        for (const Launched& shot : launched)
            names.push_back(shot.name);
        return names;
    }

    TempGameRoot root;
    CNAudio audio;
    TestScripts scripts{{"gamemenu", "jeep"}, "level"};
    CPGameData data;
    CPAnimation animations[9] = {CPAnimation{"idle"},     CPAnimation{"melee1"},  CPAnimation{"melee2"},
                                 CPAnimation{"melee3"},   CPAnimation{"fire_in"}, CPAnimation{"fire"},
                                 CPAnimation{"fire_out"}, CPAnimation{"death1"},  CPAnimation{"death2"}};
    CPGameObject enemy{"enemy"};
    std::vector<Launched> launched;
    // Declared after `launched`, so it is destroyed first and the global hook stops pointing at
    // this fixture before the recorded shots go away.
    ScopedGlobal<EnemyShotLauncher> shotLauncher{g_EnemyShotLauncher};
};

TEST_F(EnemyController, FiresByWeaponKindFromTheMuzzleAtThePlayer) {
    PlaceCar({1, -18, 1});
    const D3DXVECTOR3 muzzle(1, 1, 3.5f);
    // The target is the car's position raised by 0.3 in z, which is the aim height that the lead
    // test also adds.
    D3DXVECTOR3 aim = D3DXVECTOR3(1, -18, 1.3f) - muzzle;
    D3DXVec3Normalize(&aim, &aim);
    struct Case {
        const char* kind;
        std::vector<std::string> names;
        float spread;
    };
    // Single-shot weapons must hit the aim exactly; hmgun may stray up to 0.1 radians, and shotgun
    // fires eight pellets within 0.4.
    const Case cases[] = {
        {"mgun", {"trasser21"}, 0},
        {"lgun", {"trasser21"}, 0},
        {"plasma", {"plazma_shot2"}, 0},
        {"hmgun", {"trasser22"}, 0.1f},
        {"shotgun", std::vector<std::string>(8, "trasser23"), 0.4f},
        {"none", {}, 0},
    };
    for (const Case& c : cases) {
        launched.clear();
        Controller().weaponKind = c.kind;
        ReportPoint("fire");
        EXPECT_EQ(LaunchedNames(), c.names) << c.kind;
        std::set<float> directions;
        // Each shot must start at the muzzle with unit length, carry speed -1, and name the enemy
        // as owner.
        for (const Launched& shot : launched) {
            EXPECT_FLOAT_EQ(shot.speed, -1) << c.kind;
            EXPECT_EQ(shot.owner, &enemy) << c.kind << ": the shot passes through the enemy's own box";
            EXPECT_NEAR(Distance(shot.position, muzzle), 0, 1e-4f) << c.kind;
            EXPECT_NEAR(D3DXVec3Length(&shot.direction), 1, 1e-4f) << c.kind;
            EXPECT_LE(AngleBetween(shot.direction, aim), c.spread + 1e-3f) << c.kind;
            directions.insert(shot.direction.x);
        }
        // Distinct pellets are told apart only by their x component, and only weapons with both a
        // spread and several shots are checked.
        if (c.spread > 0 && launched.size() > 1) {
            EXPECT_GT(directions.size(), 1u) << c.kind << ": each pellet has its own direction";
        }
    }
}

// A leading enemy fires where its shot meets the car: a shot of 100 units
// a second and the car (its velocity is in the world's time, which runs
// twice as fast as the game's) come within a few tenths of each other,
// whether the car crosses, comes on or drives away. Without a lead speed,
// with a nonsense one or at a car the shots cannot catch it fires at the
// car.
TEST_F(EnemyController, LeadsTheCarSoThatTheShotMeetsIt) {
    const D3DXVECTOR3 start(1, -18, 1);
    CPPlayer& car = PlaceCar(start);
    Controller().weaponKind = "lgun";
    const D3DXVECTOR3 muzzle(1, 1, 3.5f), aimHeight(0, 0, 0.3f);
    struct Case {
        float leadSpeed;
        D3DXVECTOR3 worldVelocity;
        bool leads;
    };
    const Case cases[] = {
        {100, {40, 0, 0}, true},    {100, {0, 30, 0}, true}, {100, {-25, -25, 0}, true},
        {0, {40, 0, 0}, false},     {-5, {40, 0, 0}, false}, {std::nanf(""), {40, 0, 0}, false},
        {100, {0, -150, 0}, false},
    };
    for (const Case& c : cases) {
        launched.clear();
        Controller().leadSpeed = c.leadSpeed;
        // SenseVelocity gets half the world velocity, while the closest-approach check below moves
        // the car at the full world velocity.
        const D3DXVECTOR3 v = c.worldVelocity / 2.0f;
        car.GetCar()->SenseVelocity(RbVector(v.x, v.y, v.z));
        ReportPoint("fire");
        ASSERT_EQ(launched.size(), 1u) << c.leadSpeed;
        const D3DXVECTOR3 direction = launched[0].direction;
        if (!c.leads) {
            D3DXVECTOR3 aim = start + aimHeight - muzzle;
            D3DXVec3Normalize(&aim, &aim);
            EXPECT_LT(AngleBetween(direction, aim), 1e-3f) << c.leadSpeed << " " << c.worldVelocity.y;
            continue;
        }
        // Closest approach is found by sampling two seconds in steps of a millisecond, the shot
        // leaving the muzzle at leadSpeed along the fired direction and the car leaving its aim
        // point at worldVelocity.
        float closest = 1e9f;
        for (float t = 0; t < 2; t += 0.001f)
            closest = std::min(closest, Distance(muzzle + direction * (c.leadSpeed * t),
                                                 start + aimHeight + c.worldVelocity * t));
        EXPECT_LT(closest, 0.3f) << c.worldVelocity.x << " " << c.worldVelocity.y;
    }
}

TEST_F(EnemyController, SpreadStaysDefinedAimingStraightAlongY) {
    // With this offset the muzzle is at (1, 2, 2.7), and the car at (1, 2 ± 20, 2.4) plus the 0.3
    // aim height sits at the same x and height, so the aim lies exactly along ±y.
    Controller().fireOffset = {0, 0, -0.3f};
    Controller().weaponKind = "shotgun";
    for (float side : {-1.0f, 1.0f}) {
        launched.clear();
        PlaceCar({1, 2 + 20 * side, 2.4f});
        ReportPoint("fire");
        ASSERT_EQ(launched.size(), 8u);
        for (const Launched& shot : launched) {
            EXPECT_TRUE(std::isfinite(shot.direction.x) && std::isfinite(shot.direction.y));
            EXPECT_LE(AngleBetween(shot.direction, {0, side, 0}), 0.4f + 1e-3f) << side;
        }
    }
}

TEST_F(EnemyController, RocketsComeEveryThirdShotByTheGeneratorsParity) {
    PlaceCar({1, -18, 1});
    Controller().weaponKind = "rocket";
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        // Two draws are read ahead and the generator is reseeded; the expected list holds only if
        // the controller draws exactly one number at each third shot, and fires a rocket when that
        // number is even.
        PlatSRand(seed);
        const bool firstRocket = PlatRand() % 2 == 0;
        const bool secondRocket = PlatRand() % 2 == 0;
        PlatSRand(seed);
        launched.clear();
        for (int i = 0; i < 6; ++i)
            ReportPoint("fire");
        EXPECT_EQ(LaunchedNames(),
                  (std::vector<std::string>{"plazma_shot2", "plazma_shot2",
                                            firstRocket ? "srocket2" : "plazma_shot2", "plazma_shot2",
                                            "plazma_shot2", secondRocket ? "srocket2" : "plazma_shot2"}))
            << seed;
    }
}

TEST_F(EnemyController, AMeleeHitPlaysItsSoundPushesAndDamagesTheCar) {
    CPPlayer& car = PlaceCar({1, -2, 1});
    ReportPoint("melee1");
    EXPECT_TRUE(audio.FindSound("punch")->IsPlaying());
    // The push must carry the car along melee1's blow toward -y.
    EXPECT_LT(car.physicData->rigidBody->GetVelocity().y, -0.5f) << "pushed along the blow";
    EXPECT_EQ(scripts.Received(scripts["jeep"]), (std::vector<std::string>{"damage(7.00)"}));
    EXPECT_TRUE(launched.empty());
}

TEST_F(EnemyController, AMeleeSwingOutOfReachOrWithoutACarDoesNothing) {
    CPPlayer& car = PlaceCar({1, -12, 1});
    ReportPoint("melee1");
    ReportPoint("melee2");
    EXPECT_FALSE(audio.FindSound("punch")->IsPlaying());
    EXPECT_FLOAT_EQ(car.physicData->rigidBody->GetVelocity().y, 0);
    EXPECT_TRUE(scripts.Received(scripts["jeep"]).empty());

    // With no player, neither an exploding melee nor a fire report launches anything.
    level.SetPlayer(nullptr);
    Controller().weaponKind = "explosion";
    ReportPoint("melee1");
    ReportPoint("fire");
    EXPECT_TRUE(launched.empty());
}

// A wrecked car is out of the race: an enemy whose blow or shot comes due
// holds it, so that nothing strikes or fires at the wreck.
TEST_F(EnemyController, NothingStrikesOrFiresAtAWreck) {
    CPPlayer& car = PlaceCar({1, -2, 1});
    ASSERT_FALSE(TakeLife(car, car.Life() + 1));
    // Messages sent while wrecking the car are counted here so that only those an attack adds
    // afterwards are compared.
    const std::size_t heard = scripts.Received(scripts["jeep"]).size();
    Controller().weaponKind = "mgun";
    for (const char* attack : {"melee1", "melee2", "fire"}) {
        ReportPoint(attack);
        EXPECT_TRUE(launched.empty()) << attack << " fired at the wreck";
        EXPECT_EQ(scripts.Received(scripts["jeep"]).size(), heard) << attack << " hurt the wreck";
    }
    EXPECT_FALSE(audio.FindSound("punch")->IsPlaying()) << "a blow struck the wreck";
}

TEST_F(EnemyController, AnExplodingEnemyBlowsUpAndReportsItsDeathOnce) {
    PlaceCar({1, -12, 1});
    Controller().weaponKind = "explosion";
    ReportPoint("melee1");
    ReportPoint("melee1");
    // Two melee reports each launch a blast, but the state, the death animation and the single
    // death message show the enemy died only once.
    ASSERT_EQ(LaunchedNames(), (std::vector<std::string>{"rocket_exp2", "rocket_exp2"}));
    EXPECT_NEAR(Distance(launched[0].position, {1, -1, 3}), 0, 1e-4f);
    EXPECT_EQ(Controller().currentState, CPEnemyController::kDeathState);
    EXPECT_EQ(Body().animationName, "death1");
    EXPECT_EQ(scripts.Received(scripts["gamemenu"]),
              (std::vector<std::string>{"enemy_death(guard,1.00,2.00,3.00)"}));
}

TEST_F(EnemyController, KilledTwiceItPaysAndReportsOnce) {
    enemy.physicData->overrideMotion = true;
    // Damage 4 of health 10 leaves the enemy alive, hurt, and freed from overridden motion; the
    // oil effect starts at the hit point and points along the normal scaled by minus the damage,
    // giving (0, -4, 0).
    enemy.TakeDamage({1, 2, 4}, {0, 1, 0}, 4, false);
    EXPECT_FALSE(enemy.physicData->overrideMotion);
    EXPECT_TRUE(Controller().hurt);
    ASSERT_EQ(LaunchedNames(), (std::vector<std::string>{"oil1"}));
    EXPECT_EQ(launched[0].direction, D3DXVECTOR3(0, -4, 0));
    EXPECT_EQ(launched[0].position, D3DXVECTOR3(1, 2, 4));

    // The silent hit of 6 brings the health to 0 without an effect; the hit after that finds the
    // enemy dead, so the reward of 25 and the kill are counted once.
    enemy.TakeDamage({1, 2, 4}, {0, 1, 0}, 6, true);
    enemy.TakeDamage({1, 2, 4}, {0, 1, 0}, 6, false);
    EXPECT_EQ(launched.size(), 1u) << "silent, then dead";
    EXPECT_FLOAT_EQ(data.money, 25);
    EXPECT_EQ(level.Standings().Kills(), 1);
    EXPECT_TRUE(Controller().dead);
    EXPECT_EQ(Body().animationName, "death1");
    EXPECT_EQ(scripts.Received(scripts["gamemenu"]),
              (std::vector<std::string>{"change_money(25.00)", "enemy_death(guard,1.00,2.00,3.00)"}));
}

TEST_F(EnemyController, ABloodyEnemyBurstsIntoFiveToNineGibs) {
    std::set<std::size_t> counts;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        launched.clear();
        enemy.SetVisible(true);
        CPEnemyController& c = Controller();
        // Every seed needs a live enemy whose death has not been reported yet, or TakeDamage would
        // not burst it again.
        c.dead = false;
        c.deathReported = false;
        c.health = 1;
        c.damageEffect = "blood1";
        c.gibs = true;
        c.gibHeight = 2;
        PlatSRand(seed);
        // PlatRand() % 5 + 5 gives 5 to 9 gibs; the set of counts then shows that the seeds really
        // produced more than one count.
        const std::size_t expected = static_cast<std::size_t>(PlatRand() % 5 + 5);
        PlatSRand(seed);
        enemy.TakeDamage({0, 0, 0}, {1, 0, 0}, 5, true);
        EXPECT_FALSE(enemy.visible);
        ASSERT_EQ(launched.size(), expected) << seed;
        counts.insert(expected);
        for (const Launched& gib : launched) {
            EXPECT_TRUE(gib.name == "gib1" || gib.name == "gib2") << gib.name;
            EXPECT_EQ(gib.position, D3DXVECTOR3(1, 2, 5));
            EXPECT_NEAR(D3DXVec3Length(&gib.direction), 1, 1e-4f);
        }
    }
    EXPECT_GT(counts.size(), 1u);

    launched.clear();
    Controller().dead = false;
    Controller().health = 1;
    Controller().damageEffect = "oil1";
    enemy.TakeDamage({0, 0, 0}, {1, 0, 0}, 5, true);
    EXPECT_TRUE(launched.empty()) << "only a bloody enemy bursts";
}

TEST_F(EnemyController, AnimationsChainAtTheirEnds) {
    CPEnemyController& c = Controller();
    c.meleeCount = 3;
    // After melee1 ends, melee k is picked as PlatRand() % 3 + 1, and its play limit k + 1 equals
    // meleeParameters[k - 1].
    c.meleeParameters = {2, 3, 4};
    for (unsigned seed : {1u, 2u, 5u}) {
        PlatSRand(seed);
        const int k = PlatRand() % 3 + 1;
        PlatSRand(seed);
        c.PlayAnimation("melee1", true, true, 2);
        enemy.NotifyControllerAnimationEnd();
        const std::string expected = "melee" + std::to_string(k);
        EXPECT_EQ(c.lastMeleeName, expected) << seed;
        EXPECT_EQ(Body().animationName, expected) << seed;
        EXPECT_EQ(Body().playLimit, k + 1) << seed;
        EXPECT_EQ(Body().reportFrame, k == 3 ? -1 : 3 + k) << "the swing reports at its frame";
    }

    c.PlayAnimation("fire_in", false, true, 0);
    EXPECT_EQ(Body().playLimit, 1) << "played once";
    // fireParameter becomes the play limit of the fire animation that follows fire_in, which
    // reports at frame 2.
    c.fireParameter = 3;
    enemy.NotifyControllerAnimationEnd();
    EXPECT_EQ(Body().animationName, "fire");
    EXPECT_EQ(Body().reportFrame, 2);
    EXPECT_EQ(Body().playLimit, 3);
    EXPECT_EQ(c.firing, 1);
    enemy.NotifyControllerAnimationEnd();
    EXPECT_EQ(c.currentAnimation, "fire") << "fires on while firing";
    c.PlayAnimation("fire_out", false, true, 0);
    enemy.NotifyControllerAnimationEnd();
    EXPECT_EQ(c.firing, 0);
    EXPECT_EQ(c.currentState, CPEnemyController::kIdleState);
    EXPECT_EQ(Body().animationName, "idle");

    c.PlayAnimation("death2", false, true, 0);
    enemy.NotifyControllerAnimationEnd();
    EXPECT_FALSE(enemy.collision) << "the body no longer stops rays";
}

// The keeper's requests: each starts its animation once, firing and melee
// give way to each other, resting leaves either, and a dead enemy ignores
// them all.
TEST_F(EnemyController, KeeperRequestsStartEachAttackOnce) {
    CPEnemyController& c = Controller();
    c.meleeCount = 2;
    c.meleeParameters = {1, 1};
    // Starting from idle, each step checks the animation and firing count that a request leaves
    // behind; a repeated request must not restart what is already playing.
    c.SelectState(CPEnemyController::kIdleState);
    struct Step {
        void (CPEnemyController::*request)();
        const char* animation;
        int firing;
    };
    const Step steps[] = {
        {&CPEnemyController::Rest, "idle", 0},         {&CPEnemyController::OpenFire, "fire_in", 0},
        {&CPEnemyController::OpenFire, "fire_in", 0},  {&CPEnemyController::Rest, "fire_out", 0},
        {&CPEnemyController::StartMelee, "melee1", 0}, {&CPEnemyController::StartMelee, "melee1", 0},
        {&CPEnemyController::OpenFire, "fire_in", 0},  {&CPEnemyController::StartMelee, "melee1", 0},
        {&CPEnemyController::Rest, "idle", 0},
    };
    int index = 0;
    for (const Step& step : steps) {
        (c.*step.request)();
        EXPECT_EQ(c.currentAnimation, step.animation) << index;
        EXPECT_EQ(Body().animationName, step.animation) << index;
        EXPECT_EQ(c.firing, step.firing) << index;
        ++index;
    }
    c.OpenFire();
    enemy.NotifyControllerAnimationEnd();
    EXPECT_EQ(c.currentAnimation, "fire");
    c.OpenFire();
    EXPECT_EQ(c.currentAnimation, "fire") << "already firing";
    c.Rest();
    EXPECT_EQ(c.currentAnimation, "fire_out");
    EXPECT_EQ(c.firing, 0);

    c.dead = true;
    for (auto request :
         {&CPEnemyController::OpenFire, &CPEnemyController::StartMelee, &CPEnemyController::Rest})
        (c.*request)();
    EXPECT_EQ(c.currentAnimation, "fire_out") << "a dead enemy stays as it is";
}

TEST_F(EnemyController, WithoutMeleeAnimationsNoSwingFollows) {
    // meleeCount is left at its default, so the end of melee1 picks no next swing; the second
    // PlayAnimation of the same name is ignored and the loop parameter stays 2.
    Controller().PlayAnimation("melee1", true, true, 2);
    Controller().PlayAnimation("melee1", true, false, 5);
    EXPECT_EQ(Controller().currentRecord.loopParameter, 2) << "the same animation is not started again";
    enemy.NotifyControllerAnimationEnd();
    EXPECT_EQ(Controller().currentAnimation, "melee1");
    EXPECT_TRUE(Controller().lastMeleeName.empty());
}

TEST(EnemyControllerSlot, AnObjectWithoutControllerIgnoresTheEvents) {
    // A plain object with no controller must accept the same events and still have no controller
    // afterwards.
    CPGameObject object("crate");
    object.NotifyControllerAnimationEnd();
    object.UpdateController();
    object.TakeDamage({0, 0, 0}, {1, 0, 0}, 5, false);
    EXPECT_FALSE(object.enemyController);
}

} // namespace
