/*
 * Implements the scene-tree node: it builds and tears down a tree of named children, keeps each
 * node's parent, local and world matrices with the bounds of its subtree, and passes visuals,
 * animations, script commands and kernel tasks to other systems. Setters only store the new pose
 * and mark the node dirty. UpdateHierarchy then computes world matrices from the root downwards
 * and merges child bounds upwards, so matrices and bounds should be read only after it runs.
 * Activate and Deactivate walk the tree, putting tasks into the global task manager and notifying
 * the script. CopyFrom rebuilds a source tree node by node, giving the copy its own visuals,
 * animations and physics.
 */
#include "Game/PGameObject.h"

#include "Core/LiveObjects.h"
#include "Core/Log.h"
#include "Core/ObjectHandle.h"
#include "Core/PGlobalTimer.h"
#include "Core/PTaskManager.h"
#include "Core/XmlDocument.h"
#include "Game/PGameData.h"
#include "Game/Vehicles/PEnemyController.h"
#include "Particles/ObjectEmitters.h"
#include "Physics/PPhysics.h"
#include "Physics/VectorConversions.h"
#include "Render/PAnimatedObject.h"
#include "Render/PLight.h"
#include "Render/PRenderObject.h"
#include "Render/PSprite.h"
#include "Render/PVertexEffect.h"
#include "Script/PScriptManager.h"
#include "Simulator/RbRigidBody.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A speed whose square is below this reads as standing still.
constexpr float kStillSpeedSq = 0.000001f;

// Lists the task with the priority. The priority of a task that is running,
// or still listed after a stop in this pass, is left alone: the kernel keeps
// it where its old priority put it.
void AddToKernel(CPTask* task, int priority) {
    // A null task or a missing task manager makes the call do nothing.
    if (!task || !g_TaskManager)
        return;
    if (!task->running && !g_TaskManager->IsActive(task))
        task->priority = priority;
    g_TaskManager->AddTask(task);
}

} // namespace

CPGameObject::CPGameObject(std::string objectName)
    : parentMatrix(PlatIdentityMatrix()), localMatrix(PlatIdentityMatrix()),
      worldMatrix(PlatIdentityMatrix()), trackMatrix(PlatIdentityMatrix()), name(std::move(objectName)) {
    RegisterLiveObject(this);
}

CPGameObject::~CPGameObject() {
    UnregisterLiveObject(this);
    // The game data drops this object before teardown, so it no longer refers to an object that is
    // being destroyed.
    if (g_GameData)
        g_GameData->ForgetHeldObject(this);
    // The qualified call runs this class's Deactivate while the object is still whole. It stops
    // the particles and the idle animation, deactivates the children and sends "delete_object" to
    // the script.
    CPGameObject::Deactivate();
    if (parent) {
        auto& siblings = parent->children;
        // Erase-remove drops every entry of the parent's list that points at this object,
        // duplicates included.
        siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                      [this](const CPRefPtr<CPGameObject>& c) { return c.Get() == this; }),
                       siblings.end());
        // Another child of the same name may hold the index entry.
        const CPRefPtr<CPGameObject>* indexed = parent->childrenByName.Find(name);
        if (indexed && indexed->Get() == this)
            parent->childrenByName.Erase(name);
    }
    // Children are not deleted here. Their parent pointer is cleared so that none of them refers
    // back to the freed object.
    for (const CPRefPtr<CPGameObject>& child : children)
        child->parent = nullptr;
    ReleaseOwnedParts();
}

void CPGameObject::ReleaseOwnedParts() {
    CPObject* ownedVisual = visual.Get();
    // A particle visual is a kernel task, so it is stopped and handed to ReleaseObjectEmitter
    // rather than deleted. Clearing ownedVisual keeps the delete below from touching it.
    if (CPTask* particles = GetParticleTask()) {
        particles->Stop();
        ReleaseObjectEmitter(particles);
        ownedVisual = nullptr;
    }
    CPPhysicData* ownedPhysics = physicData.Get();
    CPObject* ownedCar = car.Get();
    // The references are cleared before the deletes, so no member still points at a freed object
    // while they run.
    visual = nullptr;
    physicData = nullptr;
    car = nullptr;
    delete ownedVisual;
    delete ownedCar;
    delete ownedPhysics;
}

