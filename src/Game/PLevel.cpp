#include "Game/PLevel.h"

#include "Core/Log.h"
#include "Core/PObjUpdater.h"
#include "Core/PTaskManager.h"
#include "Game/KeptSplineLine.h"
#include "Game/LevelSourcePoints.h"
#include "Game/PLevelBranch.h"
#include "Game/PMeshManager.h"
#include "Game/Vehicles/AI_Task.h"
#include "Game/Vehicles/PPlayer.h"
#include "Game/Vehicles/PShotSpawner.h"
#include "Render/PRenderObject.h"

#include <algorithm>

CPLevel* g_Level = nullptr;

namespace {

// A box of an object's frame follows the vertices the matrix moves in that
// frame.
void BakeBox(BoundingBox& box, const D3DXMATRIX& matrix) {
    box.localMatrix = box.localMatrix * matrix;
}

// What a child bakes into its own frame for the vertices to land where the
// parent's matrix puts them: the matrix without its move (the child's
// position takes that), seen through the child's turn.
D3DXMATRIX ChildBakeMatrix(const D3DXMATRIX& matrix, const D3DXQUATERNION& orientation) {
    D3DXMATRIX linear = matrix;
    linear._41 = linear._42 = linear._43 = 0;
    D3DXMATRIX turn, back;
    D3DXMatrixRotationQuaternion(&turn, &orientation);
    D3DXMatrixInverse(&back, nullptr, &turn);
    return turn * linear * back;
}

} // namespace

CPLevel::CPLevel() {
    // The computer drivers learn each frame where their cars are and how fast
    // they go.
    feedDriver = [](int index, CPPlayer& car, const D3DXVECTOR3& forward, float speed, int paceA, int paceB) {
        if (g_AITask)
            g_AITask->SetVehicleState(index, CPRefPtr<CPPlayer>(&car), forward, speed, paceA, paceB);
    };
    sunLight.Type = D3DLIGHT_DIRECTIONAL;
    sunLight.Diffuse = {0.99609375f, 0.99609375f, 0.99609375f, 0};
    sunLight.Specular = sunLight.Diffuse;
    sunLight.Direction = {0, 0, -1};
    sunLight.Range = 10000.0f;
}

CPLevel::~CPLevel() {
    if (g_AITask)
        g_AITask->ForgetPaths();
    if (g_ShotSpawner)
        g_ShotSpawner->ForgetWorld(raceWorld);
    chase.Unbind();
    // A stopped update task stays listed until the kernel's pass reaches it;
    // it must not be reached once deleted.
    if (ownedUpdater && g_TaskManager)
        g_TaskManager->RemoveTask(ownedUpdater.get());
    SetLevelSourcePoints({});
    ForgetKeptSplineLine();
    ReleaseMembers();
    DeleteOwned();
}

void CPLevel::ReleaseMembers() {
    carPace.clear();
    rules.Release();
    laps.Clear();
    playerLine = nullptr;
    cars.clear();
    chase.Release();
    player = nullptr;
    scenery.Release();
    terrain = nullptr;
    roadPhysics = nullptr;
    levelModel = nullptr;
    updaterTask = nullptr;
    verge = RoadVerge();
    rightPath = nullptr;
    leftPath = nullptr;
    centrePath = nullptr;
    lensFlare = nullptr;
    trial.Release();
}

void CPLevel::DeleteOwned() {
    // The camera holds the tree, and the tree and the camera's frame hold
    // the models: they go first.
    ownedCamera.reset();
    ownedTree.reset();
    for (auto model = ownedModels.rbegin(); model != ownedModels.rend(); ++model) {
        // A car's physics holds its wheel parts: it goes before them.
        CPObject* carPhysics = (*model)->car.Get();
        (*model)->car = nullptr;
        delete carPhysics;
        CPMeshManager::DeleteModel(*model);
    }
    ownedModels.clear();
    ownedLines.clear();
    ownedUpdater.reset();
}

void CPLevel::BakeTreeTransform(const CPRefPtr<CPGameObject>& object, const D3DXMATRIX& matrix) {
    if (!object)
        return;
    if (object->visualKind == VISUAL_MESH) {
        if (CPRenderObject* mesh = object->GetRenderObject())
            mesh->TransformVertices(matrix);
        BakeBox(object->boundingBox, matrix);
        for (std::size_t k = 1; k < object->detailLevels.size(); ++k)
            BakeTreeTransform(object->detailLevels[k].first, matrix);
    }
    for (BoundingBox& box : object->partBoxes)
        BakeBox(box, matrix);
    object->dirty = true;
    for (const CPRefPtr<CPGameObject>& child : object->children) {
        D3DXVECTOR3 moved;
        D3DXVec3TransformCoord(&moved, &child->GetPosition(), &matrix);
        child->SetPosition(moved);
        BakeTreeTransform(child, ChildBakeMatrix(matrix, child->orientation));
    }
}

void CPLevel::CreateNamedObject(const std::string& baseName, const LevelRecord& record) {
    std::size_t end = 3;
    while (end < baseName.size() && baseName[end] >= '0' && baseName[end] <= '9')
        ++end;
    // One separator character follows the number; a model name must remain.
    if (end == 3 || end + 1 >= baseName.size()) {
        GetLog().Print(0, "Level record %s names no checkpoint model: skipped\n", record.name.c_str());
        return;
    }
    const CPRefPtr<CPGameObject> object = LoadModel(baseName.substr(end + 1) + ".rdf", 20);
    if (!object)
        return;
    object->SetVisible(false);
    object->SetPosition({record.f[0], record.f[1], record.f[2]});
    object->SetOrientation({-record.f[3], -record.f[4], -record.f[5], record.f[6]});
    object->UpdateHierarchy();
    rules.AddSequenceCheckpoint(std::atoi(baseName.substr(3, end - 3).c_str()), object);
}

void CPLevel::SetPlayer(const CPRefPtr<CPPlayer>& car) {
    player = car;
    if (car)
        car->SetWorld(&raceWorld);
}

void CPLevel::AddCar(const CPRefPtr<CPPlayer>& car) {
    cars.push_back(car);
    if (car)
        car->SetWorld(&raceWorld);
}

void CPLevel::ClearCars() {
    cars.clear();
}

void CPLevel::SetModes(bool single, bool time) {
    singleMode = single;
    timeMode = time;
}

void CPLevel::SetCameraView(int view) {
    chase.SetView(view, player.Get());
}

int CPLevel::CycleCameraView() {
    const int view = (chase.View() + 1) % 3;
    SetCameraView(view);
    return view;
}
