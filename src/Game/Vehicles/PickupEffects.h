#pragma once

#include "Core/PRefPtr.h"
#include "Game/Vehicles/BonusKind.h"
#include "Platform/D3DX9Math.h"

#include <cstddef>

class CPGameObject;
class CPPlayer;

// What the pickups and traps of the bonus list do to a vehicle: the
// abilities it collects, the pushes, spins, repulsion and light that catch
// it, the slow-down and the timed throttle cut, and the bonus timer a trap
// starts.
class PickupEffects {
public:
    explicit PickupEffects(CPPlayer& vehicle) : vehicle(vehicle) {}
    PickupEffects(const PickupEffects&) = delete;
    PickupEffects& operator=(const PickupEffects&) = delete;

    // Takes the pickups and springs the traps of the game data's bonus list
    // that the vehicle touches, while the race clock runs.
    void TakeTouched();
    // While slowed the brake is held, until the slow-down has run its time
    // or the car is nearly stopped.
    void UpdateSlowDown(float dt);
    // Ends a throttle cut or a catch in the light once its time is up.
    void UpdateThrottleCut(float dt);
    void CountDown(float dt);

    int Abilities() const { return abilities; }
    // The scripts set the count outright.
    void SetAbilities(int count) { abilities = count; }
    bool IsSlowed() const { return slowed; }
    // The brake held by a slow pickup, as the pickup starts it.
    void SlowDown();
    float BonusTimer() const { return bonusTimer; }
    void SetBonusTimer(float seconds) { bonusTimer = seconds; }
    // The pushes of the present series and the direction they keep.
    int PushCount() const { return pushCount; }
    const D3DXVECTOR3& PushDirection() const { return pushDirection; }
    // The timed end of a throttle cut or a catch in the light.
    bool IsCutTimerRunning() const { return cutTimerRunning; }
    float CutTimer() const { return cutTimer; }

private:
    bool Touches(const CPGameObject& object) const;
    bool ActOnTouch(const CPRefPtr<CPGameObject>& object, std::size_t entry);
    void TakePickup(EBonusKind kind, const CPRefPtr<CPGameObject>& object, std::size_t entry);
    void Apply(EBonusKind kind);
    void ChangeAbilities(int change);
    void Push(const CPGameObject& object);
    void Spin();
    void CatchInLight();
    void Repel(const CPGameObject& halo);
    void EmitHaloWall(const D3DXVECTOR3& towards) const;

    CPPlayer& vehicle;
    int abilities = 0;
    int pushCount = 0;
    double lastPushTime = 0.0;
    D3DXVECTOR3 pushDirection{0, 0, 0};
    double lastRepulsionTime = 0.0;
    bool slowed = false;
    float slowTime = 0.0f;
    float bonusTimer = 0.0f;
    bool cutTimerRunning = false;
    float cutTimer = 0.0f;
};
