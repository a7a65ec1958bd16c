#include "Platform/LargePages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

bool LargePagesOnRequest() {
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(file, modes);
    return modes.find("[never]") == std::string::npos && !modes.empty();
}

// The "THPeligible" line of the mapping of /proc/self/smaps that holds the
// address: whether the kernel may back it with large pages.
std::string LargePageEligibility(const char* block) {
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> start >> dash >> end && dash == '-')
            inside = start <= address && address < end;
        else if (inside && line.rfind("THPeligible:", 0) == 0)
            return line;
    }
    return "no mapping";
}

} // namespace

TEST(LargePages, TextureSizedBlocksComeFromAHeapThatMayUseLargePages) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator has no brk heap";
#endif
    if (!LargePagesOnRequest())
        GTEST_SKIP() << "the kernel gives no large pages on request";
    ASSERT_TRUE(PlatBackTheHeapWithLargePages());
    // The step the heap just grew by ends at the break. Earlier tests may
    // have left free heap below it, where a new block can land: the advice
    // is checked at the step's last byte, not at the block.
    const char* const top = static_cast<const char*>(sbrk(0));
    // Four megabytes: a 1024 x 1024 texture, which the allocator would
    // otherwise map on its own, far above the break.
    constexpr int kSize = 4 << 20;
    const std::unique_ptr<char, decltype(&std::free)> block(static_cast<char*>(std::malloc(kSize)),
                                                            &std::free);
    ASSERT_NE(block, nullptr);
    EXPECT_LE(block.get() + kSize, static_cast<const char*>(sbrk(0))) << "the block lies in the heap";
    const std::string eligibility = LargePageEligibility(top - 1);
    EXPECT_EQ(eligibility.back(), '1') << eligibility;
}
