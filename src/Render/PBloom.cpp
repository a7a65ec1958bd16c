/*
 * Post-processing over the back buffer: bloom, motion blur, or both combined in one run. Create
 * loads the bloom, second bloom and combining effects, noting each effect's texture parameters.
 * CreateTargets records the current render target and depth surface and makes a half-size frame
 * copy plus two quarter-size targets that the bloom passes alternate between. The blur's mask,
 * effect and target are made later by PrepareBlur. Each Render method sets the post states, works
 * through the targets and ends by returning to the recorded back buffer. It then calls
 * RestoreStates, which sets fixed values rather than the saved ones. OnLostDevice drops
 * everything, including the effects, so Create must run again after a reset.
 */
#include "Render/PBloom.h"

#include "Core/Log.h"
#include "Core/PFileReader.h"
#include "Core/PGlobalTimer.h"
#include "Core/PSettings.h"
#include "Render/EffectText.h"
#include "Render/MeshVertex.h"
#include "Render/PRender.h"
#include "Render/ScreenTexture.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kModule = "Render\\PBloom";
constexpr const char* kBloomEffect = "data/effects/bloom.fx";
constexpr const char* kBloom2Effect = "data/effects/bloom2.fx";
constexpr const char* kBlurEffect = "data/effects/blur.fx";
constexpr const char* kCombineEffect = "data/effects/bloomcombine.fx";
constexpr const char* kBlurMask = "data/TEXTUREs/blurmask_2.tga";
constexpr const char* kNoise = "data/TEXTUREs/noise.tga";
// The combining effect's technique that lays the blur's picture too.
constexpr const char* kCombineWithBlur = "CombineWithBlur";

// A quad from (-0.5, -0.5) to (right, bottom) covering the texture once.
void PlaceQuad(ScreenVertex (&quad)[4], float right, float bottom) {
    // Corners come in strip order: right-top, right-bottom, left-top, left-bottom. Example: a 1024
    // × 768 back buffer gives a right edge of 1023.5 and a bottom of 767.5.
    quad[0] = {right, -0.5f, 1, 1, 0xffffffff, 1, 0};
    quad[1] = {right, bottom, 1, 1, 0xffffffff, 1, 1};
    quad[2] = {-0.5f, -0.5f, 1, 1, 0xffffffff, 0, 0};
    quad[3] = {-0.5f, bottom, 1, 1, 0xffffffff, 0, 1};
}

bool IsTextureType(D3DXPARAMETER_TYPE type) {
    return type == D3DXPT_TEXTURE || type == D3DXPT_TEXTURE1D || type == D3DXPT_TEXTURE2D ||
           type == D3DXPT_TEXTURE3D || type == D3DXPT_TEXTURECUBE;
}

} // namespace

CPBloom::CPBloom() {
    // Uses the members' initial extent until CreateTargets measures the back buffer.
    PlaceQuad(screenQuad, quadRight, quadBottom);
}

CPBloom::~CPBloom() {
    // OnLostDevice releases the targets and also the effects and textures.
    OnLostDevice();
}

HRESULT CPBloom::Create(IDirect3DDevice9* newDevice) {
    // Without a device nothing is loaded and E_FAIL is returned. Otherwise S_OK is returned even
    // if some loads fail, because each drawing path checks what it needs.
    if (!newDevice)
        return E_FAIL;
    device = newDevice;
    bloomEffect = LoadEffect(kBloomEffect, bloomTextureParams);
    bloom2Effect = LoadEffect(kBloom2Effect, bloom2TextureParams);
    combineEffect = LoadEffect(kCombineEffect, combineTextureParams);
    // The blur is prepared later only if g_Blur was on when Create ran.
    blurToMake = g_Blur != 0;
    noise = LoadScreenTexture(device, kNoise, kModule);
    CreateTargets();
    return S_OK;
}

ID3DXEffect* CPBloom::LoadEffect(const char* name, std::vector<D3DXHANDLE>& textureParams) {
    // Reads and compiles the effect, then appends the handle of every top-level parameter of a
    // texture type. The lists are only cleared in Release.
    CPFileReader reader(name, false);
    if (FAILED(reader.Load())) {
        GetLog().Print(0, "The effect %s could not be read\n", name);
        return nullptr;
    }
    ID3DXEffect* effect = CompileEffectText(device, reader.GetText(), nullptr, name, kModule, __LINE__);
    if (!effect)
        return nullptr;
    D3DXEFFECT_DESC description;
    effect->GetDesc(&description);
    for (UINT i = 0; i < description.Parameters; ++i) {
        D3DXHANDLE parameter = effect->GetParameter(nullptr, i);
        // A null handle ends the walk early.
        if (!parameter)
            break;
        D3DXPARAMETER_DESC parameterDescription;
        if (SUCCEEDED(effect->GetParameterDesc(parameter, &parameterDescription)) &&
            IsTextureType(parameterDescription.Type))
            textureParams.push_back(parameter);
    }
    return effect;
}

