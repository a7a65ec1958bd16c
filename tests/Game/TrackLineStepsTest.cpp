#include "Game/TrackLineSteps.h"
#include "Game/PSpline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>

namespace {

// Five pieces linked in order; `ringLength` of them, from the first, close
// into a ring (0: an open line), the rest hang after it, as the last piece
// a sampling makes may.
void LinkPieces(CPSpline& spline, int ringLength) {
    for (int i = 0; i < 5; ++i) {
        auto piece = std::make_unique<CPLine>();
        piece->centre = D3DXVECTOR3(static_cast<float>(i), 0, 0);
        if (!spline.lines.empty()) {
            piece->prev = spline.lines.back().get();
            piece->prev->next = piece.get();
        }
        spline.lines.push_back(std::move(piece));
    }
    spline.firstLine = spline.lines.front().get();
    if (ringLength > 0) {
        CPLine* last = spline.lines[static_cast<std::size_t>(ringLength - 1)].get();
        last->next = spline.firstLine;
        spline.firstLine->prev = last;
    }
}

int IndexOf(const CPLine* line) {
    return line ? static_cast<int>(line->centre.x) : -1;
}

// Any count, up to the int64 limits, names the line that many links on
// round a ring (whole laps skipped), and none once an open line ends.
TEST(TrackLineSteps, CountsGoRoundRingsAndStopAtTheEndOfOpenLines) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        int ringLength;
        int from;
        std::int64_t n;
        int to;
    };
    const Case cases[] = {
        {5, 0, 0, 0},
        {5, 0, 3, 3},
        {5, 0, -1, 4},
        {5, 2, 5, 2},
        {5, 0, 7, 2},
        {5, 0, -7, 3},
        // 2^63 - 1 links are 2 more than whole laps; 2^63 back, 3.
        {5, 1, kMax, 3},
        {5, 0, kMin, 2},
        {4, 0, 10, 2},
        {4, 0, -9, 3},
        {4, 4, 1, -1},
        {4, 4, -1, 3},
        {0, 0, 4, 4},
        {0, 0, 5, -1},
        {0, 4, -4, 0},
        {0, 0, -1, -1},
        {0, 2, kMax, -1},
        {0, 2, kMin, -1},
    };
    for (const Case& c : cases) {
        CPSpline spline;
        LinkPieces(spline, c.ringLength);
        CPLine* from = spline.lines[static_cast<std::size_t>(c.from)].get();
        EXPECT_EQ(IndexOf(StepLines(spline, from, c.n)), c.to)
            << "ring of " << c.ringLength << ", from " << c.from << ", " << c.n << " links";
    }
}

} // namespace
