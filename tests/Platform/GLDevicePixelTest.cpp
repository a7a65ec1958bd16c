#include "GraphicsTestDevice.h"
#include "ImageFixtures.h"

#include "Platform/Graphics/Effect.h"
#include "Platform/Graphics/TextureLoader.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>

// Pixel tests on the OpenGL backend. Without a display they run on SDL's
// offscreen driver and Mesa's software renderer (SDL_VIDEODRIVER=offscreen).
namespace {

constexpr D3DCOLOR kBlack = 0xFF000000;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kBlue = 0xFF0000FF;

// LookAtLH(eye (0, 0, -5), at (0, 0, 0), up (0, 1, 0)): a translation by +5 in z.
D3DMATRIX ViewFromMinusFive() {
    D3DMATRIX view = PlatIdentityMatrix();
    view._43 = 5;
    return view;
}

// PerspectiveFovLH(90 degrees, aspect 1, near 1, far 100).
D3DMATRIX Perspective90() {
    D3DMATRIX projection{};
    projection._11 = 1;
    projection._22 = 1;
    projection._33 = 100.0f / 99.0f;
    projection._34 = 1;
    projection._43 = -100.0f / 99.0f;
    return projection;
}

// The strip of a rectangle covering pixels [left, right) x [top, bottom).
std::array<TestScreenVertex, 4> Rect(float left, float top, float right, float bottom, D3DCOLOR colour,
                                     float z = 0.5f) {
    return {{{right - 0.5f, top - 0.5f, z, 1, colour, 1, 0},
             {right - 0.5f, bottom - 0.5f, z, 1, colour, 1, 1},
             {left - 0.5f, top - 0.5f, z, 1, colour, 0, 0},
             {left - 0.5f, bottom - 0.5f, z, 1, colour, 0, 1}}};
}

class GLDevice : public ::testing::Test {
protected:
    static constexpr UINT kSize = 16;

    void SetUp() override {
        ASSERT_EQ(device.result, D3D_OK) << "no OpenGL 3.3 context (is SDL_VIDEODRIVER=offscreen set?)";
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetFVF(kTestScreenFvf);
    }

    // A pre-transformed rectangle covering pixels [left, right) x [top, bottom).
    void DrawRect(float left, float top, float right, float bottom, D3DCOLOR colour, float z = 0.5f) {
        const std::array quad = Rect(left, top, right, bottom, colour, z);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(TestScreenVertex)),
                  D3D_OK);
    }

    // A colour of its own in every pixel, `shade` apart from another pattern's.
    void DrawPattern(UINT shade) {
        for (UINT y = 0; y < kSize; ++y)
            for (UINT x = 0; x < kSize; ++x)
                DrawRect(float(x), float(y), float(x + 1), float(y + 1),
                         D3DCOLOR_ARGB(0xFF, x * 16 + shade, y * 16, (x + y) * 7 + 3));
    }

    std::vector<uint32_t> Read(IDirect3DSurface9* surface = nullptr) {
        IDirect3DSurface9* target = surface;
        if (!target)
            device->GetRenderTarget(0, &target);
        std::vector<uint32_t> texels;
        EXPECT_EQ(device->ReadSurfacePixels(target, &texels), D3D_OK);
        if (!surface)
            target->Release();
        return texels;
    }

    GraphicsTestDevice device{PlatGraphicsBackendKind::OpenGL, kSize, kSize};
};