void CPGameObject::CollectTree(std::vector<CPRefPtr<CPGameObject>>& list) {
    // Pre-order: the node comes before its children. The vector holds a reference to every node.
    list.emplace_back(this);
    for (const CPRefPtr<CPGameObject>& child : children)
        child->CollectTree(list);
}

void CPGameObject::AddChild(const CPRefPtr<CPGameObject>& child) {
    // Nothing checks for duplicates or an earlier parent; adding the same child twice lists it
    // twice in children.
    child->parent = this;
    children.push_back(child);
    childrenByName[child->name] = child;
}

// Each level checks its own name index before searching deeper, one child at a time. Example: with
// no direct "wheel", a "wheel" indexed under the child "axle" is found by axle's own lookup.
CPRefPtr<CPGameObject> CPGameObject::FindChild(const std::string& childName) const {
    if (const CPRefPtr<CPGameObject>* indexed = childrenByName.Find(childName))
        return *indexed;
    for (const CPRefPtr<CPGameObject>& child : children) {
        if (CPRefPtr<CPGameObject> found = child->FindChild(childName))
            return found;
    }
    return {};
}

CPGameObject* CPGameObject::FindInTree(const std::string& objectName) {
    // The whole tree is listed before the first comparison, so even a match on this object costs a
    // full walk.
    std::vector<CPRefPtr<CPGameObject>> tree;
    CollectTree(tree);
    for (const CPRefPtr<CPGameObject>& member : tree) {
        if (member->GetName() == objectName)
            return member.Get();
    }
    return nullptr;
}

CPRefPtr<CPGameObject> CPGameObject::GetPart(const std::string& childName) const {
    const CPRefPtr<CPGameObject>* indexed = childrenByName.Find(childName);
    return indexed ? *indexed : CPRefPtr<CPGameObject>();
}

CPRefPtr<CPGameObject> CPGameObject::GetTopOwner() {
    CPGameObject* object = this;
    // It climbs until a node with a script is found or no parent is left. Example: wheel under car
    // (scripted) under world gives car. A tree without scripts gives its root.
    while (!object->script && object->parent)
        object = object->parent;
    return object;
}

void CPGameObject::SetPosition(const D3DXVECTOR3& newPosition) {
    // Levels of detail after the first get the same position. The node's own pose then replaces
    // any track pose whose track has stopped.
    ForEachDetailModel([&](CPGameObject& model) { model.SetPosition(newPosition); });
    position = newPosition;
    LeaveStoppedTrack();
    transformChanged = false;
    // Only the flags change here; the matrices follow at the next UpdateHierarchy.
    dirty = true;
    if (physicData)
        physicData->SetPosition(newPosition);
}

void CPGameObject::SetOrientation(const D3DXQUATERNION& newOrientation) {
    ForEachDetailModel([&](CPGameObject& model) { model.SetOrientation(newOrientation); });
    orientation = newOrientation;
    LeaveStoppedTrack();
    transformChanged = false;
    dirty = true;
    if (physicData)
        physicData->SetOrientation(newOrientation);
}

void CPGameObject::MoveTo(const D3DXVECTOR3& newPosition) {
    SetPosition(newPosition);
    UpdateHierarchy();
}

void CPGameObject::TurnTo(float aboutX, float aboutY, float aboutZ) {
    D3DXMATRIX turnX, turnY, turnZ, turn;
    D3DXMatrixRotationX(&turnX, aboutX);
    D3DXMatrixRotationY(&turnY, aboutY);
    D3DXMatrixRotationZ(&turnZ, aboutZ);
    // With D3DX row vectors, X·Y·Z applies the rotation about x first and the one about z last.
    // Example: TurnTo(0, π/2, 0) is a quarter turn about y alone.
    D3DXMatrixMultiply(&turn, &turnX, &turnY);
    D3DXMatrixMultiply(&turn, &turn, &turnZ);
    D3DXQUATERNION newOrientation;
    D3DXQuaternionRotationMatrix(&newOrientation, &turn);
    SetOrientation(newOrientation);
    UpdateHierarchy();
}

