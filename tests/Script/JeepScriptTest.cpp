#include "ScriptFixture.h"

#include "Core/ObjectHandle.h"
#include "Core/PGlobalTimer.h"
#include "Game/LevelOwner.h"
#include "Game/PGameData.h"
#include "Game/PLevel.h"
#include "Game/Vehicles/CarDamage.h"
#include "Game/Vehicles/PPlayer.h"
#include "Support/ScopedGlobal.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

// The demo's scripts with the player's script bound to the body of a car of
// life 25 fitted with an lgun and a rocket launcher in its first two slots;
// the main script listens without running.
class JeepScriptTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        std::filesystem::create_directories("Data");
        std::filesystem::copy(KV_DEMO_SCRIPTS, "Data/Scripts");
        manager = std::make_unique<CPScriptManager>();
        ASSERT_TRUE(manager->LoadScripts());
        car.AddChild(&body);
        car.SetLife(25);
        data.realCarInfo.weapon1 = "lgun";
        data.realCarInfo.weapon2 = "ssrlauncher";
        Script("main").Start();
        jeep = &Script("jeep");
        jeep->Start();
        manager->SendCommandByObject(jeep, "add_object", PointerToString(&body));
        Turn(*jeep);
    }
    void Key(const std::string& action) {
        manager->SendCommandByCategory("action_listener", "key_action", action);
        Turn(*jeep);
    }

    CPGameData data;
    CPGameObject body{"body"};
    CPPlayer car;
    CPLuaScript* jeep = nullptr;
};

} // namespace

TEST_F(JeepScriptTest, KeysDriveTheCarTheBodyBelongsTo) {
    const ScopedGlobal frameTime(g_FrameTime, 1.0f / 60);
    EXPECT_EQ(car.Weapons().Slot(), 0) << "the first fitted weapon is ready";
    EXPECT_EQ(car.Weapons().Name(), "lgun");
    Key("up,1");
    Key("left,1");
    EXPECT_FLOAT_EQ(car.Throttle(), 1.0f);
    EXPECT_GT(car.Steering(), 0.0f) << "Left steers toward the car's left: a positive steering";
    Key("up,0");
    Key("down,1");
    EXPECT_FLOAT_EQ(car.Throttle(), -1.0f);
    Key("fire,1");
    EXPECT_TRUE(car.Weapons().IsFiring());
    EXPECT_EQ(log.find("Script Error"), std::string::npos) << log;
}

// The steering builds up while Left or Right is held, full after a quarter
// of a second, and returns to straight in an eighth once let go or when the
// other way is wanted: a tap of three frames turns a fifth of the way.
TEST_F(JeepScriptTest, SteeringBuildsUpWhileAKeyIsHeldAndReturnsWhenLetGo) {
    const ScopedGlobal frameTime(g_FrameTime, 1.0f / 60);
    const auto frames = [this](int count) {
        for (int i = 0; i < count; ++i)
            Turn(*jeep);
        return car.Steering();
    };
    Key("left,1");
    EXPECT_NEAR(car.Steering(), 4.0f / 60, 1e-4f) << "one frame of Left";
    EXPECT_NEAR(frames(7), 8 * 4.0f / 60, 1e-4f) << "eight frames of Left";
    EXPECT_NEAR(frames(7), 1.0f, 1e-4f) << "a quarter of a second of Left";
    EXPECT_NEAR(frames(5), 1.0f, 1e-4f) << "held on";
    Key("left,0");
    EXPECT_NEAR(frames(3), 1.0f - 4 * 8.0f / 60, 1e-4f) << "four frames after Left was let go";
    EXPECT_NEAR(frames(4), 0.0f, 1e-4f) << "back to straight";
    Key("right,1");
    EXPECT_NEAR(frames(2), -0.2f, 1e-4f) << "a tap of three frames of Right";
    Key("right,0");
    EXPECT_NEAR(frames(2), 0.0f, 1e-4f) << "back to straight after the tap";
    Key("left,1");
    frames(20);
    Key("left,0");
    Key("right,1");
    EXPECT_NEAR(frames(6), 0.0f, 1e-4f) << "Right after Left returns through straight first";
    EXPECT_NEAR(frames(15), -1.0f, 1e-4f) << "then builds up to the right";
    EXPECT_EQ(log.find("Script Error"), std::string::npos) << log;
}

