/*
 * Checks the sky's drawing and lighting against a recording device that logs each draw and clear.
 * The fixture starts a 64x48 renderer, writes the sky and cloud files, and brackets every test in
 * BeginScene and EndScene. Tests clear the recorded calls just before the step under test, so only
 * that step's draws, clears, render states and lights are checked. The checks cover the dome, the
 * sun sprite, a missing sky file, the per-pass drawing of vertex objects, sprite textures and
 * alpha, and the size limits on meshes.
 */
#include "DynamicSky/SkyFixture.h"
#include "DynamicSky/SkyLighting.h"
#include "DynamicSky/SkySprite.h"
#include "Platform/Graphics/Texture9.h"
#include "Render/VertexObjectRenderer.h"
#include "Support/ScopedGlobal.h"

namespace {

using Kind = PlatRecordedCall::Kind;

// A started renderer on the recording device, with the sky's data.
class SkyDrawTest : public ::testing::Test {
protected:
    // The files are written before any sky loads, because each test builds its own Skyscape or
    // sprite afterwards.
    SkyDrawTest() : scene(PlatGraphicsBackendKind::Recording, 64, 48) {
        WriteSkyData();
        WriteCloudFile("clouds.set", CloudSetText({WeatherText{}, WeatherText{}}));
        WriteCloudFile("layer.cl", LayerText(D3DXVECTOR3(0, 0, 200)));
        // The sky draws inside the renderer's frame.
        Device()->BeginScene();
    }
    // This closes the scene opened in the constructor, so each test's draws fall inside one frame.
    ~SkyDrawTest() override { Device()->EndScene(); }

    IDirect3DDevice9* Device() const { return scene.render->GetDevice(); }

    // This reads the light back from the device, so the checks see what was actually set on the
    // device rather than a value the sky computed.
    D3DLIGHT9 Light(DWORD index) const {
        D3DLIGHT9 light{};
        Device()->GetLight(index, &light);
        return light;
    }

