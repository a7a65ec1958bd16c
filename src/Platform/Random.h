#pragma once

#include <optional>

// The project's one random generator. Every rand/srand of the game goes
// through it, so sequences are the same on every machine and C library:
// a linear congruential generator with a 15-bit result.

inline constexpr int PLAT_RAND_MAX = 32767;

// Restarts the sequence; seed 1 is the state at program start.
void PlatSRand(unsigned int seed);

// Next value of the sequence, 0 to PLAT_RAND_MAX.
int PlatRand();

// While a seed is held, every restart of the sequence starts it at the held
// seed, whatever seed PlatSRand is given; none lets the seeds through again.
void PlatHoldSeed(std::optional<unsigned int> seed);
