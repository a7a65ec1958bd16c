#pragma once

#include "Platform/D3DX9Math.h"

class CPPlayer;

// Puts a vehicle back onto the racing line when it falls, tips over,
// leaves the terrain or is wedged, with a cool-down between two respawns
// and a screen fade when the camera follows it.
class RespawnWatch {
public:
    static constexpr float kCoolDown = 1.0f;
    // A car whose throttle has been held for kWedgeTime while it moved less
    // than kWedgeDistance is wedged, against a barrier or another car, and
    // is put back on the road by the next respawn check.
    static constexpr float kWedgeTime = 2.0f;
    static constexpr float kWedgeDistance = 2.0f;

    explicit RespawnWatch(CPPlayer& vehicle) : vehicle(vehicle) {}
    RespawnWatch(const RespawnWatch&) = delete;
    RespawnWatch& operator=(const RespawnWatch&) = delete;

    // Puts the vehicle back onto the nearest piece of the racing line when
    // it needs it or `force` is set, unless locked or cooling down.
    void Respawn(bool force);
    // The watch restarts whenever the throttle is let go or the car is
    // locked, so a car waiting on the grid is never wedged.
    void WatchForWedge(float dt);
    void CountDown(float dt);
    // One frame of the screen fade of a respawn: black in a tenth of a
    // second, back in four tenths.
    void UpdateFade(float dt);
    void StartFade();

    // The time left before the vehicle may respawn again.
    float CoolDown() const { return coolDown; }
    void SetCoolDown(float seconds) { coolDown = seconds; }
    bool IsWedged() const { return wedged; }
    bool IsFadingOut() const { return fadeOut; }
    bool IsFadingIn() const { return fadeIn; }
    float FadeTime() const { return fadeTime; }

private:
    bool NeedsRespawn(bool force) const;
    float Tilt() const;
    bool IsOffTerrain() const;
    bool IsBlocked(const D3DXVECTOR3& candidate) const;
    bool Blocks(const CPPlayer& other, const D3DXVECTOR3& candidate) const;
    void StopBody();
    void PlaceAt(const D3DXVECTOR3& point, float heading);

    CPPlayer& vehicle;
    float coolDown = 0.0f;
    // The time the throttle has been held since the mark, where the car
    // stood then, and the verdict.
    float wedgeClock = 0.0f;
    D3DXVECTOR3 wedgeMark{0, 0, 0};
    bool wedged = false;
    bool fadeIn = false;
    bool fadeOut = false;
    float fadeTime = 0.0f;
};
