#pragma once

#include "Core/PRefPtr.h"
#include "Game/PGameObject.h"
#include "Game/RunSample.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CPPlayer;

// A time trial: the player's run recorded as it is driven, and the ghost
// that replays the level's best run beside it. A faster run replaces the
// best one when the lap is done.
class TimeTrial {
public:
    // Makes a model of Data\Meshes by file name; null when none can be made.
    using ModelLoader = std::function<CPRefPtr<CPGameObject>(const std::string&)>;

    // A new run: nothing recorded, the ghost at the best run's start.
    void Reset();
    // The ghost is a model of the car of the level's best run, when there
    // is one.
    void LoadGhost(int levelNumber, const ModelLoader& load);
    void SetGhost(const CPRefPtr<CPGameObject>& model) { ghost = model; }
    const CPGameObject* Ghost() const { return ghost.Get(); }
    // The model of the car the run is driven with.
    void SetCarModel(const std::string& model) { carModel = model; }
    const std::vector<RunSample>& Samples() const { return samples; }

    // Records the player's car every twentieth of a second of race time and
    // moves the ghost (drawn in the frame) along the best run.
    void Update(float raceTime, const CPPlayer* player, int levelNumber);
    // The lap just completed, of the time given (none before a lap is
    // complete), is the run; it replaces the level's best run when it is
    // faster or there was none. True when the run is the best.
    bool FinishRun(int levelNumber, std::optional<float> lapTime);
    void Release() { ghost = nullptr; }

private:
    void MoveGhost(const std::vector<RunSample>& best, float raceTime);

    CPRefPtr<CPGameObject> ghost;
    float lastSampleTime = 0;
    int ghostIndex = 0;
    std::string carModel;
    std::vector<RunSample> samples;
};
