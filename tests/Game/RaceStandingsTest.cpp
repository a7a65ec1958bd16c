#include "Game/RaceStandings.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

constexpr RacerId kPlayer = RaceStandings::kPlayer;

// Cars 0 to 2 and the player racing at the distances given (cars 3 and 4
// have no car in the race).
RaceStandings Racing(float car0, float car1, float car2, float player) {
    RaceStandings standings;
    standings.SetDistance(0, car0);
    standings.SetDistance(1, car1);
    standings.SetDistance(2, car2);
    standings.SetDistance(kPlayer, player);
    return standings;
}

// The groups of the ranking, whatever the distances: the finished in the
// order they finished, the running by distance, the wrecked, the absent.
TEST(RaceStandings, RankingPutsFinishedRunningWreckedAndAbsentInTurn) {
    struct Row {
        const char* name;
        std::vector<RacerId> finished;
        std::vector<int> wrecked;
        RaceStandings::Ranking order;
    };
    const Row rows[] = {
        {"all running", {}, {}, {1, kPlayer, 0, 2, 4, 3}},
        {"finished in order, however far", {2, kPlayer}, {}, {2, kPlayer, 1, 0, 4, 3}},
        {"wrecked behind the running", {}, {1}, {kPlayer, 0, 2, 1, 4, 3}},
        {"a finisher wrecked since still ranks as finished", {0}, {0, 2}, {0, 1, kPlayer, 2, 4, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RaceStandings standings = Racing(5, 30, -2, 12);
        for (const RacerId racer : row.finished)
            standings.Finish(racer);
        for (const int car : row.wrecked)
            standings.Wreck(car);
        standings.RankAfresh();
        EXPECT_EQ(standings.Order(), row.order);
        standings.Rank();
        EXPECT_EQ(standings.Order(), row.order) << "ranked again";
    }
}

// The grid ranks by the plain distances, abreast racers in the tie order
// (the player first); later a running racer passes another only with a
// lead of more than the margin, while finishing or a wreck reorders at once.
TEST(RaceStandings, ARacerPassesOnlyWithAClearLead) {
    RaceStandings standings = Racing(-1.0f, -1.1f, -1.0f, -1.0f);
    standings.RankAfresh();
    EXPECT_EQ(standings.Order(), (RaceStandings::Ranking{kPlayer, 2, 0, 1, 4, 3}));
    standings.SetDistance(1, -0.9f);
    standings.RankAfresh();
    EXPECT_EQ(standings.Order().front(), 1) << "a tenth of a piece ahead on the grid leads";

    const float margin = RaceStandings::kOvertakeMargin;
    standings = Racing(10, 0, 0, 10);
    standings.RankAfresh();
    ASSERT_EQ(standings.Order().front(), kPlayer);
    for (const float lead : {0.1f, margin - 0.01f, -0.3f, margin}) {
        standings.SetDistance(0, 10 + lead);
        standings.Rank();
        EXPECT_EQ(standings.Order().front(), kPlayer) << "car 0 leads by " << lead;
    }
    standings.SetDistance(0, 10 + margin + 0.01f);
    standings.Rank();
    EXPECT_EQ(standings.Order().front(), 0);
    standings.SetDistance(0, 10 - 0.3f);
    standings.Rank();
    EXPECT_EQ(standings.Order().front(), 0) << "the new order holds as closely";
    standings.Finish(kPlayer);
    standings.Rank();
    EXPECT_EQ(standings.Order().front(), kPlayer) << "finishing needs no margin";
}

TEST(RaceStandings, LapClocksRunTheLapUnderWay) {
    RaceStandings standings;
    EXPECT_EQ(standings.LastLapTime(), std::nullopt);
    standings.RunLapClocks(40);
    RacerRecord& player = standings.Player();
    player.lapCount = 2;
    standings.RestartLapClock();
    standings.RunLapClocks(30);
    EXPECT_EQ(standings.LastLapTime(), 40.0f);
    EXPECT_EQ(standings.BestLapTime(), 30.0f) << "the lap under way counts once it has a time";
    EXPECT_EQ(standings.LapTime(1), 30.0f);
    EXPECT_EQ(standings.LapTime(-1), 0.0f);
    EXPECT_EQ(standings.LapTime(20), 0.0f);
    // Past the list's twenty entries the list grows.
    player.lapCount = 25;
    standings.RunLapClocks(5);
    EXPECT_EQ(standings.LapTime(24), 5.0f);
    EXPECT_EQ(standings.LapTimes().size(), 25u);
    // The computer cars' entries count down; a race's start clears the
    // first five of them and the player's lap under way.
    EXPECT_EQ(standings.Car(0)->lapTimes[1], -75.0f);
    standings.ResetLapClocks();
    EXPECT_EQ(standings.Car(0)->lapTimes[1], 0.0f);
    EXPECT_EQ(standings.LapTime(24), 0.0f);
    EXPECT_EQ(standings.Car(5), nullptr);
    EXPECT_EQ(standings.Car(-1), nullptr);
}

} // namespace
