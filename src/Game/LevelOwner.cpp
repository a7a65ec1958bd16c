#include "Game/LevelOwner.h"

#include "Core/Log.h"
#include "Game/LevelFile.h"
#include "Game/PLevel.h"
#include "Game/Vehicles/PPlayer.h"
#include "Particles/PParticlesManager.h"
#include "Render/PRender.h"

namespace {

// What the motion blur reads while a level is published: the player car's
// speed makes the blur.
D3DXVECTOR3 PlayerCarVelocity() {
    const CPPlayer* car = g_Level ? g_Level->Player() : nullptr;
    return car ? car->CarVelocity() : D3DXVECTOR3(0, 0, 0);
}

void ConnectMotionBlur(bool levelPublished) {
    if (g_Render)
        g_Render->bloom.playerCarVelocity = levelPublished ? PlayerCarVelocity : nullptr;
}

} // namespace

LevelOwner::LevelOwner() = default;

LevelOwner::~LevelOwner() {
    Destroy();
}

// The level is still published while it is deleted: what it deletes may
// ask for it.
void LevelOwner::Destroy() {
    const bool published = level && g_Level == level.get();
    if (level)
        lastStandings = level->Standings();
    level.reset();
    if (published) {
        g_Level = nullptr;
        ConnectMotionBlur(false);
    }
}

CPLevel& LevelOwner::Create() {
    Destroy();
    level = std::make_unique<CPLevel>();
    g_Level = level.get();
    ConnectMotionBlur(true);
    return *level;
}

bool LevelOwner::Init(const std::string& name, bool single, bool time) {
    if (level) {
        GetLog().Print(0, "InitLevel: the level still loaded is stopped and deleted first\n");
        Delete();
    }
    if (Create().Load(name, single, time))
        return true;
    GetLog().Print(0, "InitLevel: level %s could not be loaded\n", name.c_str());
    Delete();
    return false;
}

RaceStandings& LevelOwner::Standings() {
    return level ? level->Standings() : lastStandings;
}

void LevelOwner::Start() {
    if (level)
        level->Start();
}

void LevelOwner::Stop() {
    if (!level)
        return;
    if (g_ParticlesManager)
        g_ParticlesManager->ClearAll();
    level->Stop();
}

void LevelOwner::Delete() {
    if (level && level->IsRunning())
        Stop();
    Destroy();
}

bool LevelOwner::Request(const std::string& name) {
    requested.clear();
    LevelFile file;
    if (!name.empty() && !CPLevel::ReadLevelRecords(name, file))
        return false;
    requested = name;
    return true;
}

LevelOwner& GameLevel() {
    // Never destroyed: the application deletes the level at shutdown, while
    // what it uses still stands.
    static LevelOwner* owner = new LevelOwner();
    return *owner;
}