void CPGameObject::PlaceAsIfParentAt(const D3DXMATRIX& parentPose) {
    parentMatrix = parentPose;
    transformChanged = false;
    dirty = true;
    UpdateHierarchy();
}

void CPGameObject::UpdateHierarchy() {
    // A clean node returns without visiting its children. A child made dirty on its own needs its
    // own call, or a dirty ancestor.
    if (!dirty)
        return;
    ForEachDetailModel([&](CPGameObject& model) { model.UpdateHierarchy(); });
    // A track pose fully replaces position and orientation as the local transform.
    if (hasTrackMatrix) {
        localMatrix = trackMatrix;
    } else {
        D3DXMatrixRotationQuaternion(&localMatrix, &orientation);
        // The translation goes into the fourth row, as D3DX row-vector matrices expect.
        localMatrix._41 = position.x;
        localMatrix._42 = position.y;
        localMatrix._43 = position.z;
    }
    // world = local × parent, so a point is placed in the parent's frame first and then carried to
    // the world.
    D3DXMatrixMultiply(&worldMatrix, &localMatrix, &parentMatrix);

    for (BoundingBox& box : partBoxes) {
        D3DXMatrixMultiply(&box.worldMatrix, &box.localMatrix, &worldMatrix);
        box.Update();
    }
    D3DXMatrixMultiply(&boundingBox.worldMatrix, &boundingBox.localMatrix, &worldMatrix);
    boundingBox.Update();
    // bounds starts from this node's box alone. partsBounds starts from the part boxes, and the
    // children are merged into both below.
    bounds.SetFromBox(boundingBox);
    partsBounds.FromBoxes(partBoxes);

    for (const CPRefPtr<CPGameObject>& child : children) {
        // Every child is forced dirty with this world as its parent matrix, so updating a dirty
        // node recomputes its whole subtree.
        child->transformChanged = false;
        child->parentMatrix = worldMatrix;
        child->dirty = true;
        child->UpdateHierarchy();
        partsBounds.Merge(child->partsBounds);
        bounds.Merge(child->bounds);
    }
    if (castsShadow)
        bounds.ApplyShadowMatrix();
    bounds.UpdateCenter();
    // The renderer reads this flag and resets it through ClearWorldChanged.
    transformChanged = true;
    dirty = false;
    if (CPRenderObject* mesh = GetRenderObject())
        mesh->staticWorld = worldMatrix;
}

void CPGameObject::LeaveStoppedTrack() {
    if (!hasTrackMatrix)
        return;
    bool trackRuns = false;
    animations.ForEach([&](const std::string&, const CPRefPtr<CPPartAnimation>& track) {
        // Every stored animation is checked; a null entry counts as stopped.
        trackRuns = trackRuns || (track && track->running);
    });
    if (!trackRuns)
        hasTrackMatrix = false;
}

void CPGameObject::SetTrackMatrix(const D3DXMATRIX& matrix) {
    trackMatrix = matrix;
    hasTrackMatrix = true;
    dirty = true;
}

void CPGameObject::SetBounds(const BoundingBox& box) {
    boundingBox = box;
    bounds.SetFromBox(boundingBox);
}

void CPGameObject::SetStatic(bool value) {
    isStatic = value;
    ForEachDetailModel([&](CPGameObject& model) { model.SetStatic(value); });
}

void CPGameObject::SetScript(CPLuaScript* newScript) {
    if (!newScript)
        return;
    std::vector<CPRefPtr<CPGameObject>> subtree;
    CollectTree(subtree);
    for (const CPRefPtr<CPGameObject>& object : subtree)
        object->isStatic = false;
    script = newScript;
}

void CPGameObject::AddLod(const CPRefPtr<CPGameObject>& model, int distance) {
    detailLevels.emplace_back(model, distance);
}

