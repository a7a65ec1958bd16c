#pragma once

#include "Core/PRefPtr.h"
#include "Game/PGameObject.h"
#include "Game/RaceClock.h"
#include "Game/RaceEnd.h"
#include "Game/RaceStandings.h"

#include <list>
#include <map>
#include <utility>

class CheckpointMarker;
class CPPlayer;

// The rules of a race: its clocks (race time, countdown, checkpoint timer),
// the timed checkpoints and the sequence checkpoints, the refill pads, the
// place the player must reach, and the race's end: the one reason it ended
// for, which the first end to come sets and tells the scripts of, once.
class RaceRules {
public:
    RaceRules();
    ~RaceRules();
    RaceRules(const RaceRules&) = delete;
    RaceRules& operator=(const RaceRules&) = delete;

    // A freshly loaded race: no race time.
    void Reset();
    // The race starts: ten minutes on the countdown, first place to finish,
    // the first sequence checkpoint current, the race running.
    void Start();
    // The real time between passes is measured from now.
    void ResetRealClock();

    // A timed checkpoint: reaching it keeps its allowance, which the next
    // checkpoint reached adds to the level's clock.
    void AddCheckpoint(const CPRefPtr<CPGameObject>& object, float allowance);
    // No allowance is kept and no checkpoint counts as reached.
    void ResetCheckpointClock();
    const std::list<std::pair<CPRefPtr<CPGameObject>, float>>& Checkpoints() const { return checkpoints; }
    int CheckpointsPassed() const { return checkpointsPassed; }
    // The allowance of the checkpoint reached last (0 before the first).
    float LastAllowance() const { return clock.lastAllowance; }
    // A checkpoint of the sequence the scripts show one after another.
    void AddSequenceCheckpoint(int number, const CPRefPtr<CPGameObject>& object);
    // The sequence checkpoint of the number; null for none.
    CPGameObject* SequenceCheckpoint(int number) const;
    bool HasSequence() const { return !checkpointSequence.empty(); }
    // Shows the current sequence checkpoint (none past the last) and points
    // the marker at it.
    void ShowCurrentCheckpoint();
    CPGameObject* ShownCheckpoint() const { return shownCheckpoint.Get(); }
    // Moves the shown checkpoint onto the ground at (x, y).
    void MoveShownCheckpoint(float x, float y);
    void SetCheckpointMarker(const CPRefPtr<CheckpointMarker>& marker);
    // A pad refills the nitro of every car on it.
    void AddRefillPad(const CPRefPtr<CPGameObject>& pad);
    const std::list<CPRefPtr<CPGameObject>>& RefillPads() const { return refillPads; }
    float PadSoundCooldown() const { return clock.padSoundCooldown; }

    // The worst place (0 first) that still finishes the race; -1 for none.
    void SetPlaceToFinish(int place) { placeToFinish = place; }
    // The seconds left before the level fails.
    void SetCountdown(float seconds) { countdown = seconds; }
    // The level's time, scaled by the game's time coefficient; without game
    // data the countdown stays.
    void SetLevelTime(float seconds);
    float Countdown() const { return countdown; }
    float RaceTime() const { return raceTime; }

    // How the race ended; running until it does.
    const RaceEnd& End() const { return end; }
    // The race has ended, for whatever reason: nothing ends it again, its
    // clocks stand and the fighting is over.
    bool IsRaceOver() const { return end.IsOver(); }
    // It ended on a result of its finishers (see RaceEnd::HasResult): the
    // camera turns to watch and the nitro is done.
    bool IsResultSent() const { return end.HasResult(); }

    // The player's place among the first three to finish, or three
    // computer cars finished ahead of the player, ends the race.
    void JudgePlaces(const RaceStandings::Finishers& places);
    // The race ends for the reason, unless it has ended already: the first
    // end stands. The race messages hear the place and the message of the
    // reason, and the jeep that the game is over; an end without a result
    // tells nothing more, and the level's clock run out tells the main
    // scripts "level_failed".
    void EndRace(const RaceEnd& reached);
    // Race time and countdown advance; the real seconds since the last pass
    // are returned.
    float AdvanceClocks(float dt);
    // A countdown run out ends the race.
    void CheckCountdown();
    void UpdateRefillPads(float dt, CPPlayer* player, const std::list<CPRefPtr<CPPlayer>>& cars);
    // A checkpoint counts when the player reaches it going the race's way;
    // one reached against it is passed by. The player's lap under way (1
    // first) decides which passes are announced.
    void UpdateCheckpoints(const CPPlayer& player, bool againstRace, int playerLap);

    // The marker goes with the stopped race.
    void Stop();
    // Lets go of every object.
    void Release();

private:
    void RefillAt(const AxisAlignedBox& pad, CPPlayer* player, const std::list<CPRefPtr<CPPlayer>>& cars);
    void ReachCheckpoint(int index, float allowance, int playerLap);

    float raceTime = 0;
    float countdown = 0;
    RaceClock clock;
    std::map<int, CPRefPtr<CPGameObject>> checkpointSequence;
    std::map<int, CPRefPtr<CPGameObject>>::iterator currentCheckpoint = checkpointSequence.end();
    CPRefPtr<CPGameObject> shownCheckpoint;
    CPRefPtr<CheckpointMarker> checkpointMarker;
    std::list<std::pair<CPRefPtr<CPGameObject>, float>> checkpoints;
    int lastCheckpoint = -1;
    int checkpointsPassed = 0;
    std::list<CPRefPtr<CPGameObject>> refillPads;
    int placeToFinish = 0;
    RaceEnd end;
};