::testing::AssertionResult NearColour(uint32_t actual, uint32_t expected, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = (actual >> shift) & 0xFF;
        const int e = (expected >> shift) & 0xFF;
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(GLDevice, PretransformedQuadsCoverExactlyTheirPixels) {
    IDirect3DTexture9* checker = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &checker, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(checker->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            static_cast<uint32_t*>(locked.pBits)[y * 4 + x] = (x + y) % 2 ? kWhite : kRed;
    ASSERT_EQ(checker->UnlockRect(0), D3D_OK);
    device->SetTexture(0, checker);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    DrawRect(0, 0, kSize, kSize, kWhite);
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    DrawRect(3, 5, 7, 6, kBlue);
    ASSERT_EQ(device->EndScene(), D3D_OK);

    const std::vector<uint32_t> pixels = Read();
    for (UINT y = 0; y < kSize; ++y)
        for (UINT x = 0; x < kSize; ++x) {
            uint32_t expected = (x / 4 + y / 4) % 2 ? kWhite : kRed;
            if (y == 5 && x >= 3 && x < 7)
                expected = kBlue;
            ASSERT_EQ(pixels[y * kSize + x], expected) << "pixel " << x << "," << y;
        }
    checker->Release();
}

TEST_F(GLDevice, TextureLoadedFromAFileCoversItsQuadrants) {
    const TestBytes tga = WriteTga({2, 2, {kRed, kWhite, kBlue, 0xFF00FF00}}, 24, false, false);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(
                  device.Get(), tga.data(), UINT(tga.size()), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                  D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER, 0,
                  nullptr, nullptr, &texture),
              D3D_OK);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    DrawRect(0, 0, kSize, kSize, kBlack);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    const std::vector<uint32_t> pixels = Read();
    EXPECT_EQ(pixels[0], kRed);
    EXPECT_EQ(pixels[kSize - 1], kWhite);
    EXPECT_EQ(pixels[(kSize - 1) * kSize], kBlue);
    EXPECT_EQ(pixels[kSize * kSize - 1], 0xFF00FF00u);
    EXPECT_EQ(pixels[(kSize / 2 - 1) * kSize + kSize / 2], kWhite) << "the quadrants meet in the middle";
    EXPECT_EQ(pixels[(kSize / 2) * kSize + kSize / 2 - 1], kBlue);
    texture->Release();
}

// Every byte of a texel reaches the target in its own channel, whether the
// level is uploaded whole (at creation) or updated after a lock, and a
// texture without alpha samples opaque.
TEST_F(GLDevice, TexelsKeepEveryChannelInPlace) {
    std::vector<uint32_t> texels;
    for (uint32_t i = 0; i < 16; ++i)
        texels.push_back(0x80402010u + i * 0x01030507u);
    constexpr uint32_t kUpdated = 0x7F1E2D3Cu;
    const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8};
    IDirect3DTexture9* textures[2] = {};
    for (int half = 0; half < 2; ++half) {
        ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, formats[half], D3DPOOL_MANAGED, &textures[half], nullptr,
                                        {texels}),
                  D3D_OK);
        D3DLOCKED_RECT locked;
        const RECT last{3, 3, 4, 4};
        ASSERT_EQ(textures[half]->LockRect(0, &locked, &last, 0), D3D_OK);
        *static_cast<uint32_t*>(locked.pBits) = kUpdated;
        ASSERT_EQ(textures[half]->UnlockRect(0), D3D_OK);
    }
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    for (int half = 0; half < 2; ++half) {
        device->SetTexture(0, textures[half]);
        DrawRect(float(half * kSize / 2), 0, float((half + 1) * kSize / 2), kSize, kBlack);
    }
    device->SetTexture(0, nullptr);
    ASSERT_EQ(device->EndScene(), D3D_OK);

    texels.back() = kUpdated;
    const std::vector<uint32_t> pixels = Read();
    for (UINT y = 0; y < kSize; ++y)
        for (UINT x = 0; x < kSize; ++x) {
            const uint32_t texel = texels[(y / 4) * 4 + (x % (kSize / 2)) / 2];
            const uint32_t expected = x < kSize / 2 ? texel : texel | 0xFF000000u;
            ASSERT_EQ(pixels[y * kSize + x], expected) << "pixel " << x << "," << y;
        }
    for (IDirect3DTexture9* texture : textures)
        texture->Release();
}

TEST_F(GLDevice, CullCounterClockwiseKeepsOnlyTheClockwiseTriangle) {
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // On screen (y down): left triangle clockwise, right one counter-clockwise.
    const TestScreenVertex triangles[6] = {{0, 0, 0.5f, 1, kWhite, 0, 0},  {7, 0, 0.5f, 1, kWhite, 0, 0},
                                           {0, 15, 0.5f, 1, kWhite, 0, 0}, {8, 0, 0.5f, 1, kRed, 0, 0},
                                           {8, 15, 0.5f, 1, kRed, 0, 0},   {15, 0, 0.5f, 1, kRed, 0, 0}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, triangles, sizeof(TestScreenVertex)), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    const std::vector<uint32_t> pixels = Read();
    EXPECT_EQ(pixels[1 * kSize + 1], kWhite);
    EXPECT_EQ(pixels[1 * kSize + 10], kBlack);
}

TEST_F(GLDevice, DepthTestKeepsTheNearerQuad) {
    DrawRect(0, 0, 8, 8, kRed, 0.25f);
    DrawRect(0, 0, 16, 16, kBlue, 0.75f);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    const std::vector<uint32_t> pixels = Read();
    EXPECT_EQ(pixels[2 * kSize + 2], kRed);
    EXPECT_EQ(pixels[12 * kSize + 12], kBlue);
}

