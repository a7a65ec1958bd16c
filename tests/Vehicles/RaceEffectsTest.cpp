#include "ShotTestSupport.h"
#include "VehicleTestSupport.h"

#include "Core/PGlobalTimer.h"
#include "Core/PSettings.h"
#include "Game/PGameData.h"
#include "Game/PLine.h"
#include "Render/PRender.h"
#include "Support/ScopedGlobal.h"

#include <string>
#include <vector>

namespace {

// A vehicle at rest on the ground at the origin, stepped frame by frame,
// with the game data and the renderer whose screen effects it switches.
class RaceEffects : public VehicleScene {
protected:
    void SetUp() override {
        VehicleScene::SetUp();
        car = &AddVehicle({0, 0, 1});
        level.AddCar(car);
    }

    // Runs the updates at the frame time; the frame clock reads it too.
    void Run(int frames, float dt) {
        g_FrameTime = dt;
        for (int k = 0; k < frames; ++k)
            car->Update(dt);
    }

    // The car steers and, on the brake, slides: its controller runs one
    // step, a long one without the brake so that the slide ends.
    void Slide(float steering, bool on) {
        CPCar& physics = *car->GetCar();
        physics.SetControls(0, steering);
        physics.SetBrake(on);
        physics.UpdateController(physics.GetBody()->controllers.head, on ? 1.0f / 60 : 1.0f);
    }

    ScopedGlobal<int> particleSystems{g_ParticleSystems};
    CPGameData data;
    CPRender render;
    RaceLog log;
    CPPlayer* car = nullptr;
};

} // namespace

// "defeat" follows three seconds after the human car's defeat, once; the
// game is over at once.
TEST_F(RaceEffects, DefeatIsReportedOnceThreeSecondsOn) {
    car->SetFlags(PLAYER_HUMAN);
    car->SetDamage(100);
    car->Lock(true);
    Run(23, 0.125f);
    EXPECT_EQ(log.Commands("main:defeat()"), 0);
    Run(1, 0.125f);
    EXPECT_EQ(log.Commands("main:defeat()"), 1);
    Run(100, 0.125f);
    EXPECT_EQ(log.Commands("main:defeat()"), 1);
    EXPECT_EQ(log.Commands("game_interface:show_message(proigrish!)"), 1);
    EXPECT_EQ(log.Commands("jeep:game_over()"), 1);
    EXPECT_TRUE(car->Effects().IsDefeated());
    EXPECT_TRUE(car->IsVisible());
    EXPECT_EQ(log.Particles("smoke3car"), 31) << "a puff of smoke every 0.5 s";
}

TEST_F(RaceEffects, ADefeatTimeThatJumpsPastTwentySecondsReportsNothing) {
    car->SetFlags(PLAYER_HUMAN | PLAYER_ALL_SIDES);
    car->SetDamage(100);
    Run(1, 25.0f);
    Run(10, 0.05f);
    EXPECT_EQ(log.Commands("main:defeat()"), 0);
    EXPECT_EQ(log.Particles("smoke3car"), 0) << "unlocked, and of all sides";
    EXPECT_FALSE(car->Effects().IsDefeated());
}

// A drift scores its time cut to tenths once it ends, when it lasted
// longer than half a second.
TEST_F(RaceEffects, ADriftLongerThanHalfASecondScores) {
    data.textTable["drift_time"] = "Drift";
    car->SetHuman(true);
    const std::pair<std::pair<int, float>, const char*> cases[] = {
        {{4, 0.125f}, nullptr}, {{3, 0.42f}, "game_interface:bonus_points2(time,Drift,1.200000)"}};
    for (const auto& [drift, score] : cases) {
        log.Clear();
        car->SetControls(0, 0.3f);
        Slide(0.3f, true);
        Run(drift.first, drift.second);
        car->SetControls(0, 0);
        Slide(0, false);
        Run(1, 0.01f);
        EXPECT_EQ(log.Commands(score ? score : "game_interface:bonus_points2(time,Drift,0.500000)"),
                  score ? 1 : 0);
        EXPECT_FLOAT_EQ(car->Effects().DriftTime(), 0);
    }
    EXPECT_EQ(log.Commands("game_interface:update_arrows(0)"), 4)
        << "every frame of the last drift and after";
}

