/*
 * Plays a key-matrix track once per frame. Update adds the frame time, Advance walks past finished
 * segments and handles the ends of plays and looping, and ApplyMatrix blends the current segment's
 * two keys and hands the result to the owner. Only as many keys as the shorter of the key and
 * duration lists count.
 */
#include "Render/PPartAnimation.h"

#include "Core/PGlobalTimer.h"
#include "Render/SceneObject.h"

#include <algorithm>
#include <limits>

CPPartAnimation::CPPartAnimation(SceneObject* ownerObject) : owner(ownerObject) {
    priority = PRIORITY_DEFAULT;
}

void CPPartAnimation::SetKeys(const std::vector<D3DXMATRIX>& newKeys,
                              const std::vector<float>& newDurations) {
    keys = newKeys;
    durations = newDurations;
}

void CPPartAnimation::CopyFrom(const CPPartAnimation& source) {
    keys = source.keys;
    durations = source.durations;
    loop = source.loop;
}

int CPPartAnimation::KeyCount() const {
    return static_cast<int>(std::min(keys.size(), durations.size()));
}

void CPPartAnimation::Update() {
    const int keyCount = KeyCount();
    // Advance's clamp needs endIndex - 1 to be at least 0, so the guard requires three keys or
    // more.
    if (keyCount < 3) {
        EndPlay();
        Stop();
        return;
    }
    // g_FrameTime accumulates into the time spent in the current segment; Advance then subtracts
    // whole segment durations.
    time += g_FrameTime;
    Advance(keyCount);
    ApplyMatrix();
}

void CPPartAnimation::Advance(int keyCount) {
    const int endIndex = keyCount - 2;
    // A whole play that uses up no time (durations of 0 or less) would loop
    // for ever: the track then rests at its first key.
    float timeAtLastEnd = std::numeric_limits<float>::infinity();
    // Holds keyIndex inside the current segment range even after the keys were replaced by a
    // shorter list; e.g. with 5 keys endIndex is 3, so keyIndex stays within 0 to 2.
    keyIndex = std::clamp(keyIndex, 0, endIndex - 1);
    while (time > durations[keyIndex]) {
        time -= durations[keyIndex];
        ++keyIndex;
        if (keyIndex < endIndex)
            continue;
        EndPlay();
        if (!loop) {
            Stop();
            return;
        }
        keyIndex = 0;
        // Example: all durations 0 and time 0.5. The first end records 0.5, and the next end sees
        // the same 0.5, not a smaller one, so time resets to 0 and the loop stops.
        if (!(time < timeAtLastEnd)) {
            time = 0;
            return;
        }
        timeAtLastEnd = time;
    }
}

// Called at every end of a play, including the non-looping one just before Stop, and for a track
// with too few keys.
void CPPartAnimation::EndPlay() {
    if (owner)
        owner->OnAnimationEnd();
}

void CPPartAnimation::ApplyMatrix() {
    if (!owner)
        return;
    const D3DXMATRIX& from = keys[keyIndex];
    const D3DXMATRIX& to = keys[keyIndex + 1];
    const float duration = durations[keyIndex];
    // A play that ended inside a long frame rests on the segment's end key.
    const float f = duration > 0 ? std::clamp(time / duration, 0.0f, 1.0f) : 0.0f;
    // All 16 entries, translation included, are interpolated component by component between the
    // two keys.
    D3DXMATRIX blended;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            blended.m[row][column] = from.m[row][column] + f * (to.m[row][column] - from.m[row][column]);
    }
    owner->SetTrackMatrix(blended);
    owner->UpdateHierarchy();
}
