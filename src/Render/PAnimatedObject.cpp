/*
 * Plays vertex-frame animations. Look works out from the game clock which frame is due without
 * changing anything. GetVertexCount, GetIndexCount and Fill all derive their frame from Look, so
 * the counts agree with what Fill writes as long as g_GameTime has not moved between the calls.
 * Fill then commits the step through Advance, which counts plays on each wrap, stops the play and
 * sends the script messages. After that Fill writes the frame's vertices placed by the owner's
 * world matrix. `heldFrame` links consecutive steps, since a wrap is seen by comparing it with the
 * newly chosen frame.
 */
#include "Render/PAnimatedObject.h"

#include "Core/ObjectHandle.h"
#include "Core/PGlobalTimer.h"
#include "Render/PVertexEffect.h"
#include "Render/SceneObject.h"
#include "Render/VertexPlacement.h"
#include "Script/PScriptManager.h"

#include <algorithm>

void CPAnimatedObject::AddAnimation(const std::string& name, const CPRefPtr<CPAnimation>& animation) {
    animations[name] = animation;
    // Only the first animation added becomes current. `animationName` stays empty, so a later
    // StartAnimation of any name is not refused as already playing.
    if (!current) {
        current = animation;
        stopped = false;
    }
}

bool CPAnimatedObject::StartAnimation(const std::string& name, double start, int limit, int frameToReport,
                                      float playSpeed, const CPRefPtr<CPObject>& reportTarget, bool restart) {
    const CPRefPtr<CPAnimation>* found = animations.Find(name);
    // Refuses an unknown name, and refuses the name already playing unless `restart` is set.
    if (!found || (!restart && name == animationName))
        return false;
    animationName = name;
    current = *found;
    startTime = start;
    playCount = 0;
    playLimit = limit;
    // Cleared so the new play can report again.
    reportedFrame = -1;
    reportFrame = frameToReport;
    speed = playSpeed;
    target = reportTarget;
    // With no held frame, the first Look of the new play cannot see a wrap.
    heldFrame = -1;
    stopped = false;
    for (CPVertexEffect* effect : vertexEffects)
        effect->Reset();
    return true;
}

CPAnimatedObject::Step CPAnimatedObject::Look() const {
    Step step;
    if (!current || current->frames.empty())
        return step;
    if (stopped) {
        // A stopped play keeps showing the held frame and never wraps or stops again.
        step.chosen = step.written = heldFrame;
        return step;
    }
    // Example: started at 10 with speed 2, at game time 12.5 the animation stands at 5.
    const auto elapsed = static_cast<float>((g_GameTime - startTime) * speed);
    step.chosen = step.written = current->FrameAt(elapsed);
    const auto& frames = current->frames;
    // A wrap means the time has come round past the end. For example, a held frame numbered 30
    // followed by a chosen frame numbered 2 counts as a wrap.
    step.wrapped = heldFrame >= 0 && heldFrame < static_cast<int>(frames.size()) &&
                   frames[heldFrame].frameNumber > frames[step.chosen].frameNumber;
    // Example: with `playLimit` 3 and `playCount` 2, this wrap completes the third play and stops
    // it.
    step.stops = step.wrapped && playLimit > 0 && playCount + 1 >= playLimit;
    // A stopped play keeps showing the frame before the last.
    if (step.stops)
        step.written = std::max(0, static_cast<int>(frames.size()) - 2);
    return step;
}

const AnimationFrame* CPAnimatedObject::FrameToWrite() const {
    const Step step = Look();
    // This also returns null when Look found no current animation or a stopped play with no held
    // frame, before `current` is used.
    if (step.written < 0 || step.written >= static_cast<int>(current->frames.size()))
        return nullptr;
    return &current->frames[step.written];
}

int CPAnimatedObject::GetVertexCount() const {
    const AnimationFrame* frame = FrameToWrite();
    return frame ? static_cast<int>(frame->vertices.size()) : 0;
}

