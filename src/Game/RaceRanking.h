#pragma once

#include <array>
#include <cstddef>

class CPGameData;

// The five computer cars and the player.
constexpr std::size_t kRankedRacers = 6;

// The race's ids from the best score (laps times progress) to the worst:
// the computer cars' "0" to "4" by the game data's per-car records, the
// player's "10" by its own counters. Among equal scores the later in that
// order comes first; wrecked computer cars come after every other racer.
std::array<const char*, kRankedRacers> RaceRanking(CPGameData& data);
