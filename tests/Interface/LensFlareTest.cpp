/*
 * Tests CPLensFlare against flare files written with FlareFileText. Load makes one window and one
 * FlareElement per line under one material, and Render places each element on the line from the
 * sun through the screen centre and sets each colour's alpha from the flare's fade. The fixture
 * uses the recording backend and a 1024 x 768 screen, which the element sizes are scaled from. The
 * file tests cover a missing file, an empty one, a folder in its place and numbers out of range,
 * reading the log through a sink.
 */
#include "Core/Log.h"
#include "Interface/InterfaceTestSupport.h"
#include "Interface/PLensFlare.h"
#include "Platform/Win32Time.h"
#include "Render/PRenderObject.h"
#include "Render/RenderTestScene.h"
#include "Support/FixedClock.h"
#include "uitool/FlareFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// 27 texels of a 512 x 512 texture are 64 pixels of a 1024 x 768 screen.
const std::vector<FlareLine> kFlares = {
    {"flare_a.tga", 50, 1, 1, 0xff123456, 27, 27, 0, 0},
    {"flare_b.tga", 0, 1, 1, 0x80ff0000, 27, 27, 27, 0},
    {"flare_c.tga", 100, 0, 0, 0xffffff00u, 27, 27, 54, 0},
};

class LensFlareTest : public ::testing::Test {
protected:
    LensFlareTest() {
        g_ScreenWidth = 1024;
        g_ScreenHeight = 768;
        for (const char* texture : {"flare_a.tga", "flare_b.tga"})
            RenderTestScene::WritePicture(std::string("Data/Textures/") + texture, Image(2, 2, 0xffffffff));
        TempGameRoot::WriteFile("Data/Interface/lensflare2.int", FlareFileText(kFlares));
        flare.Load("lensflare2", 198);
        flare.SetSunPosition(100, 100);
    }
    // The frame's batches name the page mesh: they go first.
    ~LensFlareTest() override { render.render->GetRenderBlock()->Reset(); }

    RenderTestScene render{PlatGraphicsBackendKind::Recording, 1024, 768};
    CPLensFlare flare;
};

TEST_F(LensFlareTest, LoadMakesOneNamedWindowPerLineWithTheFirstTexture) {
    EXPECT_EQ(flare.GetName(), "Interface");
    EXPECT_FALSE(flare.GetScript());
    ASSERT_EQ(flare.flares.size(), 3u);
    ASSERT_EQ(flare.elements.size(), 3u);
    for (const char* name : {"0", "1", "2"})
        EXPECT_TRUE(flare.FindWindow(name)) << name;
    EXPECT_EQ(flare.FindWindow("1"), flare.elements[1].Get());
    const CPMaterial* material = flare.renderObject->GetMaterial().Get();
    ASSERT_TRUE(material);
    // The 198 given to Load comes back 200 higher as the material's priority.
    EXPECT_EQ(material->priority, 398);
    EXPECT_EQ(material->effect->name, "lensflare.fx");
    ASSERT_EQ(material->textures->textures.size(), 1u);
    EXPECT_EQ(material->textures->textures[0]->name, "flare_a.tga");

    const FlareElement& first = flare.flares[0];
    // 27 texels × 1024 × 0.00234375 = 64.8, kept as 64; halfHeight is half of that.
    EXPECT_EQ(first.width, 64);
    EXPECT_EQ(first.halfHeight, 32);
    const CPWindow& window = *flare.elements[1];
    EXPECT_FLOAT_EQ(window.corners[2].x, 64);
    // Texel 64 of the 1228.8-texel-wide texture the window is made with.
    EXPECT_FLOAT_EQ(window.corners[0].u0, 64 / 1228.8f);
    // A colour above 2^31 keeps its low 32 bits.
    EXPECT_EQ(flare.flares[2].colour, 0xffffff00u);
    // Scale 0: the element exists, with zero texture coordinates and size.
    const CPWindow& flat = *flare.elements[2];
    EXPECT_FLOAT_EQ(flat.corners[2].u0, 0);
    EXPECT_FLOAT_EQ(flat.corners[2].x, 0);
}

