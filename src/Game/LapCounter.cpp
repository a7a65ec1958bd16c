#include "Game/LapCounter.h"

#include "Core/PGlobalTimer.h"
#include "Game/PGameData.h"
#include "Game/PLine.h"
#include "Game/PSpline.h"
#include "Game/Vehicles/CarDamage.h"
#include "Game/Vehicles/PPlayer.h"
#include "Script/PScriptManager.h"
#include "Script/ScriptProtocol.h"

#include <algorithm>
#include <string>

namespace {

// Beyond about 316 units from every centre a car finds no piece.
constexpr float kFarthestPiece = 100000.0f;
// A jump of the nearest piece this far counts as crossing the ring's end.
constexpr int kBackwardWrap = -15;
constexpr int kForwardWrap = 14;
// Progress short of a full ring by these counts still completes a lap.
constexpr int kPlayerLapSlack = 20;
constexpr int kCarLapSlack = 50;
// Crossing the start this early in the first lap is the grid, not a lap.
constexpr int kGridProgress = 70;
constexpr float kStartLineReach = 2.0f;

// How far the point lies from `origin` along the way from `a` to `b`, which
// lie `length` apart on the ground; 0 where they coincide.
float OffsetAlong(const D3DXVECTOR3& point, const D3DXVECTOR3& origin, const D3DXVECTOR3& a,
                  const D3DXVECTOR3& b, float length) {
    if (!(length > 0))
        return 0;
    return ((point.x - origin.x) * (b.x - a.x) + (point.y - origin.y) * (b.y - a.y)) / length;
}

// The laps of the race; one without game data.
int RoundCount() {
    return g_GameData ? g_GameData->roundCount : 1;
}

} // namespace

void LapCounter::SetStartLine(const D3DXVECTOR3& line, const D3DXVECTOR3& point) {
    startLine = line;
    startPoint = point;
}

void LapCounter::Clear() {
    pathLines.Clear();
    carLine.clear();
    carProgress.clear();
    carTravel.clear();
    lapTiming = false;
}

void LapCounter::UpdateTiming(const CPPlayer* target, const std::list<CPRefPtr<CPPlayer>>& cars,
                              RaceStandings& standings) {
    Update(target, cars, standings);
    if (lapTiming)
        standings.RunLapClocks(g_FrameTime);
}

int LapCounter::NearestPiece(const D3DXVECTOR3& point) const {
    return pathLines.Nearest(point, kFarthestPiece);
}

int LapCounter::ProgressStep(int from, int to) const {
    const int n = static_cast<int>(pathLines.size());
    int d = to - from;
    if (d <= kBackwardWrap)
        d += n - 1;
    else if (d > kForwardWrap)
        d += 1 - n;
    return d;
}

int LapCounter::RingStep(int from, int to) const {
    const int n = static_cast<int>(pathLines.size());
    if (n == 0)
        return 0;
    const int ahead = ((to - from) % n + n) % n;
    return ahead > n / 2 ? ahead - n : ahead;
}

float LapCounter::Distance(int travel, int index, const CPPlayer& car) const {
    return pathLines.Span(startLineIndex, travel) + PastCentre(index, car.GetPosition());
}

// Behind the centre the point is measured along the way in from the piece
// before, past it along the way on to the next: at a bend, a car still
// coming up to the corner counts as behind it. The piece is the nearest only
// up to about halfway to either neighbour, so the distance runs on from one
// piece to the next.
float LapCounter::PastCentre(int index, const D3DXVECTOR3& point) const {
    const std::size_t n = pathLines.size();
    if (index < 0 || n < 2)
        return 0;
    const auto piece = static_cast<std::size_t>(index);
    const std::size_t before = (piece + n - 1) % n;
    const D3DXVECTOR3& centre = pathLines[piece]->centre;
    const float behind = pathLines.LengthAfter(before);
    const float back = OffsetAlong(point, centre, pathLines[before]->centre, centre, behind);
    if (back < 0)
        return std::max(back, -0.5f * behind);
    const float ahead = pathLines.LengthAfter(piece);
    const float past = OffsetAlong(point, centre, centre, pathLines[(piece + 1) % n]->centre, ahead);
    return std::clamp(past, 0.0f, 0.5f * ahead);
}

void LapCounter::Update(const CPPlayer* target, const std::list<CPRefPtr<CPPlayer>>& cars,
                        RaceStandings& standings) {
    if (pathLines.empty())
        return;
    if (target)
        UpdatePlayerLaps(*target, standings);
    int slot = 0;
    int index = 0;
    for (const CPRefPtr<CPPlayer>& car : cars) {
        if (index >= kCountedCars)
            break;
        if ((car->GetFlags() & PLAYER_HUMAN) == 0)
            UpdateCarLaps(slot++, index, *car, standings);
        ++index;
    }
}

