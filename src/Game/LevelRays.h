#pragma once

#include "Platform/D3DX9Math.h"

class CPGameObject;

// What a segment test of the level's player ray finds.
struct SegmentCrossing {
    bool free = false;
    // The segment's vector when free; its direction when blocked or without
    // a level.
    D3DXVECTOR3 vector{0, 0, 0};
};

// Whether the segment from the origin along the vector is free of the
// level's objects (CPLevel::CrossPlayerRay). A zero vector, or one too long
// to measure, is free with a zero vector.
SegmentCrossing CrossPlayerSegment(const D3DXVECTOR3& origin, const D3DXVECTOR3& vector);

// What the ray from the eye through a screen point finds.
struct ScreenRayHit {
    bool hit = false;
    // The object hit first; null for none.
    CPGameObject* object = nullptr;
    // Where the ray meets the ground plane z = 0: below the eye when the
    // ray runs level.
    D3DXVECTOR3 ground{0, 0, 0};
};

// The ray from the level camera's eye through the screen point (0..1 from
// the left and from the top). Nothing is found without a level camera, or
// when the point cannot be taken back through its view.
ScreenRayHit CrossScreenRay(float x, float y);
