/*
 * Tests CPInterface loading a page file from Data/Interface/<name>1024.int: windows scaled to the
 * screen with a half-pixel shift, texture rectangles in texels over the texture size, buttons,
 * texts, edit boxes, cursors, the light line, and the mesh built from visible windows. Pages are
 * written as raw text or through PageFileWriter inside an InterfaceScene, whose log records what
 * the script manager hears; fonts and the string table are loaded first where text meshes are
 * counted. Other tests cover window calls by name, the cursor following the pointer, activation
 * messages and the g_InterfacePages list that each live page joins.
 */
#include "Core/ObjectHandle.h"
#include "Game/PGameData.h"
#include "Input/NInput.h"
#include "Interface/InterfaceTestSupport.h"
#include "Interface/PButton.h"
#include "Render/PRenderObject.h"
#include "Render/RenderTestScene.h"
#include "uitool/PageFileWriter.h"

#include <gtest/gtest.h>

namespace {

constexpr float kTolerance = 1e-4f;

// One window line and what it must give at one screen size.
struct GeometryCase {
    const char* description;
    int width, height;
    const char* line;
    // Expected position, and the size as read from the window's third corner.
    float x, y, w, h;
    bool visible;
};

// Window lines on a 256 x 256 texture at two screen sizes.
const GeometryCase kGeometry[] = {
    {"panel", 1024, 768, "panel 100,50,200,100,0,0,128,64", 99.5f, 49.5f, 200, 100, true},
    {"panel scaled", 1280, 960, "panel 100,50,200,100,0,0,128,64", 124.5f, 62.0f, 250, 125, true},
    {"stretch as 10th value", 1280, 960, "panel 100,50,200,100,0,0,128,64,true,stretch", 124.5f, 62.0f,
     312.5f, 156.25f, true},
    {"stretch as 9th value", 1280, 960, "panel 100,50,200,100,0,0,128,64,stretch", 124.5f, 62.0f, 250, 125,
     true},
    {"anchor word", 1024, 768, "panel 100,50,200,100,0,0,128,64,true,center", 99.5f, 49.5f, 200, 100, true},
    {"hidden", 1024, 768, "panel 100,50,200,100,0,0,128,64,false", 99.5f, 49.5f, 200, 100, false},
    {"origin", 1024, 768, "panel 0,0,10,10,0,0,128,64", -0.5f, -0.5f, 10, 10, true},
    {"values missing", 1024, 768, "panel 100,50", 99.5f, 49.5f, 0, 0, true},
};

class PageGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(PageGeometryTest, WindowLineGivesPositionSizeAndTextureRectangle) {
    const GeometryCase& c = GetParam();
    InterfaceScene scene;
    g_ScreenWidth = c.width;
    g_ScreenHeight = c.height;
    scene.WritePage("page",
                    std::string("menu\nmenu.tga,256,256\n_,off,0,0,0,0,0,0\nWINDOW\n") + c.line + "\n");
    CPInterface page;
    page.Load("page", 0);
    EXPECT_EQ(page.GetClassName(), "CPInterface - page");
    CPWindow* window = page.FindWindow("panel");
    ASSERT_TRUE(window);
    // At 1024 × 768 a window sits half a pixel up and left, 100 − 0.5 = 99.5; at 1280 × 960
    // positions and sizes scale by 1.25, 100 × 1.25 − 0.5 = 124.5 and a size of 250 × 125; stretch
    // as the tenth value scales the size once more, 250 × 1.25 = 312.5, while as the ninth it
    // changes nothing.
    EXPECT_NEAR(window->x, c.x, kTolerance);
    EXPECT_NEAR(window->y, c.y, kTolerance);
    EXPECT_NEAR(window->corners[2].x, c.w, kTolerance);
    EXPECT_NEAR(window->corners[2].y, c.h, kTolerance);
    EXPECT_EQ(window->visible, c.visible);
    // With values missing the size is zero and the rectangle is not checked; otherwise 128 / 256 =
    // 0.5 and 64 / 256 = 0.25.
    if (c.w > 0) {
        EXPECT_FLOAT_EQ(window->corners[0].u0, 0);
        EXPECT_FLOAT_EQ(window->corners[2].u0, 0.5f);
        EXPECT_FLOAT_EQ(window->corners[2].v0, 0.25f);
    }
    // Only a visible window adds its four vertices to the page mesh.
    EXPECT_EQ(page.renderObject->sourceVertices.size(), c.visible ? 4u : 0u);
}

// Test names may hold only letters, digits and underscores, so every other character of the
// description is replaced.
INSTANTIATE_TEST_SUITE_P(Lines, PageGeometryTest, ::testing::ValuesIn(kGeometry), [](const auto& info) {
    std::string name = info.param.description;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

// The demo-style page: every element kind, a hidden window, a cursor and a
// keyword with nothing after it.
std::string FullPage(const std::string& lightLine) {
    PageFileWriter page("menu", "menu.tga", 256, 256, lightLine);
    page.Window({"panel", {100, 50, 200, 100, 0, 0, 128, 64}, {}});
    page.Window({"cursor", {0, 0, 32, 32, 224, 0, 32, 32}, {}});
    // The extra word false hides the window.
    page.Window({"hidden", {0, 0, 50, 50, 0, 0, 8, 8}, {"false"}});
    page.Button({"ok", {300, 300, 100, 40, 0, 64, 100, 40}, {}},
                {"ok_h", {0, 0, 100, 40, 0, 104, 100, 40}, {}},
                {"ok_p", {0, 0, 100, 40, 0, 144, 100, 40}, {}});
    page.Text("title", "font1", 100, 50, "MENU_TITLE");
    page.TextEdit("name", 0, 0, "font1", 12, "Bob");
    // The bare keyword at the end adds an unnamed empty window.
    return page.Contents() + "window\n";
}

TEST(PageLoadTest, ElementsCursorTextsAndTheMesh) {
    InterfaceScene scene;
    scene.WriteFonts(FontListLine("font1", 2, 0), {{"font1", FontFileText(TestFontLayout())}});
    SPFontManager fonts;
    fonts.LoadAll();
    // The string table's text for MENU_TITLE is ab, two letters.
    TempGameRoot::WriteFile("Data/strings.txt", "MENU_TITLE~ab\n");
    CPGameData data; // the game's text table while it lives
    data.LoadStrings();
    scene.WritePage("menu", FullPage("_,off,0,0,0,0,0,0,smooth"));
    CPInterface page;
    page.Load("menu", 2);
    ASSERT_TRUE(page.GetScript());
    EXPECT_EQ(page.GetScript()->GetName(), "menu");

    // The cursor is a child object, not a window.
    EXPECT_FALSE(page.FindWindow("cursor"));
    ASSERT_TRUE(page.cursor);
    // The cursor is kept by name in cursors, as the same object that page.cursor holds.
    EXPECT_EQ(page.cursors.Find("cursor")->Get(), page.cursor.Get());
    const CPRenderObject* cursorMesh = page.cursor->GetRenderObject();
    ASSERT_TRUE(cursorMesh);
    EXPECT_FLOAT_EQ(cursorMesh->sourceVertices[2].x, 32);
    // The cursor's rectangle starts at texel 224: 224 / 256 = 0.875.
    EXPECT_FLOAT_EQ(cursorMesh->sourceVertices[0].u0, 224.0f / 256);
    ASSERT_EQ(page.cursor->partBoxes.size(), 1u);

    // panel, hidden, ok, and the empty window the trailing keyword made.
    ASSERT_EQ(page.elements.size(), 4u);
    EXPECT_EQ(page.elements[3]->name, "");
    ASSERT_EQ(page.focusList.size(), 1u);
    auto* ok = dynamic_cast<CPButton*>(page.FindWindow("ok"));
    ASSERT_TRUE(ok);
    // 300 − 0.5, the same shift as plain windows.
    EXPECT_FLOAT_EQ(ok->x, 299.5f);
    // The button's normal picture starts at texel row 64: 64 / 256 = 0.25.
    EXPECT_FLOAT_EQ(ok->GetVertices()[0].v0, 0.25f);
    // The hidden window takes no room in the mesh: panel, ok, empty window.
    ASSERT_EQ(page.renderObject->sourceVertices.size(), 12u);
    EXPECT_FLOAT_EQ(page.renderObject->sourceVertices[4].x, 299.5f);
    // Each quad takes six indices, so the second quad's first index is its first vertex, 4.
    EXPECT_EQ(page.renderObject->indices[6], 4);

    // Texts and edit boxes sit half a pixel the other way from windows.
    const PageText* title = page.texts.Find("title");
    ASSERT_TRUE(title);
    // Half a pixel down and right: 100 + 0.5, and below 0 + 0.5.
    EXPECT_FLOAT_EQ(title->x, 100.5f);
    EXPECT_EQ(title->Text(), "");
    // Text() is empty, yet the mesh holds two quads, as many as the letters of ab.
    EXPECT_EQ(title->textObject->GetRenderObject()->sourceVertices.size(), 8u);
    const PageText* name = page.texts.Find("name");
    ASSERT_TRUE(name);
    EXPECT_FLOAT_EQ(name->x, 0.5f);
    EXPECT_FLOAT_EQ(name->y, 0.5f);
    const CPRefPtr<CPEditBox>* box = page.editBoxes.Find("name");
    ASSERT_TRUE(box);
    EXPECT_EQ((*box)->text, "Bob");
    EXPECT_EQ((*box)->maxLength, 12);
    // "Bob_": four quads.
    EXPECT_EQ(name->textObject->GetRenderObject()->sourceVertices.size(), 16u);
    EXPECT_EQ(page.children.size(), 3u);

    page.SetPageText("title", "abc");
    EXPECT_EQ(page.texts.Find("title")->Text(), "abc");
    // Three letters give three quads, 12 vertices.
    EXPECT_EQ(title->textObject->GetRenderObject()->sourceVertices.size(), 12u);
    page.SetPageText("nothing", "abc");
    // An unknown name adds no text.
    EXPECT_FALSE(page.texts.Find("nothing"));
}

TEST(PageLoadTest, LightAndEffectWords) {
    struct Case {
        const char* line;
        bool lightOn;
    };
    // Only the lower-case word on turns the light on, and a 0 as the third number keeps it off as
    // well.
    for (const Case& c : {Case{"_,on,0,0,1,1,0.5,0.25", true}, Case{"_,ON,0,0,1,1,1,1", false},
                          Case{"_,on,0,0,0,1,1,1", false}, Case{"_,off,0,0,1,1,1,1", false}}) {
        InterfaceScene scene;
        scene.WritePage("lit", std::string("menu\nmenu.tga,256,256\n") + c.line + "\n");
        CPInterface page;
        page.Load("lit", 0);
        EXPECT_EQ(page.lightOn, c.lightOn) << c.line;
        if (c.lightOn) {
            EXPECT_EQ(page.light.Type, D3DLIGHT_DIRECTIONAL);
            EXPECT_FLOAT_EQ(page.light.Direction.z, 1);
            EXPECT_FLOAT_EQ(page.light.Diffuse.g, 0.5f);
            EXPECT_FLOAT_EQ(page.light.Specular.b, 0.25f);
            // The line holds no range; the light gets 10000.
            EXPECT_FLOAT_EQ(page.light.Range, 10000);
        }
    }
}

TEST(PageLoadTest, ALitPageQueuesItsLightEachDrawUpToThirty) {
    RenderTestScene render(PlatGraphicsBackendKind::Recording, 64, 64);
    TempGameRoot::WriteFile("Data/Interface/lit1024.int", "menu\nmenu.tga,256,256\n_,on,0,0,1,1,1,1\n");
    CPInterface page;
    page.Load("lit", 0);
    // 31 draws queue only 30 lights.
    for (int frame = 0; frame < 31; ++frame)
        page.Render();
    EXPECT_EQ(render.render->lightCount, 30);
    EXPECT_EQ(render.render->lights[29].Type, D3DLIGHT_DIRECTIONAL);
    // The queued batches name the page mesh, so they are cleared while the page still lives; page
    // is destroyed before render.
    render.render->GetRenderBlock()->Reset();
}

TEST(PageLoadTest, ATextureOfNoSizeCountsAsOne) {
    InterfaceScene scene;
    // Width 0 and height abc both count as 1, so the texture rectangle stays in texels: 2 + 4 = 6
    // and 3 + 5 = 8.
    scene.WritePage("flat", "menu\nmenu.tga,0,abc\n_\nwindow\nw 0,0,10,10,2,3,4,5\n");
    CPInterface page;
    page.Load("flat", 0);
    const CPWindow* window = page.FindWindow("w");
    ASSERT_TRUE(window);
    EXPECT_FLOAT_EQ(window->corners[2].u0, 6);
    EXPECT_FLOAT_EQ(window->corners[2].v0, 8);
}

TEST(PageLoadTest, AMissingFileGivesAnEmptyPage) {
    InterfaceScene scene;
    CPInterface page;
    // Only the name is kept: no script, material, elements or vertices.
    page.Load("absent", 0);
    EXPECT_EQ(page.GetName(), "absent");
    EXPECT_FALSE(page.GetScript());
    EXPECT_FALSE(page.renderObject->GetMaterial());
    EXPECT_TRUE(page.elements.empty());
    EXPECT_TRUE(page.renderObject->sourceVertices.empty());
}

TEST(PageLoadTest, WindowCallsIgnoreUnknownNamesAndTheCursorFollowsThePointer) {
    InterfaceScene scene;
    scene.WritePage("menu", FullPage("_,off"));
    CPInterface page;
    page.Load("menu", 0);
    float x = 7;
    float y = 8;
    // An unknown name leaves x and y as they were.
    page.GetWindowPosition("none", x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    // Set and Get round-trip the given position with no half-pixel shift.
    page.SetWindowPosition("panel", 10, 20);
    page.GetWindowPosition("panel", x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    page.ShowWindow("panel", false);
    page.ShowWindow("none", false);
    // ShowWindow leaves the mesh as it was; UpdateBuffers drops the hidden panel's quad, 12 to 8.
    EXPECT_EQ(page.renderObject->sourceVertices.size(), 12u);
    page.UpdateBuffers();
    EXPECT_EQ(page.renderObject->sourceVertices.size(), 8u);

    // Before any pointer move the cursor goes to (0, 0).
    page.SetCursor("cursor");
    EXPECT_TRUE(page.cursor->visible);
    EXPECT_FLOAT_EQ(page.cursor->GetPosition().x, 0);
    page.ActivateQuiet(450);
    // Once the page is active, a pointer move puts the cursor's translation at the pointer.
    BroadcastMouseMove(40, 30);
    EXPECT_FLOAT_EQ(page.cursor->GetWorldMatrix()._41, 40);
    CPGameObject* shown = page.cursor.Get();
    // An unknown cursor name hides the old cursor, leaves none, and still keeps the name.
    page.SetCursor("other");
    EXPECT_FALSE(shown->visible);
    EXPECT_FALSE(page.cursor);
    EXPECT_EQ(page.cursorName, "other");
}

TEST(PageLoadTest, ActivateReplaysThePointerToEveryPage) {
    InterfaceScene scene;
    CNInput input; // where the pointer is, while it lives
    input.mouseX = 512.7f;
    // 512.7 / 1024 and 384 / 768 are both logged as 0.50; pointerX keeps 512, the whole part.
    input.mouseY = 384;
    scene.WritePage("menu", FullPage("_,off"));
    CPInterface page;
    page.Load("menu", 0);
    page.Activate(450);
    EXPECT_TRUE(page.pageActive);
    // The pointer first, then the page's script hears of its object.
    const std::vector<std::string> log = scene.TakeLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "interface:mouse_move(0.50,0.50)");
    // The page's own script is menu, so the message carries that prefix.
    EXPECT_TRUE(log[1].starts_with("menu:add_object(")) << log[1];
    EXPECT_FLOAT_EQ(page.pointerX, 512);
    page.Deactivate();
    EXPECT_FALSE(page.pageActive);
}

TEST(PageLoadTest, PagesListThemselvesWhileTheyLive) {
    // Other pages may already be alive; counts are taken against this.
    const std::size_t before = g_InterfacePages.size();
    {
        CPInterface first;
        auto second = std::make_unique<CPInterface>();
        ASSERT_EQ(g_InterfacePages.size(), before + 2);
        // A new page joins at the back.
        EXPECT_EQ(g_InterfacePages.back(), second.get());
        second.reset();
        // Deleting the newest leaves the older one at the back.
        EXPECT_EQ(g_InterfacePages.back(), &first);
    }
    EXPECT_EQ(g_InterfacePages.size(), before);
}

} // namespace