int CPAnimatedObject::GetIndexCount() const {
    const AnimationFrame* frame = FrameToWrite();
    return frame ? static_cast<int>(frame->indices.size()) : 0;
}

void CPAnimatedObject::Advance(const Step& step) {
    if (stopped || step.chosen < 0)
        return;
    if (step.wrapped) {
        // Each wrap counts a play and arms the report again for the next play.
        reportedFrame = -1;
        ++playCount;
    }
    // The written frame is held, not the chosen one, so after a stop the frame before the last
    // stays on show.
    heldFrame = step.written;
    // Read before the owner hears of the stop: it may start another
    // animation, whose frames the step does not index.
    const int chosenNumber = current->frames[step.chosen].frameNumber;
    if (step.stops) {
        stopped = true;
        // Emptied first, so that the owner may start the same animation
        // again (a guard's swing that chains into the same swing).
        animationName.clear();
        Send("animation_stopped");
        if (owner)
            owner->NotifyControllerAnimationEnd();
    }
    // The report fires once per play, at the first chosen frame whose number reaches
    // `reportFrame`. It stores that number, not the index.
    if (reportFrame >= 0 && reportedFrame < 0 && chosenNumber >= reportFrame) {
        reportedFrame = chosenNumber;
        Send("animation_report");
        if (owner)
            owner->UpdateController();
    }
}

void CPAnimatedObject::Send(const char* command) const {
    // A target that is not a Lua script is passed as a null script. The target's address goes
    // along as text.
    if (g_ScriptManager)
        g_ScriptManager->SendCommandByObject(dynamic_cast<CPLuaScript*>(target.Get()), command,
                                             PointerToString(target.Get()));
}

void CPAnimatedObject::Fill(MeshVertex* vertexDestination, uint16_t* indexDestination, int baseVertex, int) {
    // The step and the frame both come from the state before Advance, so the frame written is the
    // one that was counted.
    const Step step = Look();
    const AnimationFrame* frame = FrameToWrite();
    if (!frame)
        return;
    Advance(step);
    D3DXMATRIX world;
    if (owner)
        world = owner->GetWorldMatrix();
    else
        D3DXMatrixIdentity(&world);
    const int count = static_cast<int>(frame->vertices.size());
    for (int k = 0; k < count; ++k) {
        vertexDestination[k] = frame->vertices[k];
        // Each vertex is first copied whole from the frame, then placed by PlaceVertex with the
        // world matrix.
        PlaceVertex(frame->vertices[k], world, vertexDestination[k]);
    }
    ApplyEffects(vertexDestination, count);
    // A mirroring placement turns the triangles over: keep their winding.
    const float det = world._11 * (world._22 * world._33 - world._23 * world._32) -
                      world._12 * (world._21 * world._33 - world._23 * world._31) +
                      world._13 * (world._21 * world._32 - world._22 * world._31);
    const bool mirrored = det < 0;
    const auto& indices = frame->indices;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        std::size_t from = i;
        // Swaps the second and third index of each complete triangle, so (0, 1, 2) is written as
        // (0, 2, 1). An incomplete triangle at the end is copied as it is.
        if (mirrored && i % 3 != 0 && i - i % 3 + 2 < indices.size())
            from = i - i % 3 + (3 - i % 3);
        // The sum is truncated to 16 bits, so base plus index wraps past 65535.
        indexDestination[i] = static_cast<uint16_t>(baseVertex + indices[from]);
    }
}

void CPAnimatedObject::CopyFrom(const CPRefPtr<CPAnimatedObject>& source) {
    animations = source->animations;
    current = source->current;
    startTime = source->startTime;
    playLimit = source->playLimit;
    playCount = source->playCount;
    reportedFrame = source->reportedFrame;
    reportFrame = source->reportFrame;
    speed = source->speed;
    target = source->target;
    heldFrame = source->heldFrame;
    stopped = source->stopped;
    animationName = source->animationName;
    material = source->material;
    CopyEffectsFrom(*source);
    // Every field is read before the source is released.
    source->Release();
}