TEST_F(GLDevice, ProjectedPointLandsOnThePredictedPixel) {
    const D3DMATRIX view = ViewFromMinusFive();
    const D3DMATRIX projection = Perspective90();
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetFVF(kTestMeshFvf);
    // (0.5, 0.25, 0) is at view depth 5: ndc (0.1, 0.05), screen (8.8, 7.6)
    // on 16 pixels, so pixel (9, 8) once rounded to the nearest centre.
    // The second point lies beyond the far plane.
    const TestMeshVertex points[2] = {{0.5f, 0.25f, 0, 0, 0, -1, kWhite, 0, 0, 0, 0, 0},
                                      {-0.5f, -0.25f, 200, 0, 0, -1, kWhite, 0, 0, 0, 0, 0}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_POINTLIST, 2, points, sizeof(TestMeshVertex)), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    const std::vector<uint32_t> pixels = Read();
    for (UINT i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(pixels[i], i == 8 * kSize + 9 ? kWhite : kBlack)
            << "pixel " << i % kSize << "," << i / kSize;
}

// At the same size every pixel arrives unchanged: the whole surface, then a
// rectangle moved elsewhere, which leaves the rest of the target as it was.
TEST_F(GLDevice, StretchRectAtTheSameSizeCopiesRectanglesExactly) {
    DrawPattern(0);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                    &texture, nullptr),
              D3D_OK);
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &target), D3D_OK);
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);
    const std::vector<uint32_t> source = Read();
    ASSERT_EQ(device->StretchRect(backBuffer, nullptr, target, nullptr, D3DTEXF_POINT), D3D_OK);
    EXPECT_EQ(Read(target), source);

    const RECT from{2, 3, 6, 8};
    const RECT to{9, 1, 13, 6};
    ASSERT_EQ(device->StretchRect(backBuffer, &from, target, &to, D3DTEXF_POINT), D3D_OK);
    const std::vector<uint32_t> copied = Read(target);
    for (LONG y = 0; y < LONG(kSize); ++y)
        for (LONG x = 0; x < LONG(kSize); ++x) {
            const bool inside = x >= to.left && x < to.right && y >= to.top && y < to.bottom;
            const LONG sourceX = inside ? x - to.left + from.left : x;
            const LONG sourceY = inside ? y - to.top + from.top : y;
            EXPECT_EQ(copied[y * kSize + x], source[sourceY * kSize + sourceX]) << x << ", " << y;
        }
    target->Release();
    backBuffer->Release();
    texture->Release();
}

TEST_F(GLDevice, StretchRectCopiesWithoutFlipping) {
    DrawRect(0, 0, kSize, kSize / 2, kRed);
    DrawRect(0, kSize / 2, kSize, kSize, kBlue);
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                    nullptr),
              D3D_OK);
    IDirect3DSurface9* small = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &small), D3D_OK);
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);
    ASSERT_EQ(device->StretchRect(backBuffer, nullptr, small, nullptr, D3DTEXF_LINEAR), D3D_OK);
    const std::vector<uint32_t> copied = Read(small);
    EXPECT_EQ(copied[0], kRed);
    EXPECT_EQ(copied[7 * 8 + 7], kBlue);

    // Sampled back over the whole screen, the copy keeps red at the top.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0), D3D_OK);
    device->SetTexture(0, target);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    DrawRect(0, 0, kSize, kSize, kWhite);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    const std::vector<uint32_t> pixels = Read();
    EXPECT_EQ(pixels[1 * kSize + 3], kRed);
    EXPECT_EQ(pixels[14 * kSize + 3], kBlue);
    // Drawing into the target lands in its top rows too.
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    device->SetTexture(0, nullptr);
    ASSERT_EQ(device->SetRenderTarget(0, small), D3D_OK);
    ASSERT_EQ(device->SetDepthStencilSurface(nullptr), D3D_OK);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    DrawRect(0, 0, 8, 1, kWhite);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    EXPECT_EQ(Read(small)[3], kWhite);
    device->SetRenderTarget(0, backBuffer);
    backBuffer->Release();
    small->Release();
    target->Release();
}

TEST_F(GLDevice, AlphaBlendMixesWithTheTarget) {
    DrawRect(0, 0, kSize, kSize, kBlue);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    DrawRect(0, 0, kSize, kSize, D3DCOLOR_ARGB(0x80, 0xFF, 0, 0), 0.25f);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    EXPECT_TRUE(NearColour(Read()[5], D3DCOLOR_ARGB(0xC0, 0x80, 0, 0x7F), 2));
}

