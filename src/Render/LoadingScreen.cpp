/*
 * Draws one loading frame and restores the device afterwards. Draw loads the two pictures on first
 * use and is the only caller of the private drawing steps. On a full frame the order is
 * DrawBackground, then KeepBand, then DrawBar. KeepBand copies the band before the bar covers it,
 * and `shownOn` is set only when that copy succeeds. On a repeat frame StillShown and RestoreBand
 * stand in for the first two steps. `shownOn` and `shownAt` link each Draw to the next one, and
 * OnLostDevice clears them together with the band.
 */
#include "Render/LoadingScreen.h"

#include "Core/PSettings.h"
#include "Platform/Graphics/Unknown.h"
#include "Render/ScreenTexture.h"
#include "Render/ScreenVertex.h"

#include <algorithm>

namespace {

constexpr const char* kModule = "Render\\LoadingScreen";
constexpr const char* kBackground = "data\\textures\\back2.jpg";
constexpr const char* kBar = "data\\textures\\load.tga";
// The bar's top edge as a share of the screen height (10 pixels at 768).
constexpr float kBarTop = 0.9869792f;
// Only the upper three quarters of the background picture are shown.
constexpr float kBackgroundBottom = 0.75f;

// Four vertices drawn as a strip make two triangles. Each quad lists its corners as right-top,
// right-bottom, left-top, left-bottom, which gives that strip order.
void DrawQuad(IDirect3DDevice9* device, const ScreenVertex (&quad)[4]) {
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
}

// Sets identity transforms and takes the colour from the texture of stage 0. Depth test, depth
// writes, lighting, culling and fog are off, and alpha blending is on. The source and destination
// blend factors are not set, so the device's current ones apply.
void SetScreenStates(IDirect3DDevice9* device) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (D3DTRANSFORMSTATETYPE transform : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION})
        device->SetTransform(transform, &identity);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // The alpha argument is not set here. DrawBar sets it for the bar.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetFVF(SCREEN_VERTEX_FVF);
}

} // namespace

LoadingScreen::~LoadingScreen() {
    // Release also runs OnLostDevice, so the band goes as well.
    Release();
}

void LoadingScreen::Release() {
    PlatReleaseAndClear(background);
    PlatReleaseAndClear(bar);
    OnLostDevice();
}

void LoadingScreen::OnLostDevice() {
    PlatReleaseAndClear(band);
    // With no device recorded StillShown is false, so the next Draw redraws the whole frame.
    shownOn = nullptr;
}

void LoadingScreen::Draw(IDirect3DDevice9* device, int percent) {
    if (!device)
        return;
    // A load that leaves the pointer null is tried again on every Draw until it gives a texture.
    if (!background)
        background = LoadScreenTexture(device, kBackground, kModule);
    if (!bar)
        bar = LoadScreenTexture(device, kBar, kModule);
    // Taken before any state changes. The early return below therefore has nothing to undo.
    const PlatDeviceState saved = device->GetState();
    IDirect3DSurface9* target = nullptr;
    if (FAILED(device->GetRenderTarget(0, &target)))
        return;
    // RestoreBand runs only while StillShown holds. If the copy back fails, the whole frame is
    // redrawn instead.
    if (!StillShown(device) || !RestoreBand(device, target)) {
        DrawBackground(device);
        // Taken after the background is drawn and before the bar, so the band holds the background
        // alone.
        KeepBand(device, target);
    }
    DrawBar(device, percent);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    // Read after Present, so the next Draw matches only if nothing has drawn to the target since
    // this frame.
    shownAt = device->GetTargetChanges();
    // Drops the reference that GetRenderTarget added.
    target->Release();
    device->RestoreState(saved);
}

RECT LoadingScreen::BarBand() {
    // Example at a height of 768: 768 × 0.9869792 is about 758.00003, which truncates to 758. The
    // band is then rows 757 to 768, which is 11 rows including the margin row. The max keeps the
    // top at 0 or below on tiny screens.
    const auto top = static_cast<LONG>(static_cast<float>(g_ScreenHeight) * kBarTop);
    return RECT{0, std::max<LONG>(top - 1, 0), g_ScreenWidth, g_ScreenHeight};
}

bool LoadingScreen::StillShown(const IDirect3DDevice9* device) const {
    return band && shownOn == device && shownAt == device->GetTargetChanges();
}

