/*
 * Owns every emitter made for game objects through a static vector of unique_ptr, in the order
 * they were made. Releasing an emitter only adds its address to a set.
 * DeleteReleasedObjectEmitters destroys the released emitters that the task manager no longer
 * holds as active or suspended. Each new emitter triggers such a sweep first.
 */
#include "Particles/ObjectEmitters.h"

#include "Core/PTaskManager.h"
#include "Particles/PParticlesManager.h"

#include <algorithm>
#include <unordered_set>

namespace {

std::vector<std::unique_ptr<CPParticleSystem>>& KeptEmitters() {
    static std::vector<std::unique_ptr<CPParticleSystem>> emitters;
    return emitters;
}

std::unordered_set<const CPTask*>& ReleasedEmitters() {
    static std::unordered_set<const CPTask*> released;
    return released;
}

// With no task manager, nothing counts as listed, so released emitters are deleted at the next
// sweep.
bool ListedInKernel(const CPTask* task) {
    if (!g_TaskManager)
        return false;
    const std::list<CPRefPtr<CPTask>>& active = g_TaskManager->GetActiveTasks();
    return g_TaskManager->IsSuspended(task) ||
           std::any_of(active.begin(), active.end(),
                       [&](const CPRefPtr<CPTask>& listed) { return listed.Get() == task; });
}

CPParticleSystem* Keep(CPParticleSystem* emitter) {
    DeleteReleasedObjectEmitters();
    // A null emitter, such as a flame index the manager lacks, is not kept; the sweep still runs.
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

CPParticleSystem* CopyObjectEmitter(const CPParticleSystem& source, CPObject* owner) {
    auto* copy = static_cast<CPParticleSystem*>(source.Clone().Get());
    copy->owner = owner;
    return Keep(copy);
}

CPParticleSystem* CopyObjectFlame(int index) {
    return g_ParticlesManager ? Keep(g_ParticlesManager->CloneFlame(index).Get()) : nullptr;
}

void ReleaseObjectEmitter(const CPTask* emitter) {
    const std::vector<std::unique_ptr<CPParticleSystem>>& kept = KeptEmitters();
    // Addresses not made here are ignored, and releasing the same emitter twice leaves a single
    // set entry.
    if (std::any_of(kept.begin(), kept.end(), [&](const auto& listed) { return listed.get() == emitter; }))
        ReleasedEmitters().insert(emitter);
}

void DeleteReleasedObjectEmitters() {
    std::unordered_set<const CPTask*>& released = ReleasedEmitters();
    std::erase_if(KeptEmitters(), [&](const std::unique_ptr<CPParticleSystem>& emitter) {
        if (!released.contains(emitter.get()) || ListedInKernel(emitter.get()))
            return false;
        // The set entry goes along with the emitter, so a later emitter at the same address is not
        // taken as released.
        released.erase(emitter.get());
        return true;
    });
}

const std::vector<std::unique_ptr<CPParticleSystem>>& ObjectEmitters() {
    return KeptEmitters();
}
