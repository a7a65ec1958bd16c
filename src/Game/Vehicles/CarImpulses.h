#pragma once

#include "Platform/D3DX9Math.h"

class CPPlayer;

// Pushes the scripts give a single car.

// Tips a light-side car forward: an upward throw behind its centre along
// the way it faces, the truck ("truck_130_") thrown half as hard, twice as
// far back. Cars of the other side are left alone.
void ThrowForward(CPPlayer& car);

// Brakes the car with an impulse against its motion, four times its
// velocity.
void StopAgainstMotion(CPPlayer& car);
