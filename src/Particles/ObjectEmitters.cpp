#include "Particles/ObjectEmitters.h"

#include "Particles/PParticlesManager.h"

namespace {

std::vector<std::unique_ptr<CPParticleSystem>>& KeptEmitters() {
    static std::vector<std::unique_ptr<CPParticleSystem>> emitters;
    return emitters;
}

CPParticleSystem* Keep(CPParticleSystem* emitter) {
    if (emitter)
        KeptEmitters().emplace_back(emitter);
    return emitter;
}

} // namespace

CPParticleSystem* MakeObjectEmitter(CPObject* owner, const std::vector<std::string>& names, float interval) {
    auto* emitter = new CPParticleSystem(owner, names);
    emitter->SetInterval(interval);
    return Keep(emitter);
}

CPParticleSystem* CopyObjectEmitter(const CPParticleSystem& source) {
    return Keep(static_cast<CPParticleSystem*>(source.Clone().Get()));
}

CPParticleSystem* CopyObjectFlame(int index) {
    return g_ParticlesManager ? Keep(g_ParticlesManager->CloneFlame(index).Get()) : nullptr;
}

const std::vector<std::unique_ptr<CPParticleSystem>>& ObjectEmitters() {
    return KeptEmitters();
}
