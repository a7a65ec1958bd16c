/*
 * Keeps one remembered line for all callers in g_KeptLine, so a call on another spline makes the
 * next call on the first spline start again from its current line.
 */
#include "Game/KeptSplineLine.h"

#include "Game/PSpline.h"
#include "Game/TrackLineSteps.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

// The line the search starts from, with the spline it belongs to.
struct KeptLine {
    const CPSpline* spline = nullptr;
    CPLine* line = nullptr;
};
KeptLine g_KeptLine;

} // namespace

float KeptLineAngle(CPSpline& spline, const D3DXVECTOR3& position, bool restart) {
    if (restart || g_KeptLine.spline != &spline || !OwnsLine(spline, g_KeptLine.line))
        g_KeptLine = {&spline, spline.currentLine};
    float radius = kNearLineRadius;
    float angle = spline.FindClosestLine(position, radius, 0, g_KeptLine.line);
    // Whole turns are taken off one at a time: an angle of 7.0 becomes about 0.717.
    while (angle > kTwoPi)
        angle -= kTwoPi;
    while (angle < 0)
        angle += kTwoPi;
    return angle;
}

void ForgetKeptSplineLine() {
    g_KeptLine = {};
}
