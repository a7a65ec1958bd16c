/*
 * Tests how game objects live: activation hands their script, idle animation and visual tasks to a
 * task manager and sends add_object and delete_object commands to the script, and deactivation
 * marks those tasks killed. It also tests part animation tracks driving node transforms, handle
 * text, flame attachment, copying, particle emitter lifetime and loading descriptions. Each test
 * builds objects in the fixture's ObjectTree and its tasks through MakeTask, so the fixture owns
 * them. TearDown tears down in a fixed order: objects first, then the kernel's lists, then the
 * tasks. This order keeps the kernel from holding a pointer to a freed task.
 */
#include "Core/ObjectHandle.h"
#include "Core/PGlobalTimer.h"
#include "Core/PTaskManager.h"
#include "Particles/ObjectEmitters.h"
#include "Particles/PParticlesManager.h"
#include "Physics/PPhysicData.h"
#include "Render/PPartAnimation.h"
#include "Render/PRenderObject.h"

#include "Support/GameTestSupport.h"
#include "Support/ScopedGlobal.h"
#include "Support/TempGameRoot.h"
#include "Support/TestScripts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A task that is no script and cannot be cloned.
class PlainTask : public CPTask {
public:
    void Update() override {}
    // The only task here that is neither a script nor an animation; its Update does nothing, so
    // the tests see only whether it is listed, running or killed.
    int GetCategory() const override { return TASK_LEVEL; }
    size_t GetSize() const override { return sizeof(PlainTask); }
    std::string GetClassName() const override { return "PlainTask"; }
};

// Members are built in declaration order, so script is bound after scripts exists. The tree is the
// last member, so it is destroyed before the scripts and tasks its objects point at.
class GameObjectLife : public testing::Test {
protected:
    // The emitters earlier tests let go of leave the list before it is
    // counted.
    void SetUp() override { DeleteReleasedObjectEmitters(); }
    // Objects first (they release their tasks), then the kernel's lists,
    // then the tasks.
    void TearDown() override {
        tree.Clear();
        kernel.KillAllTasks();
        // This pass removes the entries killed on the line above, so the kernel lists none of the
        // tasks freed on the next line.
        kernel.Run();
        tasks.clear();
    }

    // Each task is a separate heap object held by a unique_ptr, so the returned reference stays
    // valid when the vector grows. The fixture frees it only in TearDown.
    template <class T, class... Args>
    T& MakeTask(Args&&... args) {
        tasks.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return static_cast<T&>(*tasks.back());
    }

    // Counts the kernel's active entries that point at the task: 0 means not listed, and 1 means
    // listed once. The tests use this to catch a task that is listed twice.
    int ListedCount(const CPTask* task) const {
        int count = 0;
        for (const auto& listed : kernel.GetActiveTasks())
            count += listed.Get() == task;
        return count;
    }
    // The text an object is named by in script commands, such as "add_object(" + Handle(crate) +
    // ")".
    std::string Handle(const CPGameObject& object) const { return PointerToString(&object); }

    CPTaskManager kernel;
    // Owns every task made by MakeTask; TearDown clears it last.
    std::vector<std::unique_ptr<CPTask>> tasks;
    TestScripts scripts{{"crate_script", "other"}};
    CPLuaScript& script = scripts["crate_script"];
    ObjectTree tree;
};

// Deactivating an object that was never activated sends nothing. A repeated Activate or Deactivate
// sends nothing more, so two of each give exactly one add_object and one delete_object.
TEST_F(GameObjectLife, ActivationAnnouncesTheObjectOnceAndDeactivationOnlyWhenActive) {
    CPGameObject& crate = tree.Add("crate");
    crate.SetScript(&script);

    script.Start(); // running, so it would queue a command sent now
    crate.Deactivate();
    EXPECT_TRUE(scripts.Received(script).empty()) << "never activated: no delete_object";
    script.Stop();

    crate.Activate(PRIORITY_OBJECTS);
    crate.Activate(PRIORITY_OBJECTS);
    EXPECT_EQ(scripts.Received(script), (std::vector<std::string>{"add_object(" + Handle(crate) + ")"}));
    EXPECT_EQ(ListedCount(&script), 1);
    EXPECT_EQ(script.priority, PRIORITY_OBJECTS);

    crate.Deactivate();
    crate.Deactivate();
    EXPECT_EQ(scripts.Received(script).back(), "delete_object(" + Handle(crate) + ")");
    EXPECT_EQ(scripts.Received(script).size(), 2u);
    // Deactivation does not remove the script from the kernel; after two Activate and two
    // Deactivate calls it is still listed once.
    EXPECT_EQ(ListedCount(&script), 1) << "the script task stays in the kernel";
}