bool CPGameObject::RayTest(RayQuery& query) {
    // A miss against the merged partsBounds, which already covers the children, skips the whole
    // subtree. The ignored object skips its children as well.
    if (!collision || query.ignore.Get() == this ||
        !partsBounds.IntersectSegment(query.origin, query.direction, query.length))
        return false;
    bool hit = false;
    for (const BoundingBox& box : partBoxes)
        hit |= box.IntersectRay(query.origin, query.direction, query.length, query.hitPlane);
    if (hit) {
        query.hitObject = this;
        query.hitOwner = GetTopOwner();
    }
    // A child that hits later overwrites hitObject and hitOwner.
    for (const CPRefPtr<CPGameObject>& child : children)
        hit |= child->RayTest(query);
    return hit;
}

CPTask* CPGameObject::GetParticleTask() const {
    // The static casts in these getters trust visualKind, so the kind must match the object given
    // to SetVisual.
    return visualKind == VISUAL_PARTICLES ? static_cast<CPTask*>(visual.Get()) : nullptr;
}

CPRenderObject* CPGameObject::GetRenderObject() const {
    return visualKind == VISUAL_MESH ? static_cast<CPRenderObject*>(visual.Get()) : nullptr;
}

CPBaseRenderObject* CPGameObject::GetVisual() const {
    const bool drawsGeometry =
        visualKind == VISUAL_MESH || visualKind == VISUAL_ANIMATED || visualKind == VISUAL_SPRITE;
    return drawsGeometry ? static_cast<CPBaseRenderObject*>(visual.Get()) : nullptr;
}

const D3DLIGHT9* CPGameObject::GetLight() {
    return visualKind == VISUAL_LIGHT ? static_cast<CPLight*>(visual.Get())->GetLight() : nullptr;
}

void CPGameObject::ApplyMaterial() {
    if (material && (visualKind == VISUAL_MESH || visualKind == VISUAL_ANIMATED))
        static_cast<CPBaseRenderObject*>(visual.Get())->SetMaterial(material);
    for (const CPRefPtr<CPGameObject>& child : children)
        child->ApplyMaterial();
}

void CPGameObject::SetVisual(CPObject* newVisual, EVisualKind kind) {
    visual = newVisual;
    // A null visual forces VISUAL_NONE, so every kind-based getter returns null.
    visualKind = newVisual ? kind : VISUAL_NONE;
}

void CPGameObject::SendToScript(const std::string& command, const std::string& params) const {
    if (script && g_ScriptManager)
        g_ScriptManager->SendCommandByObject(script, command, params);
}

void CPGameObject::Activate(int priority) {
    // The active flag makes repeated calls do nothing until Deactivate.
    if (active)
        return;
    active = true;
    AddToKernel(idleAnimation.Get(), priority);
    CPTask* particles = GetParticleTask();
    // Particles are queued only when visible and not already running.
    if (particles && visible && !particles->running)
        AddToKernel(particles, priority);
    for (const CPRefPtr<CPGameObject>& child : children)
        child->Activate(priority);
    // The script hears "add_object" only after the whole subtree is active.
    if (script) {
        AddToKernel(script, priority);
        SendToScript("add_object", PointerToString(this));
    }
}

void CPGameObject::Deactivate() {
    if (!active)
        return;
    if (CPTask* particles = GetParticleTask())
        particles->Stop();
    active = false;
    if (idleAnimation)
        idleAnimation->Stop();
    for (const CPRefPtr<CPGameObject>& child : children)
        child->Deactivate();
    // The script task stays in the kernel; it only receives "delete_object", after the children
    // are deactivated.
    SendToScript("delete_object", PointerToString(this));
}

void CPGameObject::OnAnimationEnd() {
    SendToScript("animation_end", PointerToString(this));
}

void CPGameObject::TakeDamage(const D3DXVECTOR3& point, const D3DXVECTOR3& direction, float amount,
                              bool silent) {
    if (!silent) {
        char text[64];
        // Two decimals: 7.5 is sent as "7.50".
        std::snprintf(text, sizeof(text), "%.2f", amount);
        SendToScript("damage", text);
    }
    if (enemyController)
        enemyController->TakeDamage(point, direction, amount, silent);
}

