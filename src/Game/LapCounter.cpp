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

} // namespace

void LapCounter::SetStartLine(const D3DXVECTOR3& line, const D3DXVECTOR3& point) {
    startLine = line;
    startPoint = point;
}

void LapCounter::Clear() {
    pathLines.Clear();
    carLine.clear();
    carProgress.clear();
    lapTiming = false;
}

void LapCounter::ClearPlaces() {
    std::fill(std::begin(places), std::end(places), -1);
}

void LapCounter::UpdateTiming(const CPPlayer* target, const std::list<CPRefPtr<CPPlayer>>& cars) {
    Update(target, cars);
    if (!lapTiming || !g_GameData)
        return;
    const float dt = g_FrameTime;
    const auto entry = static_cast<std::size_t>(std::max(g_GameData->lapCount - 1, 0));
    if (g_GameData->lapTimes.size() <= entry)
        g_GameData->lapTimes.resize(entry + 1, 0.0f);
    g_GameData->lapTimes[entry] += dt;
    // The time list has a fixed length; a car past its last entry keeps it.
    g_GameData->racerStats.ForEach([dt](const std::string&, RacerRecord& record) {
        if (record.lapCount >= 0 && record.lapCount < static_cast<int>(record.lapTimes.size()))
            record.lapTimes[record.lapCount] -= dt;
    });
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

void LapCounter::Update(const CPPlayer* target, const std::list<CPRefPtr<CPPlayer>>& cars) {
    if (pathLines.empty())
        return;
    if (target)
        UpdatePlayerLaps(*target);
    int slot = 0;
    int index = 0;
    for (const CPRefPtr<CPPlayer>& car : cars) {
        if (index >= kCountedCars)
            break;
        if ((car->GetFlags() & PLAYER_HUMAN) == 0)
            UpdateCarLaps(slot++, index, *car);
        ++index;
    }
}

void LapCounter::UpdatePlayerLaps(const CPPlayer& target) {
    const int n = static_cast<int>(pathLines.size());
    const int nearest = NearestPiece(target.GetPosition());
    if (nearest != -1 && nearest != playerLineIndex) {
        const int d = ProgressStep(playerLineIndex, nearest);
        playerProgress += d;
        if (g_GameData)
            g_GameData->progress += d;
        playerLineIndex = nearest;
    }
    if (nearest != startLineIndex)
        return;
    if (playerProgress >= n - kPlayerLapSlack) {
        D3DXVECTOR3 along;
        D3DXVec3Normalize(&along, &startLine);
        const D3DXVECTOR3 toStart = startPoint - target.GetPosition();
        D3DXVECTOR3 across;
        D3DXVec3Cross(&across, &toStart, &along);
        if (D3DXVec3Length(&across) > kStartLineReach)
            return;
        CompletePlayerLap();
    }
    if (g_GameData && playerProgress < kGridProgress && g_GameData->lapCount == 1)
        g_GameData->progress = 0;
}

void LapCounter::CompletePlayerLap() {
    const int n = static_cast<int>(pathLines.size());
    playerProgress = 0;
    if (!g_GameData)
        return;
    CPGameData& data = *g_GameData;
    data.lapCount += 1;
    const auto entry = static_cast<std::size_t>(std::max(data.lapCount - 1, 0));
    if (data.lapTimes.size() <= entry)
        data.lapTimes.resize(entry + 1, 0.0f);
    data.lapTimes[entry] = 0;
    data.progress = (n - 1) * (data.lapCount - 1);
    if (data.roundCount < data.lapCount)
        TakePlace(kPlayerPlace);
    else if (data.roundCount == data.lapCount)
        SendScriptCommand(kGameInterfaceScript, kShowMessageCommand, "posledniy_krug!");
    else
        SendScriptCommand(kGameInterfaceScript, kShowMessageCommand, "krug_proiden!");
}

void LapCounter::TakePlace(int who) {
    if (std::find(std::begin(places), std::end(places), who) != std::end(places))
        return;
    int* free = std::find(std::begin(places), std::end(places), -1);
    if (free != std::end(places))
        *free = who;
}

// The records are keyed by the car's position in the level's cars, the racer
// id the heads-up display and the game data use.
void LapCounter::UpdateCarLaps(int slot, int index, const CPPlayer& car) {
    const int n = static_cast<int>(pathLines.size());
    const std::string key = std::to_string(index);
    if (IsOutOfRace(car)) {
        if (g_GameData)
            g_GameData->racerStats[key].wrecked = true;
        return;
    }
    RacerRecord* record = g_GameData ? g_GameData->racerStats.Find(key) : nullptr;
    const int nearest = NearestPiece(car.GetPosition());
    if (nearest != -1 && nearest != carLine[slot]) {
        const int d = ProgressStep(carLine[slot], nearest);
        if (g_GameData) {
            record = &g_GameData->racerStats[key];
            record->progress += d;
        }
        carProgress[slot] += d;
        carLine[slot] = nearest;
    }
    if (nearest != startLineIndex)
        return;
    if (carProgress[slot] >= n - kCarLapSlack) {
        if (record) {
            const int laps = record->lapCount;
            record->lapCount += 1;
            record->progress = laps * (n - 1);
            if (g_GameData->roundCount < record->lapCount)
                TakePlace(index);
        }
        carProgress[slot] = 0;
    }
    if (!g_GameData)
        return;
    RacerRecord& current = g_GameData->racerStats[key];
    if (current.lapCount == 1 && current.progress < kGridProgress)
        current.progress = 0;
}

void LapCounter::Reset(const CPSpline* centre, bool reverse, const CPPlayer* target,
                       const std::list<CPRefPtr<CPPlayer>>& cars) {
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
    Restart(target, cars);
}

void LapCounter::SetPath(std::vector<CPLine*> inOrder) {
    pathLines.Assign(std::move(inOrder));
}

void LapCounter::Restart(const CPPlayer* target, const std::list<CPRefPtr<CPPlayer>>& cars) {
    playerProgress = 0;
    playerLineIndex = target ? std::max(NearestPiece(target->GetPosition()), 0) : 0;
    startLineIndex = NearestPiece(startPoint);
    startLine.z = 0;
    carLine.assign(kCountedCars, 0);
    carProgress.assign(kCountedCars, 0);
    int slot = 0;
    for (const CPRefPtr<CPPlayer>& car : cars) {
        if (slot >= kCountedCars)
            break;
        if ((car->GetFlags() & PLAYER_ALL_SIDES) == 0)
            carLine[slot++] = std::max(NearestPiece(car->GetPosition()), 0);
    }
}