// Activating the root also activates the child and lists the child's idle animation at the root's
// priority. Deactivating the root marks that animation for killing.
TEST_F(GameObjectLife, ActivationReachesTheChildrenAndTheIdleAnimation) {
    CPGameObject& root = tree.Add("root");
    CPGameObject& door = tree.Add("door", &root);
    auto& idle = MakeTask<CPPartAnimation>();
    door.AddAnimation("idle", &idle);

    root.Activate(PRIORITY_INTERFACE);
    EXPECT_TRUE(door.active);
    EXPECT_EQ(ListedCount(&idle), 1);
    EXPECT_EQ(idle.priority, PRIORITY_INTERFACE);

    root.Deactivate();
    EXPECT_FALSE(door.active);
    EXPECT_TRUE(idle.killFlag);
}

// The door's keys move it along z by 0, 2 and 4, one unit of time apart. The root sits at x = 100,
// and the handle sits at y = 1 under the door.
TEST_F(GameObjectLife, ANodeTrackPlacesItsObjectUnderTheParent) {
    CPGameObject& root = tree.Add("root");
    CPGameObject& door = tree.Add("door", &root);
    CPGameObject& handle = tree.Add("handle", &door);
    handle.SetPosition(D3DXVECTOR3(0, 1, 0));
    root.SetPosition(D3DXVECTOR3(100, 0, 0));
    root.UpdateHierarchy();
    auto& track = MakeTask<CPPartAnimation>(&door);
    std::vector<D3DXMATRIX> keys(3);
    for (int k = 0; k < 3; ++k)
        D3DXMatrixTranslation(&keys[k], 0, 0, static_cast<float>(2 * k));
    track.SetKeys(keys, {1, 1, 1});
    door.AddAnimation("open", &track);

    // A frame of 0.25 is a quarter of the first span, so z blends from 0 toward 2 and reaches 0.5.
    // Under the root this gives the door (100, 0, 0.5) and the handle (100, 1, 0.5).
    const ScopedGlobal frameTime(g_FrameTime, 0.25f);
    track.Update();
    // The blended key is the door's transform under the root; the handle
    // follows.
    EXPECT_FLOAT_EQ(door.worldMatrix._43, 0.5f);
    EXPECT_FLOAT_EQ(door.worldMatrix._41, 100.0f);
    EXPECT_FLOAT_EQ(handle.worldMatrix._42, 1.0f);
    EXPECT_FLOAT_EQ(handle.worldMatrix._43, 0.5f);
}

// The keys step x through 0, 1 and 2. While the track runs it sets the node's pose, and once the
// track ends the object's own position and orientation take effect again.
TEST_F(GameObjectLife, ATrackEndingInALongFrameRestsOnItsLastKeyAndThenLetsThePositionBack) {
    CPGameObject& door = tree.Add("door");
    auto& track = MakeTask<CPPartAnimation>(&door);
    std::vector<D3DXMATRIX> keys(3);
    for (int k = 0; k < 3; ++k)
        D3DXMatrixTranslation(&keys[k], static_cast<float>(k), 0, 0);
    track.SetKeys(keys, {1, 1, 1});
    door.AddAnimation("open", &track);
    ASSERT_TRUE(track.Start());

    // Half of the first unit span: x blends from 0 toward 1 and reaches 0.5.
    const ScopedGlobal frameTime(g_FrameTime, 0.5f);
    track.Update();
    EXPECT_FLOAT_EQ(door.worldMatrix._41, 0.5f);
    door.SetPosition({50, 0, 0});
    door.UpdateHierarchy();
    EXPECT_FLOAT_EQ(door.worldMatrix._41, 0.5f) << "a running track holds the node";

    // A frame of 5 is longer than all the spans together, so this update ends the track and leaves
    // the pose on the last key, x = 2.
    g_FrameTime = 5;
    track.Update();
    EXPECT_FALSE(track.running);
    EXPECT_FLOAT_EQ(door.worldMatrix._41, 2.0f) << "the pose stops at the last key";

    door.SetPosition({100, 0, 0});
    door.UpdateHierarchy();
    EXPECT_FLOAT_EQ(door.worldMatrix._41, 100.0f);
    // The quaternion (0, 0, 1, 0) is a half turn about Z, which carries the local X axis to -X, so
    // _11 is -1.
    door.SetOrientation({0, 0, 1, 0});
    door.UpdateHierarchy();
    EXPECT_FLOAT_EQ(door.worldMatrix._11, -1.0f);
}

