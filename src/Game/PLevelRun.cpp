// Starting and stopping a race: the tasks, the cameras and the objects of the
// level enter and leave the kernel; the extra computer cars join the race.
#include "Core/Log.h"
#include "Core/PGlobalTimer.h"
#include "Core/PObjUpdater.h"
#include "Core/PTaskManager.h"
#include "Game/CheckpointMarker.h"
#include "Game/PGameData.h"
#include "Game/PLevel.h"
#include "Game/PLevelBranch.h"
#include "Game/Vehicles/AI_Task.h"
#include "Game/Vehicles/PPlayer.h"
#include "Game/Vehicles/PShotSpawner.h"
#include "Particles/PParticlesManager.h"
#include "Physics/PPhysics.h"
#include "Render/PPerspectiveCamera.h"
#include "Render/PRender.h"
#include "Render/RenderPriority.h"
#include "Script/PScriptManager.h"
#include "Script/ScriptProtocol.h"
#include "Simulator/RbRigidBody.h"
#include "Sound/NAudio.h"
#include "Sound/NSound.h"

#include <cstdio>

namespace {

// Render levels the race camera and the ground draw at.
constexpr int kShadowLevel = 16;
constexpr int kTerrainLevel = 17;
constexpr int kBlurLevel = 120;
// An extra car joins at its own x and y with z set to this height.
constexpr float kExtraCarDropHeight = 3.0f;

// A null task is ignored; the priority is written before the manager check, so it is set even when
// no task manager exists.
void AddToKernel(CPTask* task, int priority) {
    if (!task)
        return;
    task->priority = priority;
    if (g_TaskManager)
        g_TaskManager->AddTask(task);
}

} // namespace

// Logs and returns when no player car is set, as after Stop, which clears it; nothing else is
// touched then.
void CPLevel::Start() {
    if (!player) {
        GetLog().Print(0, "The level has no player car: it cannot start\n");
        return;
    }
    standings.ClearFinished();
    stepBacklog = 0;
    g_FrameTime = 0;
    if (g_AITask)
        g_AITask->priority = PRIORITY_AI;
    AddToKernel(g_Physics, PRIORITY_PHYSICS);
    CPCamera& camera = *chase.GetCamera();
    camera.BindMainCamera(kShadowLevel);
    // The menu's default camera, bound at a higher level, would otherwise
    // show the scenery and the road from the menu's eye: the race's scene is
    // seen through the chase camera until the level goes.
    camera.BindMainCamera(RENDER_DEFAULT_CAMERA);
    camera.BindSecondCamera(kBlurLevel);
    if (g_Render) {
        D3DXMATRIX identity;
        g_Render->SetLevelWorld(*D3DXMatrixIdentity(&identity), kTerrainLevel);
        const D3DXVECTOR4 light(sunLight.Direction.x, sunLight.Direction.y, sunLight.Direction.z, 0);
        const D3DXPLANE ground(0, 0, -1, 0);
        D3DXMATRIX shadow;
        // With w of zero the sun acts as a directional light, so this matrix flattens geometry
        // along the sun's direction onto the plane z = 0.
        g_Render->SetLevelWorld(*D3DXMatrixShadow(&shadow, &light, &ground), kShadowLevel);
        g_Render->levelCamera = camera.GetSecondCamera().Get();
    }
    // Replaced before being added, so a second start removes the previous update task from the
    // kernel instead of leaving two.
    ReplaceUpdater();
    AddToKernel(ownedUpdater.get(), PRIORITY_LEVEL);
    AddToKernel(g_AITask, PRIORITY_AI);
    if (g_ShotSpawner)
        g_ShotSpawner->StartTask(raceWorld);
    shotsBlocked = false;
    player->Activate(PRIORITY_OBJECTS);
    if (levelModel)
        levelModel->Activate(PRIORITY_OBJECTS);
    rules.Start();
    SendStartCommands();
    standings.ResetLapClocks();
    ResetProgress();
}

