/*
 * Gets blocks from malloc or calloc and adds each requested size to the running total; Free only
 * releases the block.
 */
#include "Simulator/RbDefaultAllocator.h"

#include <cstdlib>

void* RbDefaultAllocator::Allocate(std::size_t size, int /*alignment*/) {
    allocatedBytes += size;
    return std::malloc(size);
}

void* RbDefaultAllocator::AllocateZeroed(std::size_t size) {
    allocatedBytes += size;
    // A zero size still asks calloc for one byte.
    return std::calloc(size ? size : 1, 1);
}

void RbDefaultAllocator::Free(void* block) {
    std::free(block);
}
