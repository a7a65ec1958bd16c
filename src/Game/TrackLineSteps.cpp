/*
 * Moves along the linked CPLine pieces of a spline and reads positions and headings from them.
 * StepLines counts steps forward through next or backward through prev, and on a closed ring it
 * reduces long walks modulo the ring's length. FirstLineNear scans the ring for a piece close to a
 * point. LineHeadingFrom combines the step with the spline's closest-line angle to give a position
 * and heading.
 */
#include "Game/TrackLineSteps.h"

#include "Game/PLine.h"
#include "Game/PSpline.h"

#include <algorithm>

namespace {

constexpr float kHalfPi = 1.5707964f;

// The line `count` links on from `line` along `link`; null when the links
// end.
CPLine* FollowLinks(CPLine* line, CPLine* CPLine::*link, std::uint64_t count) {
    for (; line && count > 0; --count)
        line = line->*link;
    return line;
}

} // namespace

bool OwnsLine(const CPSpline& spline, const CPLine* line) {
    return std::any_of(spline.lines.begin(), spline.lines.end(),
                       [line](const std::unique_ptr<CPLine>& owned) { return owned.get() == line; });
}

CPLine* StepLines(const CPSpline& spline, CPLine* line, std::int64_t n) {
    CPLine* CPLine::*link = n > 0 ? &CPLine::next : &CPLine::prev;
    // The magnitude is taken in unsigned arithmetic, so INT64_MIN negates without overflow. n = 0
    // gives count 0 and returns the line itself.
    const std::uint64_t count = n > 0 ? static_cast<std::uint64_t>(n) : 0 - static_cast<std::uint64_t>(n);
    const std::uint64_t lineCount = spline.lines.size();
    if (count <= lineCount)
        return FollowLinks(line, link, count);
    line = FollowLinks(line, link, lineCount);
    if (!line)
        return nullptr;
    // This counts the loop through the piece reached. The count stops at the chain's end or after
    // lineCount + 1 pieces.
    std::uint64_t ring = 1;
    const CPLine* at = line->*link;
    for (; at && at != line && ring <= lineCount; at = at->*link)
        ++ring;
    const std::uint64_t left = count - lineCount;
    // Example: on a ring of 10 with n = 25, ten steps return to the start, ring = 10 and left =
    // 15, so 5 more steps are taken. On an open chain, the remainder runs off the end and gives
    // null.
    return FollowLinks(line, link, at == line ? left % ring : left);
}

CPLine* FirstLineNear(const CPSpline& spline, float x, float y) {
    const CPLine* first = spline.firstLine;
    // The first line itself is skipped. Pieces are tried in link order, and the first one strictly
    // inside the radius wins, even if a later one is nearer.
    for (CPLine* line = first ? first->next : nullptr; line && line != first; line = line->next) {
        const float dx = line->centre.x - x, dy = line->centre.y - y;
        if (dx * dx + dy * dy < kNearLineRadius * kNearLineRadius)
            return line;
    }
    return nullptr;
}

std::optional<LineHeading> LineHeadingFrom(CPSpline& spline, CPLine* line, std::int64_t n) {
    line = StepLines(spline, line, n);
    if (!line)
        return std::nullopt;
    float radius = kNearLineRadius;
    CPLine* start = line;
    const float angle = spline.FindClosestLine(line->centre, radius, 0, start);
    // The heading is the closest-line angle less a quarter turn, placed at the stepped line's
    // centre.
    return LineHeading{line->centre, angle - kHalfPi};
}
