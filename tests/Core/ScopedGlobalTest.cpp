#include "Support/ScopedGlobal.h"
#include "Core/PGlobalTimer.h"
#include "Core/PackFiles.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// A fatal assertion returns from the test at once: a global set before it
// and put back by hand after it would stay set for the next test of the
// program. The guard puts a value and a whole record back as the scope
// unwinds.
TEST(ScopedGlobal, PutsTheGlobalsBackWhenAFatalFailureLeavesTheScope) {
    const float frameTime = g_FrameTime;
    const std::size_t packs = g_PackFiles.size();
    ASSERT_NE(frameTime, 0.25f);
    EXPECT_FATAL_FAILURE(
        {
            const ScopedGlobal lentFrameTime(g_FrameTime, 0.25f);
            const ScopedGlobal lentPacks(g_PackFiles, {PackFile{}, PackFile{}});
            ASSERT_EQ(g_PackFiles.size(), 0u) << "left early";
        },
        "left early");
    EXPECT_EQ(g_FrameTime, frameTime);
    EXPECT_EQ(g_PackFiles.size(), packs);
}

} // namespace