void CPLevel::ReplaceUpdater() {
    // A second start replaces the update task: the old one leaves the kernel
    // and the counted reference lets go of it before its owner deletes it.
    if (ownedUpdater && g_TaskManager)
        g_TaskManager->RemoveTask(ownedUpdater.get());
    updaterTask = nullptr;
    ownedUpdater = std::make_unique<CPObjUpdater>(this, &CPLevel::Update);
    // Stop stops the task through this pointer and clears it but keeps ownedUpdater, so the next
    // start's ReplaceUpdater still finds the old task to remove.
    updaterTask = ownedUpdater.get();
}

void CPLevel::SendStartCommands() {
    if (!g_ScriptManager)
        return;
    char money[64];
    // Two decimals, so 1234.5 is sent as 1234.50; zero is sent when no game data exists.
    std::snprintf(money, sizeof(money), "%.2f", g_GameData ? g_GameData->money : 0.0f);
    g_ScriptManager->SendCommandByName(kGameMenuScript, "set_money", money);
    g_ScriptManager->SendCommandByName(kGameMenuScript, "init_game_interface", "");
}

void CPLevel::Stop() {
    StopExtraVehicles();
    if (levelModel)
        levelModel->Deactivate();
    laps.Clear();
    EmptyObjectLists();
    if (player)
        player->Deactivate();
    ReleaseDrivers();
    scenery.Stop();
    trial.Release();
    rules.Stop();
    // Only stopped here; the object lives on in ownedUpdater until the next start replaces it.
    if (updaterTask)
        updaterTask->Stop();
    updaterTask = nullptr;
    shotsBlocked = true;
    if (g_ShotSpawner)
        g_ShotSpawner->StopTask();
    player = nullptr;
    lensFlare = nullptr;
    if (g_ParticlesManager)
        g_ParticlesManager->ClearAll();
    StopSounds();
    if (g_Render) {
        g_Render->ReleaseStaticBuffers();
        g_Render->levelCamera = nullptr;
    }
}

void CPLevel::EmptyObjectLists() {
    scenery.DeactivateLoose();
    for (const CPRefPtr<CPPlayer>& car : cars)
        car->Deactivate();
    cars.clear();
    carPace.clear();
}

void CPLevel::ReleaseDrivers() {
    // The AI gives up its vehicles before its task stops; physics stops last.
    if (g_AITask) {
        g_AITask->ReleaseVehicles();
        g_AITask->Stop();
    }
    if (g_Physics)
        g_Physics->Stop();
}

// Named sounds are stopped and rewound so they play from the start next time; sounds in
// g_SoundList are only stopped.
void CPLevel::StopSounds() {
    if (g_Audio) {
        for (const auto& [name, sound] : g_Audio->sounds) {
            if (sound) {
                sound->Stop();
                sound->Rewind();
            }
        }
    }
    for (CNSound* sound : g_SoundList) {
        if (sound)
            sound->Stop();
    }
}

void CPLevel::StartExtraVehicles() {
    // Set only when extra drivers exist, while extraCarsActive is set regardless, so the extra
    // cars are stepped even without drivers.
    if (g_AITask)
        g_AITask->extraVehiclesActive = !g_AITask->extraDrivers.empty();
    extraCarsActive = true;
    int index = 0;
    for (const CPRefPtr<CPPlayer>& car : cars) {
        // With kMainCars of 3, indexes 0 to 2 are passed over and index 3 is the first extra car.
        if (index++ < kMainCars)
            continue;
        car->collision = true;
        car->SetVisible(true);
        const D3DXVECTOR3 at(car->GetPosition().x, car->GetPosition().y, kExtraCarDropHeight);
        // The body is moved there at rest, with motion, force and torque cleared and gravity on,
        // so a car at (10, 20, 0.5) drops from (10, 20, 3); a car without physic data is only
        // moved.
        if (RbRigidBody* body = car->physicData ? car->physicData->rigidBody : nullptr) {
            const RbVector position(at.x, at.y, at.z);
            body->SetPosition(position);
            body->SetVelocity(RbVector());
            body->SetAngularMomentum(RbVector());
            body->SetForce(RbVector(), position);
            body->SetTorque(RbVector());
            body->SetGravityEnabled(true);
        }
        car->MoveTo(at);
    }
}

void CPLevel::LockCars(bool lock) {
    // The chase target is locked first, then each listed car.
    if (CPPlayer* followed = chase.Target())
        followed->Lock(lock);
    for (const CPRefPtr<CPPlayer>& car : cars)
        car->Lock(lock);
}
