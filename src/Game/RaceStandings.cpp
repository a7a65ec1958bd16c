/*
 * Keeps the race's counters and ranking. SetDistance, CompleteLap and Wreck change the racers'
 * records, and RunLapClocks runs the lap clocks each frame. Finish fills the three finishing
 * places in order. Rank reorders the ranking by swapping neighbours, judging each racer by its
 * group, its finishing index and its distance. The player's lap list grows as laps are reached,
 * while the computer cars' lists keep their length.
 */
#include "Game/RaceStandings.h"

#include <algorithm>

namespace {

// The computer cars' lap entries started again when a race starts.
constexpr std::size_t kClearedCarTimes = 5;
// A lap of this time or longer is never the best.
constexpr float kNoBestTime = 100000.0f;

// Lap 1 is entry 0; lap 0 or below also reads entry 0.
std::size_t EntryOfLap(int lap) {
    return static_cast<std::size_t>(std::max(lap - 1, 0));
}

} // namespace

RacerRecord* RaceStandings::Car(int index) {
    return index >= 0 && index < kCountedCars ? &cars[static_cast<std::size_t>(index)] : nullptr;
}

const RacerRecord* RaceStandings::Car(int index) const {
    return index >= 0 && index < kCountedCars ? &cars[static_cast<std::size_t>(index)] : nullptr;
}

void RaceStandings::SetDistance(RacerId who, float units) {
    if (who == kPlayer) {
        player.distance = units;
    } else if (RacerRecord* car = Car(who)) {
        car->distance = units;
        // Only computer cars are marked as racing; GroupOf counts the player as running anyway.
        racing[static_cast<std::size_t>(who)] = true;
    }
}

int RaceStandings::CompleteLap(RacerId who, int laps) {
    RacerRecord* racer = who == kPlayer ? &player : Car(who);
    if (!racer)
        return 0;
    // The count rises before the check: with laps 3, a racer finishes when its count reaches 4.
    racer->lapCount += 1;
    // The count is already raised, so the clock restarted is the new lap's entry.
    if (who == kPlayer)
        RestartLapClock();
    if (laps < racer->lapCount)
        Finish(who);
    return racer->lapCount;
}

void RaceStandings::Wreck(int index) {
    if (RacerRecord* car = Car(index))
        car->wrecked = true;
}

float& RaceStandings::LapClockUnderWay() {
    const std::size_t entry = EntryOfLap(player.lapCount);
    // New entries start at 0: a lapCount of 3 on a one-entry list grows it to three entries.
    if (player.lapTimes.size() <= entry)
        player.lapTimes.resize(entry + 1, 0.0f);
    return player.lapTimes[entry];
}

void RaceStandings::RunLapClocks(float dt) {
    LapClockUnderWay() += dt;
    // The car's list has a fixed length; a car past its last entry keeps it.
    for (RacerRecord& car : cars) {
        if (car.lapCount >= 0 && car.lapCount < static_cast<int>(car.lapTimes.size()))
            car.lapTimes[static_cast<std::size_t>(car.lapCount)] -= dt;
    }
}

void RaceStandings::RestartLapClock() {
    LapClockUnderWay() = 0;
}

void RaceStandings::ResetLapClocks() {
    RestartLapClock();
    for (RacerRecord& car : cars) {
        // Only the first five entries are cleared, or fewer on a shorter list.
        const std::size_t count = std::min(kClearedCarTimes, car.lapTimes.size());
        std::fill_n(car.lapTimes.begin(), count, 0.0f);
    }
}

float RaceStandings::LapTime(int index) const {
    if (index < 0 || index >= static_cast<int>(player.lapTimes.size()))
        return 0;
    return player.lapTimes[static_cast<std::size_t>(index)];
}

float RaceStandings::BestLapTime() const {
    float best = kNoBestTime;
    // Entries 0 to lapCount - 1 include the lap under way; entries of 0 are skipped as having no
    // time.
    for (int lap = 0; lap < player.lapCount; ++lap) {
        const float time = LapTime(lap);
        if (time > 0 && time < best)
            best = time;
    }
    // With no time found, the sentinel is reported as 0.
    return best == kNoBestTime ? 0.0f : best;
}

std::optional<float> RaceStandings::LastLapTime() const {
    // The lap under way sits at entry lapCount - 1, so the completed one is one before: a lapCount
    // of 3 reads entry 1, the second lap.
    const int entry = player.lapCount - 2;
    if (entry < 0 || entry >= static_cast<int>(player.lapTimes.size()))
        return std::nullopt;
    return player.lapTimes[static_cast<std::size_t>(entry)];
}

void RaceStandings::SetPosition(int index, float x, float y) {
    if (index >= 0 && index < CarPositions::kCars)
        positions.at[static_cast<std::size_t>(index)] = D3DXVECTOR2(x, y);
}

void RaceStandings::Finish(RacerId who) {
    // A racer finishing twice keeps its first place; once all three places are taken, later
    // finishers get none.
    if (std::find(finished.begin(), finished.end(), who) != finished.end())
        return;
    const auto free = std::find(finished.begin(), finished.end(), -1);
    if (free != finished.end())
        *free = who;
}

void RaceStandings::ClearFinished() {
    finished.fill(-1);
}

int RaceStandings::PlaceOf(RacerId who) const {
    const auto found = std::find(order.begin(), order.end(), who);
    return found == order.end() ? 0 : static_cast<int>(found - order.begin()) + 1;
}

const RacerRecord& RaceStandings::Record(RacerId who) const {
    const RacerRecord* car = Car(who);
    // Any id that is no car index, kPlayer among them, reads the player's record.
    return car ? *car : player;
}

int RaceStandings::FinishIndex(RacerId who) const {
    // An id not among the finishers yields kFinishers, 3, which GroupOf reads as not finished.
    return static_cast<int>(std::find(finished.begin(), finished.end(), who) - finished.begin());
}

RaceStandings::Group RaceStandings::GroupOf(RacerId who) const {
    if (FinishIndex(who) < static_cast<int>(kFinishers))
        return Group::Finished;
    if (who == kPlayer)
        return Group::Running;
    const auto index = static_cast<std::size_t>(who);
    if (cars[index].wrecked)
        return Group::Wrecked;
    return racing[index] ? Group::Running : Group::Absent;
}

bool RaceStandings::Leads(RacerId later, RacerId earlier, float margin) const {
    const Group laterGroup = GroupOf(later);
    const Group earlierGroup = GroupOf(earlier);
    if (laterGroup != earlierGroup)
        return laterGroup < earlierGroup;
    switch (laterGroup) {
    case Group::Finished:
        return FinishIndex(later) < FinishIndex(earlier);
    case Group::Running:
        // With the margin of 5, a racer at 104.9 stays behind one at 100, and at 105.1 passes it.
        return Record(later).distance > Record(earlier).distance + margin;
    default:
        // Wrecked and absent racers keep their order among themselves.
        return false;
    }
}

void RaceStandings::Rank() {
    Reorder(kOvertakeMargin);
}

void RaceStandings::RankAfresh() {
    // Starting from the tie order and swapping only on a strict lead leaves equal racers as
    // player, then 4 down to 0.
    order = kTieOrder;
    Reorder(0);
}

// Neighbours swap only where the later one leads; each swap puts one more
// pair in order, so the passes end.
void RaceStandings::Reorder(float margin) {
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (std::size_t i = 1; i < order.size(); ++i) {
            if (Leads(order[i], order[i - 1], margin)) {
                std::swap(order[i], order[i - 1]);
                swapped = true;
            }
        }
    }
}
