#include "Application/PApplication.h"
#include "Core/PGlobalTimer.h"
#include "Core/PTaskManager.h"
#include "Interface/LensFlareOwner.h"
#include "Interface/PLensFlare.h"
#include "Platform/Graphics/Direct3D9.h"
#include "Platform/Recording/RecordingBackend.h"
#include "Platform/Win32Window.h"
#include "Render/PMaterialManager.h"
#include "Render/PRender.h"
#include "Render/PRenderObject.h"
#include "Render/RenderPriority.h"
#include "Support/DemoRaceFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace {

constexpr int kFrames = 330;

// What a draw of the race frame shows, told by its first texture.
enum class Layer { World, Flare, Display };

// The layer of each texture the materials hold: the sun's flare (the flare
// page's own), the race display (the pages and their text, from the
// interface level up) or the world (the levels below the screen camera's).
// A texture of two layers tells nothing and is left out.
std::map<uint32_t, Layer> TextureLayers(const CPMaterial* flare) {
    std::map<uint32_t, Layer> layers;
    std::set<uint32_t> shared;
    for (const CPRefPtr<CPMaterial>& material : g_MaterialManager->GetMaterials()) {
        Layer layer = Layer::World;
        if (material.Get() == flare)
            layer = Layer::Flare;
        else if (material->priority >= RENDER_INTERFACE)
            layer = Layer::Display;
        else if (material->priority < 0 || material->priority >= RENDER_SCREEN || !material->textures)
            continue;
        for (const CPRefPtr<CPTexture>& texture : material->textures->textures) {
            if (!texture || !texture->texture)
                continue;
            const auto [at, added] = layers.emplace(texture->texture->GetSerial(), layer);
            if (!added && at->second != layer)
                shared.insert(at->first);
        }
    }
    for (const uint32_t serial : shared)
        layers.erase(serial);
    return layers;
}

// The layers of a frame's draws, in the order drawn.
std::vector<Layer> DrawnLayers(const PlatRecordingBackend& device, const std::map<uint32_t, Layer>& layers) {
    std::vector<Layer> drawn;
    for (const PlatRecordedCall* draw : device.GetDraws()) {
        const auto layer = layers.find(draw->textures[0]);
        if (layer != layers.end())
            drawn.push_back(layer->second);
    }
    return drawn;
}

// Where the layers' draws overlap in the frame: "world after flare" when a
// draw of the world follows one of the flare, and so on; empty when the
// world, the flare and the display follow each other.
std::string OutOfOrder(const std::vector<Layer>& drawn) {
    const auto first = [&](Layer layer) {
        return std::find(drawn.begin(), drawn.end(), layer) - drawn.begin();
    };
    const auto last = [&](Layer layer) {
        return drawn.rend() - std::find(drawn.rbegin(), drawn.rend(), layer) - 1;
    };
    std::string faults;
    if (last(Layer::World) > first(Layer::Flare))
        faults += " world after flare";
    if (last(Layer::Flare) > first(Layer::Display))
        faults += " flare after display";
    return faults;
}

// A race of the demo game from the menu on the recording device, the
// autodriver driving the player's car down the start straight toward the
// sun, the flare on (the default setting).
class RaceDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        PlatSetGraphicsBackendKind(PlatGraphicsBackendKind::Recording);
    }
    void TearDown() override {
        CPTaskManager::SetTaskTimer({});
        PlatSetGraphicsBackendKind(PlatGraphicsBackendKind::OpenGL);
    }
};

// In every race frame with the flare shown, the world is drawn first, the
// flare over it, and the race display's panels and their text (lap time,
// place, life, kills) over the flare, so that they stay readable with the
// sun behind them.
TEST_F(RaceDisplay, TheFlareShinesOverTheWorldAndUnderThePanels) {
    DemoRaceFolder folder("kv-race-display", "");
    int flaredFrames = 0, faultyFrames = 0;
    std::ostringstream faults;
    CPTaskManager::SetTaskTimer([&](const CPTask& task, std::chrono::nanoseconds) {
        if (&task != g_Render || !g_Render->GetDevice())
            return;
        auto& device = static_cast<PlatRecordingBackend&>(g_Render->GetDevice()->GetBackend());
        const CPLensFlare* flare = ScriptLensFlare().Get();
        if (flare && flare->alpha > 0 && flare->renderObject) {
            const std::vector<Layer> drawn =
                DrawnLayers(device, TextureLayers(flare->renderObject->GetMaterial().Get()));
            const bool complete = std::ranges::all_of(
                std::vector{Layer::World, Layer::Flare, Layer::Display},
                [&](Layer layer) { return std::ranges::find(drawn, layer) != drawn.end(); });
            const std::string fault = complete ? OutOfOrder(drawn) : " a layer was not drawn";
            flaredFrames += fault.empty();
            // The first few faults say what went wrong.
            if (!fault.empty() && ++faultyFrames <= 3)
                faults << " frame " << g_FrameCounter << ":" << fault << ";";
        }
        device.ClearCalls();
    });
    RunOptions options;
    options.launcherResult = LAUNCH_WINDOWED;
    options.frames = kFrames;
    options.inputFile = "input.txt";
    options.frameTime = 1.0 / 60;
    EXPECT_EQ(ApplicationMain(nullptr, SW_SHOWNORMAL, options), 0);
    EXPECT_EQ(faultyFrames, 0) << "frames with the layers out of order, the first:" << faults.str();
    EXPECT_GE(flaredFrames, 100) << "race frames with the flare drawn in order";
}

} // namespace
