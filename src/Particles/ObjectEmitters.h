#pragma once

#include "Particles/PParticleSystem.h"

#include <memory>
#include <string>
#include <vector>

// The emitters made for game objects. An object stops its emitter when it
// goes but never deletes it (the kernel may still list a stopped task until
// its next pass), so one list owns every emitter made here until the
// program ends.

// A new emitter of the owner from the named definitions, emitting every
// `interval` seconds.
CPParticleSystem* MakeObjectEmitter(CPObject* owner, const std::vector<std::string>& names, float interval);
// A copy of the emitter: same owner, names, definitions and settings.
CPParticleSystem* CopyObjectEmitter(const CPParticleSystem& source);
// A copy of the particle manager's flame emitter of that index, or null
// when there is no manager or no such flame.
CPParticleSystem* CopyObjectFlame(int index);
// Every emitter made here, oldest first.
const std::vector<std::unique_ptr<CPParticleSystem>>& ObjectEmitters();
