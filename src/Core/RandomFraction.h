#pragma once

// A random fraction from 0 to 1 inclusive: the project generator's next
// number over its largest.
float RandomFraction();
