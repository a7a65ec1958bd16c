/*
 * Holds the race line's pieces and measures the ring they form. Assign takes the pieces, builds
 * the grid from their centres and then calls Measure, which fills each gap and the running length
 * up to each piece. Span reads those lengths to measure round the ring in either direction.
 */
#include "Game/RacePath.h"

#include "Game/PLine.h"

#include <cmath>

void RacePath::Assign(std::vector<CPLine*> inOrder) {
    pieces = std::move(inOrder);
    std::vector<float> x;
    std::vector<float> y;
    x.reserve(pieces.size());
    y.reserve(pieces.size());
    for (const CPLine* piece : pieces) {
        x.push_back(piece->centre.x);
        y.push_back(piece->centre.y);
    }
    grid.Build(x, y);
    Measure();
}

void RacePath::Measure() {
    const std::size_t n = pieces.size();
    gaps.assign(n, 0.0f);
    along.assign(n, 0.0f);
    ringLength = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const D3DXVECTOR3& centre = pieces[i]->centre;
        const D3DXVECTOR3& next = pieces[(i + 1) % n]->centre;
        // Only x and y count, so lengths are on the ground; the modulo makes the last piece's gap
        // lead back to the first.
        gaps[i] = std::hypot(next.x - centre.x, next.y - centre.y);
        along[i] = ringLength;
        ringLength += gaps[i];
    }
}

float RacePath::Span(int from, int steps) const {
    const int n = static_cast<int>(pieces.size());
    if (n == 0)
        return 0;
    const int first = (from % n + n) % n;
    const int to = first + steps;
    // Floor division, so negative targets count whole laps back: with n 5, first 3 and steps -5,
    // to is -2, laps -1 and piece 3, giving -ringLength.
    const int laps = to >= 0 ? to / n : -((n - 1 - to) / n);
    const int piece = to - laps * n;
    return static_cast<float>(laps) * ringLength + along[static_cast<std::size_t>(piece)] -
           along[static_cast<std::size_t>(first)];
}
