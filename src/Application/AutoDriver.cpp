#include "Application/AutoDriver.h"

#include "Game/ForwardAxis.h"
#include "Game/PLevel.h"
#include "Game/PLine.h"
#include "Game/Vehicles/PPlayer.h"
#include "Input/NInput.h"
#include "Platform/Input/InputBackend.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Half size of the square searched for the nearest piece of the line.
constexpr float kSearchRadius = 40.0f;

// The key bound to the action, or -1 when none is.
int KeyOf(const char* action) {
    if (!g_Input)
        return -1;
    for (int code = 0; code < static_cast<int>(g_Input->keyBindings.size()); ++code) {
        const ActionBinding& binding = g_Input->keyBindings[code];
        if (binding.bound && binding.text == action)
            return code;
    }
    return -1;
}

// The first piece at least `distance` along the line beyond `from`, in the
// race direction; the ring is walked once at most.
const CPLine* PieceAhead(const CPLine* from, float distance, bool reversed) {
    const CPLine* piece = from;
    for (float along = 0; along < distance;) {
        const CPLine* next = reversed ? piece->next : piece->prev;
        if (!next || next == from)
            break;
        const D3DXVECTOR3 length = piece->end - piece->start;
        along += D3DXVec3Length(&length);
        piece = next;
    }
    return piece;
}

float SpeedOf(const CPPlayer& car) {
    const D3DXVECTOR3 velocity = car.CarVelocity();
    return std::hypot(velocity.x, velocity.y, velocity.z);
}

} // namespace

AutoDriver::AutoDriver(std::vector<AutoDriveSwitch> autodrive) : switches(std::move(autodrive)) {
    std::stable_sort(switches.begin(), switches.end(),
                     [](const AutoDriveSwitch& a, const AutoDriveSwitch& b) { return a.frame < b.frame; });
}

void AutoDriver::Update() {
    if (g_Level != nearestLevel) {
        nearest = nullptr;
        nearestLevel = g_Level;
    }
    // The input task reads the next pass of the replayed devices.
    const int frame = PlatGetReplayPass() + 1;
    const std::optional<int> since = OnSince(frame);
    Press(since ? KeysFor(frame - *since) : AutoDriveKeys());
}

std::optional<int> AutoDriver::OnSince(int frame) const {
    std::optional<int> since;
    for (const AutoDriveSwitch& change : switches) {
        if (change.frame > frame)
            break;
        if (!change.on)
            since.reset();
        else if (!since)
            since = change.frame;
    }
    return since;
}

AutoDriveKeys AutoDriver::KeysFor(int driven) {
    if (!g_Level || !g_Level->Player() || !g_Level->GetSpline())
        return {};
    const CPPlayer& car = *g_Level->Player();
    float radius = kSearchRadius;
    g_Level->GetSpline()->FindClosestLine(car.GetPosition(), radius, 0, nearest);
    if (!nearest)
        return {};
    const bool reversed = g_Level->IsReversed();
    const CPLine* target = PieceAhead(nearest, kLookAhead, reversed);
    D3DXVECTOR3 forward = ForwardAxis(car);
    D3DXVec3Normalize(&forward, &forward);
    AutoDriveKeys keys = Decide(car.GetPosition(), forward, target->centre, car.Steering(), driven);
    const CPLine* far = PieceAhead(target, kBrakeLookAhead, reversed);
    // A bend coming up: no nitro, and the brake until the car is slow enough
    // to take it on the racing line.
    if (std::fabs(HeadingError(car.GetPosition(), forward, far->centre)) > kDeadZone) {
        keys.nitro = false;
        keys.down = SpeedOf(car) > kBendSpeed;
        keys.up = keys.up && !keys.down;
    }
    return keys;
}

float AutoDriver::HeadingError(const D3DXVECTOR3& position, const D3DXVECTOR3& forward,
                               const D3DXVECTOR3& target) {
    const float wanted = std::atan2(target.y - position.y, target.x - position.x);
    return std::remainder(wanted - std::atan2(forward.y, forward.x), 2 * std::numbers::pi_v<float>);
}

AutoDriveKeys AutoDriver::Decide(const D3DXVECTOR3& position, const D3DXVECTOR3& forward,
                                 const D3DXVECTOR3& target, float steering, int frame) {
    const float error = HeadingError(position, forward, target);
    AutoDriveKeys keys;
    keys.up = std::fabs(error) < kSharpTurn || frame % 2 == 0;
    // The world is left-handed with z up: a target anticlockwise of the
    // heading (a positive turn about z) lies to the right on the screen, and
    // a positive steering turns left. The steering wanted grows with the
    // error, full from kFullTurn on; as a player watching the wheels would,
    // the driver holds the key while the car's steering falls short of it
    // and lets go once it is reached, so that the steering the keys build
    // up follows the line.
    const float wanted = std::fabs(error) > kDeadZone ? std::clamp(-error / kFullTurn, -1.0f, 1.0f) : 0.0f;
    keys.left = wanted > 0 && steering < wanted - kSteerSlack;
    keys.right = wanted < 0 && steering > wanted + kSteerSlack;
    keys.nitro = std::fabs(error) < kNitroError;
    keys.fire = frame % kFirePeriod < kFireFrames;
    return keys;
}

void AutoDriver::Press(const AutoDriveKeys& keys) {
    if (keys == held)
        return;
    const std::pair<const char*, bool> actions[] = {{"up", keys.up},       {"left", keys.left},
                                                    {"right", keys.right}, {"nitro", keys.nitro},
                                                    {"fire", keys.fire},   {"down", keys.down}};
    for (const auto& [action, down] : actions)
        if (const int code = KeyOf(action); code >= 0)
            PlatSetReplayKey(code, down);
    held = keys;
}
