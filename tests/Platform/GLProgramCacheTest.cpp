/*
 * Checks that the OpenGL program cache builds a program once per shape and keeps it, and that a
 * shape whose shaders fail to build gives null on every lookup but is reported through the error
 * sink only once. The fixture opens an 8 x 8 OpenGL device and collects each report into a vector,
 * then clears the sink in TearDown.
 */
#include "GraphicsTestDevice.h"

#include "Platform/ErrorSink.h"
#include "Platform/OpenGL/FixedFunctionShader.h"
#include "Platform/OpenGL/GLProgramCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Runs on the OpenGL device's context (SDL's offscreen driver and Mesa's
// software renderer without a display).
namespace {

// Define generator that adds nothing for any shape, so the broken fragment source is compiled
// exactly as written.
std::string NoDefines(uint64_t) {
    return {};
}

class GLProgramCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(device.result, D3D_OK) << "no OpenGL 3.3 context (is SDL_VIDEODRIVER=offscreen set?)";
        PlatSetErrorSink([this](std::string_view text) { reports.emplace_back(text); });
    }
    void TearDown() override { PlatSetErrorSink({}); }

    GraphicsTestDevice device{PlatGraphicsBackendKind::OpenGL, 8, 8};
    std::vector<std::string> reports;
};

} // namespace

// Three rounds over two shapes would give six reports if failures were rebuilt; exactly two shows
// each failing shape is remembered. The shape appears in hex, so 0x2a reads "2a".
TEST_F(GLProgramCacheTest, AShapeThatFailsIsReportedOnceAndNotRebuilt) {
    PlatGLProgramCache cache("broken", kPlatFixedFunctionVertexShader, "void main() { this is not GLSL }",
                             NoDefines);
    for (int draw = 0; draw < 3; ++draw) {
        EXPECT_EQ(cache.Find(0x2a), nullptr);
        EXPECT_EQ(cache.Find(0x2b), nullptr);
    }
    ASSERT_EQ(reports.size(), 2u);
    const std::string prefix = "Graphics: broken program (shape 2a): ";
    ASSERT_EQ(reports[0].compare(0, prefix.size(), prefix), 0) << reports[0];
    // The driver's message follows.
    EXPECT_GT(reports[0].size(), prefix.size() + 2) << reports[0];
    EXPECT_NE(reports[1].find("(shape 2b)"), std::string::npos) << reports[1];
}

TEST_F(GLProgramCacheTest, AShapeThatBuildsIsBuiltOnceAndKept) {
    PlatGLProgramCache cache("fixed-function", kPlatFixedFunctionVertexShader,
                             kPlatFixedFunctionFragmentShader, PlatFixedFunctionDefines);
    PlatGLProgram* first = cache.Find(0);
    // On failure, shows the first report (the driver's message) if there is one.
    ASSERT_NE(first, nullptr) << (reports.empty() ? "" : reports[0]);
    EXPECT_EQ(cache.Find(0), first);
    EXPECT_TRUE(reports.empty());
}
