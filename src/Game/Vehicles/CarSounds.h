#pragma once

#include "Core/PRefPtr.h"

class CNSound;

// The player car's own sounds: the engine's loop, whose pitch follows the
// speed, the skid of sliding wheels and the nitro's burst. They are private
// copies, freed (and so silenced) with the car; a computer car loads none,
// and without them every call here does nothing.
class CarSounds {
public:
    CarSounds();
    ~CarSounds();
    CarSounds(const CarSounds&) = delete;
    CarSounds& operator=(const CarSounds&) = delete;

    void Load();
    // Once a frame: the engine loops from the first frame on, its pitch
    // easing toward the speed's (0.5 standing, 3 at most); a frame longer
    // than a fifth of a second reaches the target rather than overshooting
    // it. The sound plays within the device's frequency range whatever the
    // pitch.
    void UpdateEngine(float speed, float frameTime);
    void PlaySkid();
    // From the start, unless it is still playing.
    void PlayNitro();
    void StopNitro();
    void SetLevel(float level);

    float EnginePitch() const { return enginePitch; }
    CNSound* Engine() const { return engine.Get(); }
    CNSound* Skid() const { return skid.Get(); }
    CNSound* Nitro() const { return nitro.Get(); }

private:
    CPRefPtr<CNSound> engine;
    CPRefPtr<CNSound> skid;
    CPRefPtr<CNSound> nitro;
    float enginePitch = 0.0f;
};
