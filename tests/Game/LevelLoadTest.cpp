/*
 * Loads levels through the LevelScene fixture and checks what each record kind and setting
 * produces. The checks cover the models requested from the recording mesh manager, in order; where
 * the player, cars, scenery, checkpoints and sources land; which track lines are kept; and how the
 * chase camera and its views are set. EveryKind supplies one record of each kind, and
 * LinesWithOther adds a line that the loader drops. LevelModes filters out shadow requests to
 * compare car models across load modes. LevelSceneWithSound renders the loopback mix so that a
 * view's volume factor can be measured as loudness.
 */
#include "Game/LevelTestSupport.h"
#include "Game/PCamera.h"
#include "Game/PLevelBranch.h"
#include "Game/Vehicles/PCar.h"
#include "Game/Vehicles/PPlayer.h"
#include "Platform/Sound/SoundBackend.h"
#include "Render/PQuadTree.h"
#include "Sound/NAudio.h"
#include "Sound/NSound.h"
#include "Sound/VolumeLaw.h"
#include "Support/GameTestSupport.h"
#include "Support/ScopedGlobal.h"
#include "soundtool/SoundSynth.h"
#include "soundtool/SoundWriter.h"

#include <cmath>

namespace {

// A quarter turn about z: z and w are the sine and cosine of 45 degrees.
const D3DXQUATERNION kQuarterTurn(0, 0, 0.7071068f, 0.7071068f);

// Every record kind: the player start with digits, a scenery name that only
// looks like it, a computer-car start, two timed checkpoints, a sequence
// checkpoint, a source, a scaled tree and the two start posts.
std::vector<LevelRecord> EveryKind() {
    return {Record("player7", {97, 0, 0}, kQuarterTurn),
            Record("player_1", {10, 20, 0}),
            Record("enemy1", {103, 8, 0}),
            Record("checkpoint3,21", {0, 100, 0}),
            Record("checkpoint4", {-100, 0, 0}, kQuarterTurn),
            Record("chk12_arrow", {5, 6, 7}, kQuarterTurn),
            Record("src_spawn", {1, 2, 3}),
            Record("tree12", {130, 0, 0}, kQuarterTurn, {2, 3, 4}),
            Record("stolb_start_left", {108, 0, 1}),
            Record("stolb_start_right", {92, 0, 1})};
}

// The ring's three lines plus one straight line called other, which Load must drop.
std::vector<TrackLineEntry> LinesWithOther() {
    std::vector<TrackLineEntry> lines = RingLines();
    lines.push_back({"other", false, {StraightSegment({0, 0, 0}, {50, 0, 0})}});
    return lines;
}

// Compares each component within kEps, so a quaternion and its negation, though they are the same
// turn, do not match.
void ExpectQuaternion(const D3DXQUATERNION& actual, const D3DXQUATERNION& expected) {
    EXPECT_NEAR(actual.x, expected.x, kEps);
    EXPECT_NEAR(actual.y, expected.y, kEps);
    EXPECT_NEAR(actual.z, expected.z, kEps);
    EXPECT_NEAR(actual.w, expected.w, kEps);
}

// Returns the first loose scenery object with the given model name, such as tree.rdf, or nullptr.
CPGameObject* FindLoose(const CPLevel& level, const std::string& model) {
    for (const CPRefPtr<CPGameObject>& object : level.GetScenery().Loose()) {
        if (object->GetName() == model)
            return object.Get();
    }
    return nullptr;
}

// Follows next from first until the walk meets a null or comes back to first. A count of 0 lets
// the first step pass the ring check. A ring of 50 pieces gives 50, an open chain gives its
// length, and a null first gives 0.
int RingLength(const CPLine* first) {
    int count = 0;
    for (const CPLine* piece = first; piece && (count == 0 || piece != first); piece = piece->next)
        ++count;
    return count;
}

using Requests = std::vector<RecordingMeshManager::Request>;

} // namespace

