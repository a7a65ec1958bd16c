/*
 * Tests for the frame animations, their shared manager, the key-matrix tracks that move a part's
 * owner, and the reader of track files. Frame animations are built in memory from quad frames,
 * loaded and checked for duration, colour, bounds and the frame shown at a time. Tracks get
 * translation keys, run for a series of frame times read from the global frame time, and report to
 * a test owner. Track files are written byte by byte into a temporary game root and read back.
 */
#include "Core/PGlobalTimer.h"
#include "Render/PAnimationManager.h"
#include "Render/PPartAnimation.h"
#include "Render/PartAnimationFile.h"
#include "RenderTestScene.h"
#include "Support/ScopedGlobal.h"
#include "Support/TempGameRoot.h"
#include "meshtool/MeshWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

namespace {

// An animation node of `frames` quads whose vertex 2 rises by 1 per frame.
MeshFileNode FramesNode(int frames, float frameTime) {
    MeshFileNode node;
    node.name = "flag";
    node.frameTime = frameTime;
    for (int k = 0; k < frames; ++k) {
        MeshFrame frame;
        MakeQuad(frame.vertices, frame.indices);
        // Only vertex 2 moves, so each frame's height is read from that vertex and the bounds' z
        // range spans the frame count.
        frame.vertices[2].z = static_cast<float>(k);
        node.frames.push_back(frame);
    }
    return node;
}

TEST(Animation, FramesTakeTheirTimeColourAndBounds) {
    CPAnimation animation("flag&flags");
    animation.Load(FramesNode(25, 240), 0xff123456);
    // The tests expect a frame time of 240 to give 0.1 s per frame (480 gives 0.2 s), so 25 frames
    // last 2.5 s.
    EXPECT_FLOAT_EQ(animation.frameDuration, 0.1f);
    EXPECT_FLOAT_EQ(animation.length, 2.5f);
    ASSERT_EQ(animation.frames.size(), 25u);
    EXPECT_EQ(animation.frames[7].frameNumber, 7);
    EXPECT_EQ(animation.frames[7].vertices[2].z, 7.0f);
    for (const AnimationFrame& frame : animation.frames)
        for (const MeshVertex& vertex : frame.vertices)
            EXPECT_EQ(vertex.diffuse, 0xff123456u);
    // The bounds cover every frame: vertex 2 runs from z 0 to 24, giving centre 12 and half size
    // 12.
    EXPECT_FLOAT_EQ(animation.bounds.center.z, 12.0f);
    EXPECT_FLOAT_EQ(animation.bounds.halfSize.z, 12.0f);

    CPAnimation empty("none&flags");
    empty.Load(FramesNode(0, 240), 0);
    // Without frames the bounds are zero and no frame is shown at any time.
    EXPECT_EQ(empty.bounds.halfSize, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(empty.FrameAt(1.0f), -1);
}

TEST(Animation, FrameAtTime) {
    struct Case {
        int frames;
        float frameTime;
        float seconds;
        int frame;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // With 10 frames of 0.1 s, a play lasts 1 s: 2.55 s is 0.55 s into the third play, frame 5,
    // and 1000.25 s leaves 0.25 s, frame 2. Negative, NaN and infinite times show frame 0.
    const Case cases[] = {
        {10, 240, 0.0f, 0},
        {10, 240, 0.95f, 9},
        {10, 240, 1.02f, 0},
        {10, 240, 2.55f, 5},
        {10, 240, -3.0f, 0},
        {10, 240, 1000.25f, 2},
        {10, 240, nan, 0},
        {10, 240, infinity, 0},
        // Time that is exactly a whole number of plays shows the last frame.
        {4, 2400, 8.0f, 3},
        {1, 240, 5.0f, 0},
        // Frames without duration stay at the first frame.
        {10, 0, 3.0f, 0},
        {10, -240, 3.0f, 0},
    };
    for (const Case& c : cases) {
        CPAnimation animation("a&b");
        animation.Load(FramesNode(c.frames, c.frameTime), 0);
        EXPECT_EQ(animation.FrameAt(c.seconds), c.frame)
            << c.frames << " " << c.frameTime << " " << c.seconds;
    }
    // Far beyond the length (where subtracting it changes nothing) the
    // frame is still found at once.
    CPAnimation animation("a&b");
    animation.Load(FramesNode(10, 240), 0);
    // Only the range is checked here, since no single frame is exact at a time this large.
    const int far = animation.FrameAt(1e30f);
    EXPECT_TRUE(far >= 0 && far < 10) << far;
}

TEST(Animation, ManagerSharesAndRefreshesByKey) {
    CPAnimationManager manager;
    // Constructing a manager makes it the global one.
    EXPECT_EQ(g_AnimationManager, &manager);
    CPRefPtr<CPAnimation> first, second, other;
    manager.GetAnimation(first, "flag&flags", FramesNode(2, 240), 0);
    manager.GetAnimation(other, "flag&poles", FramesNode(2, 240), 0);
    // Loading under a key already held returns the same object, reloaded with these frames.
    manager.GetAnimation(second, "flag&flags", FramesNode(3, 480), 0);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_NE(first.Get(), other.Get());
    EXPECT_EQ(first->name, "flag&flags");
    // The shared animation took the frames read last.
    EXPECT_EQ(first->frameCount, 3);
    EXPECT_FLOAT_EQ(first->frameDuration, 0.2f);
}

TEST(Animation, ManagerClearsTheGlobalWhenDeleted) {
    { CPAnimationManager manager; }
    EXPECT_EQ(g_AnimationManager, nullptr);
}

// A translation by (x, 0, 0) as a key matrix.
D3DXMATRIX KeyAt(float x) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, 0, 0);
    return m;
}

// One track run: the keys' durations, whether it loops, the frame time of each update, and the
// state expected after the last update.
struct TrackRun {
    std::vector<float> durations;
    bool loop;
    std::vector<float> frameTimes;
    int keyIndex;
    float time;
    int ends;
    bool stopped;
    // The owner's x position after the last update.
    float x;
};

TEST(PartAnimation, TracksMoveTheirOwnerThroughTheKeys) {
    const float inf = std::numeric_limits<float>::infinity();
    // With keys at x = 0, 1, 2, ... the owner's x is the key index plus the blend. In the
    // long-frame case, 9.5 s less two 4 s plays leaves 1.5 s: all of key 0's second, then 0.5 s of
    // key 1's 2 s, so x = 1 + 0.5 / 2 = 1.25.
    const TrackRun runs[] = {
        {{1, 1, 1, 1}, false, {1.5f}, 1, 0.5f, 0, false, 1.5f},
        // Past two seconds the end is reached: the segment from key 2 to 3
        // is never played.
        {{1, 1, 1, 1}, false, {1.5f, 0.6f}, 2, 0.1f, 1, true, 2.1f},
        {{1, 1, 1, 1}, true, {2.25f}, 0, 0.25f, 1, false, 0.25f},
        {{1, 1, 1, 1}, true, {1.0f, 1.0f, 1.0f, 1.0f, 1.25f}, 1, 0.25f, 2, false, 1.25f},
        // One long frame passes several segments and plays.
        {{1, 2, 1, 1, 1}, true, {9.5f}, 1, 0.5f, 2, false, 1.25f},
        // Keys without duration would loop for ever: once a whole play used
        // up no time the track rests at its first key.
        {{0, 0, 0, 0}, true, {0.5f}, 0, 0.0f, 2, false, 0.0f},
        {{-1, -1, -1}, true, {0.5f}, 0, 0.0f, 2, false, 0.0f},
        {{0, 0, 0, 0}, false, {0.5f}, 2, 0.5f, 1, true, 2.0f},
        // Too few keys to play: the track ends at once.
        {{1, 1}, true, {0.5f}, 0, 0.0f, 1, true, inf},
        {{}, false, {0.5f}, 0, 0.0f, 1, true, inf},
    };
    // Restores the global frame time that the updates overwrite.
    const ScopedGlobal frameTime(g_FrameTime);
    for (const TrackRun& run : runs) {
        TestSceneObject owner;
        CPPartAnimation track(&owner);
        std::vector<D3DXMATRIX> keys;
        for (std::size_t k = 0; k < run.durations.size(); ++k)
            keys.push_back(KeyAt(static_cast<float>(k)));
        track.SetKeys(keys, run.durations);
        track.loop = run.loop;
        // Start comes after the keys and the loop flag are set.
        track.Start();
        for (float frameTime : run.frameTimes) {
            g_FrameTime = frameTime;
            track.Update();
        }
        const std::string label = std::to_string(run.durations.size()) + " keys, loop " +
                                  std::to_string(run.loop) + ", " + std::to_string(run.frameTimes.size()) +
                                  " updates";
        EXPECT_EQ(track.keyIndex, run.keyIndex) << label;
        EXPECT_FLOAT_EQ(track.time, run.time) << label;
        EXPECT_EQ(owner.animationEnds, run.ends) << label;
        EXPECT_EQ(!track.running, run.stopped) << label;
        // An infinite x marks a track that ended before writing any matrix to its owner.
        if (std::isinf(run.x)) {
            EXPECT_TRUE(owner.trackMatrices.empty()) << label;
        } else {
            ASSERT_FALSE(owner.trackMatrices.empty()) << label;
            EXPECT_FLOAT_EQ(owner.trackMatrices.back()._41, run.x) << label;
            // Every matrix written also updates the owner's hierarchy once.
            EXPECT_EQ(owner.hierarchyUpdates, static_cast<int>(owner.trackMatrices.size())) << label;
        }
    }
}

TEST(PartAnimation, BlendsEveryElementAndCopiesOnlyTheTrack) {
    TestSceneObject owner;
    CPPartAnimation track(&owner);
    D3DXMATRIX turned;
    D3DXMatrixRotationZ(&turned, 1.0f);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    track.SetKeys({identity, turned, identity}, {2, 2, 2});
    // Half a second into key 0's two seconds blends a quarter of the way to key 1.
    const ScopedGlobal frameTime(g_FrameTime, 0.5f);
    track.Update();
    ASSERT_EQ(owner.trackMatrices.size(), 1u);
    // Each of the 16 matrix elements is blended linearly on its own, with no special handling of
    // the rotation.
    for (int k = 0; k < 16; ++k)
        EXPECT_FLOAT_EQ((&owner.trackMatrices[0]._11)[k],
                        (&identity._11)[k] + 0.25f * ((&turned._11)[k] - (&identity._11)[k]));
    EXPECT_EQ(track.priority, PRIORITY_DEFAULT);
    EXPECT_EQ(track.GetCategory(), TASK_LEVEL);

    track.loop = true;
    CPPartAnimation copy;
    // The copy takes the keys, durations and loop flag, but no owner, and starts at time 0.
    copy.CopyFrom(track);
    EXPECT_EQ(copy.owner, nullptr);
    EXPECT_EQ(copy.time, 0.0f);
    EXPECT_EQ(copy.durations, track.durations);
    EXPECT_EQ(copy.keys.size(), 3u);
    EXPECT_TRUE(copy.loop);
}

// The bytes of a track file: per track its name, then its keys as a
// duration and 12 floats column by column.
struct TrackFixture {
    std::string name;
    std::vector<float> durations;
};

// Writes each count and float as 4 raw bytes in the machine's order. A door of 4 keys takes 4 + 4
// + 4 + 4 + 4 × (4 + 48) = 224 bytes.
std::string TrackFile(const std::vector<TrackFixture>& tracks) {
    std::string bytes;
    const auto put = [&bytes](const void* data, std::size_t size) {
        bytes.append(static_cast<const char*>(data), size);
    };
    const auto putInt = [&](int32_t value) { put(&value, 4); };
    const auto putFloat = [&](float value) { put(&value, 4); };
    putInt(static_cast<int32_t>(tracks.size()));
    for (const TrackFixture& track : tracks) {
        putInt(static_cast<int32_t>(track.name.size()));
        put(track.name.data(), track.name.size());
        putInt(static_cast<int32_t>(track.durations.size()));
        for (std::size_t k = 0; k < track.durations.size(); ++k) {
            putFloat(track.durations[k]);
            // m11 m21 m31 m41, m12 ... m42, m13 ... m43 of a translation by k along x.
            const float columns[12] = {1, 0, 0, static_cast<float>(k), 0, 1, 0, 0, 0, 0, 1, 0};
            put(columns, sizeof(columns));
        }
    }
    return bytes;
}

// Reads the file and takes its tracks out of the map.
std::map<std::string, std::unique_ptr<CPPartAnimation>> LoadTracks(const std::string& fileName) {
    StringHashMap<CPRefPtr<CPPartAnimation>> tracks(100);
    LoadAnimations(fileName, tracks);
    std::map<std::string, std::unique_ptr<CPPartAnimation>> owned;
    tracks.ForEach([&owned](const std::string& name, const CPRefPtr<CPPartAnimation>& track) {
        // The unique pointers take the tracks the map held, and the map is cleared afterwards.
        owned[name].reset(track.Get());
    });
    tracks.Clear();
    return owned;
}

TEST(PartAnimationFile, ReadsTracksByLowerCaseName) {
    TempGameRoot root;
    const std::string door = TrackFile({{"Door", {1, 1, 1, 1}}});
    EXPECT_EQ(door.size(), 224u);
    TempGameRoot::WriteFile("Data/Animations/door.anm", door);
    TempGameRoot::WriteFile("Data/Animations/twice.anm",
                            TrackFile({{"lid", {1, 1, 1}}, {"LID", {2, 2, 2, 2}}}));

    const auto doors = LoadTracks("door.anm");
    ASSERT_EQ(doors.size(), 1u);
    // The name "Door" is stored under "door".
    ASSERT_EQ(doors.count("door"), 1u);
    const CPPartAnimation& track = *doors.at("door");
    EXPECT_EQ(track.durations, (std::vector<float>{1, 1, 1, 1}));
    ASSERT_EQ(track.keys.size(), 4u);
    D3DXMATRIX expected;
    D3DXMatrixTranslation(&expected, 3, 0, 0);
    // A byte match shows the columns read from the file land in the right elements: key 3 has x 3
    // in _41.
    EXPECT_EQ(std::memcmp(&track.keys[3], &expected, sizeof(expected)), 0);
    EXPECT_EQ(track.owner, nullptr);

    // The later track of a name wins.
    const auto lids = LoadTracks("twice.anm");
    ASSERT_EQ(lids.size(), 1u);
    EXPECT_EQ(lids.at("lid")->durations.size(), 4u);
}

TEST(PartAnimationFile, BadFilesAddNoTracks) {
    TempGameRoot root;
    std::string huge = TrackFile({{"door", {1, 1, 1}}});
    const int32_t manyKeys = 1 << 28;
    // Offset 12 skips the track count, the name length and the 4 bytes of "door", landing on the
    // key count.
    std::memcpy(&huge[4 + 4 + 4], &manyKeys, 4);
    std::string negative = TrackFile({});
    const int32_t minusOne = -1;
    // A track count of -1 at the start of the file.
    std::memcpy(&negative[0], &minusOne, 4);
    // Cutting the last byte leaves the second track short; no tracks are expected, including the
    // complete "hinge" before it.
    const std::string whole = TrackFile({{"hinge", {1, 1, 1}}, {"door", {1, 1, 1}}});
    const std::string files[][2] = {
        {"huge.anm", huge},
        {"negative.anm", negative},
        {"short.anm", whole.substr(0, whole.size() - 1)},
    };
    for (const auto& [name, bytes] : files) {
        TempGameRoot::WriteFile("Data/Animations/" + name, bytes);
        EXPECT_TRUE(LoadTracks(name).empty()) << name;
    }
    // A file that does not exist also adds no tracks.
    EXPECT_TRUE(LoadTracks("missing.anm").empty());
}

} // namespace
