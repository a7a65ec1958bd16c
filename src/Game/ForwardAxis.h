#pragma once

#include "Platform/D3DX9Math.h"

class CPGameObject;

// The way a car or model faces: the -y axis of its model turned by the
// matrix, not normalised.
D3DXVECTOR3 ForwardAxis(const D3DXMATRIX& matrix);

// The object's forward axis under its own orientation, not normalised.
D3DXVECTOR3 ForwardAxis(const CPGameObject& object);
