/*
 * Checks how SPFontManager loads the font list and font files, the glyph table it builds, and the
 * quads BuildText writes into a CPRenderObject mesh. It also checks the uitool atlas layout and
 * glyph outline helpers. The FontTest fixture writes one font, font1, loads it, and gives the game
 * object text the mesh visual that every Build call refills. The FontListTest cases write their
 * own lists and check which fonts survive and what material and priority each one gets.
 */
#include "Interface/InterfaceTestSupport.h"
#include "Render/PRenderObject.h"
#include "Render/RenderTestScene.h"
#include "uitool/GlyphOutline.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Quad {
    float left, top, right, bottom;
};

// Each glyph is four vertices: the first holds the top-left corner and the third the bottom-right,
// so quad i reads vertices 4i and 4i+2.
Quad QuadAt(const CPRenderObject& mesh, std::size_t index) {
    const MeshVertex& first = mesh.sourceVertices[4 * index];
    const MeshVertex& third = mesh.sourceVertices[4 * index + 2];
    return {first.x, first.y, third.x, third.y};
}

class FontTest : public ::testing::Test {
protected:
    FontTest() {
        scene.WriteFonts(FontListLine("font1", 2, 0), {{"font1", FontFileText(TestFontLayout())}});
        fonts.LoadAll();
        // BuildText needs this mesh visual: on a bare object it returns nullptr.
        text->SetVisual(new CPRenderObject(text.get()), VISUAL_MESH);
    }

    const CPRenderObject& Build(const std::string& characters, float x, float y,
                                const std::string& font = "font1") {
        return *fonts.BuildText(text.get(), x, y, font, characters);
    }

    InterfaceScene scene;
    SPFontManager fonts;
    std::unique_ptr<CPGameObject> text = std::make_unique<CPGameObject>("text");
};

// Cells are a sixteenth of the texture each way, so 'A' at left 0.0625 and top 0.125 sits in
// column 1, row 2. Widths include the list line's spacing of 2.
TEST_F(FontTest, GlyphTableFollowsTheCellGrid) {
    const SPFont* font = fonts.FindFont("font1");
    ASSERT_TRUE(font);
    const GlyphRect& a = font->glyphs['A'];
    EXPECT_FLOAT_EQ(a.left, 0.0625f);
    EXPECT_FLOAT_EQ(a.top, 0.125f);
    EXPECT_FLOAT_EQ(a.right, 0.109375f);
    EXPECT_FLOAT_EQ(a.bottom, 0.1875f);
    EXPECT_FLOAT_EQ(font->widths['A'], 12);
    EXPECT_FLOAT_EQ(font->cellHeight, 16);
    // "space" is the blank, in the first cell.
    EXPECT_FLOAT_EQ(font->widths[' '], 10);
    EXPECT_FLOAT_EQ(font->glyphs[' '].left, 0);
    // A byte above 127 indexes its own glyph: 0xE9 is cell 0x89, row 8, column 9.
    EXPECT_FLOAT_EQ(font->glyphs[0xE9].left, 9 * 0.0625f);
    EXPECT_FLOAT_EQ(font->glyphs[0xE9].top, 8 * 0.0625f);
    // The code 0x81 lost its cell to 'A'.
    EXPECT_FLOAT_EQ(font->widths[0x81], 0);
}