// Activate, Deactivate and Activate run with no kernel.Run between them, so the entries killed by
// Deactivate are still listed when the object is activated again. The second Activate must reuse
// those entries and clear their kill flags rather than add new entries.
TEST_F(GameObjectLife, DeactivateThenActivateInOnePassListsEachTaskOnce) {
    CPGameObject& crate = tree.Add("crate");
    auto& idle = MakeTask<CPPartAnimation>();
    crate.AddAnimation("idle", &idle);
    crate.SetScript(&script);
    auto* particles = &MakeTask<PlainTask>();
    crate.SetVisual(particles, VISUAL_PARTICLES);
    CPLuaScript& other = scripts["other"];
    // The script is listed with its own priority before any object uses it, so the second object
    // finds it already running.
    other.priority = PRIORITY_MAIN_SCRIPT;
    kernel.AddTask(&other);

    crate.Activate(PRIORITY_OBJECTS);
    crate.Deactivate();
    crate.Activate(PRIORITY_INTERFACE);
    EXPECT_EQ(ListedCount(&idle), 1);
    EXPECT_EQ(ListedCount(particles), 1);
    EXPECT_EQ(ListedCount(&script), 1);
    EXPECT_FALSE(idle.killFlag || particles->killFlag);
    EXPECT_EQ(idle.priority, PRIORITY_OBJECTS) << "a listed task keeps the priority its place was chosen by";

    // A script already running under another object keeps its priority.
    CPGameObject& second = tree.Add("second");
    second.SetScript(&other);
    second.Activate(PRIORITY_INTERFACE);
    EXPECT_EQ(other.priority, PRIORITY_MAIN_SCRIPT);
    EXPECT_EQ(ListedCount(&other), 1);
}

// A hidden particle visual is not listed at activation. Deactivation still stops it and marks it
// killed, even though it was left running beforehand.
TEST_F(GameObjectLife, AnInvisibleParticleVisualStaysOutOfTheKernelButIsStopped) {
    CPGameObject& smoke = tree.Add("smoke");
    auto& particles = MakeTask<PlainTask>();
    particles.running = true; // left running from an earlier use
    smoke.SetVisual(&particles, VISUAL_PARTICLES);
    smoke.SetVisible(false);
    smoke.Activate(PRIORITY_OBJECTS);
    EXPECT_EQ(ListedCount(&particles), 0);
    smoke.Deactivate();
    EXPECT_FALSE(particles.running);
    EXPECT_TRUE(particles.killFlag);
}

TEST_F(GameObjectLife, EventsReachTheScriptAsCommands) {
    script.Start(); // a running script queues the commands sent to it
    CPGameObject& crate = tree.Add("crate");
    // With no script set, damage and animation-end events send nothing.
    crate.TakeDamage({0, 0, 0}, {1, 0, 0}, 3, false);
    crate.OnAnimationEnd();
    EXPECT_TRUE(scripts.Received(script).empty()) << "no script: nothing is sent";

    crate.SetScript(&script);
    crate.TakeDamage({0, 0, 0}, {1, 0, 0}, 3, false);
    crate.TakeDamage({0, 0, 0}, {1, 0, 0}, 12.5f, false);
    // Only the values are sent, with two decimals: 3 gives "damage(3.00)" and 12.5 gives
    // "damage(12.50)". The expected list has no entry for this call with true as its last
    // argument, so it sends nothing.
    crate.TakeDamage({0, 0, 0}, {1, 0, 0}, 7, true);
    crate.OnAnimationEnd();
    EXPECT_EQ(scripts.Received(script), (std::vector<std::string>{"damage(3.00)", "damage(12.50)",
                                                                  "animation_end(" + Handle(crate) + ")"}));
}

