/*
 * Checks that damaged level files are refused or partly skipped rather than loaded wrongly.
 * SmallLevelBytes writes a five-record level over the ring lines, and ReadsWhole feeds raw bytes
 * straight to LevelFile::Read through an in-memory reader, so truncations and patched counts can
 * be tried without a scene. The LevelScene tests go through Load instead: the recording mesh
 * manager's missing and meshless sets decide which models fail, and each test then inspects the
 * level, its rules, the requested models or the captured log. Each log sink is set back to empty
 * before any assertion, since it writes into a local string.
 */
#include "Core/Log.h"
#include "Core/PFileReader.h"
#include "Game/CheckpointMarker.h"
#include "Game/LevelFile.h"
#include "Game/LevelTestSupport.h"
#include "Game/PLine.h"
#include "Game/Vehicles/PPlayer.h"
#include "Support/GameTestSupport.h"

#include <cstring>

namespace {

// A player start, one computer-car start, one piece of scenery and both start posts, so the start
// line comes from the posts.
std::vector<LevelRecord> SmallLevel() {
    return {Record("player", {97, 0, 0}), Record("enemy1", {103, 8, 0}), Record("tree", {130, 0, 0}),
            Record("stolb_start_left", {108, 0, 1}), Record("stolb_start_right", {92, 0, 1})};
}

// Serialises SmallLevel with the ring's lines. The prefix and patch tests cut or overwrite this
// reference buffer.
std::vector<uint8_t> SmallLevelBytes() {
    return WriteLevel(SmallLevel(), RingLines());
}

// Writes four bytes in host byte order; memcpy does no bounds check, so offset plus four must lie
// inside bytes.
void PutInt(std::vector<uint8_t>& bytes, std::size_t offset, int32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

// Takes the bytes by value so each call owns the buffer it hands over. The result is true only
// when Read accepts the whole buffer.
bool ReadsWhole(std::vector<uint8_t> bytes) {
    CPFileReader reader("level.lvl", false);
    reader.SetData(std::move(bytes));
    LevelFile file;
    return file.Read(reader);
}

} // namespace

TEST(LevelFile, EveryPrefixAndBadCountIsRefused) {
    const std::vector<uint8_t> whole = SmallLevelBytes();
    // The untouched file must read, or none of the refusals below would mean anything.
    ASSERT_TRUE(ReadsWhole(whole));
    // Every strict prefix, from the empty buffer up to one byte short, must be refused. The
    // assertion stops at the first prefix that is accepted and reports its size.
    for (std::size_t size = 0; size < whole.size(); ++size)
        ASSERT_FALSE(ReadsWhole(std::vector<uint8_t>(whole.begin(), whole.begin() + size))) << size;

    // Offsets: the light count after 16 header bytes, the object count after
    // it, the first record's name length after that.
    struct Case {
        const char* what;
        std::size_t offset;
        int32_t value;
    };
    // Each case patches one count or length with a value that is negative or far beyond the bytes
    // left. A reader that trusted such a count would run off the end.
    const Case cases[] = {{"negative light count", 16, -1},      {"lights past the end", 16, 1000000},
                          {"negative object count", 20, -5},     {"objects past the end", 20, 0x7fffffff},
                          {"name past the end", 24, 0x7ffffff0}, {"negative name length", 24, -2}};
    for (const Case& c : cases) {
        // A fresh copy per case, so patches do not pile up.
        std::vector<uint8_t> bytes = whole;
        PutInt(bytes, c.offset, c.value);
        EXPECT_FALSE(ReadsWhole(bytes)) << c.what;
    }
}

TEST_F(LevelScene, PrefixesFailTheLoadCleanly) {
    const std::vector<uint8_t> whole = SmallLevelBytes();
    // Every 7th prefix: each still fails in the file, before anything is
    // built, and leaves a level that can be deleted.
    for (std::size_t size = 0; size < whole.size(); size += 7) {
        // A size of 0 writes an empty file under the level name cut.
        TempGameRoot::WriteFile("Data/Levels/cut.lvl", std::string(whole.begin(), whole.begin() + size));
        ASSERT_FALSE(Load("cut")) << size;
        // A failed load leaves no player, yet Start and Stop must still run on the level that is
        // left.
        EXPECT_FALSE(level->Player());
        level->Start();
        level->Stop();
    }
    // No prefix gets as far as requesting a model.
    EXPECT_TRUE(meshes.requests.empty());
}

TEST_F(LevelScene, DamagedLevelsFailOrSkipWhatIsMissing) {
    std::vector<TrackLineEntry> centreOnly = {RingLines()[0]};
    struct Case {
        const char* what;
        std::vector<LevelRecord> records;
        std::vector<TrackLineEntry> lines;
        std::set<std::string> missing;
        std::set<std::string> meshless;
        bool loads;
    };
    // Only the player start, so nothing needs the edge lines.
    const std::vector<LevelRecord> noCars = {Record("player", {97, 0, 0})};
    // Lines with no segment: nothing to sample.
    std::vector<TrackLineEntry> emptyExtra = RingLines();
    emptyExtra.insert(emptyExtra.begin() + 1, TrackLineEntry{"pit_lane", false, {}});
    std::vector<TrackLineEntry> emptyLeft = RingLines();
    emptyLeft[1].segments.clear();
    // missing lists models that fail to load and meshless lists those that load without a mesh.
    // For example, a missing tree.rdf is skipped, but a missing buggy.rdf, the player's model,
    // fails the load.
    const Case cases[] = {
        {"another line without pieces dropped", SmallLevel(), emptyExtra, {}, {}, true},
        {"a race line without pieces", SmallLevel(), emptyLeft, {}, {}, false},
        {"no c_path", SmallLevel(), {RingLines()[1], RingLines()[2]}, {}, {}, false},
        {"computer cars without edges", SmallLevel(), centreOnly, {}, {}, false},
        {"edges needed only by computer cars", noCars, centreOnly, {}, {}, true},
        {"no road", SmallLevel(), RingLines(), {"road_phys0.rdf"}, {}, false},
        {"road without mesh", SmallLevel(), RingLines(), {}, {"road_phys0.rdf"}, false},
        {"car without physics", SmallLevel(), RingLines(), {}, {"1_enemy.rdf"}, false},
        {"player without model", SmallLevel(), RingLines(), {"buggy.rdf"}, {}, false},
        {"meshless terrain skipped", SmallLevel(), RingLines(), {}, {"land.rdf"}, true},
        {"missing scenery skipped", SmallLevel(), RingLines(), {"tree.rdf"}, {}, true},
    };
    // The plane setting is on for every case, so the terrain model land.rdf is requested, which
    // the meshless-terrain case needs.
    g_Plane = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        meshes.missing = c.missing;
        meshes.meshless = c.meshless;
        // Every case rewrites the same level name, so each Load sees only that case's records and
        // lines.
        WriteLevel("damaged", c.records, c.lines);
        EXPECT_EQ(Load("damaged"), c.loads);
    }
}

