#include "Game/PLine.h"
#include "Game/RaceTestSupport.h"
#include "Game/Vehicles/CarDamage.h"
#include "Game/Vehicles/PCar.h"
#include "Simulator/RbRigidBody.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using Commands = std::vector<std::string>;
constexpr float kPi = std::numbers::pi_v<float>;

// The racing line, its edges and the start posts of a ring of radius 250
// sampled anticlockwise (124 pieces), crossing the posts at (250, 0).
constexpr float kRadius = 250;

void WriteRing(const std::string& name, const std::vector<LevelRecord>& extra = {}) {
    std::vector<LevelRecord> records = {Record("player", {250, 6, 1}),
                                        Record("stolb_start_left", {258, 0, 1}),
                                        Record("stolb_start_right", {242, 0, 1})};
    records.insert(records.end(), extra.begin(), extra.end());
    const std::vector<uint8_t> bytes =
        ::WriteLevel(records, {{"c_path", true, CircleSegments({0, 0, 0}, kRadius, false)},
                               {"left", true, CircleSegments({0, 0, 0}, kRadius + 4, false)},
                               {"right", true, CircleSegments({0, 0, 0}, kRadius - 4, false)}});
    TempGameRoot::WriteFile("Data/Levels/" + name + ".lvl", std::string(bytes.begin(), bytes.end()));
}

class RaceRules : public RaceScene {};

struct DirectionRow {
    bool reverse;
    bool clockwise;
    std::vector<float> lapsAt;
};

TEST_F(RaceRules, LapsCountOnlyInTheRaceDirection) {
    const std::vector<float> forward = {1575.0f, 3146.0f, 4716.5f};
    const DirectionRow rows[] = {
        {false, true, forward}, {false, false, {}}, {true, true, {}}, {true, false, forward}};
    for (const DirectionRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "reverse " << row.reverse << ", clockwise " << row.clockwise);
        WriteRing("ring");
        data.roundCount = 3;
        const float sign = row.clockwise ? -1.0f : 1.0f;
        // 6 units before the posts, then 0.5 units a frame, facing the travel.
        const auto place = [&](float travelled) {
            const float phi = sign * (travelled - 6.0f) / kRadius;
            return std::pair(D3DXVECTOR3(kRadius * std::cos(phi), kRadius * std::sin(phi), 1),
                             TurnZ(row.clockwise ? phi : phi + kPi));
        };
        StartRace("ring", place(0).first);
        level->SetReversed(row.reverse);
        level->ResetProgress();
        CPLine* first = level->GetSpline()->firstLine;
        EXPECT_EQ(level->Laps().PathLines()[1], row.reverse ? first->next : first->prev);
        // The piece nearest the posts is the ring's last.
        EXPECT_EQ(level->Laps().StartLineIndex(), row.reverse ? 123 : 1);

        std::vector<float> lapsAt;
        bool everBackwards = false, alwaysBackwards = true, negative = false;
        for (int frame = 1; frame <= 9800; ++frame) {
            const auto [at, turn] = place(0.5f * frame);
            MovePlayer(at, turn);
            const int laps = level->Standings().Player().lapCount;
            Frame();
            if (level->Standings().Player().lapCount != laps)
                lapsAt.push_back(0.5f * frame);
            negative = negative || level->Laps().PlayerProgress() < 0;
            everBackwards = everBackwards || level->IsPlayerMovingBackwards();
            alwaysBackwards = alwaysBackwards && level->IsPlayerMovingBackwards();
        }
        EXPECT_EQ(lapsAt, row.lapsAt);
        if (row.lapsAt.empty()) {
            EXPECT_TRUE(Take("game_interface").empty());
            EXPECT_TRUE(Take("jeep").empty());
            EXPECT_LT(level->Laps().PlayerProgress(), -300);
            EXPECT_TRUE(alwaysBackwards);
        } else {
            EXPECT_EQ(Take("game_interface"),
                      (Commands{"show_message(krug_proiden!)", "show_message(posledniy_krug!)", "place(1st)",
                                "show_message(finish!)"}));
            EXPECT_EQ(Take("jeep"), Commands{"game_over()"});
            EXPECT_FALSE(negative);
            EXPECT_LE(level->Laps().PlayerProgress(), 124);
            EXPECT_FALSE(everBackwards);
        }
        level->Stop();
    }
}

