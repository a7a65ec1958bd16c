#pragma once

#include "Core/PObjUpdater.h"
#include "Core/PRefPtr.h"
#include "Core/StringHashMap.h"
#include "Game/Vehicles/PShot.h"
#include "Platform/D3DX9Math.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

class CPBoltShot;
class CPShotSpawner;
class RaceWorld;

extern CPShotSpawner* g_ShotSpawner;
// The single spawner; null before the application made it.
CPShotSpawner* GetShotSpawner();

// Spawns shots and effects by name. Each name has a pool: one shot in it is
// a template that every spawn clones; two or more are ready shots, taken
// from the end one by one. A clone that finished is kept beside its
// template and launched again in place of a new clone, so that firing
// allocates nothing once the race runs. The spawner owns every shot it
// holds: the pools', the kept clones and the active ones, which its task
// ticks once per frame after the physics and hands to the renderer while
// they live, and the bolts the scripts fly themselves. The shots fly in the
// world the race that started the task hands it; they hold none of it
// themselves, so a shot kept in a pool outlives any race.
class CPShotSpawner {
public:
    // Right after the physics.
    static constexpr int kTaskPriority = PRIORITY_PHYSICS + 1;

    // Publishes itself in g_ShotSpawner.
    CPShotSpawner();
    ~CPShotSpawner();
    CPShotSpawner(const CPShotSpawner&) = delete;
    CPShotSpawner& operator=(const CPShotSpawner&) = delete;

    // Launches a shot of the name's pool from the position in the direction
    // with the speed (-1: the shot's own) and keeps it active. A name
    // without a pool, an empty pool and a template that cannot be cloned
    // spawn nothing.
    void Spawn(const std::string& name, const D3DXVECTOR3& position, const D3DXVECTOR3& direction,
               float speed, const CPRefPtr<CPGameObject>& owner);
    // Puts a configured shot into the name's pool.
    void AddToPool(const std::string& name, std::unique_ptr<CPShot> shot);
    std::size_t PoolSize(const std::string& name) const;

    // A kept bolt the script has not flown for this long on the game clock
    // is deleted: it would hold its sound (a sound source of the device's
    // few) until the race ends.
    static constexpr double kScriptBoltIdleSeconds = 1.0;

    // Launches the bolt and keeps it for a script, which flies it frame by
    // frame; it lives until its flight ends, it is left unflown (above) or
    // the task stops.
    CPBoltShot* KeepScriptBolt(std::unique_ptr<CPBoltShot> bolt, const D3DXVECTOR3& position,
                               const D3DXVECTOR3& direction, float speed);
    // One frame of a kept bolt's flight in the world (CPBoltShot::Fly); a
    // bolt whose flight ended is deleted. Anything that is not a kept bolt
    // gives -1.
    int FlyScriptBolt(RaceWorld* world, const CPGameObject& bolt, CPRefPtr<CPGameObject>& hit);
    std::size_t ScriptBoltCount() const { return scriptBolts.size(); }

    // One frame: ticks every active shot in the world, drops those that
    // finished and adds the others to the renderer's block, and deletes the
    // script bolts left unflown.
    void Update();
    // The shots task enters the kernel (once) with the world the shots fly
    // in / leaves it, forgets the world and drops the active shots and the
    // scripts' bolts.
    void StartTask(RaceWorld& raceWorld);
    void StopTask();
    // The level of the world goes, started or not: its active shots go with
    // it, since each keeps the car that fired it (deleted with the level),
    // and the world is forgotten: shots fired later fly with nothing to hit.
    void ForgetWorld(const RaceWorld& raceWorld);
    const std::vector<std::unique_ptr<CPShot>>& GetActiveShots() const { return activeShots; }

private:
    using Shots = std::vector<std::unique_ptr<CPShot>>;
    struct Pool {
        Shots shots;
        // Finished clones of the template, ready to be launched again.
        Shots clones;
    };

    std::vector<std::unique_ptr<CPShot>> activeShots;
    // For each active shot, where it goes when it finishes: its template's
    // kept clones, or null (a ready shot, deleted).
    std::vector<Shots*> activeReturns;
    struct ScriptBolt {
        std::unique_ptr<CPBoltShot> bolt;
        // The game time it was launched or last flown at.
        double flownAt = 0;
    };
    void DropUnflownScriptBolts();
    void DropActiveShots();

    std::list<ScriptBolt> scriptBolts;
    StringHashMap<Pool> pools{100};
    RaceWorld* world = nullptr;
    CPObjUpdater task;
};
