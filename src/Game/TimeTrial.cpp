/*
 * Records the player's run and replays the level's best run as a ghost. Update samples the car
 * into samples whenever at least a twentieth of a second of race time has passed. It then reads
 * the best run from g_GameData and places the ghost between the two samples around the current
 * time. FinishRun compares the lap with the stored best, and on a win copies the car model and
 * samples into the record. Reset rewinds the sampling clock and the ghost's place in the best run.
 */
#include "Game/TimeTrial.h"

#include "Game/PGameData.h"
#include "Game/Vehicles/PPlayer.h"
#include "Render/PRender.h"

#include <algorithm>

namespace {

constexpr float kSampleInterval = 0.05f;

} // namespace

void TimeTrial::Reset() {
    lastSampleTime = 0;
    ghostIndex = 0;
}

void TimeTrial::LoadGhost(int levelNumber, const ModelLoader& load) {
    const RaceProgress* best = g_GameData ? g_GameData->GetRaceProgress(levelNumber) : nullptr;
    if (best && !best->carModel.empty())
        ghost = load(best->carModel + "_.rdf");
}

void TimeTrial::Update(float raceTime, const CPPlayer* player, int levelNumber) {
    // lastSampleTime takes the actual frame time, so gaps can exceed 0.05. With the last sample at
    // 1.00, a frame at 1.03 is skipped and one at 1.06 is recorded.
    if (player && raceTime > lastSampleTime + kSampleInterval) {
        lastSampleTime = raceTime;
        samples.push_back({player->GetPosition(), player->GetOrientation(), raceTime});
    }
    const RaceProgress* best = g_GameData ? g_GameData->GetRaceProgress(levelNumber) : nullptr;
    // A best run without samples has no ghost.
    if (!ghost || !best || best->samples.empty())
        return;
    MoveGhost(best->samples, raceTime);
    if (g_Render && g_Render->GetRenderBlock())
        g_Render->GetRenderBlock()->AddObject(ghost.Get());
}

void TimeTrial::MoveGhost(const std::vector<RunSample>& best, float raceTime) {
    const int last = static_cast<int>(best.size()) - 1;
    // The clamp keeps the index inside a best run shorter than the one it last followed. The index
    // only moves forward during a run.
    ghostIndex = std::min(ghostIndex, last);
    while (best[ghostIndex].raceTime < raceTime && ghostIndex < last)
        ++ghostIndex;
    // Past the last sample, or before the second one, the ghost is left where it was.
    if (best[ghostIndex].raceTime < raceTime || ghostIndex == 0)
        return;
    const RunSample& from = best[ghostIndex - 1];
    const RunSample& to = best[ghostIndex];
    const float span = to.raceTime - from.raceTime;
    // Two samples at the same time: the later one stands.
    const float t = span > 0 ? (raceTime - from.raceTime) / span : 1.0f;
    D3DXVECTOR3 position;
    D3DXVec3Lerp(&position, &from.position, &to.position, t);
    ghost->SetPosition(position);
    ghost->SetOrientation(to.orientation);
    ghost->UpdateHierarchy();
}

// Levels outside the record table keep no best run.
bool TimeTrial::FinishRun(int levelNumber, std::optional<float> lapTime) {
    // Without a record or a lap time, nothing is stored, yet the run still counts as best.
    bool best = true;
    RaceProgress* record = g_GameData ? g_GameData->GetRaceProgress(levelNumber) : nullptr;
    if (record && lapTime) {
        const float time = *lapTime;
        // A best time of 0 means none has been set, so any lap beats it.
        best = record->bestTime == 0 || time < record->bestTime;
        if (best) {
            record->bestTime = time;
            record->carModel = carModel;
            record->samples = samples;
        }
    }
    return best;
}