// A lap counter over a ring of 200 pieces with the start at piece 0 and its
// line across the ring there.
class LapWrap : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<CPLine*> ring;
        for (int i = 0; i < 200; ++i) {
            pieces.push_back(std::make_unique<CPLine>());
            const float phi = 2 * kPi * static_cast<float>(i) / 200;
            pieces.back()->centre = D3DXVECTOR3(500 * std::cos(phi), 500 * std::sin(phi), 0);
            ring.push_back(pieces.back().get());
        }
        laps.SetPath(ring);
        laps.SetStartLine(D3DXVECTOR3(1, 0, 0), pieces[0]->centre);
        data.roundCount = 3;
    }

    // The car starts afresh on the piece.
    void StartAt(int piece) {
        car.SetPosition(pieces[piece]->centre);
        laps.Restart(&car, {}, standings);
    }
    void Drive(int to) {
        car.SetPosition(pieces[to]->centre);
        laps.Update(&car, {}, standings);
    }

    CPGameData data;
    LapCounter laps;
    RaceStandings standings;
    CPPlayer car;
    std::vector<std::unique_ptr<CPLine>> pieces;
};

TEST_F(LapWrap, AJumpAcrossTheRingsEndCountsTheShortWay) {
    struct Row {
        int from, to, added;
    };
    for (const Row& row : {Row{199, 0, 0}, Row{198, 0, 1}, Row{0, 199, 0}, Row{5, 7, 2}, Row{7, 5, -2}}) {
        SCOPED_TRACE(testing::Message() << row.from << " to " << row.to);
        StartAt(row.from);
        Drive(row.to);
        EXPECT_EQ(laps.PlayerProgress(), row.added);
        EXPECT_EQ(laps.PlayerLineIndex(), row.to);
    }
}

TEST_F(LapWrap, ALapNeedsAllButTwentyPiecesOfProgress) {
    for (const auto& [progress, lap] : {std::pair(179, false), std::pair(180, true)}) {
        SCOPED_TRACE(progress);
        standings = RaceStandings();
        // Piece by piece to the ring's last piece, which is its first.
        StartAt(199 - progress);
        for (int piece = 200 - progress; piece <= 199; ++piece)
            Drive(piece);
        ASSERT_EQ(laps.PlayerProgress(), progress);
        Drive(0);
        EXPECT_EQ(standings.Player().lapCount, lap ? 2 : 1);
        EXPECT_EQ(laps.PlayerProgress(), lap ? 0 : progress);
        // From its piece past the start round to the start: one whole ring
        // from the start line, laps or not, 200 chords of the circle.
        EXPECT_NEAR(standings.Player().distance, 200 * 1000 * std::sin(kPi / 200), 0.01);
    }
}

struct PlaceRow {
    int places[3];
    int placeToFinish;
    Commands interface;
};

TEST_F(RaceRules, PlacesDecideTheResultOnce) {
    const PlaceRow rows[] = {
        {{10, -1, -1}, 0, {"place(1st)", "show_message(finish!)"}},
        {{0, 10, -1}, 0, {"place(2nd)", "show_message(lost!)"}},
        {{0, 10, -1}, 1, {"place(2nd)", "show_message(finish!)"}},
        {{0, 1, 10}, 1, {"place(3rd)", "show_message(lost!)"}},
        {{0, 1, 10}, 2, {"place(3rd)", "show_message(finish!)"}},
        {{0, 1, 2}, 0, {"show_message(rivals_home!)"}},
    };
    WriteRing("ring");
    StartRace("ring", {250, 6, 1});
    for (const PlaceRow& row : rows) {
        SCOPED_TRACE(row.interface.front());
        level->Rules().Start();
        level->Standings().ClearFinished();
        for (const int racer : row.places)
            level->Standings().Finish(racer);
        level->Rules().SetPlaceToFinish(row.placeToFinish);
        Frame();
        Frame();
        EXPECT_TRUE(level->Rules().IsRaceOver());
        EXPECT_TRUE(level->Rules().IsResultSent());
        EXPECT_EQ(Take("game_interface"), row.interface);
        EXPECT_EQ(Take("jeep"), Commands{"game_over()"});
    }
}

