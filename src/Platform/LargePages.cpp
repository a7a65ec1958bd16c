#include "Platform/LargePages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kMiB = 1 << 20;
constexpr std::uintptr_t kLargePage = 2 * kMiB;
// Blocks up to this size come from the heap (the most the C library takes):
// a 2048 x 2048 texture's four bytes a texel, mip levels included, fit.
constexpr int kHeapBlockLimit = 32 * kMiB;
// How far the heap grows at a time, and so how much of it the first step
// backs with large pages: about what the game holds at its menu.
constexpr int kGrowthStep = 64 * kMiB;
// Larger than the free top of a heap that is not busy yet.
constexpr int kProbeSize = 16 * kMiB;
// Free memory at the heap's top is given back only beyond this.
constexpr int kKeptFreeMemory = 256 * kMiB;

std::uintptr_t RoundUp(std::uintptr_t address, std::uintptr_t unit) {
    return (address + unit - 1) & ~(unit - 1);
}

} // namespace

bool PlatBackTheHeapWithLargePages() {
    mallopt(M_MMAP_THRESHOLD, kHeapBlockLimit);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
    mallopt(M_TOP_PAD, kGrowthStep);
    // A block larger than the heap's free top makes it grow by one step now,
    // so that the advice below covers the memory the start-up will use.
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    void* probe = std::malloc(kProbeSize);
    // Keeps the compiler from dropping the malloc and free pair.
    asm volatile("" : : "r"(probe) : "memory");
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::free(probe);
    const std::uintptr_t start = RoundUp(before, kLargePage);
    if (after <= start)
        return false;
    return madvise(reinterpret_cast<void*>(start), after - start, MADV_HUGEPAGE) == 0;
}
