#include "Game/RaceStandings.h"
#include "Game/LapCounter.h"
#include "Game/Vehicles/PPlayer.h"
#include "LinePieces.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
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
        EXPECT_EQ(standings.Order(), row.order) << "ranked afresh, as on the grid";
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
    EXPECT_EQ(standings.Order(), (RaceStandings::Ranking{kPlayer, 2, 0, 1, 4, 3}))
        << "the grid is not ranked by the distances, abreast racers in the tie order, the player first";
    standings.SetDistance(1, -0.9f);
    standings.RankAfresh();
    EXPECT_EQ(standings.Order().front(), 1) << "a tenth of a unit ahead on the grid leads";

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

// A place is counted from 1 down the ranking, wherever a racer ranks.
TEST(RaceStandings, PlaceOfCountsDownTheRanking) {
    RaceStandings standings = Racing(5, 30, -2, 12);
    standings.Wreck(0);
    standings.Finish(2);
    standings.RankAfresh();
    ASSERT_EQ(standings.Order(), (RaceStandings::Ranking{2, 1, kPlayer, 0, 4, 3}));
    const struct {
        RacerId racer;
        int place;
    } cases[] = {{2, 1}, {1, 2}, {kPlayer, 3}, {0, 4}, {4, 5}, {3, 6}, {5, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(standings.PlaceOf(c.racer), c.place) << c.racer;
}

// A lap completed puts the next under way; the player's clock starts it
// from 0, and a racer past the race's laps finishes, in the order they do.
TEST(RaceStandings, ACompletedLapStartsTheNextAndThePastTheLastFinishes) {
    RaceStandings standings;
    standings.RunLapClocks(40);
    standings.Player().lapTimes[1] = 7;
    EXPECT_EQ(standings.CompleteLap(kPlayer, 2), 2);
    EXPECT_EQ(standings.LastLapTime(), 40.0f);
    EXPECT_EQ(standings.LapTime(1), 0.0f) << "the new lap's clock starts at 0, whatever it held";
    EXPECT_EQ(standings.CompleteLap(1, 2), 2);
    EXPECT_EQ(standings.Car(1)->lapCount, 2);
    EXPECT_EQ(standings.Finished(), (RaceStandings::Finishers{-1, -1, -1})) << "the last lap is under way";
    EXPECT_EQ(standings.CompleteLap(1, 2), 3);
    EXPECT_EQ(standings.CompleteLap(kPlayer, 2), 3);
    EXPECT_EQ(standings.Finished(), (RaceStandings::Finishers{1, kPlayer, -1}));
    EXPECT_EQ(standings.CompleteLap(5, 2), 0) << "no racer";
    EXPECT_EQ(standings.Car(0)->lapCount, 1);
}

// Before a bend the pieces of the racing line are long (here 39 units
// among pieces of 10): a car passing the player there takes its place once
// it leads by the margin in world units, not by half of that long piece;
// the lead is measured the same across the end of the long piece.
TEST(RaceStandings, APassBeforeABendCountsAtTheMarginInUnits) {
    // A rectangle of 91 pieces driven anticlockwise from (0, 0): the long
    // piece runs from (30, 0) to the bend at (69, 0).
    std::vector<D3DXVECTOR3> centres = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}};
    for (float y = 0; y < 400; y += 10)
        centres.emplace_back(69, y, 0);
    for (float x = 69; x > 0; x -= 10)
        centres.emplace_back(x, 400, 0);
    for (float y = 400; y > 0; y -= 10)
        centres.emplace_back(0, y, 0);
    const LinePieces pieces(centres);
    LapCounter laps;
    laps.SetPath(pieces.InOrder());
    const std::unique_ptr<CPPlayer> player = std::make_unique<CPPlayer>();
    const std::unique_ptr<CPPlayer> rival = std::make_unique<CPPlayer>();
    const std::list<CPRefPtr<CPPlayer>> cars = {CPRefPtr<CPPlayer>(rival.get())};
    RaceStandings standings;
    laps.SetStartLine({0, 1, 0}, {0, 0, 0});
    const auto drive = [&](float playerX, float rivalX) {
        player->SetPosition({playerX, 0, 0});
        rival->SetPosition({rivalX, 0, 0});
        laps.Update(player.get(), cars, standings);
        standings.Rank();
        return standings.PlaceOf(RaceStandings::kPlayer);
    };
    player->SetPosition({5, 0, 0});
    rival->SetPosition({3, 0, 0});
    laps.Restart(player.get(), cars, standings);
    standings.RankAfresh();
    ASSERT_EQ(standings.PlaceOf(RaceStandings::kPlayer), 1);
    // Side by side along the short pieces onto the long one.
    for (float x = 5; x <= 40; x += 1)
        ASSERT_EQ(drive(x, x + (static_cast<int>(x) % 2 ? 3.0f : -3.0f)), 1) << x;
    EXPECT_EQ(drive(40, 44.5f), 1) << "4.5 units ahead on the long piece";
    EXPECT_EQ(drive(40, 45.5f), 2) << "5.5 units ahead on the long piece";
    EXPECT_EQ(drive(44, 40), 2) << "4 units ahead back";
    EXPECT_EQ(drive(46, 40), 1) << "6 units ahead back";
    EXPECT_EQ(drive(48, 52.5f), 1) << "4.5 units ahead across the long piece's end";
    EXPECT_EQ(drive(48, 53.5f), 2) << "5.5 units ahead across the long piece's end";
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