void LapCounter::UpdatePlayerLaps(const CPPlayer& target, RaceStandings& standings) {
    const int n = static_cast<int>(pathLines.size());
    const int nearest = NearestPiece(target.GetPosition());
    if (nearest != -1 && nearest != playerLineIndex) {
        playerProgress += ProgressStep(playerLineIndex, nearest);
        playerTravel += RingStep(playerLineIndex, nearest);
        playerLineIndex = nearest;
    }
    standings.SetDistance(RaceStandings::kPlayer, Distance(playerTravel, playerLineIndex, target));
    if (nearest != startLineIndex || playerProgress < n - kPlayerLapSlack)
        return;
    D3DXVECTOR3 along;
    D3DXVec3Normalize(&along, &startLine);
    const D3DXVECTOR3 toStart = startPoint - target.GetPosition();
    D3DXVECTOR3 across;
    D3DXVec3Cross(&across, &toStart, &along);
    if (D3DXVec3Length(&across) <= kStartLineReach)
        CompletePlayerLap(standings);
}

void LapCounter::CompletePlayerLap(RaceStandings& standings) {
    playerProgress = 0;
    const int laps = RoundCount();
    const int lap = standings.CompleteLap(RaceStandings::kPlayer, laps);
    if (laps == lap)
        SendScriptCommand(kGameInterfaceScript, kShowMessageCommand, "posledniy_krug!");
    else if (laps > lap)
        SendScriptCommand(kGameInterfaceScript, kShowMessageCommand, "krug_proiden!");
}

// The standings know a computer car by its position in the level's cars,
// the racer id the heads-up display uses too.
void LapCounter::UpdateCarLaps(int slot, int index, const CPPlayer& car, RaceStandings& standings) {
    const int n = static_cast<int>(pathLines.size());
    if (IsOutOfRace(car)) {
        standings.Wreck(index);
        return;
    }
    const int nearest = NearestPiece(car.GetPosition());
    if (nearest != -1 && nearest != carLine[slot]) {
        carProgress[slot] += ProgressStep(carLine[slot], nearest);
        carTravel[slot] += RingStep(carLine[slot], nearest);
        carLine[slot] = nearest;
    }
    standings.SetDistance(index, Distance(carTravel[slot], carLine[slot], car));
    if (nearest != startLineIndex || carProgress[slot] < n - kCarLapSlack)
        return;
    standings.CompleteLap(index, RoundCount());
    carProgress[slot] = 0;
}

void LapCounter::Reset(const CPSpline* centre, bool reverse, const CPPlayer* target,
                       const std::list<CPRefPtr<CPPlayer>>& cars, RaceStandings& standings) {
    std::vector<CPLine*> inOrder;
    CPLine* first = centre ? centre->firstLine : nullptr;
    // The race runs against the sampling order of the line unless the level
    // is reversed: the computer drivers, the respawn heading and the
    // backwards test all take `prev` as ahead.
    for (CPLine* piece = first; piece && inOrder.size() <= centre->lines.size();) {
        inOrder.push_back(piece);
        piece = reverse ? piece->next : piece->prev;
        if (piece == first)
            break;
    }
    SetPath(std::move(inOrder));
    Restart(target, cars, standings);
}

void LapCounter::SetPath(std::vector<CPLine*> inOrder) {
    pathLines.Assign(std::move(inOrder));
}

void LapCounter::Restart(const CPPlayer* target, const std::list<CPRefPtr<CPPlayer>>& cars,
                         RaceStandings& standings) {
    playerProgress = 0;
    playerLineIndex = target ? std::max(NearestPiece(target->GetPosition()), 0) : 0;
    startLineIndex = NearestPiece(startPoint);
    startLine.z = 0;
    playerTravel = RingStep(startLineIndex, playerLineIndex);
    if (target)
        standings.SetDistance(RaceStandings::kPlayer, Distance(playerTravel, playerLineIndex, *target));
    carLine.assign(kCountedCars, 0);
    carProgress.assign(kCountedCars, 0);
    carTravel.assign(kCountedCars, 0);
    int slot = 0;
    int index = 0;
    for (const CPRefPtr<CPPlayer>& car : cars) {
        if (slot >= kCountedCars)
            break;
        if ((car->GetFlags() & PLAYER_ALL_SIDES) == 0) {
            carLine[slot] = std::max(NearestPiece(car->GetPosition()), 0);
            carTravel[slot] = RingStep(startLineIndex, carLine[slot]);
            if (index < kCountedCars)
                standings.SetDistance(index, Distance(carTravel[slot], carLine[slot], *car));
            ++slot;
        }
        ++index;
    }
}
