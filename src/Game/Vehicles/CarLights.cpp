/*
 * Shows a car's lights as pairs of parts, one lit and one unlit, and tints its glass for the
 * nitro; before Find, the Show calls see only null parts and do nothing.
 */
#include "Game/Vehicles/CarLights.h"

#include "Core/RandomFraction.h"
#include "Game/PGameObject.h"
#include "Render/PRenderObject.h"

void CarLights::Find(CPGameObject& owner) {
    stopLights = owner.GetPart("stoplights");
    stopLightsOn = owner.GetPart("stoplights2");
    backLights = owner.GetPart("backlights");
    reverseLights = owner.GetPart("backlights2");
    // Switching both off at the start shows the unlit half of each pair.
    ShowBrake(false);
    ShowReverse(false);
}

void CarLights::ShowBrake(bool on) {
    if (on)
        ShowPair(stopLightsOn, stopLights);
    else
        ShowPair(stopLights, stopLightsOn);
}

void CarLights::ShowReverse(bool on) {
    if (on)
        ShowPair(reverseLights, backLights);
    else
        ShowPair(backLights, reverseLights);
}

void CarLights::ShowPair(const CPRefPtr<CPGameObject>& shown, const CPRefPtr<CPGameObject>& hidden) {
    // A model lacking either part of a pair still gets the other one set.
    if (shown)
        shown->SetVisible(true);
    if (hidden)
        hidden->SetVisible(false);
}

void CarLights::Glow(CPGameObject& owner, float reserve, float demand) {
    CPRefPtr<CPGameObject> glass = owner.GetPart("glass");
    if (!glass)
        return;
    float g = 0.0f;
    // Reserve 50, demand 1 and random 0 give 0.455, so the last component becomes -0.545; a demand
    // of 0 gives -0.09 in every branch.
    if (reserve > 0.0f && demand > 0.0f)
        g = (1.0f + RandomFraction() * reserve * 0.01f) * 0.455f;
    else if (reserve > 0.0f && demand == 0.0f)
        g = reserve * 0.01f * 0.728f;
    else
        g = 0.364f + RandomFraction() * 0.364f;
    const D3DXVECTOR4 parameter(0, 0, 0, -(g * demand) - 0.09f);
    for (const CPRefPtr<CPGameObject>& pane : glass->children) {
        if (CPRenderObject* mesh = pane->GetRenderObject())
            mesh->parameter = parameter;
    }
}