// Each comparison of the alpha test, with the reference equal to the
// diffuse alpha, in a column of its own; the last column tests nothing.
TEST_F(GLDevice, AlphaTestKeepsThePixelsItsComparisonPasses) {
    struct Case {
        D3DCMPFUNC func;
        bool drawn;
    };
    const Case cases[] = {{D3DCMP_NEVER, false},       {D3DCMP_LESS, false},    {D3DCMP_EQUAL, true},
                          {D3DCMP_LESSEQUAL, true},    {D3DCMP_GREATER, false}, {D3DCMP_NOTEQUAL, false},
                          {D3DCMP_GREATEREQUAL, true}, {D3DCMP_ALWAYS, true}};
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    const D3DCOLOR halfRed = D3DCOLOR_ARGB(0x80, 0xFF, 0, 0);
    float left = 0;
    for (const Case& c : cases) {
        device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHAFUNC, c.func);
        DrawRect(left, 0, left + 1, kSize, halfRed);
        left += 1;
    }
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_NEVER);
    DrawRect(left, 0, left + 1, kSize, halfRed);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    const std::vector<uint32_t> pixels = Read();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(pixels[5 * kSize + i] == halfRed, cases[i].drawn) << "comparison " << cases[i].func;
    EXPECT_EQ(pixels[5 * kSize + std::size(cases)], halfRed) << "without the test every pixel is drawn";
}

// A white quad across the view at depth 5 with linear fog from 0 to 10 is
// half fogged; lit by a directional light at 60 degrees it gets half the
// light's colour plus the ambient.
TEST_F(GLDevice, FogAndDirectionalLightGiveTheExpectedColours) {
    const D3DMATRIX view = ViewFromMinusFive();
    const D3DMATRIX projection = Perspective90();
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetFVF(kTestMeshFvf);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    const TestMeshVertex left[4] = {{-9, 9, 0, 0, 0, -1, kWhite, 0, 0, 0, 0, 0},
                                    {0, 9, 0, 0, 0, -1, kWhite, 0, 0, 0, 0, 0},
                                    {-9, -9, 0, 0, 0, -1, kWhite, 0, 0, 0, 0, 0},
                                    {0, -9, 0, 0, 0, -1, kWhite, 0, 0, 0, 0, 0}};
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_FOGSTART, PlatFloatBits(0.0f));
    device->SetRenderState(D3DRS_FOGEND, PlatFloatBits(10.0f));
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFF00FF00);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, left, sizeof(TestMeshVertex)), D3D_OK);

    TestMeshVertex right[4];
    for (int i = 0; i < 4; ++i) {
        right[i] = left[i];
        right[i].x += 9;
    }
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0x00202020);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    D3DMATERIAL9 material;
    material.Diffuse = {1, 1, 1, 1};
    material.Ambient = {1, 1, 1, 1};
    device->SetMaterial(&material);
    D3DLIGHT9 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {0.8f, 0.8f, 0.8f, 1};
    light.Direction = {0, 0.8660254f, 0.5f};
    device->SetLight(3, &light);
    device->LightEnable(3, TRUE);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, right, sizeof(TestMeshVertex)), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);

    const std::vector<uint32_t> pixels = Read();
    EXPECT_TRUE(NearColour(pixels[8 * kSize + 3], 0xFF80FF80, 2));
    const unsigned shade = 0x20 + 102; // ambient + 0.8 * cos 60
    EXPECT_TRUE(NearColour(pixels[8 * kSize + 12], D3DCOLOR_ARGB(0xFF, shade, shade, shade), 2));
}

TEST_F(GLDevice, ColourStaysBetweenFramesAndPresentWorks) {
    DrawRect(0, 0, kSize, kSize, kRed);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0), D3D_OK);
    EXPECT_EQ(Read()[77], kRed);
}

