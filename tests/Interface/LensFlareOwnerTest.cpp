/*
 * Tests that LensFlareOwner's Show puts a new flare into the level, read back through
 * GetLensFlare, and that the flare is deleted on Release or when the script manager keeping it is
 * replaced. Each test compares g_InterfacePages with the count taken when the fixture is built, so
 * a flare left alive, or one too many, shows as a count off by one.
 */
#include "Interface/LensFlareOwner.h"
#include "Game/LevelOwner.h"
#include "Game/PLevel.h"
#include "Interface/InterfacePages.h"
#include "Interface/PLensFlare.h"
#include "Script/PScriptManager.h"
#include "Support/TempGameRoot.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The owner is declared before the script manager, so that it outlives the
// manager that keeps its flare.
class LensFlareOwnerTest : public ::testing::Test {
protected:
    LensFlareOwnerTest() { TempGameRoot::WriteFile("Data/Interface/lensflare2.int", "\n"); }

    // The flare the fixture's level shows, or null.
    const LensFlareView* Shown() const { return level.GetLensFlare(); }

    TempGameRoot root;
    // Taken after the root and before the owner, so it counts the pages alive with no flare.
    const std::size_t pages = g_InterfacePages.size();
    LensFlareOwner flares;
    // Held by pointer so a test can replace the manager; the new one is made before the old one is
    // destroyed.
    std::unique_ptr<CPScriptManager> scripts = std::make_unique<CPScriptManager>();
    LevelOwner levels;
    CPLevel& level = levels.Create();
};

TEST_F(LensFlareOwnerTest, ANewFlareReplacesTheOldOneInTheLevel) {
    flares.Show();
    const CPLensFlare* first = flares.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Shown(), first);
    // The second Show replaces the first: the level shows the new flare and only one extra page is
    // left.
    flares.Show();
    ASSERT_NE(flares.Get(), nullptr);
    EXPECT_EQ(Shown(), flares.Get());
    EXPECT_EQ(g_InterfacePages.size(), pages + 1) << "the first flare is deleted";
    flares.Release();
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(g_InterfacePages.size(), pages);
}

// Each script manager releases the flare it was asked to keep, the next one
// too.
TEST_F(LensFlareOwnerTest, TheScriptManagerReleasesTheFlareWithItsKeptModels) {
    for (int manager = 0; manager < 2; ++manager) {
        SCOPED_TRACE(manager);
        flares.Show();
        flares.Show();
        ASSERT_NE(Shown(), nullptr);
        // Assigning destroys the old manager, which must take the flare from both the level and
        // the owner.
        scripts = std::make_unique<CPScriptManager>();
        EXPECT_EQ(Shown(), nullptr);
        EXPECT_EQ(flares.Get(), nullptr);
        EXPECT_EQ(g_InterfacePages.size(), pages);
    }
}

TEST_F(LensFlareOwnerTest, ALevelMadeAfterTheFlareHasNoneAndTheOldLevelLeavesNothing) {
    flares.Show();
    CPLevel& next = levels.Create();
    EXPECT_EQ(next.GetLensFlare(), nullptr);
    flares.Release();
    flares.Show();
    EXPECT_EQ(next.GetLensFlare(), flares.Get());
    // Release after the level is gone still deletes the flare's page.
    levels.Delete();
    flares.Release();
    EXPECT_EQ(g_InterfacePages.size(), pages);
}

TEST_F(LensFlareOwnerTest, WithoutALevelNothingChanges) {
    flares.Show();
    const CPLensFlare* shown = flares.Get();
    // With no level left, Show keeps the flare it already has.
    levels.Delete();
    flares.Show();
    EXPECT_EQ(flares.Get(), shown);
}

} // namespace