TEST_F(LevelScene, LoadPlacesEveryRecordKind) {
    WriteLevel("testring", EveryKind(), LinesWithOther());
    ASSERT_TRUE(Load("testring"));

    // The requests in order: each car model is followed by shadow.rdf, and the player's buggy.rdf
    // comes last, after the computer car.
    const Requests expected = {{"player_.rdf", 20},    {"checkpoint.rdf", 20}, {"checkpoint.rdf", 20},
                               {"arrow.rdf", 20},      {"tree.rdf", 20},       {"testring.rdf", 0},
                               {"road_phys0.rdf", 19}, {"1_enemy.rdf", 20},    {"shadow.rdf", 120},
                               {"buggy.rdf", 20},      {"shadow.rdf", 120}};
    EXPECT_EQ(meshes.requests, expected);
    // testring is not one of the numbered levels, so its number is 0.
    EXPECT_EQ(level->GetLevelNumber(), 0);

    // The player start: trailing digits dropped, orientation as stored.
    ASSERT_TRUE(level->Player());
    // The start stored at z 0 comes back at z 2.
    ExpectNear(level->Player()->GetPosition(), {97, 0, 2});
    ExpectQuaternion(level->Player()->GetOrientation(), kQuarterTurn);
    EXPECT_EQ(level->Chase().Target(), level->Player());
    EXPECT_TRUE(level->Player()->IsHuman());
    EXPECT_EQ(level->Player()->GetFlags(), 9);
    EXPECT_EQ(level->Player()->ModelName(), "buggy");

    // Scenery: the conjugated orientation, the scale baked into the vertices.
    EXPECT_EQ(level->GetScenery().Loose().size(), 4u);
    CPGameObject* tree = FindLoose(*level, "tree.rdf");
    ASSERT_TRUE(tree);
    ExpectNear(tree->GetPosition(), {130, 0, 0});
    ExpectQuaternion(tree->GetOrientation(), {0, 0, -0.7071068f, 0.7071068f});
    // Vertex 2 shows the record's scale of {2, 3, 4} applied: x is 2 and y is 3.
    const MeshVertex& corner = tree->GetRenderObject()->sourceVertices[2];
    EXPECT_FLOAT_EQ(corner.x, 2.0f);
    EXPECT_FLOAT_EQ(corner.y, 3.0f);
    EXPECT_FALSE(tree->castsShadow);
    EXPECT_TRUE(tree->active);

    // Timed checkpoints: 21 + 9 seconds and the bare 9.
    ASSERT_EQ(level->Rules().Checkpoints().size(), 2u);
    EXPECT_FLOAT_EQ(level->Rules().Checkpoints().front().second, 30.0f);
    EXPECT_FLOAT_EQ(level->Rules().Checkpoints().back().second, 9.0f);

    // The sequence checkpoint under number 12, hidden and conjugated.
    const CPGameObject* arrow = level->Rules().SequenceCheckpoint(12);
    ASSERT_TRUE(arrow);
    EXPECT_FALSE(arrow->visible);
    ExpectNear(arrow->GetPosition(), {5, 6, 7});
    ExpectQuaternion(arrow->GetOrientation(), {0, 0, -0.7071068f, 0.7071068f});

    ASSERT_TRUE(level->Sources().Find("spawn"));
    ExpectNear(*level->Sources().Find("spawn"), {1, 2, 3});
    // The start line runs between the posts at x 108 and x 92, so it is 16 long, and the start
    // point is their midpoint.
    ExpectNear(level->Laps().StartLine(), {16, 0, 0});
    ExpectNear(level->Laps().StartPoint(), {100, 0, 1});

    // The computer car from the unknown level's bare numbers.
    ASSERT_EQ(level->Cars().size(), 1u);
    EXPECT_EQ(level->CarModels(), std::list<std::string>{"1"});
    ExpectNear(level->Cars().front()->GetPosition(), {103, 8, 2});
    ASSERT_EQ(level->CarPaces().size(), 1u);
    EXPECT_EQ(level->CarPaces().front(), std::make_pair(10, 20));
    ASSERT_TRUE(level->Cars().front()->GetCar());
    EXPECT_TRUE(level->Cars().front()->GetCar()->GetBody());

    // The lines: "other" dropped, the ring of 50 pieces.
    ASSERT_TRUE(level->GetSpline() && level->GetLeftSpline() && level->GetRightSpline());
    EXPECT_EQ(RingLength(level->GetSpline()->firstLine), 50);
    EXPECT_EQ(level->PlayerPiece(), level->GetSpline()->firstLine);
    // Driver 0 starts on c_path's first piece, with edge sample 2 on the left line and edge sample
    // 1 on the right.
    ASSERT_TRUE(drivers.GetDriver(0));
    EXPECT_EQ(drivers.GetDriver(0)->currentSample, level->GetSpline()->firstLine);
    EXPECT_EQ(drivers.GetDriver(0)->edgeSamples[2], level->GetLeftSpline()->firstLine);
    EXPECT_EQ(drivers.GetDriver(0)->edgeSamples[1], level->GetRightSpline()->firstLine);

    // Cells 0 to 299 exist on each side and cell 300 does not.
    EXPECT_FLOAT_EQ(level->GetScenery().ExtentX(), 3000.0f);
    EXPECT_TRUE(level->GetScenery().Cell(299, 299)) << "300 cells a side";
    EXPECT_FALSE(level->GetScenery().Cell(300, 0));
    EXPECT_EQ(level->GetAmbientColour(), 0xff7f7f7fu);
    // Without the quadtree setting the scenery keeps a level tree, and the chase camera shares it.
    ASSERT_TRUE(level->GetScenery().Tree());
    EXPECT_FALSE(level->GetScenery().HasQuadTree());
    EXPECT_EQ(level->Chase().GetCamera()->levelTree.Get(), level->GetScenery().Tree());
}

