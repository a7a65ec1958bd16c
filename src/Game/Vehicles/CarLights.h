#pragma once

#include "Core/PRefPtr.h"

class CPGameObject;

// What a car shows of its driving: the stop lights, lit while it brakes,
// the back lights, which give way to the reversing lights while it backs
// up, and the glass, which glows with the nitro. Each light is a pair of
// parts of the car's model, one shown and one hidden.
class CarLights {
public:
    // The owner's light parts, shown unlit.
    void Find(CPGameObject& owner);
    void ShowBrake(bool on);
    void ShowReverse(bool on);
    // Tints the owner's glass for the nitro's reserve and demand: its
    // meshes get the glow in the last component of their parameter vector.
    static void Glow(CPGameObject& owner, float reserve, float demand);

private:
    static void ShowPair(const CPRefPtr<CPGameObject>& shown, const CPRefPtr<CPGameObject>& hidden);

    CPRefPtr<CPGameObject> stopLights;
    CPRefPtr<CPGameObject> stopLightsOn;
    CPRefPtr<CPGameObject> backLights;
    CPRefPtr<CPGameObject> reverseLights;
};
