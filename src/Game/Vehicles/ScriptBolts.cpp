/*
 * Creates and flies bolts for the scripts through the shot spawner. StartScriptBolt builds a bolt
 * from one fixed row, configures it, names it and moves it into the spawner, which keeps it.
 * FlyAndDrawBolt then asks the spawner to move that bolt one frame and queues it for drawing only
 * while it still flies. Neither function does anything without a spawner.
 */
#include "Game/Vehicles/ScriptBolts.h"

#include "Core/Log.h"
#include "Game/Vehicles/PBoltShot.h"
#include "Game/Vehicles/PShotSpawner.h"
#include "Render/PRender.h"
#include "Render/PRenderBlock.h"

#include <memory>
#include <vector>

namespace {

const std::vector<std::string> kBoltRow = {
    "enemy", "10", "1.5", "1.5", "razlom.dds", "light_nofog.fx", "103", "sparks", "morgrave.wav,3d"};
constexpr float kBoltSpeed = 10.0f;

} // namespace

CPGameObject* StartScriptBolt(const std::string& name, const D3DXVECTOR3& at, const D3DXVECTOR3& towards) {
    CPShotSpawner* spawner = GetShotSpawner();
    if (!spawner) {
        GetLog().Print(0, "No shot spawner: the bolt \"%s\" was not made\n", name.c_str());
        return nullptr;
    }
    // The same row goes to the constructor and to Configure; if Configure refuses it, the
    // unique_ptr deletes the bolt on return.
    auto bolt = std::make_unique<CPBoltShot>(kBoltRow);
    if (!bolt->Configure(kBoltRow)) {
        GetLog().Print(0, "The bolt \"%s\" was not made: its row was refused\n", name.c_str());
        return nullptr;
    }
    // The name is set before the bolt is moved into the spawner, after which this function no
    // longer owns it.
    bolt->name = name;
    return spawner->KeepScriptBolt(std::move(bolt), at, towards, kBoltSpeed);
}

int FlyAndDrawBolt(RaceWorld* world, CPGameObject& bolt, CPGameObject*& hit) {
    CPShotSpawner* spawner = GetShotSpawner();
    if (!spawner)
        return -1;
    CPRefPtr<CPGameObject> struck;
    const int result = spawner->FlyScriptBolt(world, bolt, struck);
    // `hit` receives only the raw pointer; the local reference `struck` is released when the
    // function returns.
    hit = struck.Get();
    CPRenderBlock* block = g_Render ? g_Render->GetRenderBlock().Get() : nullptr;
    // A bolt is drawn only when the result is 1. Without a renderer or block, the flight still
    // runs and only the drawing is skipped.
    if (result == 1 && block)
        block->AddObject(&bolt);
    return result;
}