void CPGameObject::RemoveFromPlay() {
    SetVisible(false);
    // The flags change before the physics calls and whether or not a physics description exists.
    collision = false;
    if (physicData)
        physicData->RemoveBody();
    if (g_Physics)
        g_Physics->UnregisterObject(physicData.Get());
}

void CPGameObject::NotifyControllerAnimationEnd() {
    if (enemyController)
        enemyController->OnAnimationEnd();
}

void CPGameObject::UpdateController() {
    if (enemyController)
        enemyController->Update();
}

void CPGameObject::AddAnimation(const std::string& animationName,
                                const CPRefPtr<CPPartAnimation>& animation) {
    hasAnimations = true;
    // Any animation makes the node non-static. A later "idle" replaces idleAnimation and is set to
    // loop.
    isStatic = false;
    animations[animationName] = animation;
    if (animationName == "idle") {
        idleAnimation = animation;
        if (animation)
            animation->loop = true;
    }
}

void CPGameObject::StartAnimation(const AnimationRequest& request, bool restart) {
    if (visualKind == VISUAL_ANIMATED)
        static_cast<CPAnimatedObject*>(visual.Get())
            ->StartAnimation(request.name, g_GameTime + request.startOffset, request.loopCount,
                             request.reportFrame, request.speed, request.callback, restart);
    // Children always receive the request, whatever this node's visual is.
    for (const CPRefPtr<CPGameObject>& child : children)
        child->StartAnimation(request, restart);
}

void CPGameObject::AttachFlame() {
    if (flameType >= 0) {
        CPParticleSystem* flame = CopyObjectFlame(flameType);
        if (!flame) {
            GetLog().Print(0, "No flame template %d for %s\n", flameType, name.c_str());
        } else {
            AddToKernel(flame, PRIORITY_OBJECTS);
            auto* child = new CPGameObject("flame");
            child->SetVisual(flame, VISUAL_PARTICLES);
            AddChild(child);
            // Setting the same position again marks the node dirty, so the next update places the
            // new child under this world matrix.
            SetPosition(position);
            UpdateHierarchy();
        }
        // The reset also happens when the template is missing, so a missing template is logged
        // only once per object.
        flameType = -1;
    }
    // Indexed: a child added on the way must not invalidate the walk.
    for (std::size_t k = 0; k < children.size(); ++k)
        children[k]->AttachFlame();
}

bool CPGameObject::LoadDescription() {
    // Example: descriptionName "tank.xml" reads Data\Descriptions\tank.xml.
    const std::string path = "Data\\Descriptions\\" + descriptionName;
    if (LoadXmlDocument(description, path.c_str(), TIXML_DEFAULT_ENCODING))
        return true;
    GetLog().Print(0, "The description %s of %s could not be read (%s): its defaults stay\n", path.c_str(),
                   name.c_str(), description.Error() ? description.ErrorDesc() : "empty");
    // Readers find no elements of a document that did not parse; the error stays.
    description.Clear();
    return false;
}

void CPGameObject::CopyFrom(const CPRefPtr<CPGameObject>& sourceObject) {
    // This object is expected to be new. Part boxes, animations and children are appended to
    // whatever it already holds.
    const CPGameObject& source = *sourceObject;
    boundingBox = source.boundingBox;
    bounds = source.bounds;
    description = source.description;
    CopyVisualFrom(source);
    for (const BoundingBox& box : source.partBoxes) {
        // Rebuilt from the centre and half size. Its world matrix is filled in by the
        // UpdateHierarchy at the end.
        partBoxes.emplace_back(box.center, box.halfSize);
        // Keeps the box where it sits in the object.
        partBoxes.back().localMatrix = box.localMatrix;
    }
    source.animations.ForEach(
        [this](const std::string& animationName, const CPRefPtr<CPPartAnimation>& from) {
            if (!from)
                return;
            // Each copied animation is bound to this object, not to the source.
            auto* copy = new CPPartAnimation(this);
            copy->CopyFrom(*from);
            AddAnimation(animationName, copy);
        });
    for (const CPRefPtr<CPGameObject>& sourceChild : source.children) {
        auto* child = new CPGameObject(sourceChild->name);
        // The child is attached before it copies itself, so its own UpdateHierarchy already sees
        // this node as its parent.
        AddChild(child);
        child->CopyFrom(sourceChild);
    }
    shadowMaterial = source.shadowMaterial;
    material = source.material;
    flameType = source.flameType;
    position = source.position;
    orientation = source.orientation;
    parentMatrix = source.parentMatrix;
    localMatrix = source.localMatrix;
    worldMatrix = source.worldMatrix;
    name = source.name;
    modelName = source.modelName;
    transformChanged = false;
    dirty = true;
    visible = source.visible;
    isStatic = source.isStatic;
    castsShadow = source.castsShadow;
    // The script pointer is shared with the source, not duplicated.
    script = source.script;
    CopyPhysicsFrom(source);
    // dirty was set above, so this computes the world matrices and bounds of the whole new
    // subtree.
    UpdateHierarchy();
}