// 'A' is 12 wide and 16 high, so at 100,50 its quad ends at 112,66. The pen then moves 12 - 2 =
// 10, putting the second 'A' at 110. The indices make two triangles per quad, 0,1,2 and 0,2,3,
// offset by 4 for each quad.
TEST_F(FontTest, TextQuadsAdvanceByTheGlyphWidthLessTwo) {
    const CPRenderObject& one = Build("AA", 100, 50);
    ASSERT_EQ(one.sourceVertices.size(), 8u);
    const Quad first = QuadAt(one, 0);
    EXPECT_FLOAT_EQ(first.left, 100);
    EXPECT_FLOAT_EQ(first.top, 50);
    EXPECT_FLOAT_EQ(first.right, 112);
    EXPECT_FLOAT_EQ(first.bottom, 66);
    EXPECT_FLOAT_EQ(QuadAt(one, 1).left, 110);
    EXPECT_FLOAT_EQ(one.sourceVertices[1].u0, 0.109375f);
    EXPECT_EQ(one.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(one.vertices.size(), one.sourceVertices.size());

    const CPRenderObject& lines = Build("ab^cd", 10, 20);
    ASSERT_EQ(lines.sourceVertices.size(), 16u);
    EXPECT_FLOAT_EQ(QuadAt(lines, 2).left, 10);
    EXPECT_FLOAT_EQ(QuadAt(lines, 2).top, 36);
    EXPECT_FLOAT_EQ(QuadAt(lines, 3).left, 18);

    // '0' has no cell: a quad of no width, full height, and the pen moves back.
    const CPRenderObject& absent = Build("0A", 100, 50);
    EXPECT_FLOAT_EQ(QuadAt(absent, 0).right, 100);
    EXPECT_FLOAT_EQ(QuadAt(absent, 0).bottom, 66);
    EXPECT_FLOAT_EQ(QuadAt(absent, 1).left, 98);
}

// At 1280 by 960 the origin stays at 100,50 while the 12 by 16 glyph grows to 15 by 20.
TEST_F(FontTest, TextScalesWithTheScreen) {
    g_ScreenWidth = 1280;
    g_ScreenHeight = 960;
    const Quad quad = QuadAt(Build("A", 100, 50), 0);
    EXPECT_FLOAT_EQ(quad.right, 115);
    EXPECT_FLOAT_EQ(quad.bottom, 70);
}

// The first call fills the mesh, so the empty result shows that an unknown font clears the earlier
// quads.
TEST_F(FontTest, UnknownFontEmptiesTheMeshAndANonMeshIsLeftAlone) {
    Build("AA", 0, 0);
    EXPECT_TRUE(Build("AA", 0, 0, "nofont").sourceVertices.empty());
    CPGameObject bare("text");
    EXPECT_EQ(fonts.BuildText(&bare, 0, 0, "font1", "A"), nullptr);
}

// A script's huge string builds no more glyphs than a page shows, on no
// more lines, and the mesh gives the memory back once a short text follows.
TEST_F(FontTest, AHugeTextIsCutAndItsMemoryGivenBack) {
    // glyphLines holds limit / 8 lines of eight glyphs each. lastLine is limit - 1 breaks and so
    // reaches the last line allowed. A glyph after it is kept as one quad, while a glyph after one
    // more break is cut along with that break.
    const std::size_t limit = kTextGlyphLimit;
    std::string glyphLines; // the limit's glyphs, eight to a line
    for (std::size_t k = 0; k < limit / 8; ++k)
        glyphLines += "AAAAAAAA^";
    const std::string lastLine(limit - 1, '^');
    const std::string huge(5 << 20, 'A');
    struct Case {
        const char* name;
        std::string text;
        std::size_t shownBytes;
        std::size_t quads;
    };
    const Case cases[] = {
        {"5 MB of glyphs", huge, limit, limit},
        {"the limit's glyphs on many lines", glyphLines, glyphLines.size(), limit},
        {"a glyph past them", glyphLines + "A", glyphLines.size(), limit},
        {"a glyph on the last line", lastLine + "A", limit, 1},
        {"a glyph on the line past it", lastLine + "^A", limit - 1, 0},
        {"10 MB of new lines", std::string(10 << 20, '^'), limit - 1, 0},
    };
    for (const Case& c : cases) {
        // ShownText gives the part of the text that is drawn. The mesh holds four vertices, six
        // indices and four output vertices for each shown glyph.
        EXPECT_EQ(ShownText(c.text).size(), c.shownBytes) << c.name;
        const CPRenderObject& mesh = Build(c.text, 0, 0);
        EXPECT_EQ(mesh.sourceVertices.size(), 4 * c.quads) << c.name;
        EXPECT_EQ(mesh.indices.size(), 6 * c.quads) << c.name;
        EXPECT_EQ(mesh.vertices.size(), 4 * c.quads) << c.name;
    }

    // Building the huge text first makes the vectors grow. The capacity checks then require the
    // next short build to shrink them.
    Build(huge, 0, 0);
    const CPRenderObject& small = Build("AA", 0, 0);
    ASSERT_EQ(small.sourceVertices.size(), 8u);
    const char* kept = "a short text keeps the memory of the long one before it";
    EXPECT_LT(small.sourceVertices.capacity(), kTextGlyphLimit) << kept;
    EXPECT_LT(small.vertices.capacity(), kTextGlyphLimit) << kept;
    EXPECT_LT(small.indices.capacity(), kTextGlyphLimit) << kept;
}

// The list and the header decide which fonts exist.
TEST(FontListTest, HeadersOutOfOrderOrNotPositiveDropTheFont) {
    // Only good and headeronly survive. The header must give width, height, x and y in that order,
    // all positive. short lacks x and y, and missing is listed without a file. 'A' reads 10 in the
    // file and 12 with the spacing of 2.
    InterfaceScene scene;
    const std::string cells = "A\t10\n";
    const std::map<std::string, std::string> files = {
        {"good", "width\t256\nheight\t256\nx\t16\ny\t16\n" + cells},
        {"swapped", "height\t256\nwidth\t256\nx\t16\ny\t16\n" + cells},
        {"zero", "width\t0\nheight\t256\nx\t16\ny\t16\n" + cells},
        {"negative", "width\t256\nheight\t256\nx\t16\ny\t-4\n" + cells},
        {"short", "width\t256\nheight\t256\n"},
        {"headeronly", "width\t256\nheight\t256\nx\t16\ny\t16\n"},
    };
    std::string list;
    for (const auto& [name, text] : files)
        list += FontListLine(name, 2, 0);
    list += "missing\n";
    scene.WriteFonts(list, files);
    SPFontManager fonts;
    fonts.LoadAll();
    for (const char* kept : {"good", "headeronly"})
        EXPECT_TRUE(fonts.FindFont(kept)) << kept;
    for (const char* dropped : {"swapped", "zero", "negative", "short", "missing"})
        EXPECT_FALSE(fonts.FindFont(dropped)) << dropped;
    EXPECT_FLOAT_EQ(fonts.FindFont("good")->widths['A'], 12);
}

TEST(FontListTest, ANameOnlyLineGivesSpacingTwoAndTheFirstFontPriority) {
    // A name-only line gets spacing 2 ('A' 12 wide) and priority 201. spaced, at spacing 0 and
    // render id 10, gets 'A' 10 wide and priority 211.
    RenderTestScene render(PlatGraphicsBackendKind::Recording, 64, 64);
    RenderTestScene::WritePicture("Data/Textures/plain.tga", Image(2, 2, 0xffffffff));
    InterfaceScene::WriteFonts("plain\nspaced\t0\t10\n", {{"plain", FontFileText(TestFontLayout())},
                                                          {"spaced", FontFileText(TestFontLayout())}});
    SPFontManager fonts;
    fonts.LoadAll();
    ASSERT_TRUE(fonts.FindFont("plain") && fonts.FindFont("spaced"));
    EXPECT_FLOAT_EQ(fonts.FindFont("plain")->widths['A'], 12);
    EXPECT_FLOAT_EQ(fonts.FindFont("spaced")->widths['A'], 10);
    const CPMaterial* material = fonts.FindFont("plain")->material.Get();
    ASSERT_TRUE(material);
    EXPECT_EQ(material->priority, 201);
    EXPECT_EQ(material->effect->name, "interface.fx");
    // Drawn without mipmaps, the picture is loaded without them.
    const CPTexture& picture = *material->textures->textures.at(0);
    EXPECT_EQ(picture.name, "plain.tga,nomip");
    ASSERT_TRUE(picture.texture);
    EXPECT_EQ(picture.texture->GetLevelCount(), 1u);
    EXPECT_EQ(fonts.FindFont("spaced")->material->priority, 211);
}

// A font's priority is the first font's plus its render id, held at int's
// bounds: a font listed at a huge render id is drawn last, not wrapped round
// to first.
TEST(FontListTest, ARenderIdOffsetsThePriorityHeldAtIntsBounds) {
    // 201 + 10 gives 211. 201 + 2147483647 would overflow and is held at int's maximum. 201 +
    // -2147483648 fits and gives int's minimum plus 201.
    RenderTestScene render(PlatGraphicsBackendKind::Recording, 64, 64);
    struct Case {
        const char* font;
        const char* renderId;
        int priority;
    };
    const Case cases[] = {
        {"ten", "10", 211},
        {"top", "2147483647", std::numeric_limits<int>::max()},
        {"bottom", "-2147483648", std::numeric_limits<int>::min() + 201},
    };
    std::string list;
    std::map<std::string, std::string> files;
    for (const Case& c : cases) {
        RenderTestScene::WritePicture(std::string("Data/Textures/") + c.font + ".tga",
                                      Image(2, 2, 0xffffffff));
        list += std::string(c.font) + "\t2\t" + c.renderId + "\n";
        files[c.font] = FontFileText(TestFontLayout());
    }
    InterfaceScene::WriteFonts(list, files);
    SPFontManager fonts;
    fonts.LoadAll();
    for (const Case& c : cases) {
        const SPFont* font = fonts.FindFont(c.font);
        ASSERT_TRUE(font && font->material) << c.font;
        EXPECT_EQ(font->material->priority, c.priority) << c.font;
    }
}

// Without a list no font loads, yet LoadAll still makes this manager g_FontManager.
TEST(FontListTest, AMissingListLoadsNothing) {
    InterfaceScene scene;
    SPFontManager fonts;
    fonts.LoadAll();
    EXPECT_FALSE(fonts.FindFont("font1"));
    EXPECT_EQ(g_FontManager, &fonts);
}

} // namespace