// Laps are counted where the start line is: without the posts it crosses
// the racing line's first piece.
TEST_F(LevelScene, WithoutStartPostsTheStartLineCrossesTheFirstPiece) {
    std::string log;
    GetLog().SetSink([&log](std::string_view text) { log += text; });
    // Only the player and one computer car, with no stolb_start posts.
    WriteLevel("postless", {Record("player", {97, 0, 0}), Record("enemy1", {103, 8, 0})});
    const bool loaded = Load("postless");
    GetLog().SetSink({});
    ASSERT_TRUE(loaded);
    EXPECT_NE(log.find("no start posts: laps are counted at the first piece of c_path"), std::string::npos)
        << log;
    // The start point is the centre of c_path's first piece, the player's piece. The start line
    // lies across that piece: its dot product with the piece's direction is near zero, while its
    // own length is not.
    const CPLine& first = *level->PlayerPiece();
    EXPECT_EQ(level->Laps().StartPoint(), first.centre);
    const D3DXVECTOR3 along = first.end - first.start;
    EXPECT_NEAR(D3DXVec3Dot(&along, &level->Laps().StartLine()), 0.0f, 1e-3f);
    EXPECT_GT(D3DXVec3Length(&level->Laps().StartLine()), 0.0f);
}

TEST_F(LevelScene, UnsafeAndShortNamesAreSkipped) {
    std::vector<LevelRecord> records = SmallLevel();
    // Names with a path separator, a parent reference or a colon, and chk or src prefixes with
    // nothing usable after them. Each one must be skipped while the rest of the level still loads.
    for (const char* name : {"../evil", "a/b", "c\\d", "e:f", "chk12", "chk_", "src", "src_"})
        records.push_back(Record(name, {0, 0, 0}));
    WriteLevel("names", records);
    ASSERT_TRUE(Load("names"));
    // None of the odd names reached the mesh manager as a model request.
    for (const RecordingMeshManager::Request& request : meshes.requests)
        EXPECT_TRUE(IsSafeModelName(request.name)) << request.name;
    EXPECT_FALSE(level->Rules().HasSequence());
    EXPECT_EQ(level->Sources().Size(), 0u);
    // Level names with a parent reference or a backslash are refused as well.
    EXPECT_FALSE(Load("../names"));
    EXPECT_FALSE(Load("levels\\names"));
}