// A gate counts only for a car that drives through it the race's way (the
// ring's clockwise tangent): the way it moves, or while it stands the way it
// faces; one driven through the other way, reversing too, is passed by. The
// time left on the gate's timer is added to the level's clock.
TEST_F(RaceRules, CheckpointsRewardTheTimeLeftOncePerGateInTheRaceDirection) {
    WriteRing("ring", {Record("checkpoint,21", {200, 100, 0}), Record("checkpoint,11", {-200, 100, 0})});
    StartRace("ring", {250, 6, 1});
    data.textTable["bonus_time"] = "Bonus";
    // How the car stands in the gate: facing the race or turned round, and
    // still, driving the way it faces or reversing.
    enum Motion { kStill, kDriving, kReversing };
    struct Step {
        D3DXVECTOR3 at;
        bool facing;
        Motion motion;
        int lap;
        Commands interface;
        int passed;
        float bonus;
    };
    const Step steps[] = {
        {{200, 100, 0}, false, kStill, 1, {}, 0, 0},
        {{200, 100, 0}, false, kDriving, 1, {}, 0, 0},
        {{200, 100, 0}, true, kReversing, 1, {}, 0, 0},
        {{200, 100, 0}, true, kStill, 1, {"checkpoint(checkpoint!,0)"}, 1, 0},
        {{200, 100, 0}, true, kStill, 1, {}, 1, 0},
        {{-200, 100, 0}, true, kReversing, 1, {}, 1, 0},
        {{-200, 100, 0},
         false,
         kReversing,
         1,
         {"bonus_points(time,Bonus,30.000000)", "checkpoint(checkpoint!,1)"},
         2,
         30},
        {{200, 100, 0},
         true,
         kDriving,
         1,
         {"bonus_points(time,Bonus,20.000000)", "checkpoint(checkpoint!,1)"},
         1,
         20},
        {{-200, 100, 0},
         true,
         kStill,
         1,
         {"bonus_points(time,Bonus,30.000000)", "checkpoint(checkpoint!,1)"},
         2,
         30},
        // The closing gate of the third lap is not announced.
        {{200, 100, 0}, true, kStill, 3, {"bonus_points(time,Bonus,20.000000)"}, 1, 20},
    };
    CPCar& car = *level->Player()->GetCar();
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "at x " << step.at.x << (step.facing ? " facing" : " turned round")
                                        << ", motion " << step.motion << ", lap " << step.lap);
        level->Standings().Player().lapCount = step.lap;
        const float clockwise = std::atan2(step.at.y, step.at.x);
        const float facing = step.facing ? clockwise : clockwise + kPi;
        MovePlayer(step.at, TurnZ(facing));
        // The car faces its -y axis turned by its heading turn.
        const float speed = step.motion == kStill ? 0.0f : step.motion == kDriving ? 10.0f : -10.0f;
        car.SenseVelocity(RbVector(speed * std::sin(facing), -speed * std::cos(facing), 0));
        const float clock = level->Rules().Countdown();
        Frame();
        EXPECT_EQ(Take("game_interface"), step.interface);
        EXPECT_EQ(level->Rules().CheckpointsPassed(), step.passed);
        EXPECT_NEAR(level->Rules().Countdown(), clock - kFrame + step.bonus, 1e-3f) << "the level's clock";
    }
}

