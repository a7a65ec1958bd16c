/*
 * Ranks the race's six racers by laps times progress. Each computer car's record and the player's
 * own counters go into one entry each. A sort puts wrecked cars last, then orders by score, then
 * by later entry first, and the ids come back in that order.
 */
#include "Game/RaceRanking.h"

#include "Game/PGameData.h"

#include <algorithm>

namespace {

constexpr std::array<const char*, kRankedRacers - 1> kRacerIds = {"0", "1", "2", "3", "4"};
constexpr const char* kPlayerId = "10";

} // namespace

std::array<const char*, kRankedRacers> RaceRanking(CPGameData& data) {
    struct Entry {
        long long score = 0;
        std::size_t order = 0;
        const char* id = nullptr;
        bool wrecked = false;
    };
    std::array<Entry, kRankedRacers> ranking;
    for (std::size_t i = 0; i < kRacerIds.size(); ++i) {
        const RacerRecord& racer = data.racerStats[kRacerIds[i]];
        ranking[i] = {static_cast<long long>(racer.lapCount) * racer.progress, i, kRacerIds[i],
                      racer.wrecked};
    }
    // The player takes the last entry, order 5, so it goes before any computer car of equal score;
    // its wrecked flag stays false.
    ranking.back() = {static_cast<long long>(data.lapCount) * data.progress, kRacerIds.size(), kPlayerId};
    std::sort(ranking.begin(), ranking.end(), [](const Entry& a, const Entry& b) {
        if (a.wrecked != b.wrecked)
            return b.wrecked;
        return a.score != b.score ? a.score > b.score : a.order > b.order;
    });
    std::array<const char*, kRankedRacers> ids;
    std::transform(ranking.begin(), ranking.end(), ids.begin(), [](const Entry& entry) { return entry.id; });
    return ids;
}