TEST_F(LevelScene, ComputerCarsStopAtTheDrivers) {
    std::vector<LevelRecord> records = SmallLevel();
    // Adds enemy2 to enemy8, for eight computer-car starts in all.
    for (int i = 2; i <= 8; ++i)
        records.push_back(Record("enemy" + std::to_string(i), {103, 8.0f * static_cast<float>(i), 0}));
    WriteLevel("crowd", records);
    // An extraCarCount of 0 keeps five cars and 2 keeps seven, with one extra driver for each
    // extra car.
    for (int extra : {0, 2}) {
        data.extraCarCount = extra;
        ASSERT_TRUE(Load("crowd"));
        EXPECT_EQ(level->Cars().size(), static_cast<std::size_t>(5 + extra));
        EXPECT_EQ(drivers.extraDrivers.size(), static_cast<std::size_t>(extra));
    }
}

// The extra cars drive the level's own car starts beyond the first five: a
// count asking for more than the level has says so in the log.
TEST_F(LevelScene, ExtraCarsBeyondTheStartsAreLogged) {
    std::vector<LevelRecord> records = SmallLevel();
    for (int i = 2; i <= 8; ++i)
        records.push_back(Record("enemy" + std::to_string(i), {103, 8.0f * static_cast<float>(i), 0}));
    WriteLevel("crowd", records);
    // With eight starts, only three exist beyond the first five. Asking for 5 or for 9 extra cars
    // therefore drives eight cars, and both log the same line naming 5 asked for.
    const struct {
        int extra;
        std::size_t cars;
        const char* logged;
    } cases[] = {
        {0, 5, ""},
        {3, 8, ""},
        {5, 8, "The level has 8 computer-car starts: 3 of the 5 extra cars asked for are driven\n"},
        {9, 8, "The level has 8 computer-car starts: 3 of the 5 extra cars asked for are driven\n"},
    };
    for (const auto& c : cases) {
        data.extraCarCount = c.extra;
        std::string log;
        GetLog().SetSink([&log](std::string_view text) { log += text; });
        ASSERT_TRUE(Load("crowd"));
        GetLog().SetSink({});
        EXPECT_EQ(level->Cars().size(), c.cars) << c.extra;
        const std::size_t asked = log.find("extra cars asked for");
        // Cuts out the whole line containing the phrase, its newline included. When the phrase is
        // absent, start is log.size() and substr gives the empty string the silent cases expect.
        const std::size_t start = asked == std::string::npos ? log.size() : log.rfind('\n', asked) + 1;
        EXPECT_EQ(log.substr(start, log.find('\n', start) - start + 1), c.logged) << c.extra << ": " << log;
    }
}

TEST_F(LevelScene, CheckpointShownWithAndWithoutMarker) {
    std::vector<LevelRecord> records = SmallLevel();
    // Sequence checkpoints added in reverse order; the first one shown is number 1, the gate.
    records.push_back(Record("chk2_arrow", {1, 1, 0}));
    records.push_back(Record("chk1_gate", {2, 2, 0}));
    WriteLevel("sequence", records);
    ASSERT_TRUE(Load("sequence"));
    level->Start();
    level->Rules().ShowCurrentCheckpoint();
    ASSERT_TRUE(level->Rules().ShownCheckpoint());
    EXPECT_EQ(level->Rules().ShownCheckpoint()->GetName(), "gate.rdf");
    EXPECT_TRUE(level->Rules().ShownCheckpoint()->visible);

    // A marker model with two child parts; the marker shows only its first part while it has a
    // target.
    ObjectTree tree;
    CPGameObject& markerModel = tree.Add("marker");
    CPGameObject* first = &tree.Add("arrow1", &markerModel);
    CPGameObject* second = &tree.Add("arrow2", &markerModel);
    CheckpointMarker marker(&markerModel);
    level->Rules().SetCheckpointMarker(&marker);
    level->Rules().ShowCurrentCheckpoint();
    EXPECT_EQ(marker.target.Get(), level->Rules().ShownCheckpoint());
    EXPECT_EQ(marker.shownPart.Get(), first);
    // Clearing the target drops the shown part and leaves the second part hidden.
    marker.SetTarget(nullptr);
    EXPECT_FALSE(marker.shownPart);
    EXPECT_FALSE(second->visible);
    // The marker is a local, so the rules must let go of it before it goes out of scope.
    level->Rules().SetCheckpointMarker(nullptr);
    level->Stop();
}