TEST_F(GameObjectLife, TheHandleTextIsTheFullAddressAndReadsBack) {
    // An address above 4 GiB keeps all its digits.
    const auto high = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(0x7f12345678abULL));
    // The handle text is the address in decimal. The expected text is compared whole, so all
    // digits above 32 bits must be kept, and StringToAddress turns the text back into the same
    // pointer.
    EXPECT_EQ(PointerToString(high), "139716164221099");
    EXPECT_EQ(StringToAddress(PointerToString(high)), high);
    CPGameObject* crate = &tree.Add("crate");
    EXPECT_EQ(ResolveHandle(StringToAddress(Handle(*crate))), crate) << "a live object";
    const std::string text = Handle(*crate);
    // The text is kept after the object is deleted, so ResolveHandle is given an address whose
    // object is gone and returns null.
    tree.Delete(*crate);
    EXPECT_EQ(ResolveHandle(StringToAddress(text)), nullptr) << "a deleted object is refused";
}

// When a name is added twice, the later animation replaces the earlier one, and the earlier one's
// reference count drops to 0. Only the idle animation loops, and adding any animation makes the
// object dynamic.
TEST_F(GameObjectLife, TheIdleAnimationIsTheLastOneAddedUnderThatName) {
    CPGameObject& door = tree.Add("door");
    auto& first = MakeTask<CPPartAnimation>();
    auto& second = MakeTask<CPPartAnimation>();
    auto& open = MakeTask<CPPartAnimation>();
    door.AddAnimation("idle", &first);
    door.AddAnimation("idle", &second);
    door.AddAnimation("open", &open);
    EXPECT_EQ(door.idleAnimation.Get(), &second);
    EXPECT_TRUE(second.loop);
    EXPECT_FALSE(open.loop);
    EXPECT_EQ(first.GetRefCount(), 0) << "released";
    EXPECT_TRUE(door.HasAnimations());
    EXPECT_FALSE(door.isStatic);
    EXPECT_EQ(door.animations.Find("open")->Get(), &open);
}

TEST_F(GameObjectLife, AFlameIsAttachedOnceAndAMissingTemplateIsSkipped) {
    CPParticlesManager particles;
    // These are flame templates 0, 1 and 2, with intervals 0.25, 0.5 and 0.75.
    for (float interval : {0.25f, 0.5f, 0.75f}) {
        particles.flames.push_back(std::make_unique<CPParticleSystem>(nullptr, std::vector<std::string>{}));
        particles.flames.back()->SetInterval(interval);
    }
    // Counted first, because emitters from earlier tests may still be in the list.
    const std::size_t emitters = ObjectEmitters().size();
    CPGameObject& car = tree.Add("car");
    CPGameObject& exhaust = tree.Add("exhaust", &car);
    car.flameType = 2;
    exhaust.flameType = 9;
    car.SetPosition({1, 2, 3});

    // Attaching reaches the child as well. Each object's flameType is reset to -1, so the second
    // call attaches nothing. Template 2 exists and gives the car a flame child; template 9 does
    // not exist, so the exhaust is skipped.
    car.AttachFlame();
    car.AttachFlame();
    EXPECT_EQ(car.flameType, -1);
    EXPECT_EQ(exhaust.flameType, -1);
    EXPECT_EQ(exhaust.children.size(), 0u) << "no flame template 9";
    ASSERT_EQ(car.children.size(), 2u);
    CPRefPtr<CPGameObject> flame = car.GetPart("flame");
    ASSERT_TRUE(flame);
    EXPECT_EQ(flame->visualKind, VISUAL_PARTICLES);
    ASSERT_EQ(ObjectEmitters().size(), emitters + 1);
    EXPECT_EQ(flame->GetParticleTask(), ObjectEmitters().back().get());
    EXPECT_EQ(ObjectEmitters().back()->interval, 0.75f) << "a copy of template 2";
    EXPECT_EQ(ListedCount(flame->GetParticleTask()), 1);
    EXPECT_EQ(flame->GetParticleTask()->priority, PRIORITY_OBJECTS);
    EXPECT_FALSE(car.dirty);
    // The flame was made by AttachFlame, not by tree.Add; adopting it lets the tree's Clear in
    // TearDown take it with the other objects.
    tree.Adopt(flame.Get());
}