CPSprite* CPGameObject::CopySprite(const CPSprite& source) {
    // Colour and texture rectangle keep a new sprite's defaults.
    auto* sprite = new CPSprite(source.halfSize);
    sprite->SetOwner(this);
    sprite->SetMaterial(source.material);
    sprite->rotation = source.rotation;
    sprite->axis = source.axis;
    sprite->fadeAngle = source.fadeAngle;
    sprite->hasVertexEffects = source.hasVertexEffects;
    CloneEffectChain(sprite->vertexEffects, source.vertexEffects);
    return sprite;
}

void CPGameObject::CopyVisualFrom(const CPGameObject& source) {
    // Each visual kind gets a fresh object owned by this one. A source without a visual leaves
    // this object's visual unchanged.
    if (CPRenderObject* sourceMesh = source.GetRenderObject()) {
        auto* mesh = new CPRenderObject(this);
        mesh->CopyFrom(sourceMesh);
        // The copy follows this object, not the source.
        mesh->owner = this;
        SetVisual(mesh, VISUAL_MESH);
    } else if (source.visualKind == VISUAL_ANIMATED) {
        auto* animated = new CPAnimatedObject(this);
        animated->CopyFrom(static_cast<CPAnimatedObject*>(source.visual.Get()));
        SetVisual(animated, VISUAL_ANIMATED);
    } else if (source.visualKind == VISUAL_SPRITE) {
        SetVisual(CopySprite(*static_cast<CPSprite*>(source.visual.Get())), VISUAL_SPRITE);
    } else if (source.visualKind == VISUAL_LIGHT) {
        auto* light = new CPLight(this);
        light->light = *static_cast<CPLight*>(source.visual.Get())->GetLight();
        SetVisual(light, VISUAL_LIGHT);
    } else if (source.visualKind == VISUAL_PARTICLES) {
        // Only an emitter is copied: any other task leaves the copy without
        // a visual.
        const auto* emitter = dynamic_cast<const CPParticleSystem*>(source.GetParticleTask());
        SetVisual(emitter ? CopyObjectEmitter(*emitter, this) : nullptr, VISUAL_PARTICLES);
    }
}

void CPGameObject::CopyPhysicsFrom(const CPGameObject& source) {
    // With no source physics, physicData keeps whatever it held.
    if (!source.physicData)
        return;
    auto* copy = new CPPhysicData(this);
    copy->CopyFrom(*source.physicData);
    physicData = copy;
}

void CPGameObject::ApplyImpulse(const D3DXVECTOR3& point, const D3DXVECTOR3& impulse) {
    if (RbRigidBody* body = physicData ? physicData->rigidBody : nullptr)
        body->ApplyImpulse(ToRb(impulse), ToRb(point));
}

float CPGameObject::GetSpeed() const {
    const RbRigidBody* body = physicData ? physicData->rigidBody : nullptr;
    const RbVector velocity = body ? body->GetVelocity() : RbVector();
    const float speedSq = velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z;
    // Example: velocity (3, 4, 0) gives 25, which is above the threshold, so the result is 5.
    return speedSq < kStillSpeedSq ? 0.0f : std::sqrt(speedSq);
}
