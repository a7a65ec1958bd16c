/*
 * Tests how the texture and effect managers turn request strings into loaded objects, and how
 * materials share their effects and texture blocks. The fixture builds a 64 by 48 scene on the
 * recording backend and writes picture and effect files: two good pictures, a sky present only as
 * a jpg, and a broken picture and effect. Each test then asks the managers for objects by request
 * string. It checks sizes, mip levels, fallbacks to the error texture or effect, and caching under
 * the requested string. LogCapture turns the log into a string, so a test can check what each
 * request reported.
 */
#include "RenderTestScene.h"

#include "Core/Log.h"
#include "Render/PEffectManager.h"
#include "Render/PTextureManager.h"
#include "Support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Captures the log while it lives.
class LogCapture {
public:
    // Each logged line is appended to text until the destructor puts back an empty sink.
    LogCapture() {
        GetLog().SetSink([this](std::string_view line) { text += line; });
    }
    ~LogCapture() { GetLog().SetSink({}); }
    // The sink captures this, so a copy would leave the log writing into the original object;
    // copying is therefore forbidden.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::string text;
};

class MaterialTableTest : public ::testing::Test {
protected:
    MaterialTableTest() : scene(PlatGraphicsBackendKind::Recording, 64, 48) {
        RenderTestScene::WritePicture("Data/Textures/wall.tga", Image(4, 4, 0xff102030));
        RenderTestScene::WritePicture("Data/Textures/grass.tga", Image(8, 2, 0xff00ff00));
        // Only the "jpg" sibling of "sky.tga" exists.
        const std::vector<uint8_t> sky = EncodeJpeg(Image(4, 3, 0xff0000ff), 90);
        TempGameRoot::WriteFile("Data/Textures/sky.jpg", std::string(sky.begin(), sky.end()));
        TempGameRoot::WriteFile("Data/Textures/broken.tga", "not a picture");
        // The test below expects this file to load as error.fx, with a report in the log.
        TempGameRoot::WriteFile("Data/Effects/broken.fx", "technique T\n pass P\n  render FOGSTRAT 1\nend\n");
    }

    // Returns whatever the manager hands back, which may be the error texture. Asking twice with
    // the same request is expected to give the same object.
    CPRefPtr<CPTexture> Texture(const std::string& request) {
        CPRefPtr<CPTexture> texture;
        g_TextureManager->GetTexture(texture, request);
        return texture;
    }

    RenderTestScene scene;
};

TEST_F(MaterialTableTest, TexturesByTheirSpecs) {
    struct Case {
        const char* request;
        int width, height;
        DWORD levels;
        bool cube;
        bool errorTexture;
        bool reported;
    };
    // Levels follow the larger side down to 1: wall at 4 by 4 has 4, 2 and 1, which is 3 levels;
    // grass at 8 by 2 has 4 levels. "nomip" keeps 1. The error texture is 2 by 2 with 2 levels.
    const Case cases[] = {
        {"wall.tga", 4, 4, 3, false, false, false},
        {"wall.tga,nomip", 4, 4, 1, false, false, false},
        {"grass.tga", 8, 2, 4, false, false, false},
        // Loaded from the "jpg" sibling, rounded up to powers of two.
        {"sky.tga", 4, 4, 3, false, false, false},
        {"missing.tga", 2, 2, 2, false, true, false},
        {"broken.tga", 2, 2, 2, false, true, true},
        // A flat picture is no cube map.
        {"wall.tga,cube", 2, 2, 2, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        LogCapture log;
        const CPRefPtr<CPTexture> texture = Texture(c.request);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->width, c.width);
        EXPECT_EQ(texture->height, c.height);
        EXPECT_EQ(texture->isCube, c.cube);
        ASSERT_NE(texture->texture, nullptr);
        EXPECT_EQ(texture->texture->GetLevelCount(), c.levels);
        // A failed request still returns a texture, under the error texture's name.
        EXPECT_EQ(texture->name, c.errorTexture ? "error.tga" : c.request);
        EXPECT_EQ(log.text.find("DXError if Render\\PTexture") != std::string::npos, c.reported) << log.text;
        // Whatever failed, the log names the file.
        EXPECT_EQ(log.text.find(std::string("Data\\Textures\\") + c.request) != std::string::npos,
                  c.errorTexture && std::string(c.request) != "wall.tga,cube")
            << log.text;
        // Cached under the requested string, whatever was loaded.
        EXPECT_EQ(Texture(c.request).Get(), texture.Get());
    }
    // The same file under two request strings gives two cache entries.
    EXPECT_NE(Texture("wall.tga").Get(), Texture("wall.tga,nomip").Get());
    // The video entries exist although no test asked for them.
    EXPECT_TRUE(g_TextureManager->GetTextures().contains("video"));
    EXPECT_TRUE(g_TextureManager->GetTextures().contains("video1"));
}

TEST_F(MaterialTableTest, TexLodDropsTheFinestLevelsOfMipMappedTextures) {
    // One dropped level applies only to mip-mapped textures; a negative g_TexLod leaves wall.tga
    // at level 0.
    const ScopedGlobal texLod(g_TexLod, 1);
    EXPECT_EQ(Texture("grass.tga")->texture->GetLOD(), 1u);
    EXPECT_EQ(Texture("wall.tga,nomip")->texture->GetLOD(), 0u);
    g_TexLod = -1;
    EXPECT_EQ(Texture("wall.tga")->texture->GetLOD(), 0u);
}

