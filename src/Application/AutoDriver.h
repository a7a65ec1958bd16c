#pragma once

#include "Application/InputReplay.h"
#include "Core/PTask.h"
#include "Platform/D3DX9Math.h"

#include <array>
#include <optional>
#include <vector>

class CPLine;

// The driving keys the autodriver holds in one pass.
struct AutoDriveKeys {
    bool up = false;
    bool left = false;
    bool right = false;
    bool nitro = false;
    bool fire = false;
    bool down = false;

    bool operator==(const AutoDriveKeys&) const = default;
};

// Drives the player's car for tests and demonstrations as a player would:
// while input is replayed, before the input task reads the devices, it
// presses and releases the keys bound to "up", "left", "right", "nitro" and
// "fire" (and "down" to brake), so that everything flows through the key
// bindings and the car's script. While it is on it holds the throttle (half
// of it in sharp turns), brakes before a bend while faster than
// kBendSpeed, steers toward the racing line ("c_path") some way ahead in
// the race direction (holding the key until the car's steering is as
// much as the turn wants), uses nitro on the straights and fires in bursts.
// The replay file's "autodrive" lines switch it.
class AutoDriver : public CPTask {
public:
    // How far along the racing line, beyond the nearest piece, the piece
    // lies that the car steers at: a line's pieces differ in length.
    static constexpr float kLookAhead = 46.0f;
    // How far beyond that piece it looks for a bend to slow down for.
    static constexpr float kBrakeLookAhead = 2 * kLookAhead;
    // The speed the car enters a bend at; faster, it brakes.
    static constexpr float kBendSpeed = 31.0f;
    // Heading errors within this many radians need no steering.
    static constexpr float kDeadZone = 0.05f;
    // From this error on the full steering is wanted, below it a share.
    static constexpr float kFullTurn = 0.35f;
    // Nitro is used while the heading is this near the line's (and no bend
    // is coming up).
    static constexpr float kNitroError = 0.15f;
    // How near the car's steering must come to the wanted one.
    static constexpr float kSteerSlack = 0.05f;
    // Beyond this error the throttle is held every other frame only, so the
    // car turns tighter.
    static constexpr float kSharpTurn = 0.6f;
    // Fire is held for the first kFireFrames of every kFirePeriod frames.
    static constexpr int kFirePeriod = 30;
    static constexpr int kFireFrames = 10;

    explicit AutoDriver(std::vector<AutoDriveSwitch> switches);

    void Update() override;
    int GetCategory() const override { return TASK_SYSTEM; }
    size_t GetSize() const override { return sizeof(AutoDriver); }
    std::string GetClassName() const override { return "AutoDriver"; }

    // The keys for a car at `position` facing `forward`, steering as it
    // does (positive to the left, as the keys build it up), that should head
    // for `target`, `frame` frames after the driver took the wheel.
    static AutoDriveKeys Decide(const D3DXVECTOR3& position, const D3DXVECTOR3& forward,
                                const D3DXVECTOR3& target, float steering, int frame);
    // The turn, in radians within [-pi, pi], from the heading to the target
    // (positive anticlockwise).
    static float HeadingError(const D3DXVECTOR3& position, const D3DXVECTOR3& forward,
                              const D3DXVECTOR3& target);

private:
    // The frame the switches last made the driver take the wheel in, up to
    // the frame; none while they leave it off. It keeps its rhythm (the
    // bursts of fire) from then on, so the same switch-on in another frame
    // drives the same.
    std::optional<int> OnSince(int frame) const;
    // The keys for the current race, `driven` frames after the driver took
    // the wheel; none without a level and its player car.
    AutoDriveKeys KeysFor(int driven);
    void Press(const AutoDriveKeys& keys);

    std::vector<AutoDriveSwitch> switches;
    // The racing line's piece nearest the car when last looked for.
    CPLine* nearest = nullptr;
    const void* nearestLevel = nullptr;
    AutoDriveKeys held;
};