// A pass whose own vertex shader puts the distance to clip plane 0 at the
// texture coordinate's u - 0.5 keeps the right half of a quad over the
// target; the fixed-function emulation, which gives no distances, draws the
// whole quad whatever the state says. (The software renderer clips by every
// distance a shader writes, enabled or not, so a disabled plane is not
// tested here.)
TEST_F(GLDevice, ClipPlanesKeepWhatThePassShaderPutsInside) {
    constexpr char kEffect[] = R"(
shader vertex clipVS
in vec4 inPosition;
in vec2 inTexCoord0;
void main() {
    vec2 ndc = vec2(inPosition.x * 2.0 / uTargetSize.x - 1.0, 1.0 - inPosition.y * 2.0 / uTargetSize.y);
    gl_Position = PlatToClip(vec4(ndc, inPosition.z, 1.0));
    gl_ClipDistance[0] = inTexCoord0.x - 0.5;
}
end
shader fragment whiteFS
out vec4 outColour;
void main() { outColour = vec4(1.0); }
end
technique Clipped
  pass P0
    vertex clipVS
    fragment whiteFS
    render CULLMODE NONE
    render ZENABLE FALSE
    render CLIPPLANEENABLE 1
end
)";
    ID3DXEffect* effect = nullptr;
    ASSERT_EQ(D3DXCreateEffect(device.Get(), kEffect, UINT(sizeof kEffect - 1), nullptr, nullptr, 0, nullptr,
                               &effect, nullptr),
              D3D_OK);
    ASSERT_EQ(effect->SetTechnique("Clipped"), D3D_OK);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    DrawRect(0, 0, kSize, kSize, kWhite);
    effect->EndPass();
    effect->End();
    effect->Release();
    EXPECT_EQ(device->GetState().RenderState(D3DRS_CLIPPLANEENABLE), 0u) << "End puts the state back";
    const std::vector<uint32_t> clipped = Read();

    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0), D3D_OK);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
    DrawRect(0, 0, kSize, kSize, kWhite);
    const std::vector<uint32_t> whole = Read();
    for (UINT x = 0; x < kSize; ++x) {
        EXPECT_EQ(clipped[5 * kSize + x], x >= kSize / 2 ? kWhite : kBlack) << "column " << x;
        EXPECT_EQ(whole[5 * kSize + x], kWhite) << "column " << x;
    }
}

// Draws from vertex and index buffers, of which OpenGL gets only what the
// draws read: a 64-vertex and a 32-index buffer, bound, written in parts.
class GLBufferedDraws : public GLDevice {
protected:
    void SetUp() override {
        GLDevice::SetUp();
        ASSERT_EQ(device->CreateVertexBuffer(64 * sizeof(TestScreenVertex),
                                             D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kTestScreenFvf,
                                             D3DPOOL_DEFAULT, &vertices, nullptr),
                  D3D_OK);
        ASSERT_EQ(device->CreateIndexBuffer(32 * 2, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                            D3DPOOL_DEFAULT, &indices, nullptr),
                  D3D_OK);
        device->SetStreamSource(0, vertices, 0, sizeof(TestScreenVertex));
        device->SetIndices(indices);
    }
    void TearDown() override {
        if (vertices)
            vertices->Release();
        if (indices)
            indices->Release();
    }

    // Copies size bytes to byte `at` of the buffer through a lock of just
    // that range, or of the whole buffer as the renderer's rings lock.
    static void Write(PlatBuffer* buffer, UINT at, const void* items, UINT size, DWORD flags,
                      bool lockWhole = false) {
        void* data = nullptr;
        ASSERT_EQ(buffer->Lock(lockWhole ? 0 : at, lockWhole ? 0 : size, &data, flags), D3D_OK);
        std::memcpy(static_cast<BYTE*>(data) + (lockWhole ? at : 0), items, size);
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
    }
    void WriteRect(UINT firstVertex, const std::array<TestScreenVertex, 4>& rect, DWORD flags,
                   bool lockWhole = false) {
        Write(vertices, firstVertex * sizeof(TestScreenVertex), rect.data(), sizeof(rect), flags, lockWhole);
    }
    void WriteStrip(UINT firstIndex, bool lockWhole = false) {
        const uint16_t strip[4] = {0, 1, 2, 3};
        Write(indices, firstIndex * 2, strip, sizeof(strip), 0, lockWhole);
    }
    void DrawStrip(INT baseVertex, UINT startIndex) {
        ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, baseVertex, 0, 4, startIndex, 2), D3D_OK);
    }

    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
};

// As the renderer's rings do: each buffer locked whole with a discard, and
// written and drawn only in parts.
TEST_F(GLBufferedDraws, PartsWrittenIntoWholeLocksDrawWhatWasWritten) {
    WriteRect(40, Rect(0, 0, 8, kSize, kRed), D3DLOCK_DISCARD, true);
    WriteRect(4, Rect(8, 0, kSize, kSize, kBlue), 0, true);
    WriteStrip(20, true);
    DrawStrip(40, 20);
    DrawStrip(4, 20);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    const std::vector<uint32_t> pixels = Read();
    EXPECT_EQ(pixels[5 * kSize + 3], kRed);
    EXPECT_EQ(pixels[5 * kSize + 12], kBlue);
}