// The race ends once, for the first reason that comes, whatever comes after
// and in whatever order: the player's car wrecked, the three computer cars
// home, the level's clock run out, the player's finish (second, which
// finishes the race: the demo's place to finish is the third), a time
// trial's run done and first place in a race with no place to finish. Each
// row is a race's passes, each with what happened before it. In one pass
// the level judges the finishers (counted in the pass before) first, then
// the clock, then the wrecked car (in the car's step). The first end alone
// is told: its place and message to the race messages, the
// jeep's game over (which the jeep answers with "race_over" to the main
// script) and "level_failed" to the main scripts, each at most once; a
// later cause ends nothing, however often it is asked. From the end on the
// race time, the time left and the lap clock stand, while the race still
// counts as started for the scripts.
TEST_F(RaceRules, TheRaceEndsOnceForTheFirstReasonThatComes) {
    using Event = void (*)(CPLevel&);
    const Event wreck = [](CPLevel& race) { TakeLife(*race.Player(), race.Player()->Life() + 1); };
    const Event rivalsHome = [](CPLevel& race) {
        for (const int rival : {0, 1, 2})
            race.Standings().Finish(rival);
    };
    const Event timeUp = [](CPLevel& race) { race.Rules().SetCountdown(kFrame / 2); };
    const Event second = [](CPLevel& race) {
        race.Standings().Finish(0);
        race.Standings().Finish(RaceStandings::kPlayer);
    };
    const Event first = [](CPLevel& race) { race.Standings().Finish(RaceStandings::kPlayer); };
    const Event runDone = [](CPLevel& race) {
        race.Standings().Player().lapCount = 2;
        race.Standings().Player().lapTimes[0] = 50;
        race.Standings().Finish(RaceStandings::kPlayer);
    };
    const Event noPlaceToFinish = [](CPLevel& race) { race.Rules().SetPlaceToFinish(-1); };
    using enum RaceEnd::Reason;
    struct Row {
        const char* name;
        std::vector<std::vector<Event>> passes;
        RaceEnd end;
        Commands interface;
        bool trial = false;
    };
    const Commands wrecked = {"show_message(proigrish!)"}, rivals = {"show_message(rivals_home!)"};
    const Row rows[] = {
        {"wreck, then rivals home", {{wreck}, {rivalsHome}}, {kWrecked}, wrecked},
        {"rivals home, then a wreck", {{rivalsHome}, {wreck}}, {kRivalsHome}, rivals},
        {"time up, then rivals home", {{timeUp}, {rivalsHome}}, {kTimeUp}, {}},
        {"rivals home, then time up", {{rivalsHome}, {timeUp}}, {kRivalsHome}, rivals},
        {"finish, then a wreck",
         {{second}, {wreck}},
         {kFinished, 1},
         {"place(2nd)", "show_message(finish!)"}},
        {"wreck, then time up", {{wreck}, {timeUp}}, {kWrecked}, wrecked},
        {"time up, then a wreck", {{timeUp}, {wreck}}, {kTimeUp}, {}},
        {"finish, then time up and rivals home",
         {{second}, {timeUp}, {rivalsHome}},
         {kFinished, 1},
         {"place(2nd)", "show_message(finish!)"}},
        {"wreck and rivals home in one pass", {{wreck, rivalsHome}}, {kRivalsHome}, rivals},
        {"wreck and time up in one pass", {{wreck, timeUp}}, {kTimeUp}, {}},
        {"rivals home and time up in one pass", {{rivalsHome, timeUp}}, {kRivalsHome}, rivals},
        {"first with no place to finish, then rivals home and a wreck",
         {{noPlaceToFinish, first}, {rivalsHome}, {wreck}},
         {kFirstWithoutResult, 0},
         {"place(1st)"}},
        {"a time trial's run done, then a wreck",
         {{runDone}, {wreck}},
         {kNewBestLap},
         {"show_message(finish!)"},
         true},
    };
    WriteRing("level3");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartRace("level3", {250, 6, 1}, row.trial);
        level->Rules().SetPlaceToFinish(2);
        level->Laps().SetLapTiming(true);
        Frame();
        for (const char* script : {"game_interface", "jeep", "main"})
            Take(script);
        float raceTime = 0, timeLeft = 0, lapTime = 0;
        for (std::size_t pass = 0; pass < row.passes.size() + 3; ++pass) {
            if (pass < row.passes.size()) {
                for (const Event event : row.passes[pass])
                    event(*level);
            }
            Frame();
            if (pass == 0) {
                raceTime = level->Rules().RaceTime();
                lapTime = level->Standings().LapTime(0);
            }
            // A clock that runs out after the end is the test setting the
            // time left: it stands from there on.
            if (pass + 1 == row.passes.size())
                timeLeft = level->Rules().Countdown();
        }
        EXPECT_EQ(level->Rules().End(), row.end) << "the end's reason and place";
        EXPECT_EQ(Take("game_interface"), row.interface) << "what the race messages were told";
        const bool gameOver = row.end.HasResult() || row.end.reason == kWrecked;
        EXPECT_EQ(Take("jeep"), gameOver ? Commands{"game_over()"} : Commands{}) << "the jeep's game over";
        const Commands main = Take("main");
        EXPECT_EQ(std::count(main.begin(), main.end(), "level_failed()"), row.end.reason == kTimeUp ? 1 : 0)
            << "the main scripts' \"level_failed\"";
        EXPECT_EQ(level->Rules().RaceTime(), raceTime) << "the race time went on after the end";
        EXPECT_EQ(level->Rules().Countdown(), timeLeft) << "the time left went on after the end";
        EXPECT_EQ(level->Standings().LapTime(0), lapTime) << "the lap clock went on after the end";
        EXPECT_TRUE(level->Rules().IsRaceOver());
        EXPECT_TRUE(level->Laps().IsLapTiming()) << "the race still counts as started for the scripts";
        level->Stop();
    }
}