void CPBloom::CreateTargets() {
    // If the target cannot be had, no targets are made, so CanBloom and CanBlur stay false.
    if (FAILED(device->GetRenderTarget(0, &backBuffer)))
        return;
    // These are the surfaces current at Create time. ReturnToBackBuffer sets them back after every
    // post pass.
    device->GetDepthStencilSurface(&depthStencil);
    D3DSURFACE_DESC description;
    backBuffer->GetDesc(&description);
    quadRight = static_cast<float>(description.Width) - 0.5f;
    quadBottom = static_cast<float>(description.Height) - 0.5f;
    PlaceQuad(screenQuad, quadRight, quadBottom);
    // Example: a 1024 × 768 back buffer gives a 512 × 384 frame copy and 256 × 192 small targets.
    // The max keeps a 1-pixel side from becoming 0.
    const UINT halfWidth = std::max(description.Width / 2, 1u);
    const UINT halfHeight = std::max(description.Height / 2, 1u);
    const UINT smallWidth = std::max(description.Width / 4, 1u);
    const UINT smallHeight = std::max(description.Height / 4, 1u);
    PlaceQuad(halfQuad, static_cast<float>(halfWidth) - 0.5f, static_cast<float>(halfHeight) - 0.5f);
    PlaceQuad(smallQuad, static_cast<float>(smallWidth) - 0.5f, static_cast<float>(smallHeight) - 0.5f);
    // Two small targets of the same size, so each bloom pass can read one while writing the other.
    // All targets use the back buffer's format.
    CreateTarget(smallWidth, smallHeight, description.Format, smallTarget, smallSurface);
    CreateTarget(smallWidth, smallHeight, description.Format, smallCopy, smallCopySurface);
    CreateTarget(halfWidth, halfHeight, description.Format, frameCopy, frameCopySurface);
}

bool CPBloom::CreateTarget(UINT width, UINT height, D3DFORMAT format, IDirect3DTexture9*& texture,
                           IDirect3DSurface9*& surface) {
    // On failure the error is reported and the texture released. The surface pointer stays null,
    // and the Can checks look at the surface pointers.
    HRESULT hr = device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT,
                                       &texture, nullptr);
    if (SUCCEEDED(hr))
        hr = texture->GetSurfaceLevel(0, &surface);
    if (SUCCEEDED(hr))
        return true;
    ReportPlatformError(kModule, __LINE__, hr);
    PlatReleaseAndClear(texture);
    return false;
}

void CPBloom::Release() {
    // The targets are left alone here. OnLostDevice releases both groups, and a null device makes
    // both Can checks false.
    PlatReleaseAndClear(blurMask);
    PlatReleaseAndClear(noise);
    PlatReleaseAndClear(bloomEffect);
    PlatReleaseAndClear(bloom2Effect);
    PlatReleaseAndClear(blurEffect);
    PlatReleaseAndClear(combineEffect);
    bloomTextureParams.clear();
    bloom2TextureParams.clear();
    blurTextureParams.clear();
    combineTextureParams.clear();
    device = nullptr;
}

void CPBloom::OnLostDevice() {
    ReleaseTargets();
    Release();
}

void CPBloom::ReleaseTargets() {
    // The device's own surfaces first: the targets may hold its last
    // references.
    PlatReleaseAndClear(backBuffer);
    PlatReleaseAndClear(depthStencil);
    PlatReleaseAndClear(smallSurface);
    PlatReleaseAndClear(smallTarget);
    PlatReleaseAndClear(smallCopySurface);
    PlatReleaseAndClear(smallCopy);
    PlatReleaseAndClear(blurSurface);
    PlatReleaseAndClear(blurTarget);
    PlatReleaseAndClear(frameCopySurface);
    PlatReleaseAndClear(frameCopy);
}

float CPBloom::GetSpeedRatio() const {
    // Without the callback for the player car's velocity the ratio is 0.
    if (!playerCarVelocity)
        return 0.0f;
    const D3DXVECTOR3 velocity = playerCarVelocity();
    const float ratio = D3DXVec3Length(&velocity) * kSpeedRatioPerUnit;
    // std::clamp passes NaN through, so NaN is checked first. A ratio computed as 1.4 is clamped
    // to 1.
    return std::isnan(ratio) ? 0.0f : std::clamp(ratio, 0.0f, 1.0f);
}