// A line of the font fits a cell with a texel to spare each side; larger
// fonts get larger cells, and the texture grows with them.
TEST(FontAtlasLayoutTest, CellsHoldAWholeLineOfTheFont) {
    struct Case {
        int lineHeight, cell, width, height;
    };
    // With a texel to spare each side, a line of height h needs h + 2. So 30 fits a 32 cell, 31
    // takes 64, and 75 takes 128. Every texture is 16 cells across and 8 down.
    for (const Case& c : {Case{10, 32, 512, 256}, Case{25, 32, 512, 256}, Case{30, 32, 512, 256},
                          Case{31, 64, 1024, 512}, Case{56, 64, 1024, 512}, Case{75, 128, 2048, 1024}}) {
        const FontFileLayout layout = FontAtlasLayout(c.lineHeight);
        EXPECT_EQ(layout.cellWidth, c.cell) << c.lineHeight;
        EXPECT_EQ(layout.cellHeight, c.cell) << c.lineHeight;
        EXPECT_EQ(layout.textureWidth, c.width) << c.lineHeight;
        EXPECT_EQ(layout.textureHeight, c.height) << c.lineHeight;
        // The rows times columns of cells must cover every code from kFontFirstCode to
        // kFontLastCode; both sides are multiplied by the cell size.
        EXPECT_GE(layout.textureHeight * (layout.textureWidth / c.cell),
                  (kFontLastCode - kFontFirstCode + 1) * c.cell)
            << c.lineHeight;
    }
}

