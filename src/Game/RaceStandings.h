#pragma once

#include "Game/CarPositions.h"
#include "Game/RacerRecord.h"

#include <array>
#include <cstddef>
#include <optional>

// A racer of the race: a computer car by its index among the level's cars
// (0 to 4), or the player (RaceStandings::kPlayer).
using RacerId = int;

// The race's live counters and its order: each racer's laps and distance
// along the racing line, the player's lap clocks, the computer cars'
// positions for the radar, the kills and the lap time the scripts keep,
// who finished in which order, and the ranking of the racers, worked out
// once per frame.
//
// The ranking puts the racers that finished first, in the order they
// finished; then the racers still running, the farthest along first; then
// the wrecked computer cars; last the ids no car of the race has. A racer
// still running passes another only once it leads it by kOvertakeMargin
// along the racing line, however long its pieces there, so two cars side
// by side do not swap back and forth; the first ranking of a race, at the
// grid, is the plain order of the distances, where of two racers abreast
// the player, then the car of the higher index, goes first.
class RaceStandings {
public:
    // The computer cars the race counts, the first of the level's: those the
    // radar shows.
    static constexpr int kCountedCars = CarPositions::kCars;
    static constexpr RacerId kPlayer = 10;
    static constexpr std::size_t kRacers = kCountedCars + 1;
    static constexpr std::size_t kFinishers = 3;
    // World units along the racing line.
    static constexpr float kOvertakeMargin = 5.0f;

    using Ranking = std::array<RacerId, kRacers>;
    using Finishers = std::array<RacerId, kFinishers>;

    // The player's counters: the lap under way (1 first), its lap clocks and
    // its distance along the racing line.
    RacerRecord& Player() { return player; }
    const RacerRecord& Player() const { return player; }
    // The counters of computer car 0 to 4; null for another index.
    RacerRecord* Car(int index);
    const RacerRecord* Car(int index) const;

    // The racer's distance along the racing line from the start line, in
    // world units, laps included; the racer now takes part in the ranking.
    // An id of no racer changes nothing.
    void SetDistance(RacerId who, float units);
    // The racer completed a lap: the next is under way, the player's lap
    // clock starting again from 0; a racer past the race's `laps` finishes.
    // The lap now under way; 0 for an id of no racer.
    int CompleteLap(RacerId who, int laps);
    // The computer car left the race: it ranks behind every racer running.
    void Wreck(int index);

    // The player's clock of the lap under way runs on; the computer cars'
    // lap entries count down by the same time.
    void RunLapClocks(float dt);
    // The player's clock of the lap under way starts again from 0.
    void RestartLapClock();
    // Lap `index` (0 first) of the player's clocks; 0 for a lap the list
    // lacks.
    float LapTime(int index) const;
    // The quickest of the player's laps driven so far that has a time; 0
    // when none has one.
    float BestLapTime() const;
    // The time of the lap the player completed last; none before the first.
    std::optional<float> LastLapTime() const;
    // The player's lap clocks, one entry a lap.
    const std::vector<float>& LapTimes() const { return player.lapTimes; }

    // Where the computer car of the index stands, for the radar; an index
    // of no counted car changes nothing.
    void SetPosition(int index, float x, float y);
    const CarPositions& Positions() const { return positions; }

    // The kills the display counts: enemies killed, or as the scripts set.
    int Kills() const { return kills; }
    void SetKills(int count) { kills = count; }
    void CountKill() { ++kills; }
    // A lap time the scripts keep for themselves.
    float RoundTime() const { return roundTime; }
    void SetRoundTime(float seconds) { roundTime = seconds; }

    // The racer takes the first free finishing place, unless it has one.
    void Finish(RacerId who);
    // The racers that finished, in order; -1 where none is.
    const Finishers& Finished() const { return finished; }
    // No finishing place is taken.
    void ClearFinished();

    // Works the ranking out from the counters; once a frame.
    void Rank();
    // Ranks by the plain order of the distances, no margin taken: a race
    // starts and its racers stand on the grid.
    void RankAfresh();
    // The racers from the first to the last, as Rank left them; before the
    // first Rank the player first, then the computer cars from the last.
    const Ranking& Order() const { return order; }
    // The racer's place in that order, 1 first; 0 for an id of no racer.
    int PlaceOf(RacerId who) const;

    // The computer cars' lap clocks of the first laps start again from 0,
    // and so does the player's lap under way: a race starts.
    void ResetLapClocks();

private:
    // Where a racer belongs in the ranking, the best group first.
    enum class Group { Finished, Running, Wrecked, Absent };

    // The player's clock of the lap under way, the list grown to hold it.
    float& LapClockUnderWay();
    const RacerRecord& Record(RacerId who) const;
    Group GroupOf(RacerId who) const;
    int FinishIndex(RacerId who) const;
    // The later racer in the ranking leads the earlier one clearly enough to
    // pass it (with the margin), or at all (without).
    bool Leads(RacerId later, RacerId earlier, float margin) const;
    // Swaps neighbours until no later racer leads the one before it.
    void Reorder(float margin);

    RacerRecord player;
    std::array<RacerRecord, kCountedCars> cars;
    std::array<bool, kCountedCars> racing{};
    CarPositions positions;
    int kills = 0;
    float roundTime = 0;
    Finishers finished = {-1, -1, -1};
    // The order of racers that stand equal.
    static constexpr Ranking kTieOrder = {kPlayer, 4, 3, 2, 1, 0};
    Ranking order = kTieOrder;
};