void CPBloom::SetPostStates() {
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // Linear magnification, minification and mip filtering on stages 0 and 1 smooth the scaled
    // copies.
    for (DWORD sampler : {0u, 1u})
        for (D3DSAMPLERSTATETYPE filter : {D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER})
            device->SetSamplerState(sampler, filter, D3DTEXF_LINEAR);
    device->SetFVF(SCREEN_VERTEX_FVF);
    // Clamping keeps the screen quads from sampling the opposite edge of the texture.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
}

void CPBloom::RestoreStates() {
    // Puts back fixed values rather than the ones saved before, and switches to the mesh vertex
    // format.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetFVF(MESH_VERTEX_FVF);
    // SetPostStates changed the filters, so the renderer sets its own again, but only when it uses
    // the same device.
    if (g_Render && g_Render->GetDevice() == device)
        g_Render->SetTextureFilter();
}

void CPBloom::DrawQuad(const ScreenVertex (&quad)[4]) {
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
}

void CPBloom::DrawPass(ID3DXEffect& effect, UINT pass, const ScreenVertex (&quad)[4]) {
    // A pass that fails to begin draws nothing and is not ended.
    if (FAILED(effect.BeginPass(pass)))
        return;
    DrawQuad(quad);
    effect.EndPass();
}

void CPBloom::ReturnToBackBuffer() {
    // Depth is set back as well, because the post passes ran with no depth surface.
    device->SetDepthStencilSurface(depthStencil);
    device->SetRenderTarget(0, backBuffer);
}

// The blur's mask, effect and target are made by the first race's first
// frame rather than with the rest: no frame before a race blurs, and a race
// pays for them while its car stands on the grid, not when it first moves.
bool CPBloom::PrepareBlur() {
    if (!playerCarVelocity)
        return false;
    // `blurToMake` is cleared before the attempt, so a failed creation is not retried every frame.
    // The blur target takes the frame copy's size and format, which is why the frame copy must
    // exist.
    if (blurToMake && device && frameCopySurface) {
        blurToMake = false;
        blurMask = LoadScreenTexture(device, kBlurMask, kModule);
        blurEffect = LoadEffect(kBlurEffect, blurTextureParams);
        D3DSURFACE_DESC description;
        frameCopySurface->GetDesc(&description);
        CreateTarget(description.Width, description.Height, description.Format, blurTarget, blurSurface);
    }
    return CanBlur();
}

bool CPBloom::CanBlur() const {
    // g_Blur is checked on every frame, so turning it off stops the blur even after everything has
    // been made.
    return enabled && g_Blur != 0 && device && blurEffect && blurMask && blurSurface && frameCopySurface &&
           backBuffer;
}

bool CPBloom::CanBloom() const {
    return enabled && device && smallSurface && smallCopySurface && frameCopySurface && backBuffer;
}

bool CPBloom::BeginBlur(float speedRatio) {
    // On success the effect is left begun with pass 0 drawn into the blur target. The caller must
    // draw pass 1 and call End.
    UINT passes = 0;
    if (FAILED(blurEffect->Begin(&passes, 0)))
        return false;
    // Example: a 1024 × 768 frame is copied down to 512 × 384.
    device->StretchRect(backBuffer, nullptr, frameCopySurface, nullptr, D3DTEXF_LINEAR);
    blurEffect->SetTexture("tex0", frameCopy);
    blurEffect->SetTexture("tex1", blurMask);
    blurEffect->SetTexture("blurred", blurTarget);
    blurEffect->SetFloat("SpeedRatio", speedRatio);
    blurEffect->SetInt("Forward", 1);
    device->SetRenderTarget(0, blurSurface);
    // The post targets are drawn without depth: the frame's depth surface
    // need not be as large as they are.
    device->SetDepthStencilSurface(nullptr);
    DrawPass(*blurEffect, 0, halfQuad);
    return true;
}

int CPBloom::RenderMotionBlur() {
    // Without its effect or targets the blur has nothing to draw with; at
    // speed 0 its alpha is 0 everywhere and the frame would stay as it is.
    if (!PrepareBlur())
        return 0;
    const float speedRatio = GetSpeedRatio();
    if (speedRatio <= 0)
        return 0;
    // The states are restored whether or not the blur began.
    SetPostStates();
    if (BeginBlur(speedRatio)) {
        // The smeared picture laid over the frame by the alpha the first
        // pass gave it.
        ReturnToBackBuffer();
        DrawPass(*blurEffect, 1, screenQuad);
        blurEffect->End();
    }
    RestoreStates();
    // Every path returns 0.
    return 0;
}

