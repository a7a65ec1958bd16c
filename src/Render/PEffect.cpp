/*
 * Loads an effect file named by a request string and compiles it. Sharing puts it in the effect
 * manager's pool, and an unreadable file falls back to simple.fx. It then records the handles of
 * the numbered texture parameters so that a texture block can be bound by position. The compiled
 * effect follows device loss and reset through the listener calls.
 */
#include "Render/PEffect.h"

#include "Core/Log.h"
#include "Core/PFileReader.h"
#include "Core/PTokenizer.h"
#include "Render/EffectText.h"
#include "Render/PEffectManager.h"
#include "Render/PRender.h"
#include "Render/PTextureBlock.h"

namespace {

constexpr const char* kModule = "Render\\PEffect";
constexpr int kCompileReportLine = 69;
constexpr int kFallbackReportLine = 89;
constexpr const char* kEffectFolder = "Data\\Effects";
constexpr const char* kFallbackEffect = "\\simple.fx";

} // namespace

CPEffect::~CPEffect() {
    // The manager drops its entry while the effect pointer is still live, before the release
    // below.
    if (g_EffectManager)
        g_EffectManager->RemoveEffect(this);
    if (effect)
        effect->Release();
}

bool CPEffect::Load(const std::string& request) {
    name = request;
    // The first field is the file name, and any later field equal to "shared" turns sharing on:
    // "car.fx,x,shared" compiles into the pool.
    CPTokenizer fields(request, ",", true);
    std::string fileName, option;
    fields.NextToken(fileName);
    bool shared = false;
    while (fields.NextToken(option))
        shared = shared || option == "shared";

    CPFileReader reader(std::string(kEffectFolder) + "\\" + fileName, false);
    if (FAILED(reader.Load())) {
        GetLog().Print(0, "The effect %s\\%s could not be read; simple.fx stands in\n", kEffectFolder,
                       fileName.c_str());
        CPFileReader fallback(std::string(kEffectFolder) + kFallbackEffect, false);
        if (FAILED(fallback.Load()) || !Compile(fallback, nullptr, kFallbackReportLine))
            return false;
    } else {
        ID3DXEffectPool* pool = shared && g_EffectManager ? g_EffectManager->GetPool() : nullptr;
        if (!Compile(reader, pool, kCompileReportLine))
            return false;
        if (shared && g_EffectManager)
            g_EffectManager->OfferSharedEffect(effect);
    }
    // Collects tex0, tex1, ... and stops at the first name the effect lacks, so a gap ends the
    // list: with tex0 and tex2 only tex0 gets a handle.
    for (int i = 0;; ++i) {
        const std::string parameter = "tex" + std::to_string(i);
        D3DXHANDLE handle = effect->GetParameterByName(nullptr, parameter.c_str());
        if (!handle)
            break;
        textureHandles.push_back(handle);
    }
    return true;
}

bool CPEffect::Compile(const CPFileReader& file, ID3DXEffectPool* pool, int reportLine) {
    IDirect3DDevice9* device = g_Render ? g_Render->GetDevice() : nullptr;
    effect = CompileEffectText(device, file.GetText(), pool, file.GetFileName(), kModule, reportLine);
    return effect != nullptr;
}

void CPEffect::SetTextures(const CPTextureBlock& block) {
    if (!effect)
        return;
    // Extra handles or extra textures are ignored: 3 handles and 2 textures bind tex0 and tex1
    // only.
    const std::size_t count = std::min(textureHandles.size(), block.textures.size());
    for (std::size_t i = 0; i < count; ++i)
        effect->SetTexture(textureHandles[i], block.textures[i]->GetBaseTexture());
}

void CPEffect::OnLostDevice() {
    if (effect)
        effect->OnLostDevice();
}

void CPEffect::OnResetDevice() {
    if (effect)
        effect->OnResetDevice();
}