TEST_F(RaceRules, RefillPadsFillNitroAndSoundAtMostEveryTwoSeconds) {
    WriteRing("ring", {Record("arrow_blue", {200, 100, 0}), Record("arrow_blue", {-200, 100, 0})});
    StartRace("ring", {250, 6, 1});
    CPCar& car = *level->Player()->GetCar();
    struct Step {
        D3DXVECTOR3 at;
        float reserve, after, coolDown;
    };
    const Step steps[] = {
        {{200, 100, 0}, 100, 100, 0},
        {{200, 100, 0}, 30, 100, 2.0f},
        {{-200, 100, 0}, 30, 100, 2.0f - 1.0f / 60},
        {{0, 0, 0}, 30, 30, 2.0f - 2.0f / 60},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "x " << step.at.x << ", reserve " << step.reserve);
        car.SetNitroReserve(step.reserve);
        MovePlayer(step.at);
        Frame();
        EXPECT_FLOAT_EQ(car.Nitro().Reserve(), step.after);
        EXPECT_NEAR(level->Rules().PadSoundCooldown(), step.coolDown, 1e-5f);
    }
}

// The level's pass closes the frame of every car the physics stepped, the
// player's car among them (in the attract mode one of the computer cars):
// each spends its nitro in every frame.
TEST_F(RaceRules, EveryCarSpendsItsNitroInEveryFrame) {
    data.levelStarted = true;
    for (int rolling : {0, 1}) {
        SCOPED_TRACE(rolling ? "attract mode" : "race");
        g_Rolling = rolling;
        WriteRing("ring", {Record("enemy1", {250, -10, 1}), Record("enemy2", {250, -20, 1})});
        StartRace("ring", {250, 6, 1});
        std::vector<CPCar*> cars = {level->Player()->GetCar()};
        for (const CPRefPtr<CPPlayer>& car : level->Cars())
            cars.push_back(car->GetCar());
        ASSERT_EQ(cars.size(), rolling ? 4u : 3u);
        for (CPCar* car : cars)
            car->DemandNitro(1.0f);
        for (int frame = 1; frame <= 3; ++frame) {
            g_FrameTime = kFrame;
            physics.Update();
            Frame();
            for (const CPCar* car : cars)
                EXPECT_NEAR(car->Nitro().Reserve(), 100.0f - 25.0f * kFrame * static_cast<float>(frame),
                            1e-4f);
        }
        level->Stop();
    }
}

