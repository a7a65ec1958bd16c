/*
 * A fixed linear congruential generator, state * 214013 + 2531011 mod 2^32, returning bits 16 to
 * 30; a held seed replaces PlatSRand's.
 */
#include "Platform/Random.h"

#include <cstdint>

namespace {
uint32_t g_RandState = 1;
std::optional<unsigned int> g_HeldSeed;
} // namespace

void PlatSRand(unsigned int seed) {
    g_RandState = g_HeldSeed.value_or(seed);
}

int PlatRand() {
    g_RandState = g_RandState * 214013u + 2531011u;
    return static_cast<int>((g_RandState >> 16) & 0x7FFF);
}

void PlatHoldSeed(std::optional<unsigned int> seed) {
    g_HeldSeed = seed;
}
