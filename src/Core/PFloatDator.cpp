/*
 * Binds a float variable to ValueDator and reports its own object size.
 */
#include "Core/PFloatDator.h"

CPFloatDator::CPFloatDator(float* target) : ValueDator(target) {}

size_t CPFloatDator::GetSize() const {
    return sizeof(CPFloatDator);
}