TEST_F(RaceRules, ClocksRunOutOnceAndThePlayerStepsInSixtieths) {
    WriteRing("ring");
    StartRace("ring", {250, 6, 1});
    level->Rules().SetCountdown(0.02f);
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_EQ(Take("main"), Commands{"level_failed()"});

    // Whole steps leave no time behind.
    ASSERT_NEAR(level->PlayerStepBacklog(), 0, 1e-6f);
    level->Player()->Respawns().SetCoolDown(1.0f);
    Frame(0.04f);
    EXPECT_NEAR(level->Player()->Respawns().CoolDown(), 1.0f - 2 * 0.016666668f, 1e-6f) << "two fixed steps";
    EXPECT_NEAR(level->PlayerStepBacklog(), 0.0066667f, 1e-5f);
}

TEST_F(RaceRules, TimedRunKeepsTheBestLapAndItsSamples) {
    WriteRing("level3");
    StartRace("level3", {250, 6, 1}, true);
    // One sample of the run, of the player's "buggy".
    Frame(0.06f);
    ASSERT_EQ(level->Trial().Samples().size(), 1u);
    Take("game_interface");
    struct Row {
        float lap;
        const char* message;
        float best;
    };
    for (const Row& row : {Row{50, "show_message(finish!)", 50}, Row{60, "show_message(lost!)", 50},
                           Row{40, "show_message(finish!)", 40}}) {
        SCOPED_TRACE(row.lap);
        level->Standings().Player().lapCount = 2;
        level->Standings().Player().lapTimes[0] = row.lap;
        level->Rules().Start();
        level->Standings().ClearFinished();
        level->Standings().Finish(RaceStandings::kPlayer);
        Frame();
        EXPECT_EQ(Take("game_interface"), Commands{row.message});
        EXPECT_EQ(Take("jeep"), Commands{"game_over()"});
        EXPECT_FLOAT_EQ(data.raceProgress[2].bestTime, row.best);
        EXPECT_EQ(data.raceProgress[2].carModel, "buggy");
        EXPECT_EQ(data.raceProgress[2].samples.size(), 1u);
    }
}

TEST_F(RaceRules, ComputerDriversGetTheirCarsStateAndTheRadarTheirPlaces) {
    WriteRing("ring", {Record("enemy1", {262, 10, 1}), Record("enemy2", {262, 20, 1})});
    StartRace("ring", {250, 6, 1});
    struct Fed {
        int index;
        float speed;
        int paceA, paceB;
        bool operator==(const Fed&) const = default;
    };
    std::vector<Fed> fed;
    level->SetDriverFeed([&](int index, CPPlayer&, const D3DXVECTOR3& forward, float speed, int a, int b) {
        EXPECT_NEAR(forward.y, -1, 1e-5f) << "the cars face -y";
        fed.push_back({index, speed, a, b});
    });
    // The signed speed is negative while the car drives forward.
    const float throttles[] = {1.0f, -1.0f};
    int i = 0;
    for (const CPRefPtr<CPPlayer>& car : level->Cars()) {
        car->Lock(true);
        car->GetCar()->SenseVelocity({0, -5, 0});
        car->GetCar()->SetControls(throttles[i++], 0);
    }
    Frame();
    EXPECT_EQ(fed, (std::vector<Fed>{{0, -5, 10, 20}, {1, 5, 10, 20}}));
    const CarPositions& positions = level->Standings().Positions();
    EXPECT_FLOAT_EQ(positions.at[0].value().y, 10);
    EXPECT_FLOAT_EQ(positions.at[1].value().y, 20);
    EXPECT_FLOAT_EQ(positions.at[1].value().x, 262);
    EXPECT_FALSE(positions.at[2]) << "no third car";
}

