#pragma once

#include "Platform/D3DX9Math.h"

#include <cstdint>
#include <optional>

class CPLine;
class CPSpline;

// Line centres within this distance of a point in the ground plane count as
// near it.
constexpr float kNearLineRadius = 20.0f;

// Whether the line is one of the spline's own pieces.
bool OwnsLine(const CPSpline& spline, const CPLine* line);

// The line n links on from `line`: along `next` for n > 0, along `prev` for
// n < 0; null when the links end. Links join the spline's lines only, so
// past that many links the walk goes round a ring, whose whole laps are
// skipped: any n takes at most three walks over the lines.
CPLine* StepLines(const CPSpline& spline, CPLine* line, std::int64_t n);

// The first line after the spline's first one whose centre lies within
// kNearLineRadius of (x, y); null after a whole lap or at the end of the
// links.
CPLine* FirstLineNear(const CPSpline& spline, float x, float y);

// A line's centre and the heading the scripts steer by there.
struct LineHeading {
    D3DXVECTOR3 centre{0, 0, 0};
    float heading = 0;
};

// The line n links on from `line` (see StepLines) with the angle the
// spline's nearest-line search gives at its centre, searching from that
// line, turned a quarter back; none when the links end.
std::optional<LineHeading> LineHeadingFrom(CPSpline& spline, CPLine* line, std::int64_t n);
