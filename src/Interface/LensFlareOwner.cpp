#include "Interface/LensFlareOwner.h"

#include "Game/PLevel.h"
#include "Interface/PLensFlare.h"
#include "Render/RenderPriority.h"
#include "Script/PScriptManager.h"

namespace {

constexpr const char* kFlarePage = "lensflare2";
// The page's offset from the interface level puts the flare below it.
constexpr int kFlarePriorityOffset = RENDER_LENS_FLARE - RENDER_INTERFACE;

} // namespace

LensFlareOwner::LensFlareOwner() = default;

LensFlareOwner::~LensFlareOwner() {
    Release();
}

void LensFlareOwner::Show() {
    if (!g_Level)
        return;
    Release();
    flare = std::make_unique<CPLensFlare>();
    flare->Load(kFlarePage, kFlarePriorityOffset);
    g_Level->SetLensFlare(flare.get());
    KeepUntilScriptsEnd();
}

void LensFlareOwner::Release() {
    if (g_Level && g_Level->GetLensFlare() == flare.get())
        g_Level->SetLensFlare(nullptr);
    flare.reset();
}

// The manager's release clears `kept`, so that the next manager is asked too.
void LensFlareOwner::KeepUntilScriptsEnd() {
    if (kept || !g_ScriptManager)
        return;
    kept = true;
    g_ScriptManager->KeepModel([this] {
        Release();
        kept = false;
    });
}

LensFlareOwner& ScriptLensFlare() {
    // Never destroyed: the script manager may release the flare at shutdown.
    static LensFlareOwner* owner = new LensFlareOwner();
    return *owner;
}