TEST_F(RaceRules, ExtraCarsJoinDroppedWhereTheyStand) {
    data.extraCarCount = 1;
    std::vector<LevelRecord> enemies;
    for (int i = 1; i <= 6; ++i)
        enemies.push_back(Record("enemy" + std::to_string(i), {262, 10.0f * static_cast<float>(i), 1}));
    WriteRing("ring", enemies);
    StartRace("ring", {250, 6, 1});
    level->StopExtraVehicles();
    ASSERT_EQ(level->Cars().size(), 6u);
    CPPlayer& first = *level->Cars().front();
    CPPlayer& extra = *level->Cars().back();
    const float firstHeight = first.GetPosition().z;
    extra.collision = false;
    extra.SetVisible(false);
    extra.physicData->rigidBody->SetGravityEnabled(false);
    level->StartExtraVehicles();
    EXPECT_TRUE(level->AreExtraCarsActive());
    EXPECT_TRUE(drivers.extraVehiclesActive);
    EXPECT_TRUE(extra.collision);
    EXPECT_TRUE(extra.visible);
    EXPECT_EQ(extra.GetPosition(), D3DXVECTOR3(262, 60, 3));
    EXPECT_EQ(extra.physicData->rigidBody->gravityEnabled, 1);
    EXPECT_FLOAT_EQ(first.GetPosition().z, firstHeight) << "the first five stay";
    level->StopExtraVehicles();
    EXPECT_FALSE(level->AreExtraCarsActive());
}

// On the ring the race runs clockwise: from the start posts at (250, 0) on,
// y falls. The race starts ranked as the cars stand on the grid: the first
// rival a piece ahead, the player abreast of the second, which it leads as
// the tie goes to the player, the third rival behind; the ids without a
// car come last.
TEST_F(RaceRules, TheRaceStartsRankedByTheGrid) {
    WriteRing("ring", {Record("enemy1", {250, -4, 1}), Record("enemy2", {246, 6, 1}),
                       Record("enemy3", {250, 30, 1})});
    StartRace("ring", {250, 6, 1});
    const RaceStandings::Ranking grid = {0, RaceStandings::kPlayer, 1, 2, 4, 3};
    EXPECT_EQ(level->Standings().Order(), grid)
        << "the race does not start ranked by the grid (the first rival, the player, the second, the third)";
    Frame();
    EXPECT_EQ(level->Standings().Order(), grid) << "the grid's ranking did not hold for a frame on the grid";
}

// Two cars side by side swap the lead by a few units as they drive: the
// ranking keeps its order until one leads by more than the margin of 5
// units along the racing line.
TEST_F(RaceRules, CarsSideBySideKeepTheirPlaces) {
    WriteRing("ring", {Record("enemy1", {242, 6, 1})});
    StartRace("ring", {250, 6, 1});
    CPPlayer& rival = *level->Cars().front();
    rival.Lock(true);
    // Along the ring from the grid: the player `travelled` units, the rival
    // `ahead` units further, 8 units to the inside.
    const auto drive = [&](float travelled, float ahead) {
        const float phi = -(travelled - 6.0f) / kRadius;
        const float rivalPhi = phi - ahead / kRadius;
        MovePlayer({kRadius * std::cos(phi), kRadius * std::sin(phi), 1});
        rival.SetPosition({(kRadius - 8) * std::cos(rivalPhi), (kRadius - 8) * std::sin(rivalPhi), 1});
        rival.UpdateHierarchy();
        Frame();
        return level->Standings().Order().front();
    };
    ASSERT_EQ(level->Standings().Order().front(), RaceStandings::kPlayer) << "the rival starts just behind";
    for (int frame = 0; frame <= 300; ++frame) {
        const float ahead = frame % 6 < 3 ? 3.0f : -3.0f;
        ASSERT_EQ(drive(30 + 0.5f * static_cast<float>(frame), ahead), RaceStandings::kPlayer)
            << "frame " << frame;
    }
    EXPECT_EQ(drive(181, 8), 0) << "a clear lead passes";
    EXPECT_EQ(drive(181.5f, -3), 0) << "and the new order holds as closely";
}

} // namespace