// Up held through the countdown drives the car as soon as it is unlocked.
TEST_F(JeepScriptTest, AKeyHeldWhileLockedDrivesOnceUnlocked) {
    car.Lock(true);
    Key("up,1");
    EXPECT_FLOAT_EQ(car.Throttle(), 0.0f) << "a locked car ignores its controls";
    car.Lock(false);
    Turn(*jeep);
    EXPECT_FLOAT_EQ(car.Throttle(), 1.0f);
    Key("up,0");
    EXPECT_FLOAT_EQ(car.Throttle(), 0.0f);
    EXPECT_EQ(log.find("Script Error"), std::string::npos) << log;
}

// The display hears the life left in percent of a new car's 100000 points:
// rounded up while the car runs (10 points off still shows 100), 0 once the
// car is wrecked. A wreck while the race runs ends it: the main script hears
// so once, a shot still in flight that hits the wreck telling it nothing
// again. Once the race is over, whatever ended it, a wreck ends nothing,
// though the hit still takes the life. The main script hears of the race's
// end when the jeep hears the game is over.
TEST_F(JeepScriptTest, AWreckEndsTheRaceOnlyWhileItRuns) {
    CPLuaScript& display = Script("gamemenu");
    display.Start();
    LevelOwner owner;
    CPLevel& level = owner.Create();
    using enum RaceEnd::Reason;
    struct Row {
        const char* name;
        RaceEnd::Reason endedFirst;
        std::vector<std::string> told;
    };
    const Row rows[] = {
        {"a wreck in the race", kRunning, {"say_critical", "player_dead", "player_wrecked", "race_over"}},
        {"a wreck after the rivals came home", kRivalsHome, {"say_critical", "race_over", "player_dead"}},
        {"a wreck after the time ran out", kTimeUp, {"say_critical", "level_failed", "player_dead"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CPGameObject rowBody{"body"};
        CPPlayer rowCar;
        rowCar.AddChild(&rowBody);
        rowCar.SetLife(25);
        level.SetPlayer(&rowCar);
        level.Chase().Follow(&rowCar);
        level.Rules().Start();
        manager->SendCommandByObject(jeep, "add_object", PointerToString(&rowBody));
        manager->SendCommandByObject(jeep, "damage", "-5");
        manager->SendCommandByObject(jeep, "damage", "10");
        Turn(*jeep);
        EXPECT_FLOAT_EQ(rowCar.Life(), 15.0f) << "only a positive amount hurts";
        if (row.endedFirst != kRunning) {
            level.Rules().EndRace({row.endedFirst});
            Turn(*jeep);
        }
        manager->SendCommandByObject(jeep, "damage", "30");
        Turn(*jeep);
        // The race's wreck is the engine's end too.
        level.Rules().EndRace({kWrecked});
        manager->SendCommandByObject(jeep, "damage", "5");
        Turn(*jeep);
        std::vector<std::string> told = Drain(Script("main"));
        std::erase_if(told, [](const std::string& command) { return command.starts_with("key_action"); });
        EXPECT_EQ(told, row.told) << "what the main script heard";
        std::vector<std::string> shown = Drain(display);
        std::erase_if(shown, [](const std::string& command) { return !command.starts_with("hud_life"); });
        EXPECT_EQ(shown, (std::vector<std::string>{"hud_life|100", "hud_life|0"}));
        manager->SendCommandByObject(jeep, "delete_object", PointerToString(&rowBody));
        Turn(*jeep);
        level.Chase().Follow(nullptr);
        level.SetPlayer(nullptr);
    }
}

// A car whose life is down to exactly nothing still races: the display
// shows 1%, never the 0% of a wreck, until the hit that wrecks it.
TEST_F(JeepScriptTest, OnlyAWreckShowsNoLifeLeft) {
    CPLuaScript& display = Script("gamemenu");
    display.Start();
    car.SetLife(100000);
    manager->SendCommandByObject(jeep, "damage", "99999.5");
    manager->SendCommandByObject(jeep, "damage", "0.5");
    Turn(*jeep);
    EXPECT_FLOAT_EQ(car.Life(), 0.0f);
    EXPECT_FALSE(IsWrecked(car));
    manager->SendCommandByObject(jeep, "damage", "1");
    Turn(*jeep);
    EXPECT_TRUE(IsWrecked(car));
    std::vector<std::string> shown = Drain(display);
    std::erase_if(shown, [](const std::string& command) { return !command.starts_with("hud_life"); });
    EXPECT_EQ(shown, (std::vector<std::string>{"hud_life|1", "hud_life|1", "hud_life|0"}));
    std::vector<std::string> told = Drain(Script("main"));
    EXPECT_EQ(std::count(told.begin(), told.end(), "player_wrecked"), 1);
}

namespace {

// The jeep's car drives at the origin heading along -y on a level of its
// own; a computer car's script (rival1) runs for a roadster whose body it
// is bound to.
// Where a target stands, and whether the jeep aims at it there.
struct AimCase {
    D3DXVECTOR3 at;
    bool aimed;
};

class JeepAimTest : public JeepScriptTest {
protected:
    void SetUp() override {
        JeepScriptTest::SetUp();
        level.SetPlayer(&car);
        level.Chase().Follow(&car);
        rivalCar.AddChild(&rivalBody);
        rivalCar.SetLife(10);
        rival = &Script("rival1");
        rival->Start();
    }
    void TearDown() override {
        level.SetPlayer(nullptr);
        level.Chase().Follow(nullptr);
        JeepScriptTest::TearDown();
    }
    void Tell(const std::string& command, const CPObject& about) {
        manager->SendCommandByObject(jeep, command, PointerToString(&about));
        Turn(*jeep);
    }
    // Arms the guard and starts the jeep's car, whose start makes the
    // guards' script post the guard to the jeep.
    CPLuaScript& PostGuard(CPGameObject& guard) {
        CPLuaScript& guards = Script("guards");
        EXPECT_TRUE(guards.Start());
        manager->SendCommandByObject(&guards, "add_object", PointerToString(&guard));
        Turn(guards);
        manager->SendCommandByObject(jeep, "add_object", PointerToString(&body));
        Turn(*jeep);
        Turn(guards);
        Turn(*jeep);
        return guards;
    }

    LevelOwner owner;

    CPLevel& level = owner.Create();
    CPGameObject rivalBody{"body"};
    CPPlayer rivalCar;
    CPLuaScript* rival = nullptr;
    const D3DXVECTOR3 straightAhead{0, -30, 0};
};

} // namespace

// A computer car is aimed at when it is at most 12 degrees off the heading
// and nearer than 60; the nearest such car wins.
TEST_F(JeepAimTest, AimsAtTheNearestComputerCarAheadWithinTheCone) {
    const AimCase cases[] = {
        {{0, -20, 1}, true}, {{4, -20, 1}, true}, {{5, -20, 1}, false},
        {{0, 20, 1}, false}, {{0, -59, 1}, true}, {{0, -61, 1}, false},
    };
    for (const AimCase& c : cases) {
        rivalCar.SetPosition(c.at);
        Tell("rival_car", rivalCar);
        const D3DXVECTOR3 expected = c.aimed ? c.at : straightAhead;
        EXPECT_EQ(car.Weapons().AimPoint(), expected) << c.at.x << " " << c.at.y;
        Tell("rival_gone", rivalCar);
        EXPECT_EQ(car.Weapons().AimPoint(), straightAhead);
    }
    CPPlayer nearer, behind;
    nearer.SetPosition({-2, -15, 1});
    behind.SetPosition({0, 5, 1});
    rivalCar.SetPosition({0, -40, 1});
    for (const CPPlayer* other : {&rivalCar, &behind, &nearer})
        Tell("rival_car", *other);
    EXPECT_EQ(car.Weapons().AimPoint(), nearer.GetPosition());
    Tell("rival_gone", nearer);
    EXPECT_EQ(car.Weapons().AimPoint(), rivalCar.GetPosition());
    EXPECT_EQ(log.find("Script Error"), std::string::npos) << log;
}

// The computer car's script tells the jeep of its car when it starts and
// when asked; a wreck, the car's deletion or the jeep's own deletion ends
// the aiming at it.
TEST_F(JeepAimTest, TheJeepHearsOfTheComputerCarUntilItIsWreckedOrGone) {
    rivalCar.SetPosition({0, -20, 1});
    manager->SendCommandByObject(rival, "add_object", PointerToString(&rivalBody));
    Turn(*rival);
    Turn(*jeep);
    EXPECT_EQ(car.Weapons().AimPoint(), rivalCar.GetPosition()) << "told of the car, not of its body";

    manager->SendCommandByObject(jeep, "delete_object", PointerToString(&body));
    Turn(*jeep);
    manager->SendCommandByObject(jeep, "add_object", PointerToString(&body));
    Turn(*jeep);
    EXPECT_EQ(car.Weapons().AimPoint(), straightAhead) << "the jeep's deletion forgets every computer car";
    EXPECT_EQ(Drain(*rival), (std::vector<std::string>{"announce|" + PointerToString(&car)}))
        << "the jeep tells of its car and asks who races";
    manager->SendCommandByObject(rival, "announce", "");
    Turn(*rival);
    Turn(*jeep);
    EXPECT_EQ(car.Weapons().AimPoint(), rivalCar.GetPosition());

    manager->SendCommandByObject(rival, "damage", "20");
    Turn(*rival);
    Turn(*jeep);
    EXPECT_EQ(car.Weapons().AimPoint(), straightAhead) << "a wreck is no target";

    manager->SendCommandByObject(rival, "add_object", PointerToString(&rivalBody));
    Turn(*rival);
    manager->SendCommandByObject(rival, "delete_object", PointerToString(&rivalBody));
    Turn(*rival);
    Turn(*jeep);
    EXPECT_EQ(car.Weapons().AimPoint(), straightAhead) << "a deleted car is no target";
    EXPECT_EQ(log.find("Script Error"), std::string::npos) << log;
}

// The guards' script tells the jeep of its standing guards when the jeep's
// car starts the race; the jeep aims at a guard's middle, 1.3 above its
// foot, and a guard that falls is no target any more and counts with the
// main script's wrecks.
TEST_F(JeepAimTest, AimsAtAStandingGuardUntilItFalls) {
    CPGameObject guard{"guard"};
    guard.SetPosition({1, -20, 0});
    CPLuaScript& guards = PostGuard(guard);
    ASSERT_TRUE(guard.enemyController) << "the guard is armed";
    EXPECT_EQ(car.Weapons().AimPoint(), D3DXVECTOR3(1, -20, 1.3f));

    Drain(Script("main"));
    manager->SendCommandByObject(&guards, "enemy_death", "gunner1,1.00,-20.00,0.00");
    Turn(guards);
    Turn(*jeep);
    EXPECT_EQ(car.Weapons().AimPoint(), straightAhead) << "a fallen guard is no target";
    EXPECT_EQ(Drain(Script("main")), (std::vector<std::string>{"guard_wrecked|gunner1"}));
    manager->SendCommandByObject(&guards, "enemy_death", "gunner1,1.00,-20.00,0.00");
    Turn(guards);
    EXPECT_TRUE(Drain(Script("main")).empty()) << "a guard falls once";
    EXPECT_EQ(log.find("Script Error"), std::string::npos) << log;
}

// A guard stands beside the road and fires from 80: the jeep aims at it from
// 90 away and until the car is almost level with it (85 degrees off the
// heading), not once it is level or passed.
TEST_F(JeepAimTest, AimsAtAGuardBesideTheRoadFromFarOffUntilLevelWithIt) {
    const AimCase cases[] = {
        {{12, -89, 0}, true}, {{0, -91, 0}, false}, {{12, -40, 0}, true},
        {{12, -2, 0}, true},  {{12, 0, 0}, false},  {{0, 20, 0}, false},
    };
    CPGameObject guard{"guard"};
    PostGuard(guard);
    for (const AimCase& c : cases) {
        guard.SetPosition(c.at);
        Turn(*jeep);
        const D3DXVECTOR3 expected = c.aimed ? c.at + D3DXVECTOR3(0, 0, 1.3f) : straightAhead;
        EXPECT_EQ(car.Weapons().AimPoint(), expected) << c.at.x << " " << c.at.y;
    }
    EXPECT_EQ(log.find("Script Error"), std::string::npos) << log;
}

// The level tells the guards' script of a guard's deletion after the guard is
// gone, when its text no longer names a live object: the guard is forgotten
// all the same, so the next race posts only the guards that stand.
TEST_F(JeepAimTest, AGuardDeletedAfterItIsGoneIsNotPostedAgain) {
    CPLuaScript& guards = Script("guards");
    ASSERT_TRUE(guards.Start());
    CPGameObject standing{"guard"};
    standing.SetPosition({1, -20, 0});
    auto gone = std::make_unique<CPGameObject>("guard");
    gone->SetPosition({1, -30, 0});
    const std::string goneText = PointerToString(gone.get());
    for (const CPGameObject* guard : {&standing, gone.get()})
        manager->SendCommandByObject(&guards, "add_object", PointerToString(guard));
    Turn(guards);
    gone.reset();
    manager->SendCommandByObject(&guards, "delete_object", goneText);
    manager->SendCommandByObject(&guards, "race_start", PointerToString(&car));
    Drain(*jeep);
    Turn(guards);
    EXPECT_EQ(Drain(*jeep), (std::vector<std::string>{"guard_post|" + PointerToString(&standing)}));
    EXPECT_EQ(log.find("Script Error"), std::string::npos) << log;
}

// E and Q step the weapon and have the display show it at once.
TEST_F(JeepScriptTest, AWeaponStepShowsOnTheDisplayAtOnce) {
    CPLuaScript& display = Script("gamemenu");
    ASSERT_TRUE(display.Start());
    Drain(display);
    Key("next_weapon,1");
    EXPECT_EQ(car.Weapons().Name(), "ssrlauncher");
    EXPECT_EQ(Drain(display), (std::vector<std::string>{"update_game_interface"}));
    Key("next_weapon,0");
    EXPECT_TRUE(Drain(display).empty()) << "the release of a held key steps nothing";
    Key("prev_weapon,1");
    EXPECT_EQ(car.Weapons().Name(), "lgun");
    EXPECT_EQ(Drain(display), (std::vector<std::string>{"update_game_interface"}));
    EXPECT_EQ(log.find("Script Error"), std::string::npos) << log;
}

// A computer car's gun holds its fire for the first 3 s after "go", and at
// a player's car that has not left its grid place by more than 3 units;
// then it fires its bursts at the car close ahead.
TEST_F(JeepAimTest, AComputerCarHoldsItsFireAtTheStartAndAtACarOnItsGrid) {
    const ScopedGlobal frameTime(g_FrameTime, 0.1f);
    // Whether the gun fires in any of the frames of a tenth of a second.
    const auto firesWithin = [&](int frames) {
        bool fired = false;
        for (int frame = 0; frame < frames; ++frame) {
            Turn(*rival);
            fired = fired || rivalCar.Weapons().IsFiring();
        }
        return fired;
    };
    const auto startRace = [&](const D3DXVECTOR3& grid) {
        data.levelStarted = false;
        car.SetPosition(grid);
        manager->SendCommandByObject(rival, "add_object", PointerToString(&rivalBody));
        manager->SendCommandByObject(rival, "announce", PointerToString(&car));
        Turn(*rival);
        data.levelStarted = true;
    };
    startRace({0, -20, 0});
    EXPECT_FALSE(firesWithin(60)) << "the player's car stands on its grid place";
    car.SetPosition({0, -22.5f, 0});
    EXPECT_FALSE(firesWithin(30)) << "2.5 from its grid place";
    car.SetPosition({0, -23.5f, 0});
    EXPECT_TRUE(firesWithin(30)) << "3.5 from its grid place";

    startRace({0, -20, 0});
    firesWithin(2);
    car.SetPosition({0, -30, 0});
    EXPECT_FALSE(firesWithin(26)) << "within 3 s of go";
    EXPECT_TRUE(firesWithin(35));
    EXPECT_EQ(log.find("Script Error"), std::string::npos) << log;
}
