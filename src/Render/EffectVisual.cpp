/*
 * Owns a visual's chain of vertex effects: runs them over vertices and clones them from another
 * visual.
 */
#include "Render/EffectVisual.h"

#include "Render/PVertexEffect.h"

EffectVisual::~EffectVisual() {
    for (CPVertexEffect* effect : vertexEffects)
        delete effect;
}

void EffectVisual::ApplyEffects(MeshVertex* vertices, int count) const {
    // The flag alone decides whether the effects run at all.
    if (!hasVertexEffects)
        return;
    for (CPVertexEffect* effect : vertexEffects)
        effect->Apply(vertices, vertices, count);
}

void EffectVisual::CopyEffectsFrom(const EffectVisual& source) {
    hasVertexEffects = source.hasVertexEffects;
    CloneEffectChain(vertexEffects, source.vertexEffects);
}
