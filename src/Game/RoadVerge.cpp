#include "Game/RoadVerge.h"

#include "Game/PLine.h"

#include <cmath>

namespace {

// A car whose middle is less than this beyond the road's edge still has the
// wheels of its inner side on the road.
constexpr float kWheelsOnRoad = 1.5f;

// Beyond twice the road's half width (squared: four times) from the piece
// found, the walk is not trusted.
constexpr float kRescan = 4.0f;

float SquaredDistance(const CPLine& piece, const D3DXVECTOR3& point) {
    const float dx = piece.centre.x - point.x;
    const float dy = piece.centre.y - point.y;
    return dx * dx + dy * dy;
}

} // namespace

RoadVerge::RoadVerge(const CPLine* centre, const CPLine* side) : first(centre) {
    if (centre && side)
        edge = std::fabs(Nearest(side->centre, nullptr)->SignedDistance(side->centre));
}

bool RoadVerge::IsOff(const D3DXVECTOR3& point, const CPLine*& near) const {
    if (!first || edge <= 0.0f)
        return false;
    near = Nearest(point, near);
    // A mover put back far from where it was can stop the walk at a piece
    // across the infield: far from the road, the whole ring is searched.
    if (SquaredDistance(*near, point) > kRescan * edge * edge)
        near = Nearest(point, nullptr);
    return std::fabs(near->SignedDistance(point)) > edge + kWheelsOnRoad;
}

const CPLine* RoadVerge::Nearest(const D3DXVECTOR3& point, const CPLine* hint) const {
    if (!hint) {
        const CPLine* best = first;
        for (const CPLine* piece = first->next; piece && piece != first; piece = piece->next)
            if (SquaredDistance(*piece, point) < SquaredDistance(*best, point))
                best = piece;
        return best;
    }
    for (;;) {
        const CPLine* better = hint;
        for (const CPLine* neighbour : {hint->prev, hint->next})
            if (neighbour && SquaredDistance(*neighbour, point) < SquaredDistance(*better, point))
                better = neighbour;
        if (better == hint)
            return hint;
        hint = better;
    }
}