// The arrow points into a bend of more than 30 degrees four pieces ahead.
TEST_F(RaceEffects, TheTurnArrowLooksFourPiecesAhead) {
    CPLine pieces[5];
    for (int k = 0; k < 4; ++k)
        pieces[k].prev = &pieces[k + 1];
    level.SetPlayerPiece(&pieces[0]);
    level.Chase().SetTrackAngle(0.2f);
    car->SetHuman(true);
    const std::pair<float, int> cases[] = {{0.5f, 0}, {-0.5f, 0}, {0.53f, 1}, {-0.53f, -1}, {2.0f, 1}};
    for (const auto& [bend, arrow] : cases) {
        pieces[4].angle = level.Chase().GetTrackAngle() + bend;
        log.Clear();
        Run(1, 0.01f);
        EXPECT_EQ(log.commands.back(), "game_interface:update_arrows(" + std::to_string(arrow) + ")") << bend;
        EXPECT_EQ(car->Effects().TurnArrow(), arrow);
    }
    level.SetPlayerPiece(nullptr);
}

// The human car's engine record comes with its equipment; the hot mark is
// reported once each way.
TEST_F(RaceEffects, TheEngineTemperatureIsReportedOnceEachWay) {
    EngineInfo engine;
    engine.name = "v6";
    engine.heatRate = 0.5f;
    engine.coolRate = 0.25f;
    data.engineCatalogue.Add(engine);
    data.realCarInfo.engine = "v6";
    car->SetFlags(PLAYER_HUMAN | PLAYER_AURINE);
    EXPECT_FLOAT_EQ(car->Effects().EngineRecord().coolRate, 0.25f);
    car->SetControls(1, 0);
    Run(30, 0.1f);
    EXPECT_FLOAT_EQ(car->Effects().EngineTemperature(), 1.0f);
    car->SetControls(0, 0);
    Run(50, 0.1f);
    EXPECT_FLOAT_EQ(car->Effects().EngineTemperature(), 0.0f);
    EXPECT_EQ(log.commands.size(), 2u);
    EXPECT_EQ(log.Commands("gamemenu:engine_temp(1)"), 1);
    EXPECT_EQ(log.Commands("gamemenu:engine_temp(0)"), 1);
}

TEST_F(RaceEffects, TheShadowWorldSparksScaleWithTheParticleSetting) {
    level.Chase().Follow(car);
    car->Effects().EnterShadowWorld();
    g_ParticleSystems = 10;
    Run(1, 0.01f);
    EXPECT_EQ(log.Particles("iskra3blue"), 24);
    level.Chase().SetView(1, car);
    Run(1, 0.01f);
    EXPECT_EQ(log.Particles("iskra3blue"), 24) << "not behind the camera's own car in another view";
}

// Only the camera's car stops the extra cars, until fifteen seconds have
// passed; another computer car is hidden while the camera's car is not in
// the shadow world.
TEST_F(RaceEffects, TheShadowWorldScreenBelongsToTheCameraTarget) {
    CPPlayer& other = AddVehicle({30, 0, 1});
    level.AddCar(&other);
    level.Chase().Follow(car);
    level.Laps().SetLapTiming(true);
    CPGameObject portal("box"), mark("portal_a");
    portal.AddChild(&mark);
    portal.bounds = other.bounds;
    data.heldObjects.push_back({&portal, 0});
    other.Pickups().TakeTouched();
    EXPECT_TRUE(level.AreExtraCarsActive());
    EXPECT_FALSE(other.IsVisible());
    portal.bounds = car->bounds;
    data.heldObjects.push_back({&portal, 0});
    car->Pickups().TakeTouched();
    EXPECT_FALSE(level.AreExtraCarsActive());
    Run(149, 0.1f);
    EXPECT_FALSE(level.AreExtraCarsActive());
    Run(2, 0.1f);
    EXPECT_TRUE(level.AreExtraCarsActive());
    EXPECT_FALSE(car->Effects().IsInShadowWorld());
    data.heldObjects.clear();
}
