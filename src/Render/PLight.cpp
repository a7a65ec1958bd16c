/*
 * Returns the stored light moved to its owner's world translation; a light without an owner keeps
 * its stored position.
 */
#include "Render/PLight.h"

#include "Render/SceneObject.h"

CPLight::CPLight(SceneObject* ownerObject) : light{}, owner(ownerObject) {}

const D3DLIGHT9* CPLight::GetLight() {
    if (owner) {
        const D3DXMATRIX& world = owner->GetWorldMatrix();
        light.Position = D3DXVECTOR3(world._41, world._42, world._43);
    }
    return &light;
}
