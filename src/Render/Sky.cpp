/*
 * Keeps one installed sky factory in a function-local static; MakeSky calls it, and gives null
 * while none is installed.
 */
#include "Render/Sky.h"

D3DXVECTOR3 g_SunPosition(0, 0, 0);

namespace {

SkyFactory& InstalledFactory() {
    static SkyFactory factory;
    return factory;
}

} // namespace

void SetSkyFactory(SkyFactory factory) {
    InstalledFactory() = std::move(factory);
}

std::unique_ptr<Sky> MakeSky() {
    const SkyFactory& factory = InstalledFactory();
    return factory ? factory() : nullptr;
}
