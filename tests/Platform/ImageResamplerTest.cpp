#include "Platform/Graphics/ImageResampler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A picture of noisy texels with runs of black and white, so that sums
// land on every side of a rounding step and the clamps are reached.
PlatPixels Noise(UINT width, UINT height) {
    PlatPixels picture(width, height);
    uint32_t state = 12345u + width * 31u + height;
    for (uint32_t& texel : picture.texels) {
        state = state * 1664525u + 1013904223u;
        texel = (state >> 8) % 7 == 0 ? 0xFFFFFFFFu : (state >> 8) % 7 == 1 ? 0u : state;
    }
    return picture;
}

uint64_t Fnv1a(const std::vector<uint32_t>& texels) {
    uint64_t hash = 14695981039346656037ull;
    for (uint32_t texel : texels)
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (texel >> shift) & 0xFF;
            hash *= 1099511628211ull;
        }
    return hash;
}

// Each case's hash is of the texels the resampler made before it was sped
// up: a mip level must not change by a single step of any channel.
TEST(ImageResampler, ResultsMatchTheTexelsOfEarlierBuilds) {
    struct Case {
        UINT fromWidth, fromHeight, toWidth, toHeight;
        PlatResampleFilter filter;
        uint64_t hash;
    };
    const std::vector<Case> cases = {
        {512, 512, 256, 256, PlatResampleFilter::Triangle, 0x00b7370d4a525296ull},
        {64, 16, 32, 8, PlatResampleFilter::Triangle, 0x623bdba420685b84ull},
        {2, 2, 1, 1, PlatResampleFilter::Triangle, 0xded1832e2c1b3266ull},
        {16, 1, 8, 1, PlatResampleFilter::Triangle, 0xefc7cea6843f007cull},
        {3, 1, 4, 1, PlatResampleFilter::Triangle, 0x79370f8f5a874a71ull},
        {7, 5, 3, 2, PlatResampleFilter::Box, 0xa333fdbdcaaafe54ull},
        {5, 9, 8, 3, PlatResampleFilter::Box, 0xabf1dc1f63d7c72cull},
        {256, 256, 128, 128, PlatResampleFilter::Box, 0x4ebbd0b309a173a4ull},
        {100, 60, 37, 41, PlatResampleFilter::Triangle, 0xfcef68d6316a2ccdull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.fromWidth << "x" << c.fromHeight << " to " << c.toWidth << "x" << c.toHeight);
        const PlatPixels made =
            PlatResample(Noise(c.fromWidth, c.fromHeight), c.toWidth, c.toHeight, c.filter);
        ASSERT_EQ(made.width, c.toWidth);
        ASSERT_EQ(made.height, c.toHeight);
        ASSERT_EQ(made.texels.size(), size_t(c.toWidth) * c.toHeight);
        EXPECT_EQ(Fnv1a(made.texels), c.hash);
    }
}

} // namespace