void LoadingScreen::DrawBackground(IDirect3DDevice9* device) {
    // Clears to opaque black and resets depth to 1 before the background is drawn.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
    device->BeginScene();
    SetScreenStates(device);
    const float width = static_cast<float>(g_ScreenWidth);
    const float height = static_cast<float>(g_ScreenHeight);
    device->SetTexture(0, background);
    // The -0.5 offsets line texel centres up with pixel centres. The v coordinate runs from 0 to
    // kBackgroundBottom, which stretches the upper part of the picture over the whole height.
    const ScreenVertex backgroundQuad[4] = {{width - 0.5f, -0.5f, 1, 1, 0, 1, 0},
                                            {width - 0.5f, height - 0.5f, 1, 1, 0, 1, kBackgroundBottom},
                                            {-0.5f, -0.5f, 1, 1, 0, 0, 0},
                                            {-0.5f, height - 0.5f, 1, 1, 0, 0, kBackgroundBottom}};
    DrawQuad(device, backgroundQuad);
    device->EndScene();
}

bool LoadingScreen::BandFits(const RECT& rows) const {
    // Example: after a resolution change the kept texture no longer matches the new band's width
    // or height, and KeepBand makes a new one.
    D3DSURFACE_DESC kept{};
    return band && SUCCEEDED(band->GetLevelDesc(0, &kept)) &&
           kept.Width == static_cast<UINT>(rows.right - rows.left) &&
           kept.Height == static_cast<UINT>(rows.bottom - rows.top);
}

void LoadingScreen::KeepBand(IDirect3DDevice9* device, IDirect3DSurface9* target) {
    // Cleared first, so any step below that fails leaves StillShown false and the next Draw draws
    // the whole frame.
    shownOn = nullptr;
    const RECT rows = BarBand();
    if (!BandFits(rows))
        PlatReleaseAndClear(band);
    // StretchRect can write into a texture only when the texture is a render target, so the band
    // is a default-pool render target. That is also why OnLostDevice must release it.
    if (!band && FAILED(device->CreateTexture(
                     static_cast<UINT>(rows.right - rows.left), static_cast<UINT>(rows.bottom - rows.top), 1,
                     D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &band, nullptr)))
        return;
    IDirect3DSurface9* bandSurface = nullptr;
    if (FAILED(band->GetSurfaceLevel(0, &bandSurface)))
        return;
    // Source and destination have the same size, so the point-filtered copy is exact.
    if (SUCCEEDED(device->StretchRect(target, &rows, bandSurface, nullptr, D3DTEXF_POINT)))
        shownOn = device;
    bandSurface->Release();
}

bool LoadingScreen::RestoreBand(IDirect3DDevice9* device, IDirect3DSurface9* target) {
    // Copied at another size the band would be scaled, not restored.
    const RECT rows = BarBand();
    IDirect3DSurface9* bandSurface = nullptr;
    // BandFits also returns false when no band exists, which guards the call on `band`.
    if (!BandFits(rows) || FAILED(band->GetSurfaceLevel(0, &bandSurface)))
        return false;
    // Writes the kept rows back to the same rows of the target, covering the previous bar.
    const bool restored = SUCCEEDED(device->StretchRect(bandSurface, nullptr, target, &rows, D3DTEXF_POINT));
    bandSurface->Release();
    return restored;
}

void LoadingScreen::DrawBar(IDirect3DDevice9* device, int percent) {
    device->BeginScene();
    SetScreenStates(device);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // The bar's alpha now comes from its own texture, so the blend shows the restored background
    // through its transparent parts.
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTexture(0, bar);
    const float width = static_cast<float>(g_ScreenWidth);
    const float height = static_cast<float>(g_ScreenHeight);
    // Example: at 50 percent on a 1024-wide screen the bar ends at x = 512.
    const float right = static_cast<float>(percent) * width * 0.01f;
    const float top = height * kBarTop;
    // The u coordinate runs from 0 to `percent`, one unit of u for each percent of the screen
    // width.
    const auto u = static_cast<float>(percent);
    const ScreenVertex barQuad[4] = {{right, top, 1, 1, 0xffffffff, u, 0},
                                     {right, height, 1, 1, 0xffffffff, u, 1},
                                     {0, top, 1, 1, 0xffffffff, 0, 0},
                                     {0, height, 1, 1, 0xffffffff, 0, 1}};
    DrawQuad(device, barQuad);
    device->EndScene();
}