// The outline rims a glyph's texels with opaque black out to its radius
// (a disc, not a square), keeps the glyph white on top, and reads and
// writes nothing outside its box.
TEST(GlyphOutlineTest, RimsTheGlyphsOfTheBoxInBlack) {
    Image atlas(16, 16, 0);
    atlas.At(8, 8) = 0xffffffff;
    atlas.At(3, 4) = 0xffffffff;
    // The box is 8 by 8 from (4,4). From the white texel at (8,8), (9,9) lies 1.41 away and turns
    // black. (10,10) lies 2.83 away, past the radius of 2, and stays clear. The white texel at
    // (3,4) lies outside the box, so its neighbour (4,4) inside stays clear.
    OutlineGlyphs(atlas, 4, 4, 8, 8, 2);
    struct Case {
        int x, y;
        uint32_t pixel;
    };
    for (const Case& c :
         {Case{8, 8, 0xffffffff}, Case{10, 8, 0xff000000}, Case{8, 6, 0xff000000}, Case{9, 9, 0xff000000},
          Case{10, 10, 0}, Case{11, 8, 0}, Case{4, 4, 0}, Case{3, 4, 0xffffffff}, Case{3, 8, 0}})
        EXPECT_EQ(atlas.At(c.x, c.y), c.pixel) << c.x << "," << c.y;

    // A half-covered edge texel keeps its share of white over the rim.
    Image edge(4, 1, 0);
    edge.At(1, 0) = 0x80ffffff;
    // With radius 1, the clear texel beside the half-covered one takes its alpha of 0x80 in black.
    // The half-covered texel ends more opaque, with blue between black and white.
    OutlineGlyphs(edge, 0, 0, 4, 1, 1);
    EXPECT_EQ(edge.At(0, 0), 0x80000000u);
    const uint32_t middle = edge.At(1, 0);
    EXPECT_GT(middle >> 24, 0x80u);
    EXPECT_GT(middle & 0xff, 0x80u);
    EXPECT_LT(middle & 0xff, 0xffu);
}