// The models requested, without the cars' shadows.
class LevelModes : public LevelScene {
protected:
    // Keeps request order, so back() is the last model requested, the player's.
    std::vector<std::string> CarRequests() const {
        std::vector<std::string> names;
        for (const RecordingMeshManager::Request& request : meshes.requests) {
            if (request.name != "shadow.rdf")
                names.push_back(request.name);
        }
        return names;
    }
};

TEST_F(LevelModes, LoadModesAndLevelNames) {
    struct Case {
        const char* name;
        const char* level;
        bool single;
        bool time;
        int rolling;
        std::vector<std::string> carModels;
        std::size_t checkpoints;
        const char* playerModel;
    };
    // rolling goes into g_Rolling. In demo mode the player is loaded with its _enemy model, and
    // its own model name joins the computer cars' list.
    const Case cases[] = {
        {"time mode: no computer car", "testring", false, true, 0, {}, 2, "buggy.rdf"},
        {"single mode: no checkpoints, cars of the player's model",
         "testring",
         true,
         false,
         0,
         {"buggy1"},
         0,
         "buggy.rdf"},
        {"demo mode: the player is a driven car",
         "testring",
         false,
         false,
         1,
         {"1", "buggy"},
         2,
         "buggy_enemy.rdf"},
        {"a level of the table", "level4", false, false, 0, {"hatch1"}, 2, "buggy.rdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written with the default lines; the level name changes in the last case.
        WriteLevel(c.level, EveryKind());
        // Clearing the requests leaves CarRequests with only this load's models.
        meshes.requests.clear();
        g_Rolling = c.rolling;
        ASSERT_TRUE(Load(c.level, c.single, c.time));
        EXPECT_EQ(level->CarModels(), std::list<std::string>(c.carModels.begin(), c.carModels.end()));
        EXPECT_EQ(level->Rules().Checkpoints().size(), c.checkpoints);
        EXPECT_EQ(CarRequests().back(), c.playerModel);
        EXPECT_EQ(level->Chase().IsDemo(), c.rolling != 0);
        EXPECT_EQ(level->Cars().size(), c.carModels.size());
    }
    // The last case loaded level4. Its requests end with the road's physics model numbered 4, then
    // hatch1's enemy model, then the player's buggy.
    EXPECT_EQ(level->GetLevelNumber(), 4);
    const std::vector<std::string> cars = CarRequests();
    EXPECT_EQ(cars[cars.size() - 3], "road_phys4.rdf");
    EXPECT_EQ(cars[cars.size() - 2], "hatch1_enemy.rdf");
}

TEST_F(LevelScene, PlaneAndQuadtreeSettings) {
    WriteLevel("testring", EveryKind());
    g_Plane = 1;
    g_QuadLevels = 1;
    ASSERT_TRUE(Load("testring"));
    // With the plane setting on, land.rdf is requested exactly once.
    EXPECT_EQ(std::count(meshes.requests.begin(), meshes.requests.end(),
                         RecordingMeshManager::Request{"land.rdf", 17}),
              1);
    ASSERT_TRUE(level->Terrain());
    const CPRenderObject* ground = level->Terrain()->GetRenderObject();
    // The ground is one quad of two triangles, starting at x -1500, with z -0.6 and texture
    // coordinate u1 of 600 at vertex 2.
    ASSERT_EQ(ground->sourceVertices.size(), 4u);
    EXPECT_FLOAT_EQ(ground->sourceVertices[0].x, -1500.0f);
    EXPECT_FLOAT_EQ(ground->sourceVertices[2].z, -0.6f);
    EXPECT_FLOAT_EQ(ground->sourceVertices[2].u1, 600.0f);
    EXPECT_EQ(ground->indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    // The ground object has no physic data of its own; the physics system holds one terrain mesh
    // instead.
    EXPECT_FALSE(level->Terrain()->physicData);
    EXPECT_EQ(physics.GetTerrainMeshes().size(), 1u);
    // With g_QuadLevels set, the scenery uses a quadtree in place of the level tree.
    EXPECT_TRUE(level->GetScenery().HasQuadTree());
    EXPECT_FALSE(level->GetScenery().Tree());
}

// A level whose player car has its sounds, on the loopback sound device,
// so that what the car would be heard at can be measured.
class LevelSceneWithSound : public LevelScene {
protected:
    void SetUp() override {
        LevelScene::SetUp();
        // Every car sound file is the same sine wave, so loudness depends only on the volume the
        // car sets.
        const std::vector<uint8_t> bytes = EncodeWave(Oscillator(Waveform::Sine, 440, 2, 22050), {});
        for (const char* file : {"main.wav", "vizg.wav", "nitro.wav"})
            TempGameRoot::WriteFile(std::string("Data/Sounds/") + file,
                                    std::string(bytes.begin(), bytes.end()));
        // The loopback backend lets the test render the mix on demand.
        PlatSetSoundBackendKind(PlatSoundBackendKind::Loopback);
        ASSERT_EQ(audio.Init(nullptr), S_OK);
        g_SoundVolume = 0.8f;
    }
    void TearDown() override {
        LevelScene::TearDown();
        audio.Release();
        PlatSetSoundBackendKind(PlatSoundBackendKind::Default);
    }

    // The loudness of the mix over a fifth of a second, after a short
    // stretch that lets a volume change settle.
    static float Loudness() {
        const unsigned rate = PlatGetSoundMixFrequency();
        // The mix is interleaved as two floats per frame. At a rate of 44100, a tenth of a second
        // to settle is 4410 frames and the measured fifth is 8820 frames, or 17640 floats. The
        // result is their root mean square.
        std::vector<float> settle(rate / 10 * 2), samples(rate / 5 * 2);
        EXPECT_TRUE(PlatRenderSoundMix(settle.data(), rate / 10));
        EXPECT_TRUE(PlatRenderSoundMix(samples.data(), rate / 5));
        double sum = 0;
        for (const float sample : samples)
            sum += sample * sample;
        return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
    }

    CNAudio audio;
    ScopedGlobal<float> soundVolume{g_SoundVolume};
};

TEST_F(LevelSceneWithSound, CameraViewsCopyTheirValues) {
    WriteLevel("testring", EveryKind());
    ASSERT_TRUE(Load("testring"));
    // Load chose view 0 with the "camera" element of the player's car.
    EXPECT_FLOAT_EQ(level->Chase().ActiveView().distance, 6.0f);
    EXPECT_FLOAT_EQ(level->Chase().ViewRecord(0).fov, 55.0f);
    EXPECT_FLOAT_EQ(level->Chase().ViewRecord(1).fov, 60.0f);
    EXPECT_FLOAT_EQ(level->Chase().GetCamera()->targetDistance, 6.0f);
    EXPECT_FLOAT_EQ(level->Chase().GetCamera()->pitchBase, 20.0f * 0.017453292f);

    // The player car's engine at full volume, the measure of the views'
    // sound volumes.
    CNSound* engine = level->Player()->GetCar()->Sounds().Engine();
    ASSERT_TRUE(engine);
    engine->Play(0, DSBPLAY_LOOPING);
    engine->SetVolume(1);
    const float full = Loudness();
    // The engine must be clearly audible at full volume, or the ratios below would mean nothing.
    ASSERT_GT(full, 0.1f);

    struct View {
        int view;
        float distance, height, angleDiv, distanceDiv, angle;
        bool fixed;
        float volumeFactor;
    };
    // Visited in the order 1, 2, 0, each with the values it must copy; only view 2 puts the camera
    // in fixed mode.
    const View views[] = {{1, 9, 3, 3, 14, 20, false, 0.35f},
                          {2, 6, 1.5f, 2, 12, 10, true, 0.4f},
                          {0, 6, 1.5f, 2, 12, 10, false, 0.3f}};
    for (const View& v : views) {
        SCOPED_TRACE(v.view);
        level->SetCameraView(v.view);
        EXPECT_EQ(level->Chase().View(), v.view);
        EXPECT_FLOAT_EQ(level->Chase().ActiveView().distance, v.distance);
        EXPECT_FLOAT_EQ(level->Chase().ActiveView().height, v.height);
        EXPECT_FLOAT_EQ(level->Chase().ActiveView().angleDiv, v.angleDiv);
        EXPECT_FLOAT_EQ(level->Chase().ActiveView().distanceDiv, v.distanceDiv);
        EXPECT_FLOAT_EQ(level->Chase().ActiveView().angle, v.angle);
        EXPECT_EQ(level->Chase().GetCamera()->fixedMode, v.fixed);
        // The engine at the sound volume times the view's factor.
        const float gain = std::pow(10.0f, VolumeToAttenuation(0.8f * v.volumeFactor) / 2000.0f);
        EXPECT_NEAR(Loudness() / full, gain, gain * 0.05f);
    }
    // The player faces +x: its forward (0, -1, 0) turned a quarter about z.
    EXPECT_NEAR(level->Chase().GetCamera()->heading, 0.0f, 1e-4f);
    // View 7 is kept as the view number, and its distance is 6, the same as view 0's.
    level->SetCameraView(7);
    EXPECT_EQ(level->Chase().View(), 7);
    EXPECT_FLOAT_EQ(level->Chase().ActiveView().distance, 6.0f);
}
