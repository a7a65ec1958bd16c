/*
 * Gives every shot its shared behaviour: the model it starts with as its visual, a sound it loads
 * and owns from the last column of its row, and launching from a point while keeping the root of
 * the firing tree as the shooter. It also reads the row's columns and casts rays that skip the
 * shooter, and subclasses use it to spawn impact effects, build beams and pass damage to what a
 * ray hit. Configure loads the sound that Launch restarts, Rest clears the flight between
 * launches, and the destructor frees the model and the sound.
 */
#include "Game/Vehicles/PShot.h"

#include "Core/PTokenizer.h"
#include "Game/Vehicles/BeamGeometry.h"
#include "Game/Vehicles/PShotSpawner.h"
#include "Game/Vehicles/RaceWorld.h"
#include "Game/Vehicles/WeaponAim.h"
#include "Render/PRenderObject.h"
#include "Sound/NSound.h"
#include "Sound/NSoundCache.h"

#include <cstdlib>

CPShot::CPShot(std::vector<std::string> row) : CPGameObject("CPShot"), params(std::move(row)) {
    model = new CPRenderObject(this);
    SetVisual(model.Get(), VISUAL_MESH);
}

// The game object deletes the visual it holds; the model goes here when a
// subclass put another visual in its place.
CPShot::~CPShot() {
    // The pointer is kept before the reference is cleared so that it can still be compared with
    // the visual.
    CPRenderObject* ownModel = model.Get();
    model = nullptr;
    DropSound();
    shooter = nullptr;
    if (visual.Get() != ownModel)
        delete ownModel;
}

// A loaded sound belongs to the shot that loaded it.
void CPShot::DropSound() {
    // The reference is cleared first and then the raw pointer is deleted; the shot owns the sound
    // it loaded.
    CNSound* own = sound.Get();
    sound = nullptr;
    delete own;
}

bool CPShot::Configure(const std::vector<std::string>& row) {
    // Only the last column is read, and an empty row gives an empty sound name and so no sound.
    // For example, "shot.wav,2d" sets flatSound and loads the sound without position.
    CPTokenizer tokens(row.empty() ? std::string() : row.back(), ",", true);
    std::string mode;
    tokens.NextToken(soundFile);
    tokens.NextToken(mode);
    // Any earlier sound goes before a new one loads, so a reconfigured shot holds at most one.
    DropSound();
    if (soundFile == "none" || soundFile.empty())
        return true;
    flatSound = mode == "2d";
    if (g_SoundCache)
        g_SoundCache->GetOrLoad(sound, soundFile, !flatSound, false);
    return true;
}

void CPShot::Rest() {
    if (sound)
        sound->Stop();
    shooter = nullptr;
}

void CPShot::Launch(const D3DXVECTOR3& at, const D3DXVECTOR3& towards, float launchSpeed,
                    const CPRefPtr<CPGameObject>& owner) {
    CPGameObject* root = owner.Get();
    // Climbs to the top parent, so a hit on any part of the firing vehicle is skipped; a null
    // owner leaves the shooter null.
    while (root && root->GetParent())
        root = root->GetParent().Get();
    shooter = root;
    speed = launchSpeed;
    launchPosition = at;
    direction = towards;
    SetPosition(at);
    SetOrientation(FacingRotation(towards, orientation));
    if (!sound)
        return;
    if (!flatSound)
        SetSoundPosition(sound, at, D3DXVECTOR3(0, 0, 0));
    // Stopping and rewinding make a reused shot's sound start over instead of carrying on.
    sound->Stop();
    sound->Rewind();
    sound->Play(0, 0);
}

const std::string& CPShot::Column(std::size_t index) const {
    // The static empty string lets a missing column be returned by reference.
    static const std::string empty;
    return index < params.size() ? params[index] : empty;
}

float CPShot::FloatColumn(std::size_t index) const {
    // Text that is not a number gives 0.
    return static_cast<float>(std::atof(Column(index).c_str()));
}

int CPShot::IntColumn(std::size_t index) const {
    return std::atoi(Column(index).c_str());
}

bool CPShot::CrossTo(RaceWorld* world, const D3DXVECTOR3& point, RayQuery& query) const {
    const D3DXVECTOR3 path = point - position;
    query.origin = position;
    query.length = D3DXVec3Length(&path);
    D3DXVec3Normalize(&query.direction, &path);
    query.ignore = shooter;
    // When the point equals the position, the length is 0 and the result is false without asking
    // the world.
    return query.length > 0 && world && world->CrossRay(query);
}

void CPShot::SpawnEffect(const std::string& effect, const D3DXVECTOR3& at, const D3DXVECTOR3& normal) {
    if (g_ShotSpawner && !effect.empty())
        g_ShotSpawner->Spawn(effect, at, normal, -1.0f, nullptr);
}

void CPShot::BuildBeam(CPRefPtr<CPRenderObject>& beam, int priority, const std::string& effect,
                       const std::string& texture) {
    // The beam becomes the visual only on the first call; later calls just rebuild its quad and
    // material.
    if (!beam) {
        beam = new CPRenderObject(nullptr);
        SetVisual(beam.Get(), VISUAL_MESH);
    }
    BeamGeometry::Build(*beam, priority, effect, texture);
}

void CPShot::DamageHit(const RayQuery& query, float amount) const {
    if (query.hitOwner)
        query.hitOwner->TakeDamage(query.hitPoint, direction, amount, false);
}
