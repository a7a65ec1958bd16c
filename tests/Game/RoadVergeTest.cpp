#include "Game/RoadVerge.h"
#include "Game/PLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A closed ring of pieces round a circle about the origin.
class Ring {
public:
    Ring(float radius, int count) : pieces(count) {
        for (int i = 0; i < count; ++i) {
            CPLine& piece = pieces[i];
            piece.start = At(radius, i, count);
            piece.end = At(radius, i + 1, count);
            piece.ComputeShape();
            piece.next = &pieces[(i + 1) % count];
            piece.prev = &pieces[(i + count - 1) % count];
        }
    }
    const CPLine* First() const { return &pieces[0]; }
    const CPLine* Piece(int i) const { return &pieces[i]; }

private:
    static D3DXVECTOR3 At(float radius, int i, int count) {
        const float angle = 2 * D3DX_PI * static_cast<float>(i) / static_cast<float>(count);
        return {radius * std::cos(angle), radius * std::sin(angle), 0};
    }
    std::vector<CPLine> pieces;
};

D3DXVECTOR3 Around(float distance, float degrees) {
    const float angle = degrees * D3DX_PI / 180;
    return {distance * std::cos(angle), distance * std::sin(angle), 0};
}

// A racing line of radius 100 with a side line 8 outside it: a point is on
// the verge once it lies more than the road's edge and the inner wheels'
// margin (1.5) from the line, on either side, wherever the piece found
// last for it lies.
TEST(RoadVerge, APointIsOnTheVergeBeyondTheRoadsEdgeOnEitherSide) {
    const Ring centre(100, 72), side(108, 72);
    const RoadVerge verge(centre.First(), side.First());
    EXPECT_NEAR(verge.Edge(), 8.0f, 0.1f);
    struct Case {
        float distance;
        float degrees;
        bool off;
    };
    const Case cases[] = {
        {100, 3, false},  {107.9f, 93, false}, {109.3f, 183, false}, {109.8f, 183, true},
        {114, 273, true}, {91, 45, false},     {90.2f, 45, true},    {84, 300, true},
    };
    for (const Case& c : cases) {
        for (const CPLine* hint : {static_cast<const CPLine*>(nullptr), centre.Piece(36), centre.Piece(5)}) {
            const CPLine* near = hint;
            EXPECT_EQ(verge.IsOff(Around(c.distance, c.degrees), near), c.off)
                << c.distance << " at " << c.degrees << " degrees, hint " << (hint ? "given" : "none");
            ASSERT_NE(near, nullptr);
            const D3DXVECTOR3 apart = near->centre - Around(100, c.degrees);
            EXPECT_LT(D3DXVec3Length(&apart), 10.0f) << "the piece found lies beside the point";
        }
    }
}

// Without a side line, or without a racing line, nothing is off the road.
TEST(RoadVerge, WithoutItsLinesEveryPointIsOnTheRoad) {
    const Ring centre(100, 36);
    const CPLine* near = nullptr;
    EXPECT_FALSE(RoadVerge(centre.First(), nullptr).IsOff({0, 0, 0}, near));
    EXPECT_FALSE(RoadVerge(nullptr, centre.First()).IsOff({0, 0, 0}, near));
    EXPECT_FALSE(RoadVerge().IsOff({500, 0, 0}, near));
}

} // namespace
