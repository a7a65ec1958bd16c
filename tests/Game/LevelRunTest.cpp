/*
 * Tests how a loaded race level starts and stops inside a task manager. The fixture writes one
 * race level with a player, two enemies and start posts, then records the named calls the code
 * reports. Start must put the drivers', physics and update tasks into the kernel, hand the cameras
 * to the renderer, tell the menu script the money and reset the standings. Stop must release the
 * cars and empty the level. Two tests run Start, Stop and delete from a script task inside a
 * kernel pass, so the order of calls within one pass matters.
 */
#include "Core/CallRecorder.h"
#include "Core/PObjUpdater.h"
#include "Core/PTaskManager.h"
#include "Game/CallTask.h"
#include "Game/LevelTestSupport.h"
#include "Game/PCamera.h"
#include "Game/Vehicles/PPlayer.h"
#include "Particles/PParticlesManager.h"
#include "Render/PPerspectiveCamera.h"
#include "Render/PRender.h"
#include "Support/TestScripts.h"

#include <functional>
#include <list>

namespace {

std::vector<LevelRecord> RaceLevel() {
    return {Record("player", {97, 0, 0}),           Record("enemy1", {103, 8, 0}),
            Record("enemy2", {103, 16, 0}),         Record("tree", {130, 0, 0}),
            Record("chk1_arrow", {0, 0, 0}),        Record("stolb_start_left", {108, 0, 1}),
            Record("stolb_start_right", {92, 0, 1})};
}

class LevelRun : public LevelScene {
protected:
    void SetUp() override {
        LevelScene::SetUp();
        // Each call the code reports is appended to `calls`, so the Stop test can compare the
        // exact sequence.
        SetCallRecorder([this](const std::string& call) { calls.push_back(call); });
        // The money reaches the menu script with two decimals, as "set_money(12.50)".
        data.money = 12.5f;
        WriteLevel("race", RaceLevel());
    }
    void TearDown() override {
        LevelScene::TearDown();
        // The recorder is cleared only after the base teardown, because calls made while the level
        // is deleted still land in `calls`, which is alive until the fixture goes.
        SetCallRecorder({});
    }

    // The tasks of the kernel by class and priority, in pass order.
    std::vector<std::pair<std::string, int>> Kernel() const {
        std::vector<std::pair<std::string, int>> tasks;
        for (const CPRefPtr<CPTask>& task : kernel.GetActiveTasks())
            tasks.emplace_back(task->GetClassName(), task->priority);
        return tasks;
    }

    CPTaskManager kernel;
    CPRender render;
    CPParticlesManager particles;
    TestScripts scripts{{"gamemenu"}};
    std::vector<std::string> calls;
};

using Tasks = std::vector<std::pair<std::string, int>>;

} // namespace

