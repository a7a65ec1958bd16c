/*
 * Builds an effect from text, picks its first valid technique, and logs and releases anything that
 * fails.
 */
#include "Render/EffectText.h"

#include "Core/Log.h"
#include "Platform/Graphics/Unknown.h"

ID3DXEffect* CompileEffectText(IDirect3DDevice9* device, std::string_view text, ID3DXEffectPool* pool,
                               const std::string& fileName, const char* module, int reportLine) {
    ID3DXEffect* effect = nullptr;
    HRESULT hr = D3DXCreateEffect(device, text.data(), static_cast<UINT>(text.size()), nullptr, nullptr, 0,
                                  pool, &effect, nullptr);
    D3DXHANDLE technique = nullptr;
    // Stops at the first failing step, leaving its code in hr for the report.
    if (SUCCEEDED(hr) && SUCCEEDED(hr = effect->FindNextValidTechnique(nullptr, &technique)))
        hr = effect->SetTechnique(technique);
    if (SUCCEEDED(hr))
        return effect;
    // Frees an effect that was created but has no usable technique.
    PlatReleaseAndClear(effect);
    ReportPlatformError(module, reportLine, hr);
    GetLog().Print(0, "The effect %s did not compile\n", fileName.c_str());
    return nullptr;
}
