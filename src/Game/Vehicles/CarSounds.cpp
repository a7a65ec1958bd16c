/*
 * Owns the player car's three sounds: Load fills them through the global audio device, the
 * per-frame calls drive them, and the destructor deletes them.
 */
#include "Game/Vehicles/CarSounds.h"

#include "Sound/NAudio.h"
#include "Sound/NSound.h"

#include <algorithm>

namespace {

void FreeSound(CPRefPtr<CNSound>& sound) {
    // The handle is cleared first, so nothing is left pointing at the deleted sound.
    CNSound* owned = sound.Get();
    sound = nullptr;
    delete owned;
}

void SetSoundLevel(const CPRefPtr<CNSound>& sound, float level) {
    if (sound)
        sound->SetVolume(level);
}

} // namespace

CarSounds::CarSounds() = default;

CarSounds::~CarSounds() {
    FreeSound(engine);
    FreeSound(skid);
    FreeSound(nitro);
}

void CarSounds::Load() {
    if (!g_Audio)
        return;
    g_Audio->LoadSound(engine, "main.wav", false, true);
    g_Audio->LoadSound(skid, "vizg.wav", false, true);
    g_Audio->LoadSound(nitro, "nitro.wav", false, false);
}

void CarSounds::UpdateEngine(float speed, float frameTime) {
    if (engine && !engine->IsPlaying())
        engine->Play(0, 1);
    // Speed 20 aims at 1.5 and any speed from 50 up aims at 3; at 50 frames a second the pitch
    // closes a tenth of the gap each frame.
    const float target = std::min(0.05f * speed + 0.5f, 3.0f);
    enginePitch += (target - enginePitch) * std::min(frameTime * 5.0f, 1.0f);
    if (engine)
        engine->SetPitch(engine->PlayablePitch(enginePitch));
}

void CarSounds::PlaySkid() {
    if (skid && !skid->IsPlaying())
        skid->Play(0, 0);
}

void CarSounds::PlayNitro() {
    if (nitro && !nitro->IsPlaying()) {
        // Rewinding first makes each burst start from its beginning.
        nitro->Rewind();
        nitro->Play(0, 0);
    }
}

void CarSounds::StopNitro() {
    if (nitro)
        nitro->Stop();
}

void CarSounds::SetLevel(float level) {
    SetSoundLevel(engine, level);
    SetSoundLevel(skid, level);
    SetSoundLevel(nitro, level);
}
