#pragma once

#include "Core/PRefPtr.h"
#include "Game/PGameObject.h"
#include "Game/Vehicles/PickupEffects.h"
#include "Game/Vehicles/RespawnWatch.h"
#include "Game/Vehicles/VehicleEffects.h"
#include "Game/Vehicles/VehicleWeapons.h"
#include "Platform/D3DX9Math.h"

#include <string>

class CPCamera;
class CPCar;
class CPLine;
class CPRenderBlock;
class RaceWorld;

// A vehicle's side and role.
enum EPlayerFlags {
    PLAYER_AURINE = 1,
    PLAYER_UMBRINE = 2,
    // Takes no pickups and is caught by the traps of both sides.
    PLAYER_ALL_SIDES = 4,
    // The human player's side: receives the on-screen messages and ends the
    // game when defeated.
    PLAYER_HUMAN = 8,
};

// A racing vehicle of the game world, the human player's or a computer's: a
// game object built from the car's model whose physics is the CPCar in its
// car slot. It keeps the controls for the car, steps itself once per frame,
// puts itself back onto the track when it falls, tips over or leaves the
// ground, and draws a blob shadow under itself. Its weapons, what pickups
// and traps do to it, the effects of the race on it and its respawn watch
// are parts of it.
class CPPlayer : public CPGameObject {
public:
    // Beyond this distance from the eye the shadow is not drawn.
    static constexpr float kShadowDistance = 100.0f;

    CPPlayer();
    // Drops the shadow.
    ~CPPlayer() override;
    CPPlayer(const CPPlayer&) = delete;
    CPPlayer& operator=(const CPPlayer&) = delete;

    size_t GetSize() const override { return sizeof(CPPlayer); }
    // The weapon part and its muzzle flashes are nodes of the vehicle's own
    // model.
    void DropTreeReferences() override;

    // The parts: each is reached only through its own accessor, the
    // vehicle forwards none of their calls.
    VehicleWeapons& Weapons() { return weapons; }
    const VehicleWeapons& Weapons() const { return weapons; }
    PickupEffects& Pickups() { return pickups; }
    const PickupEffects& Pickups() const { return pickups; }
    VehicleEffects& Effects() { return effects; }
    const VehicleEffects& Effects() const { return effects; }
    RespawnWatch& Respawns() { return respawns; }
    const RespawnWatch& Respawns() const { return respawns; }

    // A vehicle that becomes the human player's takes the engine record of
    // the equipment in use.
    void SetFlags(int value);
    int GetFlags() const { return flags; }
    // The car the human player drives, which steps its turn arrows and
    // drift score and cuts off its impact sound.
    bool IsHuman() const { return human; }
    void SetHuman(bool value) { human = value; }
    void SetModelName(const std::string& value) { carModelName = value; }
    const std::string& ModelName() const { return carModelName; }
    // The race the vehicle is in, which it asks for the racing line, the
    // other cars and its queries; null outside a race.
    void SetWorld(RaceWorld* value) { world = value; }
    RaceWorld* World() const { return world; }
    // Whether the chase camera follows this vehicle.
    bool IsCameraTarget() const;
    // The car physics, not counted; null when the vehicle has none.
    CPCar* GetCar() const;
    // The car's velocity as a vector; zero without a car.
    D3DXVECTOR3 CarVelocity() const;
    // The blob shadow drawn under the vehicle; null before CreateShadow.
    const CPRefPtr<CPGameObject>& Shadow() const { return shadow; }
    // Shows or hides the vehicle's part of that name, when it has one.
    void ShowPart(const char* partName, bool show);

    // The life the scripts take (see TakeLife) and the damage that wrecks
    // the car at 100.
    float Life() const { return life; }
    void SetLife(float value) { life = value; }
    // Takes the amount off the life; false, with the life held at 0, once
    // it falls below 0.
    bool LoseLife(float amount);
    float Damage() const { return damage; }
    void SetDamage(float value) { damage = value; }
    // Takes the amount off the damage, never below 0.
    void Repair(float amount);

    // The controls do nothing while the vehicle is locked. They are kept and
    // reach the car on the next update.
    void SetControls(float throttleValue, float steeringValue);
    float Throttle() const { return throttle; }
    float Steering() const { return steering; }
    void SetBrake(bool on);
    void Lock(bool flag);
    bool IsLocked() const { return locked; }
    // The demand runs from none (0) to full nitro (1); one outside is held
    // to that range, logged once per car.
    void SetNitro(float amount);
    // The throttle stays at 0 until RestoreThrottle.
    void CutThrottle();
    void RestoreThrottle() { throttleCut = false; }
    bool IsThrottleCut() const { return throttleCut; }
    void SetSoundVolume(float level);
    // Set by the physics when the car touched something this frame; the
    // next update clears it.
    void MarkCollided() { collided = true; }
    bool HasCollided() const { return collided; }
    // The time since the human car's impact sound was last cut off.
    float SlamTime() const { return slamTime; }

    void Update(float dt);
    // Readies a vehicle the level has just built for its race: revives it
    // (a defeat and a reported death from an earlier race are cleared), then
    // loads its blob shadow in the car's shadow material, replacing any
    // shadow it had.
    void CreateShadow();
    // Adds the vehicle (and, near the eye, its shadow) to the block when the
    // camera sees it, and runs the screen fade of a respawn.
    void SubmitForDrawing(CPRenderBlock& block, CPCamera& camera);

private:
    void UpdateCollisionSound(float dt);
    void DropShadow();

    VehicleWeapons weapons{*this};
    PickupEffects pickups{*this};
    VehicleEffects effects{*this};
    RespawnWatch respawns{*this};
    RaceWorld* world = nullptr;
    CPRefPtr<CPGameObject> shadow;
    std::string carModelName;
    int flags = 0;
    bool human = false;
    float life = 100000.0f;
    float damage = 0.0f;
    float steering = 0.0f;
    float throttle = 0.0f;
    bool locked = false;
    bool throttleCut = false;
    bool nitroRangeReported = false;
    float slamTime = 0.0f;
    bool collided = false;
};
