/*
 * Implements the particle manager task. Start reads four tables through ReadTable in a fixed order
 * and starts the task only when all four were read. Spawn looks the request's type up by name,
 * appends that render object to the live list when its active flag is off, and hands it a Particle
 * built from the request. Update, run once per frame, lets each live object update its particles,
 * drops the objects that are no longer active and submits the rest to the render block. Chain
 * nodes are recycled through spareChainNodes, and the constructor and destructor keep the global
 * pointer that SpawnParticle uses.
 */
#include "Particles/PParticlesManager.h"

#include "Core/CallRecorder.h"
#include "Core/Log.h"
#include "Core/PFileReader.h"
#include "Particles/PParticleRenderObject.h"
#include "Particles/PParticleSystem.h"
#include "Render/PRender.h"
#include "Render/PRenderBlock.h"

// Null before a manager is built and after it is destroyed; SpawnParticle checks it, so spawning
// without a manager does nothing.
CPParticlesManager* g_ParticlesManager = nullptr;

CPParticlesManager::CPParticlesManager() {
    g_ParticlesManager = this;
    RecordCall("CPParticlesManager()");
}

CPParticlesManager::~CPParticlesManager() {
    RecordCall("~CPParticlesManager()");
    systemDefs.Clear();
    // The live list's references to the render objects are dropped before particleTypes, which
    // owns those objects, is cleared.
    liveObjects.clear();
    particleTypes.Clear();
    flames.clear();
    // The global is cleared only while it still points here, so a manager built later keeps its
    // registration.
    if (g_ParticlesManager == this)
        g_ParticlesManager = nullptr;
}

template <class Reader>
bool CPParticlesManager::ReadTable(const char* path, Reader&& reader) {
    CPFileReader file(path, false);
    // When the load fails, the reader is never called and the caller gets false.
    if (file.Load() != S_OK) {
        GetLog().Print(0, "Cannot read %s: the particles stay off\n", path);
        return false;
    }
    reader(path, std::string(file.GetText()));
    return true;
}

bool CPParticlesManager::Start() {
    RecordCall("CPParticlesManager::Start");
    const bool read =
        ReadTable("Data\\particles.dat",
                  [this](const std::string& file, const std::string& text) {
                      ReadParticleTypes(file, text, false);
                  }) &&
        ReadTable("Data\\spots.dat",
                  [this](const std::string& file, const std::string& text) {
                      ReadParticleTypes(file, text, true);
                  }) &&
        ReadTable("Data\\particlesystems.dat",
                  [this](const std::string& file, const std::string& text) { ReadSystemDefs(file, text); }) &&
        ReadTable("Data\\flames.dat",
                  [this](const std::string& file, const std::string& text) { ReadFlames(file, text); });
    // The && chain stops at the first table that fails, and CPTask::Start runs only after all four
    // were read. For example, a missing spots.dat leaves the particle systems and flames unread
    // and returns false.
    return read && CPTask::Start();
}

void CPParticlesManager::Spawn(const ParticleDesc& desc) {
    if (CPParticleRenderObject* object = LiveTypeOf(desc))
        object->AddParticle(Particle::FromDesc(desc));
}

void CPParticlesManager::Spawn(ParticleDesc&& desc) {
    if (CPParticleRenderObject* object = LiveTypeOf(desc))
        object->AddParticle(Particle::FromDesc(std::move(desc)));
}

std::unique_ptr<ParticleDesc> CPParticlesManager::TakeChainNode() {
    // When no node has been given back, a fresh default node is allocated.
    if (spareChainNodes.empty())
        return std::make_unique<ParticleDesc>();
    std::unique_ptr<ParticleDesc> node = std::move(spareChainNodes.back());
    spareChainNodes.pop_back();
    return node;
}

void CPParticlesManager::GiveBackChainNode(std::unique_ptr<ParticleDesc> node) {
    // Resetting chained frees the rest of the chain. Clearing callback and attachment means a
    // reused node carries none of the previous request's values.
    node->chained.reset();
    node->callback = nullptr;
    node->attachment = nullptr;
    spareChainNodes.push_back(std::move(node));
}

CPParticleRenderObject* CPParticlesManager::LiveTypeOf(const ParticleDesc& desc) {
    const std::unique_ptr<CPParticleRenderObject>* type = particleTypes.Find(desc.typeName);
    if (!type)
        return nullptr;
    CPParticleRenderObject* object = type->get();
    // Only an object whose active flag is off is appended; an active one is taken as already
    // listed.
    if (!object->active)
        liveObjects.emplace_back(object);
    return object;
}

void CPParticlesManager::Update() {
    // Without a renderer the particles are still updated, but nothing is submitted.
    const CPRefPtr<CPRenderBlock> block = g_Render ? g_Render->GetRenderBlock() : nullptr;
    // Updating may spawn into types not yet live, which are appended to the
    // list and visited in this same pass.
    for (auto entry = liveObjects.begin(); entry != liveObjects.end();) {
        CPParticleRenderObject* object = entry->Get();
        object->UpdateParticles();
        if (!object->active) {
            // An object that turned inactive during its update leaves the list. erase returns the
            // next entry, so the loop skips the increment.
            entry = liveObjects.erase(entry);
            continue;
        }
        if (block)
            block->AddRenderObject(object);
        ++entry;
    }
}

void CPParticlesManager::ClearAll() {
    particleTypes.ForEach([](const std::string&, const std::unique_ptr<CPParticleRenderObject>& type) {
        type->ClearParticles();
    });
    // Every type has dropped its particles, so the whole list is emptied; a type becomes live
    // again on its next spawn.
    liveObjects.clear();
}

CPRefPtr<CPParticleSystem> CPParticlesManager::CloneFlame(int index) const {
    // A negative or too-large index gives null without touching flames.
    if (index < 0 || static_cast<std::size_t>(index) >= flames.size())
        return nullptr;
    return static_cast<CPParticleSystem*>(flames[static_cast<std::size_t>(index)]->Clone().Get());
}

void SpawnParticle(const ParticleDesc& desc) {
    if (g_ParticlesManager)
        g_ParticlesManager->Spawn(desc);
}