// The source has a script, a physics box, a shadow material, a mesh, a part box, a looping idle
// animation and three children. The copy must get its own children, mesh, animation and physics
// data, and share the shadow material and script.
TEST_F(GameObjectLife, ACopyHasItsOwnTreeWithSharedMaterialsAndPhysicsWithoutBodies) {
    CPGameObject& model = tree.Add("model");
    model.SetScript(&script);
    auto* physics = new CPPhysicData(&model);
    physics->SetBoxBody(1, 2, 3, 100);
    physics->AddBoxShape({0, 0, 1}, {0, 0, 0, 1}, 1, 2, 3, 50);
    model.physicData = physics;
    model.SetPosition({10, 0, 0});
    model.flameType = 1;
    model.modelName = "model.rdf";
    CPMaterial shadow(16, nullptr, nullptr);
    model.SetShadowMaterial(&shadow);
    auto* mesh = new CPRenderObject(&model);
    mesh->sourceVertices.resize(3);
    mesh->indices = {0, 1, 2};
    model.SetVisual(mesh, VISUAL_MESH);
    model.partBoxes.emplace_back(D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(1, 1, 1));
    D3DXMatrixTranslation(&model.partBoxes.back().localMatrix, 0, 0, 5);
    auto& idle = MakeTask<CPPartAnimation>();
    idle.durations = {1, 2};
    model.AddAnimation("idle", &idle);
    for (const char* name : {"a", "b", "c"}) {
        CPGameObject& part = tree.Add(name, &model);
        part.SetPosition({0, 1, 0});
    }
    model.UpdateHierarchy();

    CPGameObject& copy = tree.Add("model");
    // CollectTree lists the copy first and then its new subtree in pre-order. The loop starts at 1
    // so that the tree adopts only the children made by CopyFrom.
    copy.CopyFrom(&model);
    std::vector<CPRefPtr<CPGameObject>> copied;
    copy.CollectTree(copied);
    for (std::size_t k = 1; k < copied.size(); ++k)
        tree.Adopt(copied[k].Get());

    ASSERT_EQ(copy.children.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NE(copy.children[k].Get(), model.children[k].Get());
        EXPECT_EQ(copy.children[k]->GetName(), model.children[k]->GetName());
        EXPECT_EQ(copy.children[k]->GetParent().Get(), &copy);
        EXPECT_EQ(copy.children[k]->worldMatrix, model.children[k]->worldMatrix);
    }
    EXPECT_EQ(copy.GetPart("b").Get(), copy.children[1].Get());
    EXPECT_EQ(copy.worldMatrix, model.worldMatrix);
    EXPECT_EQ(copy.GetShadowMaterial().Get(), &shadow);
    ASSERT_NE(copy.GetRenderObject(), nullptr);
    EXPECT_NE(copy.GetRenderObject(), mesh);
    EXPECT_EQ(copy.GetRenderObject()->owner, &copy);
    EXPECT_EQ(copy.GetRenderObject()->indices, mesh->indices);
    EXPECT_EQ(copy.GetRenderObject()->staticWorld, copy.worldMatrix);
    EXPECT_EQ(copy.flameType, 1);
    EXPECT_EQ(copy.GetScript(), &script);
    EXPECT_EQ(copy.modelName, "model.rdf");
    EXPECT_FALSE(copy.active);
    ASSERT_EQ(copy.partBoxes.size(), 1u);
    // The part box's local matrix moves it 5 along z. The copy must reach the same world box
    // through its own equal world matrix.
    EXPECT_EQ(copy.partBoxes[0].worldMin, model.partBoxes[0].worldMin) << "the part box stays in place";
    ASSERT_TRUE(copy.idleAnimation);
    EXPECT_NE(copy.idleAnimation.Get(), &idle);
    EXPECT_EQ(copy.idleAnimation->durations, idle.durations);
    EXPECT_EQ(copy.idleAnimation->owner, &copy);
    EXPECT_TRUE(copy.idleAnimation->loop);
    ASSERT_TRUE(copy.physicData);
    EXPECT_NE(copy.physicData.Get(), physics);
    EXPECT_EQ(copy.physicData->shapes.size(), 1u);
    EXPECT_EQ(copy.physicData->mass, 100);
    // The copied physics keeps its shapes and mass, but no rigid body is made for it.
    EXPECT_EQ(copy.physicData->rigidBody, nullptr);

    copy.SetPosition({0, 50, 0});
    copy.UpdateHierarchy();
    EXPECT_EQ(model.worldMatrix._42, 0) << "moving the copy leaves the source";
    // The cloned idle animation is handed to the fixture, which frees it in TearDown after the
    // tree lets go of it.
    tasks.emplace_back(copy.idleAnimation.Get());
    copied.clear();
    tree.Clear(); // before the shadow material goes
}

