#pragma once

#include "Game/PieceGrid.h"
#include "Platform/D3DX9Math.h"

#include <cstddef>
#include <vector>

class CPLine;

// The pieces of the race's line in race order, with their centres bucketed
// for the search for the nearest piece that every car runs each frame, and
// the line's lengths on the ground from centre to centre, the last piece's
// leading back to the first's.
class RacePath {
public:
    void Clear() { Assign({}); }
    // Takes the pieces in race order; their centres are read now, and the
    // lengths measured.
    void Assign(std::vector<CPLine*> inOrder);

    std::size_t size() const { return pieces.size(); }
    bool empty() const { return pieces.empty(); }
    CPLine* operator[](std::size_t i) const { return pieces[i]; }

    // The piece whose centre lies nearest the point on the ground (x, y),
    // the last of equally near ones, among those whose squared distance is
    // at most `farthest`; -1 for none.
    int Nearest(const D3DXVECTOR3& point, float farthest) const {
        return grid.Nearest(point.x, point.y, farthest);
    }

    // From the centre of piece `index` to the next one's.
    float LengthAfter(std::size_t index) const { return gaps[index]; }
    // The length of the line from the centre of piece `from` to the centre
    // of the piece `steps` on (back when negative), round the ring as often
    // as it takes; 0 without pieces.
    float Span(int from, int steps) const;

private:
    void Measure();

    std::vector<CPLine*> pieces;
    std::vector<float> gaps;
    // From the first piece's centre to each piece's, and the whole ring.
    std::vector<float> along;
    float ringLength = 0;
    PieceGrid grid;
};
