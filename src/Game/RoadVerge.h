#pragma once

#include "Platform/D3DX9Math.h"

class CPLine;

// The road of a level is the band of the racing line's pieces out to the
// level's side lines; between its edges and the barriers lies the verge,
// which slows a car (CPCar::UpdateVerge). It reads the pieces, never changes
// them, and walks from the piece found last for the same car, so a car
// costs a step or two a frame.
class RoadVerge {
public:
    RoadVerge() = default;
    // The racing line (any of its pieces) and a piece of a side line, whose
    // distance from the racing line is where the road ends. Without either
    // every point lies on the road.
    RoadVerge(const CPLine* centre, const CPLine* side);

    // Whether the point lies farther from the racing line than the road's
    // edge. `near` is the piece found last for the same mover (null at
    // first) and becomes the piece nearest the point.
    bool IsOff(const D3DXVECTOR3& point, const CPLine*& near) const;
    float Edge() const { return edge; }

private:
    // The piece whose centre is nearest the point: every piece of the ring
    // without a hint, else downhill from the hint.
    const CPLine* Nearest(const D3DXVECTOR3& point, const CPLine* hint) const;

    const CPLine* first = nullptr;
    float edge = 0.0f;
};
