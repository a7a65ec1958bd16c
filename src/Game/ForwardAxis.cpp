/*
 * Turns the model's -y axis by a matrix to give the way it faces; the object form first makes its
 * orientation quaternion into that matrix.
 */
#include "Game/ForwardAxis.h"

#include "Game/PGameObject.h"

D3DXVECTOR3 ForwardAxis(const D3DXMATRIX& matrix) {
    const D3DXVECTOR3 ahead(0, -1, 0);
    D3DXVECTOR3 forward;
    D3DXVec3TransformNormal(&forward, &ahead, &matrix);
    return forward;
}

D3DXVECTOR3 ForwardAxis(const CPGameObject& object) {
    D3DXMATRIX rotation;
    D3DXMatrixRotationQuaternion(&rotation, &object.GetOrientation());
    return ForwardAxis(rotation);
}
