#pragma once

#include "Particles/PParticleSystem.h"

#include <memory>
#include <string>
#include <vector>

// The emitters made for game objects. An object stops its emitter when it
// goes but never deletes it (the kernel may still list a stopped task until
// its next pass): it releases it to this list, which deletes the released
// emitters the kernel no longer lists each time it makes a new one.

// A new emitter of the owner from the named definitions, emitting every
// `interval` seconds.
CPParticleSystem* MakeObjectEmitter(CPObject* owner, const std::vector<std::string>& names, float interval);
// A copy of the emitter for the new owner: same names, definitions and
// settings.
CPParticleSystem* CopyObjectEmitter(const CPParticleSystem& source, CPObject* owner);
// A copy of the particle manager's flame emitter of that index, or null
// when there is no manager or no such flame.
CPParticleSystem* CopyObjectFlame(int index);
// The emitter's object lets go of it; an emitter not made here is ignored.
void ReleaseObjectEmitter(const CPTask* emitter);
// Deletes the released emitters the kernel no longer lists (done too each
// time an emitter is made).
void DeleteReleasedObjectEmitters();
// Every emitter made here and not yet deleted, oldest first.
const std::vector<std::unique_ptr<CPParticleSystem>>& ObjectEmitters();
