/*
 * Keeps one shared material for each priority, effect and texture block, and finds it by a linear
 * search on each request. The constructor registers the global and creates the texture and effect
 * managers. The destructor detaches the renderer, deletes every material, and only then releases
 * the two managers that the materials drew from.
 */
#include "Render/PMaterialManager.h"

#include "Render/PEffectManager.h"
#include "Render/PRender.h"
#include "Render/PTextureManager.h"

CPMaterialManager* g_MaterialManager = nullptr;

CPMaterialManager::CPMaterialManager() {
    g_MaterialManager = this;
    textures = std::make_unique<CPTextureManager>();
    effects = std::make_unique<CPEffectManager>();
}

CPMaterialManager::~CPMaterialManager() {
    // The renderer's draw queue and shadow material are dropped while every material still exists.
    if (g_Render)
        g_Render->ForgetMaterials();
    // The materials go first: they hold references to effects and blocks.
    std::vector<CPMaterial*> made;
    // The pointers are gathered before the list is cleared, so each material is deleted only after
    // the list's reference to it is gone.
    for (const CPRefPtr<CPMaterial>& material : materials)
        made.push_back(material.Get());
    materials.clear();
    for (CPMaterial* material : made)
        delete material;
    textures.reset();
    effects.reset();
    if (g_MaterialManager == this)
        g_MaterialManager = nullptr;
}

void CPMaterialManager::GetMaterial(CPRefPtr<CPMaterial>& out, int priority, const std::string& effectSpec,
                                    const std::vector<std::string>& textureNames) {
    CPRefPtr<CPEffect> effect;
    g_EffectManager->GetEffect(effect, effectSpec);
    CPRefPtr<CPTextureBlock> block;
    g_TextureManager->CreateBlock(block, textureNames);
    for (const CPRefPtr<CPMaterial>& material : materials) {
        // A match needs the very effect and block objects that GetEffect and CreateBlock returned,
        // so repeated requests share a material only when those managers hand back the same
        // objects for the same spec and names.
        if (material->priority == priority && material->effect == effect && material->textures == block) {
            out = material;
            return;
        }
    }
    materials.push_back(new CPMaterial(priority, effect, block));
    out = materials.back();
}

void CPMaterialManager::ClearAllItems() {
    for (const CPRefPtr<CPMaterial>& material : materials)
        material->ClearItems();
}
