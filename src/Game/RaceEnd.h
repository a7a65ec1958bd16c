#pragma once

// How a race ended, or that it still runs: the one reason it ended for and,
// when it ended on the player's place, that place. A race ends once; the
// race rules keep the first end that comes.
struct RaceEnd {
    enum class Reason {
        kRunning,
        // The player finished in a place that finishes the race ("finish!").
        kFinished,
        // The player finished, but behind the place that finishes the race
        // ("lost!").
        kPlacedBehind,
        // The player came first in a race with no place to finish: the race
        // ends without a result.
        kFirstWithoutResult,
        // Three computer cars finished before the player ("rivals_home!").
        kRivalsHome,
        // A time trial's run ended: its last lap beat the best lap
        // ("finish!") or did not ("lost!").
        kNewBestLap,
        kBestLapKept,
        // The player's car was wrecked ("proigrish!").
        kWrecked,
        // The level's clock ran out ("level_failed").
        kTimeUp,
    };

    bool IsOver() const { return reason != Reason::kRunning; }
    // The race ended on a result of its finishers that the player is told:
    // a place judged, the rivals home or a time trial's run done.
    bool HasResult() const {
        return reason == Reason::kFinished || reason == Reason::kPlacedBehind ||
               reason == Reason::kRivalsHome || reason == Reason::kNewBestLap ||
               reason == Reason::kBestLapKept;
    }

    bool operator==(const RaceEnd&) const = default;

    Reason reason = Reason::kRunning;
    // 0 for first; -1 when the race did not end on a place.
    int place = -1;
};