TEST_F(MaterialTableTest, TheVideoPlayersKeepTheirTextures) {
    for (const char* name : {"VIDEO", "VIDEO1", "other"}) {
        IDirect3DTexture9* picture = nullptr;
        // After creation the count is 1 and AddRef makes it 2. For "other", deleting the CPTexture
        // drops it to 1, so Release returns 0. For the VIDEO names the count stays at 2, Release
        // returns 1, and the second Release frees the picture.
        ASSERT_EQ(scene.render->GetDevice()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                           &picture, nullptr),
                  S_OK);
        auto* texture = new CPTexture();
        texture->name = name;
        texture->texture = picture;
        picture->AddRef();
        delete texture;
        // The player's own reference is the last one only when the texture
        // let go of its reference.
        const bool owned = std::string(name) != "other";
        EXPECT_EQ(picture->Release(), owned ? 1u : 0u) << name;
        if (owned)
            picture->Release();
    }
}

// The same number, effect and texture list give one shared material. Another number gives a new
// material over the same effect and texture block. Swapping the texture order gives a new block,
// and a missing list equals an empty one.
TEST_F(MaterialTableTest, MaterialsAndBlocksAreShared) {
    const auto a = scene.Material(20, "simple.fx", {"wall.tga", "grass.tga"});
    EXPECT_EQ(scene.Material(20, "simple.fx", {"wall.tga", "grass.tga"}).Get(), a.Get());
    const auto higher = scene.Material(21, "simple.fx", {"wall.tga", "grass.tga"});
    EXPECT_NE(higher.Get(), a.Get());
    EXPECT_EQ(higher->effect.Get(), a->effect.Get());
    EXPECT_EQ(higher->textures.Get(), a->textures.Get());
    const auto swapped = scene.Material(20, "simple.fx", {"grass.tga", "wall.tga"});
    EXPECT_NE(swapped->textures.Get(), a->textures.Get());
    EXPECT_EQ(scene.Material(20, "simple.fx").Get(), scene.Material(20, "simple.fx", {}).Get());
    EXPECT_EQ(a->GetClassName(), "CPMaterial - simple.fx");
}

TEST_F(MaterialTableTest, EffectsByTheirSpecsWithTheirFallbacks) {
    struct Case {
        const char* request;
        const char* loadedAs;
        std::size_t textureHandles;
        bool reported;
    };
    // textureHandles counts the texture parameters the effect binds; shad2.fx has none.
    const Case cases[] = {
        {"simple.fx", "simple.fx", 1, false},
        {"mesh.fx,shared", "mesh.fx,shared", 1, false},
        {"mesh.fx", "mesh.fx", 1, false},
        // A missing file draws like simple.fx under its own name.
        {"missing.fx", "missing.fx", 1, false},
        {"broken.fx", "error.fx", 0, true},
        {"shad2.fx", "shad2.fx", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        LogCapture log;
        CPRefPtr<CPEffect> effect;
        g_EffectManager->GetEffect(effect, c.request);
        ASSERT_NE(effect->effect, nullptr);
        EXPECT_EQ(effect->name, c.loadedAs);
        EXPECT_EQ(effect->textureHandles.size(), c.textureHandles);
        EXPECT_EQ(log.text.find("DXError if Render\\PEffect on line 69") != std::string::npos, c.reported);
        // Only a request that fell back to another effect is named in the log.
        const bool fallenBack =
            std::string(c.request) == "missing.fx" || std::string(c.request) == "broken.fx";
        EXPECT_EQ(log.text.find(c.request) != std::string::npos, fallenBack) << log.text;
        CPRefPtr<CPEffect> again;
        g_EffectManager->GetEffect(again, c.request);
        EXPECT_EQ(again.Get(), effect.Get());
    }
    CPRefPtr<CPEffect> shared, plain;
    g_EffectManager->GetEffect(shared, "mesh.fx,shared");
    g_EffectManager->GetEffect(plain, "mesh.fx");
    EXPECT_NE(shared.Get(), plain.Get());
    // The first shared effect carries the frame's shared parameters.
    EXPECT_EQ(g_EffectManager->GetSharedEffect(), shared->effect);
    EXPECT_NE(g_EffectManager->GetSharedHandle(CPEffectManager::LIGHT), nullptr);
}

TEST_F(MaterialTableTest, EffectsBindTheBlockTexturesToTheirParameters) {
    const auto material = scene.Material(20, "simple.fx", {"wall.tga", "grass.tga"});
    material->effect->SetTextures(*material->textures);
    // shad2.fx has no texture handles, so this call has nothing to bind; stage 0 is still expected
    // to show wall.tga afterwards.
    const auto nothing = scene.Material(20, "shad2.fx", {"wall.tga"});
    nothing->effect->SetTextures(*nothing->textures);
    UINT passes = 0;
    ID3DXEffect* effect = material->effect->effect;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    IDirect3DBaseTexture9* bound = nullptr;
    // BeginPass is expected to put the block's first texture on stage 0.
    scene.render->GetDevice()->GetTexture(0, &bound);
    EXPECT_EQ(bound, Texture("wall.tga")->texture);
    // GetTexture adds a reference, which is dropped here.
    if (bound)
        bound->Release();
    effect->EndPass();
    effect->End();
}

} // namespace
