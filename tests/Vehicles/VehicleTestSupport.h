#pragma once

#include "CarTestSupport.h"

#include "Core/PFileReader.h"
#include "Game/LevelOwner.h"
#include "Game/PCamera.h"
#include "Game/PLevel.h"
#include "Game/PSpline.h"
#include "Game/Vehicles/PPlayer.h"
#include "leveltool/LevelWriter.h"

#include <memory>
#include <vector>

// A racing line round the circle of the radius about the origin, sampled
// anticlockwise (four quarter arcs, 124 pieces at radius 250).
inline bool LoadRing(CPSpline& line, float radius) {
    std::vector<uint8_t> bytes;
    WriteTrackLine(bytes, {"c_path", true, CircleSegments({0, 0, 0}, radius, false)});
    CPFileReader reader("memory", false);
    reader.SetData(std::move(bytes));
    return line.Load(reader);
}

// Vehicles racing in a world the test names: 2 x 4 x 0.8 boxes of mass 30
// with their car physics over the flat car scene ground.
class RacingVehicles : public CarScene {
protected:
    void SetUp() override {
        CarScene::SetUp();
        BuildGround();
    }
    // The vehicles go before the world their bodies live in.
    void TearDown() override {
        vehicles.clear();
        CarScene::TearDown();
    }

    // An upright vehicle at rest on the ground, racing in the world, which
    // the physics has seen standing on terrain; the player's car loads its
    // sounds.
    CPPlayer& AddVehicleTo(RaceWorld& world, const D3DXVECTOR3& position, bool player = false) {
        auto* vehicle = new CPPlayer();
        vehicles.emplace_back(vehicle);
        vehicle->SetWorld(&world);
        auto* description = new CPPhysicData(vehicle);
        description->SetBoxBody(2.0f, 0.8f, 4.0f, 30.0f);
        description->AddBoxShape({0, 0, 0}, {0, 0, 0, 1}, 2.0f, 0.8f, 4.0f, 30.0f);
        vehicle->physicData = description;
        vehicle->description.Parse(CarXml().c_str());
        vehicle->boundingBox = BoundingBox({0, 0, 0}, {1.0f, 2.0f, 0.4f});
        vehicle->castsShadow = false;
        vehicle->SetPosition(position);
        vehicle->UpdateHierarchy();
        CPCar::AddToPhysics(physics, *vehicle, player);
        description->terrainQueried = true;
        description->candidateCount = 2;
        return *vehicle;
    }

    std::vector<std::unique_ptr<CPPlayer>> vehicles;
};

// A race without a level file: a level whose racing line is a circle of
// radius 250 about the origin (four quarter arcs sampled into 124 pieces),
// over the flat car scene ground, with the level's camera. The test names
// the level's cars and camera target.
class VehicleScene : public RacingVehicles {
protected:
    static constexpr float kTrackRadius = 250.0f;

    void SetUp() override {
        RacingVehicles::SetUp();
        ASSERT_TRUE(LoadRing(path, kTrackRadius));
        level.SetCentreLine(&path);
        level.Chase().UseCamera(&camera);
    }
    // The level lets go of what the test lent it.
    void TearDown() override {
        level.ClearCars();
        level.Chase().Follow(nullptr);
        level.SetPlayer(nullptr);
        level.SetCentreLine(nullptr);
        level.Chase().UseCamera(nullptr);
        RacingVehicles::TearDown();
    }

    // A vehicle racing in the level (AddVehicleTo).
    CPPlayer& AddVehicle(const D3DXVECTOR3& position, bool player = false) {
        return AddVehicleTo(level.World(), position, player);
    }

    // The piece whose centre lies nearest the point in the XY plane.
    const CPLine& NearestPiece(const D3DXVECTOR3& point) const {
        const CPLine* nearest = path.firstLine;
        const auto distance = [&point](const CPLine& piece) {
            return std::hypot(piece.centre.x - point.x, piece.centre.y - point.y);
        };
        const CPLine* piece = path.firstLine;
        do {
            if (distance(*piece) < distance(*nearest))
                nearest = piece;
            piece = piece->next;
        } while (piece != path.firstLine);
        return *nearest;
    }

    LevelOwner owner;

    CPLevel& level = owner.Create();
    CPSpline path;
    CPCamera camera;
};
