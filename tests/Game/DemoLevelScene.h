/*
 * Prepares each test to load the built demo level: SetUp starts the "game_interface" and "jeep"
 * test scripts, switches the working directory to the parent of the built Data tree, connects
 * physics to game objects and cars, creates the physics and names the player's car. TearDown
 * destroys the physics and then returns to the original directory.
 */
#pragma once

#include "Core/PGlobalTimer.h"
#include "Core/PSettings.h"
#include "Game/LevelOwner.h"
#include "Game/PGameData.h"
#include "Game/PLevel.h"
#include "Game/PMeshManager.h"
#include "Game/PhysicsConnections.h"
#include "Game/Vehicles/AI_Task.h"
#include "Game/Vehicles/CarConnections.h"
#include "Physics/PPhysics.h"
#include "Physics/PhysicsServices.h"
#include "Support/ScopedGlobal.h"
#include "Support/TestScripts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

// The demo level as the build made it, loaded with the real mesh manager and
// physics from the built Data tree, with the scripts "game_interface" and
// "jeep" running.
class DemoLevel : public ::testing::Test {
protected:
    void SetUp() override {
        scripts["game_interface"].Start();
        scripts["jeep"].Start();
        std::filesystem::current_path(std::filesystem::path(KV_BUILD_DATA).parent_path());
        ConnectPhysicsToGameObjects();
        ConnectPhysicsToCars();
        physics = std::make_unique<CPPhysics>();
        data.playerName = "buggy";
    }
    void TearDown() override {
        physics.reset();
        std::filesystem::current_path(previous);
    }

    TestScripts scripts{{"game_interface", "jeep"}};
    // Captured when the fixture is constructed, before SetUp changes directory, so TearDown can
    // return to it.
    const std::filesystem::path previous = std::filesystem::current_path();
    ScopedGlobal<PhysicsServices> services{g_PhysicsServices};
    ScopedGlobal<int> weightDiv{g_WeightDiv, 1};
    ScopedGlobal<float> frameTime{g_FrameTime};
    std::unique_ptr<CPPhysics> physics;
    AI_Task drivers;
    CPGameData data;
    CPMeshManager meshes;
};