int CPBloom::RenderMotionBlurAndBloom() {
    // Called first so the blur's resources can exist by the time they are checked.
    const bool blurReady = PrepareBlur();
    const float speedRatio = GetSpeedRatio();
    // One pass needs the combining effect's technique that lays the blur.
    if (!blurReady || speedRatio <= 0 || !CanBloom() || !noise || !combineEffect ||
        FAILED(combineEffect->SetTechnique(kCombineWithBlur))) {
        // Falls back to the two separate runs, each setting and restoring the states on its own.
        RenderMotionBlur();
        return RenderBloom();
    }
    SetPostStates();
    // If the blur effect cannot begin, the states go back before the plain bloom sets them again.
    if (!BeginBlur(speedRatio)) {
        RestoreStates();
        return RenderBloom();
    }
    // The bloom reads the blurred frame: the smeared picture laid over the
    // half-size copy, which the first bloom pass halves again.
    device->SetRenderTarget(0, frameCopySurface);
    DrawPass(*blurEffect, 1, halfQuad);
    blurEffect->End();
    // Passing the blur target makes CombineBloom use the technique that lays the blur and bind it
    // as "blurred".
    BloomFromFrameCopy(blurTarget);
    RestoreStates();
    return 0;
}

void CPBloom::BloomFromFrameCopy(IDirect3DTexture9* blurred) {
    // `picture` starts at the half-size frame copy. Each effect leaves it naming the last target
    // written, so the second bloom continues from the first one's result.
    IDirect3DTexture9* picture = frameCopy;
    RunSmallEffect(bloomEffect, bloomTextureParams, picture);
    RunSmallEffect(bloom2Effect, bloom2TextureParams, picture);
    ReturnToBackBuffer();
    CombineBloom(picture, blurred);
}

void CPBloom::RunSmallEffect(ID3DXEffect* effect, const std::vector<D3DXHANDLE>& textureParams,
                             IDirect3DTexture9*& picture) {
    UINT passes = 0;
    // With no effect, or one that cannot begin, `picture` stays as it was for the next step.
    if (!effect || FAILED(effect->Begin(&passes, 0)))
        return;
    for (UINT pass = 0; pass < passes; ++pass) {
        // Writes to whichever small target `picture` is not. Example with three passes: frame copy
        // to smallTarget, then smallCopy, then smallTarget again.
        IDirect3DTexture9* target = picture == smallTarget ? smallCopy : smallTarget;
        for (D3DXHANDLE parameter : textureParams)
            effect->SetTexture(parameter, picture);
        device->SetRenderTarget(0, target == smallTarget ? smallSurface : smallCopySurface);
        // A pass that fails to begin leaves `picture` unchanged, so the next pass reads the same
        // texture.
        if (FAILED(effect->BeginPass(pass)))
            continue;
        DrawQuad(smallQuad);
        effect->EndPass();
        picture = target;
    }
    effect->End();
}

void CPBloom::CombineBloom(IDirect3DTexture9* picture, IDirect3DTexture9* blurred) {
    D3DXHANDLE technique = kCombineWithBlur;
    // Without a blurred picture, the first valid technique is looked up from the start of the
    // effect.
    if (!blurred && combineEffect)
        combineEffect->FindNextValidTechnique(nullptr, &technique);
    UINT passes = 0;
    if (combineEffect && noise && SUCCEEDED(combineEffect->SetTechnique(technique)) &&
        SUCCEEDED(combineEffect->Begin(&passes, 0))) {
        combineEffect->SetTexture("tex0", picture);
        combineEffect->SetTexture("tex1", noise);
        // `blurred` may be null here.
        combineEffect->SetTexture("blurred", blurred);
        for (UINT pass = 0; pass < passes; ++pass) {
            if (FAILED(combineEffect->BeginPass(pass)))
                continue;
            DrawQuad(screenQuad);
            combineEffect->EndPass();
        }
        combineEffect->End();
        // Both branches leave the blend factors at source alpha over inverse source alpha.
        // RestoreStates does not set them again.
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        return;
    }
    // Without the combining effect: the picture added weighted by its own
    // colour, then the grain laid over by its alpha (without its picture the
    // quad would cover the frame in white).
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetTexture(0, picture);
    DrawQuad(screenQuad);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    if (noise) {
        device->SetTexture(0, noise);
        DrawQuad(screenQuad);
    }
}

int CPBloom::RenderBloom() {
    // Leaves every state untouched when anything is missing.
    if (!CanBloom())
        return 0;
    SetPostStates();
    // Halved by the copy and halved again by the first pass, each averaging
    // two by two pixels.
    device->StretchRect(backBuffer, nullptr, frameCopySurface, nullptr, D3DTEXF_LINEAR);
    // No depth surface is bound for the same reason as in BeginBlur.
    device->SetDepthStencilSurface(nullptr);
    // Passing no blurred picture makes the combine step pick a valid technique of its own.
    BloomFromFrameCopy(nullptr);
    RestoreStates();
    return 0;
}