    RenderTestScene scene;
    SkyLogCapture log;
};

TEST_F(SkyDrawTest, AnUpdateSetsFogAndAmbientDrawsDomeThenSunAndClearsTheDepth) {
    SkyText text = DemoLikeSky();
    // A green of 127.5 comes back in the light as 128/256, which shows the colour is held in whole
    // steps of 1/256.
    text.keyframes[0].sun = D3DXVECTOR3(255, 127.5f, 0);
    WriteCloudFile("sky.txt", text.Text());
    Skyscape sky;
    ASSERT_TRUE(sky.Load("sky.txt"));
    // Loading may itself record calls; clearing here leaves only the two updates.
    scene.Recording().ClearCalls();
    sky.Update(0.1f);
    sky.Update(0.1f);

    const std::vector<PlatRecordedCall>& calls = scene.Recording().GetCalls();
    // Each update must record exactly three calls: the dome draw, the sun draw and a depth clear.
    ASSERT_EQ(calls.size(), 6u) << scene.Recording().Describe();
    for (size_t update = 0; update < 2; ++update) {
        const PlatRecordedCall& dome = calls[update * 3];
        const PlatRecordedCall& sun = calls[update * 3 + 1];
        const PlatRecordedCall& clear = calls[update * 3 + 2];
        ASSERT_EQ(dome.kind, Kind::Draw);
        // 297 is nine rings of 33 vertices, and 512 triangles are 1536 indices divided by 3, for a
        // dome of 32 segments.
        EXPECT_EQ(dome.call.numVertices, 297u);
        EXPECT_EQ(dome.call.primitiveCount, 512u);
        EXPECT_NE(dome.textures[0], 0u);
        ASSERT_EQ(sun.kind, Kind::Draw);
        EXPECT_EQ(sun.call.numVertices, 4u);
        EXPECT_EQ(sun.call.primitiveCount, 2u);
        ASSERT_EQ(clear.kind, Kind::Clear);
        // Only the depth buffer is cleared, to 1.0, so geometry drawn after the sky lands in front
        // of it while the sky's colours stay.
        EXPECT_EQ(clear.clearFlags, static_cast<DWORD>(D3DCLEAR_ZBUFFER));
        EXPECT_EQ(clear.z, 1.0f);
        EXPECT_EQ(clear.colour, 0xFF000000u);
    }
    // The fog colour must reach both the renderer's field and the device's render state.
    EXPECT_EQ(scene.render->fogColour, 0xFFB4C8DCu);
    DWORD fog = 0;
    Device()->GetRenderState(D3DRS_FOGCOLOR, &fog);
    EXPECT_EQ(fog, 0xFFB4C8DCu);
    // The ambient's blue channel 0x64 is 100, and it is also kept as 100/255 in the float colour.
    EXPECT_EQ(scene.render->ambient, 0xFF5A5A64u);
    EXPECT_FLOAT_EQ(scene.render->ambientColour[2], 100.0f / 255.0f);

    // The sun shines from its sprite towards the centre.
    const D3DLIGHT9 light = Light(0);
    D3DXVECTOR3 towards;
    // The light direction is the negated sprite position, normalised.
    const D3DXVECTOR3 inward = -sky.sprites[0]->position;
    D3DXVec3Normalize(&towards, &inward);
    EXPECT_NEAR(light.Direction.x, towards.x, 1e-6);
    EXPECT_NEAR(light.Direction.y, towards.y, 1e-6);
    EXPECT_NEAR(light.Direction.z, towards.z, 1e-6);
    EXPECT_EQ(light.Diffuse, (D3DCOLORVALUE{255 / 256.0f, 128 / 256.0f, 0, 0}));
    // The published sun position is the sprite position times 100.
    EXPECT_EQ(g_SunPosition, sky.sprites[0]->position * 100.0f);
}

// A failed load still creates the alternate effect, but the update then draws nothing and leaves
// the preset fog colour untouched.
TEST_F(SkyDrawTest, ASkyWhoseFileIsMissingDrawsAndSetsNothing) {
    Skyscape sky;
    EXPECT_FALSE(sky.Load("skyscape9.txt"));
    EXPECT_NE(sky.altEffect, nullptr);
    scene.render->fogColour = 0xFF123456;
    scene.Recording().ClearCalls();
    sky.Update(0.1f);
    EXPECT_TRUE(scene.Recording().GetCalls().empty());
    EXPECT_EQ(scene.render->fogColour, 0xFF123456u);
}

TEST_F(SkyDrawTest, TheSunLightHoldsItsColourInWholeSteps) {
    // The direction (0, 0, -3) is normalised to (0, 0, -1). The colour's 1.2 is capped at 255/256
    // and its 0.5 becomes 128/256.
    SetSunLight(D3DXVECTOR3(0, 0, -3), D3DXVECTOR3(1.2f, 0.5f, 0));
    const D3DLIGHT9 light = Light(0);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(light.Direction, D3DXVECTOR3(0, 0, -1));
    EXPECT_EQ(light.Diffuse, (D3DCOLORVALUE{255 / 256.0f, 128 / 256.0f, 0, 0}));
    EXPECT_EQ(light.Specular, light.Diffuse);
    BOOL enabled = FALSE;
    Device()->GetLightEnable(0, &enabled);
    EXPECT_TRUE(enabled);
    // Light 0 is enabled on the device, yet the renderer's own light count stays at 0.
    EXPECT_EQ(scene.render->lightCount, 0);
}

// With no effect the object draws once. An effect with passes A and B draws twice. Asking for the
// alternate effect, or rendering with no device, fails with E_FAIL and draws nothing.
TEST_F(SkyDrawTest, AnObjectDrawsOncePerPassOrOnceWithoutEffect) {
    TempGameRoot::WriteFile("two.fx", "technique T\n  pass A\n  pass B\nend\n");
    struct Case {
        const char* effect;
        bool useAlt;
        bool device;
        HRESULT result;
        size_t draws;
    };
    for (const Case& test :
         {Case{nullptr, false, true, D3D_OK, 1}, Case{"two.fx", false, true, D3D_OK, 2},
          Case{"two.fx", true, true, E_FAIL, 0}, Case{"two.fx", false, false, E_FAIL, 0}}) {
        VertexObject object;
        if (test.effect)
            object.LoadEffect(test.effect);
        object.useAltEffect = test.useAlt;
        MeshVertex vertex{};
        object.UploadGeometry({vertex, vertex, vertex}, {0, 1, 2}, false);
        scene.Recording().ClearCalls();
        // This restores the renderer's device after each case, so the null device in the last case
        // does not leak into other tests.
        const ScopedGlobal device(g_VertexObjectRenderer.device);
        if (!test.device)
            g_VertexObjectRenderer.device = nullptr;
        EXPECT_EQ(object.Render(), test.result) << test.effect << test.useAlt;
        EXPECT_EQ(scene.Recording().GetDraws().size(), test.draws) << test.effect << test.useAlt;
    }
}

// The two pictures differ only in width, 2 or 4, so the width read back identifies which texture
// is current.
TEST_F(SkyDrawTest, NextFrameAlternatesTwoTexturesStartingWithTheFirst) {
    RenderTestScene::WritePicture("Data/Clouds/a.tga", Image(2, 2, 0xffffffff));
    RenderTestScene::WritePicture("Data/Clouds/b.tga", Image(4, 4, 0xffffffff));
    SkySprite sprite;
    sprite.Load("sky_sprite0.fx", "sky_sprite1.fx");
    sprite.AddTexture("a.tga");
    sprite.AddTexture("b.tga");
    sprite.Setup(10);
    std::vector<UINT> widths;
    for (int frame = 0; frame < 4; ++frame) {
        D3DSURFACE_DESC description;
        ASSERT_NE(sprite.texture, nullptr);
        sprite.texture->GetLevelDesc(0, &description);
        widths.push_back(description.Width);
        sprite.NextFrame();
    }
    // The first frame shows the first texture added, and each NextFrame call switches to the other
    // one.
    EXPECT_EQ(widths, (std::vector<UINT>{2, 4, 2, 4}));
}

TEST_F(SkyDrawTest, SetAlphaKeepsTheSpriteColourThroughItsPlacement) {
    SkySprite sprite;
    sprite.distance = 100;
    sprite.Setup(10);
    // Alpha 128 goes into the top byte as 0x80, while the colour bits 0x000014 are kept.
    sprite.SetAlpha(128);
    for (const MeshVertex& vertex : sprite.workVertices)
        EXPECT_EQ(vertex.diffuse, 0x80000014u);
    scene.Recording().ClearCalls();
    sprite.Update(0);
    const std::vector<const PlatRecordedCall*> draws = scene.Recording().GetDraws();
    ASSERT_EQ(draws.size(), 1u);
    // The colour must survive the update's placement of the four corners into the drawn vertex
    // data.
    for (UINT k = 0; k < 4; ++k)
        EXPECT_EQ(draws[0]->VertexDword(k, offsetof(MeshVertex, diffuse)), 0x80000014u);
}

TEST_F(SkyDrawTest, MeshesBeyondTheBuffersAreRefusedAndLogged) {
    Skyscape dome;
    // 204 segments would need 52 rings of 205 vertices and 51 x 204 x 6 = 62424 indices. That is
    // past the 60000-index limit, so no dome is built and the refusal is logged.
    dome.Setup(450, 204, D3DXVECTOR3(0, 0, 0), 1);
    EXPECT_TRUE(dome.vertices.empty());
    EXPECT_NE(log.text.find("does not fit"), std::string::npos);
    VertexObject object;
    // 20001 vertices or 60003 indices are refused, and exactly 20000 and 60000 are accepted.
    EXPECT_FALSE(object.UploadGeometry(std::vector<MeshVertex>(20001), {}, false));
    EXPECT_FALSE(object.UploadGeometry({}, std::vector<uint16_t>(60003), false));
    EXPECT_TRUE(object.UploadGeometry(std::vector<MeshVertex>(20000), std::vector<uint16_t>(60000), false));
    EXPECT_EQ(object.workVertices.size(), 20000u);
}

// A missing texture still returns S_OK, leaves no texture and logs the file name.
TEST_F(SkyDrawTest, AMissingTextureLeavesNoneAndSaysSo) {
    VertexObject object;
    EXPECT_EQ(object.LoadTexture("Data\\Clouds\\nothing.tga"), S_OK);
    EXPECT_EQ(object.texture, nullptr);
    EXPECT_NE(log.text.find("nothing.tga"), std::string::npos);
}

} // namespace
