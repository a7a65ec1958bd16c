/*
 * Divides the platform generator's next number by its largest possible value.
 */
#include "Core/RandomFraction.h"

#include "Platform/Random.h"

float RandomFraction() {
    return static_cast<float>(PlatRand()) / static_cast<float>(PLAT_RAND_MAX);
}