TEST_F(LensFlareTest, RenderPlacesElementsOnTheSunLineAndFadesAtOnce) {
    // With the clock fixed, the alpha is seen to go straight to 255 and later straight to 0.
    FixedClock clock(5101);
    flare.SetFlareVisible(true);
    flare.Render();
    EXPECT_FLOAT_EQ(flare.alpha, 255);
    // Factor 50 centres the 64 x 64 element on the screen centre; factor 0
    // on the sun; factor 100 on the sun mirrored through the centre.
    EXPECT_FLOAT_EQ(flare.elements[0]->x, 480);
    EXPECT_FLOAT_EQ(flare.elements[0]->y, 352);
    EXPECT_FLOAT_EQ(flare.elements[1]->x, 68);
    EXPECT_FLOAT_EQ(flare.elements[1]->y, 68);
    // Element 2 has scale 0 and so no size to centre: its corner is the sun mirrored through the
    // centre, 2 × 512 − 100 = 924 and 2 × 384 − 100 = 668.
    EXPECT_FLOAT_EQ(flare.elements[2]->x, 924);
    EXPECT_FLOAT_EQ(flare.elements[2]->y, 668);
    const auto& mesh = flare.renderObject->sourceVertices;
    // Three quads of four vertices; the zero-size element still has its quad.
    ASSERT_EQ(mesh.size(), 12u);
    EXPECT_FLOAT_EQ(mesh[0].x, 480);
    EXPECT_FLOAT_EQ(mesh[2].x, 544);
    EXPECT_EQ(mesh[0].diffuse, 0xff123456u);
    // Element 1's colour 0x80ff0000 is drawn with alpha 255: the flare's alpha takes the place of
    // each colour's own.
    EXPECT_EQ(mesh[4].diffuse, 0xffff0000u);

    flare.SetFlareVisible(false);
    flare.Render();
    EXPECT_FLOAT_EQ(flare.alpha, 0);
    // At alpha 0 the top byte of each colour is cleared, on the mesh and on the window alike.
    EXPECT_EQ(flare.renderObject->sourceVertices[0].diffuse, 0x00123456u);
    EXPECT_EQ(flare.elements[2]->colour, 0x00ffff00u);
}

TEST(LensFlareFileTest, AMissingOrEmptyFileGivesNoMaterialAndNoElements) {
    // Once with no file at all, once with a file of only a blank line and a comment line.
    for (const bool written : {false, true}) {
        InterfaceScene scene;
        if (written)
            TempGameRoot::WriteFile("Data/Interface/empty.int", "\n// nothing\n");
        CPLensFlare flare;
        flare.Load("empty", 198);
        EXPECT_TRUE(flare.elements.empty());
        EXPECT_FALSE(flare.renderObject->GetMaterial());
        FixedClock clock(6000);
        flare.SetFlareVisible(true);
        flare.Render();
        // A visible flare with no elements renders no vertices.
        EXPECT_TRUE(flare.renderObject->sourceVertices.empty());
    }
}

// Every number of a line is checked before any size is computed from it: a
// line with one out of range is dropped, each such number named in one log
// line; a file that cannot be read (nothing, or a folder) is named too.
TEST(LensFlareFileTest, LinesWithNumbersOutOfRangeAndUnreadableFilesAreLogged) {
    InterfaceScene scene;
    g_ScreenWidth = 1024;
    g_ScreenHeight = 768;
    const int huge = 99999999;
    const float hugeScale = 99999999.0f;
    TempGameRoot::WriteFile(
        "Data/Interface/ranges.int",
        FlareFileText({{"flare_a.tga", 50, 1, 1, 0xffffffff, 27, 27, 0, 0},
                       {"flare_a.tga", huge, hugeScale, hugeScale, 0xffffffff, huge, huge, huge, huge},
                       {"flare_a.tga", -1001, 1, 1, 0xffffffff, 27, 27, 0, 0},
                       {"flare_a.tga", 0, 1, 17, 0xffffffff, 27, 27, 0, 4097},
                       {"flare_a.tga", 100, 0, 0, 0xffffffff, 4096, 4096, 4096, 4096}}));
    // A folder named like a page file, so reading it fails rather than finding nothing.
    std::filesystem::create_directories("Data/Interface/folder.int");
    std::string log;
    // Collects every log line written until the sink is cleared.
    GetLog().SetSink([&log](std::string_view text) { log += text; });
    CPLensFlare flare;
    flare.Load("ranges", 198);
    for (const char* name : {"missing", "folder"})
        CPLensFlare().Load(name, 198);
    GetLog().SetSink({});
    ASSERT_EQ(flare.flares.size(), 2u);
    // 4096 × 1024 × 0.00234375 = 9830.4, kept as 9830.
    EXPECT_EQ(flare.flares[1].width, static_cast<int>(4096 * 1024 * 0.00234375f));
    for (const char* logged :
         {"ranges.int line 2: factor 99999999 (-1000 to 1000), scale across 1e+08 (0 to 16), scale down "
          "1e+08 (0 to 16), width 99999999 (0 to 4096), height 99999999 (0 to 4096), left 99999999 (0 to "
          "4096), top 99999999 (0 to 4096): the flare is dropped",
          "ranges.int line 3: factor -1001 (-1000 to 1000): the flare is dropped",
          "ranges.int line 4: scale down 17 (0 to 16), top 4097 (0 to 4096): the flare is dropped",
          "missing.int could not be read", "folder.int could not be read"})
        EXPECT_NE(log.find(logged), std::string::npos) << logged << "\n" << log;
}

} // namespace