// A draw keeps what it read when its vertices are written again after it;
// a rewrite of stored vertices reaches the next draw; storage grown for a
// draw further on holds what was stored and what was written before.
TEST_F(GLBufferedDraws, RewritesAndGrowthKeepEveryDrawsContents) {
    WriteRect(0, Rect(0, 0, 8, 8, kRed), 0);
    WriteRect(4, Rect(8, 0, kSize, 8, kBlue), 0);
    WriteStrip(0);
    DrawStrip(0, 0);
    WriteRect(0, Rect(0, 8, 8, kSize, kWhite), D3DLOCK_DISCARD);
    DrawStrip(0, 0);
    std::vector<uint32_t> pixels = Read();
    EXPECT_EQ(pixels[3 * kSize + 3], kRed) << "drawn before the rewrite";
    EXPECT_EQ(pixels[12 * kSize + 3], kWhite) << "rewritten";

    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0), D3D_OK);
    WriteRect(32, Rect(8, 8, kSize, kSize, kRed), D3DLOCK_DISCARD);
    DrawStrip(32, 0);
    DrawStrip(4, 0);
    DrawStrip(0, 0);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    pixels = Read();
    EXPECT_EQ(pixels[12 * kSize + 12], kRed) << "the draw that grew the storage";
    EXPECT_EQ(pixels[3 * kSize + 12], kBlue) << "written before, never drawn before the growth";
    EXPECT_EQ(pixels[12 * kSize + 3], kWhite) << "stored before the growth";
    EXPECT_EQ(pixels[3 * kSize + 3], kBlack);
}

// Bytes never written read as zeros: indices 0, which draw nothing, and a
// vertex at the origin in transparent black, the apex of a triangle whose
// base the two written vertices span along the bottom edge.
TEST_F(GLBufferedDraws, NeverWrittenBytesReadAsZeros) {
    struct ColourVertex {
        float x, y, z;
        D3DCOLOR colour;
    };
    const ColourVertex base[2] = {{-1, -1, 0, kWhite}, {1, -1, 0, kWhite}};
    Write(vertices, 0, base, sizeof(base), 0);
    const uint16_t triangle[3] = {0, 1, 2};
    Write(indices, 0, triangle, sizeof(triangle), 0);
    // z' = z / 2 + 1/4 keeps every vertex, the apex too, off the near plane.
    D3DMATRIX projection = PlatIdentityMatrix();
    projection._33 = 0.5f;
    projection._43 = 0.25f;
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device->SetStreamSource(0, vertices, 0, sizeof(ColourVertex));
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 3, 1), D3D_OK);
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    const std::vector<uint32_t> pixels = Read();
    for (UINT x = 0; x < kSize; ++x)
        EXPECT_EQ(pixels[4 * kSize + x], kBlue) << "above the apex, column " << x;
    // The colour fades from the base to the apex: row 15 (its pixel centre
    // 1/8 of the way up, Direct3D's centres lying on whole coordinates) and
    // row 9 (7/8). The back buffer has no alpha.
    EXPECT_TRUE(NearColour(pixels[15 * kSize + 8], 0xFFDFDFDF, 2));
    EXPECT_TRUE(NearColour(pixels[9 * kSize + 8], 0xFF202020, 2));
    EXPECT_EQ(pixels[9 * kSize + 1], kBlue) << "beside the apex";
}

// The window's first row is its bottom: after Present its rows are the back
// buffer's in reverse order, each pixel's colour exact at the same size, on
// the first frame and on a later one.
TEST_F(GLDevice, PresentShowsTheBackBufferTopRowFirstInTheWindow) {
    for (int frame = 0; frame < 2; ++frame) {
        DrawPattern(frame);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        const std::vector<uint32_t> frameTexels = Read();
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

        std::vector<uint32_t> window(kSize * kSize, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, kSize, kSize, GL_BGRA, GL_UNSIGNED_BYTE, window.data());
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        for (UINT y = 0; y < kSize; ++y)
            for (UINT x = 0; x < kSize; ++x)
                ASSERT_EQ(window[(kSize - 1 - y) * kSize + x] | 0xFF000000, frameTexels[y * kSize + x])
                    << "frame " << frame << ", pixel " << x << ", " << y;
        ASSERT_EQ(device->BeginScene(), D3D_OK);
    }
}

} // namespace