TEST_F(LevelRun, StartPutsTheRaceIntoTheKernelAndStopTakesItOut) {
    ASSERT_TRUE(Load("race"));
    scripts["gamemenu"].Start();
    RaceStandings& standings = level->Standings();
    // The standings are filled before Start so the test can see which lap times Start resets.
    standings.Player().lapTimes[0] = 9.0f;
    standings.Car(0)->lapTimes.assign(20, 7.0f);
    level->Start();

    // Start adds the drivers' task at 100, physics at 400 and the object updater at 500, listed in
    // that order.
    EXPECT_EQ(Kernel(), (Tasks{{"AI_Task", 100}, {"CPPhysics", 400}, {"CPObjUpdater", 500}}));
    EXPECT_EQ(scripts.Received(scripts["gamemenu"]),
              (std::vector<std::string>{"set_money(12.50)", "init_game_interface()"}));
    const CPCamera& camera = *level->Chase().GetCamera();
    EXPECT_EQ(render.levels[16].camera.Get(), camera.GetMainCamera().Get());
    EXPECT_EQ(render.levels[120].camera.Get(), camera.GetSecondCamera().Get());
    EXPECT_TRUE(render.levels[17].hasWorld);
    // Render level 16 takes the main camera, and its world matrix has _33 set to 0, which flattens
    // the shadow onto the ground plane.
    EXPECT_FLOAT_EQ(render.levels[16].world._33, 0.0f) << "the shadow flattens onto z = 0";
    EXPECT_EQ(render.levelCamera.Get(), camera.GetSecondCamera().Get());
    EXPECT_TRUE(level->Player()->active);
    EXPECT_FLOAT_EQ(level->Rules().Countdown(), 600.0f);
    level->Rules().ShowCurrentCheckpoint();
    EXPECT_EQ(level->Rules().ShownCheckpoint(), level->Rules().SequenceCheckpoint(1))
        << "the first is current";
    // Start reset the player's first lap and the first five lap times of the car. Index 4 is 0
    // while index 5 keeps its 7.
    EXPECT_FLOAT_EQ(standings.LapTime(0), 0.0f);
    EXPECT_FLOAT_EQ(standings.Car(0)->lapTimes[4], 0.0f);
    EXPECT_FLOAT_EQ(standings.Car(0)->lapTimes[5], 7.0f);
    EXPECT_FALSE(level->AreShotsBlocked());

    calls.clear();
    level->Stop();
    // Stop first releases the drivers' vehicles once, then each car one by one, before the world
    // and the lists are emptied.
    EXPECT_EQ(calls, (std::vector<std::string>{"AI_Task::ReleaseVehicles", "AI_Vehicle::ReleaseCar",
                                               "AI_Vehicle::ReleaseCar", "AI_Vehicle::ReleaseCar",
                                               "AI_Vehicle::ReleaseCar", "AI_Vehicle::ReleaseCar"}));
    EXPECT_TRUE(particles.liveObjects.empty());
    for (const CPRefPtr<CPTask>& task : kernel.GetActiveTasks())
        EXPECT_TRUE(task->killFlag) << task->GetClassName();
    EXPECT_TRUE(drivers.mainDrivers.empty());
    EXPECT_FALSE(physics.GetSimulator()) << "the world is destroyed";
    EXPECT_TRUE(level->Cars().empty());
    EXPECT_TRUE(level->GetScenery().Loose().empty());
    EXPECT_FALSE(level->Player());
    EXPECT_FALSE(level->GetScenery().Cell(0, 0)) << "the grid is gone";
    EXPECT_TRUE(level->AreShotsBlocked());
    EXPECT_FALSE(render.levelCamera);
    // The track spline is kept after Stop and goes only when the level is deleted.
    EXPECT_TRUE(level->GetSpline()) << "the lines stay until the level goes";

    std::vector<CPRefPtr<CPGameObject>> found;
    level->QuerySphere({0, 0, 0}, 50, found);
    // With every list and the grid gone, even a wide sphere at the origin finds nothing.
    EXPECT_TRUE(found.empty());
}

TEST_F(LevelRun, StopAndDeleteInOnePassLeaveNoTaskBehind) {
    // Two cycles show that a new level loads and runs after the previous one was deleted in the
    // middle of a pass.
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(Load("race"));
        level->Start();
        // As the game's script does: stop and delete the level in one update,
        // ahead of the level's own task in the same pass. The pass then
        // stops the drivers' and the physics task and must not reach the
        // level's deleted one; the next pass removes the script.
        CallTask script([&] {
            level->Stop();
            level = nullptr;
            owner.reset();
            // The script removes itself as well, so the kernel ends up with no task and Run
            // returns 0.
            script.Stop();
        });
        script.priority = PRIORITY_MAIN_SCRIPT;
        kernel.AddTask(&script);
        EXPECT_EQ(kernel.Run(), 0);
        EXPECT_FALSE(level);
    }
}

TEST_F(LevelRun, ASecondStartReplacesTheUpdateTaskAndAddsTheRaceOnce) {
    ASSERT_TRUE(Load("race"));
    // As a script does: the level starts in one frame and again in the next,
    // while its first update task is listed in the kernel.
    int pass = 0;
    const CPObjUpdater* first = nullptr;
    Tasks listed;
    CallTask script([&] {
        // Pass 1 starts the level and records its updater, pass 2 starts it again, and pass 3
        // lists the kernel and then kills every task to end the run.
        ++pass;
        if (pass <= 2)
            level->Start();
        if (pass == 1)
            first = level->Updater();
        if (pass == 3) {
            listed = Kernel();
            kernel.KillAllTasks();
        }
    });
    script.priority = PRIORITY_MAIN_SCRIPT;
    kernel.AddTask(&script);
    EXPECT_EQ(kernel.Run(), 0);

    // The second Start put a new updater in place of the one recorded in pass 1.
    EXPECT_NE(level->Updater(), first);
    // Each race task appears once next to the script, even though Start ran twice.
    EXPECT_EQ(listed, (Tasks{{"CallTask", PRIORITY_MAIN_SCRIPT},
                             {"AI_Task", 100},
                             {"CPPhysics", 400},
                             {"CPObjUpdater", 500}}));
    level->Stop();
}

TEST_F(LevelRun, StartRefusesALevelWithoutPlayerCar) {
    // Without the player's model the load fails, and Start must then add no task at all.
    meshes.missing = {"buggy.rdf"};
    EXPECT_FALSE(Load("race"));
    level->Start();
    EXPECT_TRUE(kernel.GetActiveTasks().empty());
}
