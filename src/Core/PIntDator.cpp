/*
 * Binds an int32_t variable to ValueDator and reports its own object size.
 */
#include "Core/PIntDator.h"

CPIntDator::CPIntDator(int32_t* target) : ValueDator(target) {}

size_t CPIntDator::GetSize() const {
    return sizeof(CPIntDator);
}