// Copying an emitter visual makes a new kept emitter that emits at the copy, with the same
// interval and system names. A visual task that is not an emitter leaves the copy with no visual.
TEST_F(GameObjectLife, ACopyOfAParticleVisualIsAKeptEmitterOrNothing) {
    CPGameObject& smoke = tree.Add("smoke");
    CPParticleSystem emitter(&smoke, {"soot"});
    emitter.SetInterval(0.75f);
    smoke.SetVisual(&emitter, VISUAL_PARTICLES);
    const std::size_t emitters = ObjectEmitters().size();
    CPGameObject& copy = tree.Add("smoke");
    copy.CopyFrom(&smoke);
    ASSERT_EQ(ObjectEmitters().size(), emitters + 1);
    EXPECT_EQ(copy.GetParticleTask(), ObjectEmitters().back().get());
    EXPECT_EQ(ObjectEmitters().back()->owner, &copy) << "the copy's emitter emits where the copy is";
    EXPECT_EQ(ObjectEmitters().back()->interval, 0.75f);
    EXPECT_EQ(ObjectEmitters().back()->systemNames, emitter.systemNames);

    // A task that is no emitter leaves the copy without a visual.
    CPGameObject& source = tree.Add("other");
    source.SetVisual(&MakeTask<PlainTask>(), VISUAL_PARTICLES);
    CPGameObject& plainCopy = tree.Add("other");
    plainCopy.CopyFrom(&source);
    EXPECT_EQ(plainCopy.visualKind, VISUAL_NONE);
    // Activating and deactivating a copy with no visual must still work.
    plainCopy.Activate(PRIORITY_OBJECTS);
    plainCopy.Deactivate();
    tree.Clear(); // before the emitter goes
}

// Each load makes two emitters but activates only the torch. After tree.Clear, the smoke's emitter
// is released and not listed, so it is deleted. The torch's emitter is still listed, so it stays:
// the count is the starting count plus 1.
TEST_F(GameObjectLife, AnEmitterIsDeletedOnceItsObjectIsGoneAndTheKernelLetsGo) {
    const std::size_t emitters = ObjectEmitters().size();
    // As each level load does: objects with emitters are made, run, deleted.
    for (int load = 0; load < 30; ++load) {
        CPGameObject& torch = tree.Add("torch");
        CPGameObject& smoke = tree.Add("smoke");
        for (CPGameObject* object : {&torch, &smoke})
            object->SetVisual(MakeObjectEmitter(object, {"soot"}, 0.5f), VISUAL_PARTICLES);
        torch.Activate(PRIORITY_OBJECTS);
        CPTask* running = torch.GetParticleTask();
        tree.Clear();
        // The stopped emitter is still listed until the kernel's next pass.
        DeleteReleasedObjectEmitters();
        ASSERT_EQ(ListedCount(running), 1);
        EXPECT_EQ(ObjectEmitters().size(), emitters + 1);
        // This pass removes the torch's stopped emitter from the kernel, so the next delete call
        // can free it; the count never grows past the starting count plus 1 across the 30 loads.
        kernel.Run();
    }
    DeleteReleasedObjectEmitters();
    EXPECT_EQ(ObjectEmitters().size(), emitters);
}

// The description file is found by the name set on the object, under Data/Descriptions. Broken XML
// and a missing file both return false and leave an empty document with its error set.
TEST_F(GameObjectLife, DescriptionsLoadFromTheDescriptionsFolder) {
    TempGameRoot root;
    root.WriteFile("Data/Descriptions/jeep.xml", "<car><camera distance=\"7\"/></car>");
    root.WriteFile("Data/Descriptions/broken.xml", "<car><camera></car>");
    CPGameObject& jeep = tree.Add("jeep");
    jeep.SetTypeName("jeep.xml");
    ASSERT_TRUE(jeep.LoadDescription());
    ASSERT_NE(jeep.description.FirstChildElement("car"), nullptr);
    EXPECT_STREQ(
        jeep.description.FirstChildElement("car")->FirstChildElement("camera")->Attribute("distance"), "7");

    for (const char* name : {"broken.xml", "missing.xml"}) {
        CPGameObject& other = tree.Add("other");
        other.SetDescriptionName(name);
        EXPECT_FALSE(other.LoadDescription()) << name;
        EXPECT_EQ(other.description.FirstChildElement(), nullptr) << name;
        EXPECT_TRUE(other.description.Error()) << name;
    }
}

} // namespace
