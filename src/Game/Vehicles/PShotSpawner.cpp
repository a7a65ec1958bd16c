/*
 * Keeps named pools of shots and a list of active shots that a task ticks once per frame. Spawn
 * takes a shot from a pool: either a clone of a lone template, reusing finished clones first, or
 * one of several ready shots. It launches the shot and appends it beside a pointer to where it
 * returns when it finishes. Update ticks each active shot and hands the live ones to the render
 * block. Finished clones go back to their template's list; other finished shots are deleted.
 * Script bolts are held apart with the game time they were last flown, and dropped once idle.
 * StartTask sets the world the shots fly in; StopTask and ForgetWorld drop the active shots.
 */
#include "Game/Vehicles/PShotSpawner.h"

#include "Core/PGlobalTimer.h"
#include "Core/PTaskManager.h"
#include "Game/Vehicles/PBoltShot.h"
#include "Game/Vehicles/PShot.h"
#include "Render/PRender.h"
#include "Render/PRenderBlock.h"

#include <algorithm>

// Set by the constructor and cleared by the destructor only while it still names that spawner, so
// a later spawner's registration survives an earlier one's destruction.
CPShotSpawner* g_ShotSpawner = nullptr;

CPShotSpawner* GetShotSpawner() {
    return g_ShotSpawner;
}

CPShotSpawner::CPShotSpawner() : task(this, &CPShotSpawner::Update) {
    task.priority = kTaskPriority;
    g_ShotSpawner = this;
}

CPShotSpawner::~CPShotSpawner() {
    StopTask();
    if (g_TaskManager)
        g_TaskManager->RemoveTask(&task);
    if (g_ShotSpawner == this)
        g_ShotSpawner = nullptr;
}

void CPShotSpawner::Spawn(const std::string& name, const D3DXVECTOR3& position, const D3DXVECTOR3& direction,
                          float speed, const CPRefPtr<CPGameObject>& owner) {
    Pool& pool = pools[name];
    std::unique_ptr<CPShot> shot;
    Shots* returns = nullptr;
    // One shot is a template: a finished clone kept in clones is reused before Clone is called,
    // and returns routes this shot back there when it ends.
    if (pool.shots.size() == 1) {
        returns = &pool.clones;
        if (pool.clones.empty()) {
            shot = pool.shots.front()->Clone();
        } else {
            shot = std::move(pool.clones.back());
            pool.clones.pop_back();
        }
    } else if (pool.shots.size() > 1) {
        // Ready shots leave the pool for good: returns stays null, so Update deletes them when
        // they finish. A pool of two becomes a template pool after one spawn, since the one ready
        // shot left is then cloned.
        shot = std::move(pool.shots.back());
        pool.shots.pop_back();
    }
    if (!shot)
        return;
    shot->Launch(position, direction, speed, owner);
    activeShots.push_back(std::move(shot));
    // activeShots and activeReturns stay index-aligned; every erase and clear touches both.
    activeReturns.push_back(returns);
}

void CPShotSpawner::AddToPool(const std::string& name, std::unique_ptr<CPShot> shot) {
    if (shot)
        pools[name].shots.push_back(std::move(shot));
}

CPBoltShot* CPShotSpawner::KeepScriptBolt(std::unique_ptr<CPBoltShot> bolt, const D3DXVECTOR3& position,
                                          const D3DXVECTOR3& direction, float speed) {
    DropUnflownScriptBolts();
    bolt->Launch(position, direction, speed, nullptr);
    // flownAt starts at the launch time, so a bolt the script never flies is dropped after
    // kScriptBoltIdleSeconds.
    scriptBolts.push_back({std::move(bolt), g_GameTime});
    return scriptBolts.back().bolt.get();
}

int CPShotSpawner::FlyScriptBolt(RaceWorld* raceWorld, const CPGameObject& bolt,
                                 CPRefPtr<CPGameObject>& hit) {
    const auto kept =
        std::ranges::find_if(scriptBolts, [&](const ScriptBolt& held) { return held.bolt.get() == &bolt; });
    if (kept == scriptBolts.end())
        return -1;
    kept->flownAt = g_GameTime;
    const int result = kept->bolt->Fly(raceWorld, hit);
    // Only 1 keeps the bolt; any other result deletes it, and the pointer KeepScriptBolt returned
    // must not be used again.
    if (result != 1)
        scriptBolts.erase(kept);
    return result;
}

void CPShotSpawner::DropUnflownScriptBolts() {
    scriptBolts.remove_if(
        [](const ScriptBolt& kept) { return g_GameTime - kept.flownAt > kScriptBoltIdleSeconds; });
}

std::size_t CPShotSpawner::PoolSize(const std::string& name) const {
    const Pool* pool = pools.Find(name);
    return pool ? pool->shots.size() : 0;
}

// A shot spawned while the list is walked (an impact) joins its end and is
// ticked in the same pass. Shots draw in world space, so their matrices are
// not brought up to date here.
void CPShotSpawner::Update() {
    DropUnflownScriptBolts();
    CPRenderBlock* block = g_Render ? g_Render->GetRenderBlock().Get() : nullptr;
    // Indexes rather than iterators, because a spawn inside Tick can reallocate the vectors; shot
    // refers to the heap object and stays valid.
    for (std::size_t i = 0; i < activeShots.size();) {
        CPShot& shot = *activeShots[i];
        if (shot.Tick(world)) {
            if (block)
                block->AddObject(&shot);
            ++i;
            continue;
        }
        // A clone is rested and moved back to its template's clones before its slot is erased; a
        // ready shot (null returns) is deleted by the erase.
        if (Shots* returns = activeReturns[i]) {
            shot.Rest();
            returns->push_back(std::move(activeShots[i]));
        }
        // i is not advanced, since the next shot has moved into slot i.
        activeShots.erase(activeShots.begin() + static_cast<std::ptrdiff_t>(i));
        activeReturns.erase(activeReturns.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// A task stopped in this frame may still be listed: it leaves first.
void CPShotSpawner::StartTask(RaceWorld& raceWorld) {
    world = &raceWorld;
    // The world is stored even when the task already runs, so a second call switches the world the
    // shots fly in.
    if (!g_TaskManager || task.running)
        return;
    g_TaskManager->RemoveTask(&task);
    g_TaskManager->AddTask(&task);
}

void CPShotSpawner::DropActiveShots() {
    // Clones in flight are deleted here rather than returned, so their template's pool gets none
    // of them back.
    activeShots.clear();
    activeReturns.clear();
}

void CPShotSpawner::StopTask() {
    DropActiveShots();
    scriptBolts.clear();
    world = nullptr;
    task.Stop();
}

void CPShotSpawner::ForgetWorld(const RaceWorld& raceWorld) {
    DropActiveShots();
    // The active shots go whichever world is named; the stored world is cleared only when it is
    // this one.
    if (world == &raceWorld)
        world = nullptr;
}
