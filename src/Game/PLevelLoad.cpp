// Loading a level: the level file, the fixed files after it, the cars and the
// camera settings.
#include "Core/Log.h"
#include "Core/PFileReader.h"
#include "Core/PSettings.h"
#include "Core/PTokenizer.h"
#include "Core/RandomFraction.h"
#include "Core/StageTimer.h"
#include "Core/XmlDocument.h"
#include "Game/CarDescription.h"
#include "Game/LevelFile.h"
#include "Game/LevelSourcePoints.h"
#include "Game/PGameData.h"
#include "Game/PLevel.h"
#include "Game/PLevelBranch.h"
#include "Game/PMeshManager.h"
#include "Game/Vehicles/AI_Task.h"
#include "Game/Vehicles/PCar.h"
#include "Game/Vehicles/PPlayer.h"
#include "Physics/PPhysics.h"
#include "Platform/Random.h"
#include "Platform/Win32Time.h"
#include "Render/PMaterialManager.h"
#include "Render/PQuadTree.h"
#include "Render/PRender.h"
#include "Render/PRenderObject.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Level number and computer-car model base by level name; any other name
// gives 0 and an empty base.
struct LevelTableEntry {
    const char* name;
    const char* carBase;
};

// Order matters: LevelNumberOf returns an entry's position plus one, so "level1" is 1 and
// "level10" is 10. That number also picks the sky, the ghost and the road model
// road_phys<number>.rdf, so reordering the table renumbers all of them.
constexpr LevelTableEntry kLevelTable[] = {
    {"level1", "roadster"}, {"level2", "racer"},     {"level3", "rally"},     {"level4", "hatch"},
    {"level5", "rally"},    {"level6", "hatch"},     {"level7", "speedster"}, {"level8", "speedster"},
    {"level9", "racer"},    {"level10", "roadster"},
};

// Cars and the player's car are placed this far above their start records along z, the same axis
// the ground plane and terrain quad treat as up.
constexpr float kCarDrop = 2.0f;

// An exact, case-sensitive match. For example, "level3" gives 3 and carBase "rally", while
// "Level3" gives 0 and an empty carBase.
int LevelNumberOf(const std::string& name, std::string& carBase) {
    for (std::size_t i = 0; i < std::size(kLevelTable); ++i) {
        if (name == kLevelTable[i].name) {
            carBase = kLevelTable[i].carBase;
            return static_cast<int>(i) + 1;
        }
    }
    carBase.clear();
    return 0;
}

// Scenery casts no shadow: the tree, and the further levels of detail.
void ClearShadowCasting(CPGameObject& object) {
    // Detail level 0 is the object itself, so the loop starts at 1. A null further level is
    // skipped rather than followed.
    object.castsShadow = false;
    for (std::size_t k = 1; k < object.detailLevels.size(); ++k) {
        if (object.detailLevels[k].first)
            ClearShadowCasting(*object.detailLevels[k].first);
    }
    for (const CPRefPtr<CPGameObject>& child : object.children)
        ClearShadowCasting(*child);
}

// Record layout as read here: f[0..2] is the position, f[3..6] a quaternion x, y, z, w, and
// f[7..9] a scale that AddScenery uses.
D3DXVECTOR3 PositionOf(const LevelRecord& record) {
    return {record.f[0], record.f[1], record.f[2]};
}

D3DXQUATERNION OrientationOf(const LevelRecord& record) {
    return {record.f[3], record.f[4], record.f[5], record.f[6]};
}

// Negating the vector part gives the conjugate, which for a unit quaternion is the opposite turn.
// Scenery and sequence checkpoints take this, while cars and the player take the stored turn.
D3DXQUATERNION ConjugateOf(const LevelRecord& record) {
    return {-record.f[3], -record.f[4], -record.f[5], record.f[6]};
}

// The field of the ","-separated name; empty when there is none.
std::string NameField(const std::string& name, int index) {
    // Index 0 is the text before the first comma. For example, "checkpoint2,30" gives
    // "checkpoint2" for 0, "30" for 1, and empty for 2.
    CPTokenizer tokenizer(name, ",", false);
    std::string field;
    for (int i = 0; i <= index; ++i) {
        if (!tokenizer.NextToken(field))
            return {};
    }
    return field;
}

CPLine* FirstPiece(const CPRefPtr<CPSpline>& line) {
    return line ? line->firstLine : nullptr;
}

} // namespace

// Steps run in a fixed order and each may depend on the ones before it. A failing step returns
// false and leaves what was already built in place; whatever the level made stays in its owned
// lists until the destructor deletes it.
bool CPLevel::Load(const std::string& name, bool single, bool time) {
    StageTimer timer("level load");
    rules.Reset();
    trial.Reset();
    timeMode = time;
    singleMode = single;
    ResetDrivers();
    PlatSRand(timeGetTime());
    std::string carBase;
    levelNumber = LevelNumberOf(name, carBase);
    // The ghost loads through LoadModel, so its model joins ownedModels like every other model the
    // level loads.
    if (timeMode)
        trial.LoadGhost(levelNumber, [this](const std::string& model) { return LoadModel(model, 20); });
    if (g_Render)
        g_Render->LoadSky(levelNumber);
    timer.Stage("sky");
    // Demo mode is set before CheckLines and CreatePlayerCar, both of which read IsDemo.
    chase.SetDemo(g_Rolling != 0);
    // Reseeded from the clock, so the random idle animation offsets and speeds given in AddScenery
    // differ between loads.
    PlatSRand(timeGetTime());
    LevelFile file;
    if (!ReadLevelFile(name, file))
        return false;
    timer.Stage("level file");
    sources.Clear();
    // The camera must exist before BuildSpatialStructure, which dereferences chase.GetCamera().
    ownedCamera = std::make_unique<CPCamera>();
    chase.UseCamera(ownedCamera.get());
    ownedCamera->SetDistance(7.0f);
    SetUpSun();
    scenery.CreateGrid();
    Starts starts;
    std::vector<CPRefPtr<CPGameObject>> placed;
    PlaceRecords(file, starts, placed);
    TakeLines(file);
    // Needs the lines just taken by TakeLines; with no c_path or left line, the verge gets null
    // pieces.
    verge = RoadVerge(FirstPiece(centrePath), FirstPiece(leftPath));
    timer.Stage("grid and records");
    levelModel = LoadModel(name + ".rdf", 0);
    timer.Stage("level model");
    // Either the quad tree or an owned CPLevelBranch holds the scenery. DeleteOwned deletes the
    // branch before the models it refers to.
    if (g_QuadLevels) {
        scenery.UseQuadTree();
    } else {
        ownedTree = std::make_unique<CPLevelBranch>();
        scenery.UseSpatialTree(ownedTree.get());
    }
    if (g_Plane != 0)
        LoadTerrain(name);
    timer.Stage("terrain");
    // LoadRoad builds the physics ground and world (CreateWorld) that the cars are added to next.
    if (!LoadRoad())
        return false;
    timer.Stage("road");
    BuildSpatialStructure(placed);
    timer.Stage("scenery tree");
    // Replaces the default "truck_130_"; in single mode this name is also the computer cars' model
    // base.
    if (g_GameData)
        playerModel = g_GameData->playerName;
    // Short-circuits: no player car is built once a computer car fails.
    if (!CreateComputerCars(starts, carBase) || !CreatePlayerCar(starts))
        return false;
    timer.Stage("cars");
    SetCameraView(0);
    chase.PullBackToView();
    player->CreateShadow();
    FinishLoad(starts);
    timer.Stage("finish");
    return true;
}

void CPLevel::ResetDrivers() {
    // Negative counts become 0 and counts above kMainCars become kMainCars.
    extraCarCount = g_GameData ? std::clamp(g_GameData->extraCarCount, 0, kMainCars) : 0;
    if (!g_AITask)
        return;
    g_AITask->SetExtraVehicleCount(extraCarCount);
    g_AITask->ReleaseVehicles();
    // The count is set and the old vehicles released before the new drivers are added.
    g_AITask->AddDrivers(kMainCars, extraCarCount);
}

bool CPLevel::ReadLevelFile(const std::string& name, LevelFile& file) {
    return ReadLevelRecords(name, file) && CheckLines(name, file);
}

bool CPLevel::ReadLevelRecords(const std::string& name, LevelFile& file) {
    // Checked before the name is put into the "Data\Levels\" path.
    if (!IsSafeModelName(name)) {
        GetLog().Print(0, "Level name \"%s\" is not a file name\n", name.c_str());
        return false;
    }
    CPFileReader reader("Data\\Levels\\" + name + ".lvl", false);
    if (FAILED(reader.Load())) {
        GetLog().Print(0, "Level %s cannot be read\n", name.c_str());
        return false;
    }
    if (!file.Read(reader)) {
        GetLog().Print(0, "Level %s is damaged: %s\n", name.c_str(), file.error.c_str());
        return false;
    }
    return true;
}

bool CPLevel::CheckLines(const std::string& name, const LevelFile& file) const {
    // Side lines are needed only when cars will be driven: in demo mode, or outside time mode when
    // the file has at least one car start. For example, a time-trial level with only c_path
    // passes.
    const bool drivers =
        chase.IsDemo() ||
        (!timeMode && std::any_of(file.records.begin(), file.records.end(), [](const LevelRecord& record) {
            return ClassifyLevelRecord(StripTrailingDigits(record.name)) == ELevelRecordKind::CarStart;
        }));
    // Lines are checked in this order, so only the first missing one is logged.
    for (const char* line : {"c_path", "left", "right"}) {
        if (!file.FindLine(line) && (drivers || std::string(line) == "c_path")) {
            GetLog().Print(0, "Level %s has no track line \"%s\"\n", name.c_str(), line);
            return false;
        }
    }
    return true;
}

void CPLevel::SetUpSun() {
    scenery.SetExtent(kLevelExtent, kLevelExtent);
    // The colour is always stored; the renderer receives it only when it has a device.
    ambientColour = 0xff7f7f7f;
    if (g_Render && g_Render->GetDevice()) {
        g_Render->ambient = ambientColour;
        const float colour[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        std::copy(std::begin(colour), std::end(colour), g_Render->ambientColour);
        g_Render->SetDefaultStates();
    }
    const D3DXVECTOR4 light(sunLight.Direction.x, sunLight.Direction.y, sunLight.Direction.z, 0);
    // The plane -z + 0.5 = 0, that is z = 0.5. A w of 0 makes the light directional. The shadow
    // matrix uses sunLight.Direction as it is now, so a later SetSunLight does not change it here.
    const D3DXPLANE ground(0, 0, -1, 0.5f);
    D3DXMatrixShadow(&g_ShadowMatrix, &light, &ground);
}

void CPLevel::PlaceRecords(const LevelFile& file, Starts& starts,
                           std::vector<CPRefPtr<CPGameObject>>& placed) {
    for (const LevelRecord& record : file.records) {
        // Trailing digits are stripped for classifying, so "tree12" is classified as "tree".
        const std::string baseName = StripTrailingDigits(record.name);
        switch (ClassifyLevelRecord(baseName)) {
        case ELevelRecordKind::PlayerStart:
            starts.playerPosition = PositionOf(record);
            starts.playerOrientation = OrientationOf(record);
            break;
        case ELevelRecordKind::CarStart:
            // In time mode car starts are dropped, so no computer cars are built.
            if (!timeMode)
                starts.cars.push_back(record);
            break;
        case ELevelRecordKind::Checkpoint:
            // The model is the first comma field, digits stripped. In single mode these
            // checkpoints are not placed at all.
            if (!singleMode)
                PlaceScenery(record, StripTrailingDigits(NameField(record.name, 0)), starts, placed);
            break;
        case ELevelRecordKind::SequenceCheckpoint:
            CreateNamedObject(baseName, record);
            break;
        case ELevelRecordKind::Source:
            // The key is baseName past its first four characters. A later record with the same key
            // overwrites the earlier one.
            if (baseName.size() > 4)
                sources[baseName.substr(4)] = PositionOf(record);
            else
                GetLog().Print(0, "Level record %s names no source: skipped\n", record.name.c_str());
            break;
        case ELevelRecordKind::Scenery:
            PlaceScenery(record, baseName, starts, placed);
            break;
        }
    }
}

void CPLevel::PlaceScenery(const LevelRecord& record, const std::string& baseName, Starts& starts,
                           std::vector<CPRefPtr<CPGameObject>>& placed) {
    const std::string model = baseName + ".rdf";
    // Start posts only record a position; no model is loaded. FinishLoad uses them only when both
    // were found.
    if (model == "stolb_start_left.rdf" || model == "stolb_start_right.rdf") {
        const bool left = model == "stolb_start_left.rdf";
        (left ? starts.leftPost : starts.rightPost) = PositionOf(record);
        (left ? starts.leftPostFound : starts.rightPostFound) = true;
        return;
    }
    const CPRefPtr<CPGameObject> object = LoadModel(model, 20);
    if (object)
        AddScenery(object, record, model, placed);
}

void CPLevel::AddScenery(const CPRefPtr<CPGameObject>& object, const LevelRecord& record,
                         const std::string& model, std::vector<CPRefPtr<CPGameObject>>& placed) {
    ClearShadowCasting(*object);
    // The scale from f[7..9] is baked into the vertices only of models without a physics
    // description; models with physics keep their own size.
    if (!object->physicData) {
        D3DXMATRIX scaling;
        D3DXMatrixScaling(&scaling, record.f[7], record.f[8], record.f[9]);
        BakeTreeTransform(object, scaling);
    }
    object->SetPosition(PositionOf(record));
    object->SetOrientation(ConjugateOf(record));
    object->UpdateHierarchy();
    object->SetStatic(true);
    if (object->physicData && object->visualKind == VISUAL_ANIMATED) {
        AnimationRequest idle;
        idle.name = "idle";
        idle.startOffset = RandomFraction();
        // A speed between 0.8 and 1.2.
        idle.speed = 0.8f + 0.4f * static_cast<float>(PlatRand()) / PLAT_RAND_MAX;
        object->StartAnimation(idle, false);
    }
    placed.push_back(object);
    object->Activate(PRIORITY_OBJECTS);
    object->collision = true;
    scenery.AddLoose(object);
    if (model == "arrow_blue.rdf" || model == "arrow_blue_b.rdf")
        rules.AddRefillPad(object);
    if (model == "checkpoint.rdf" || model == "checkpoint_a.rdf")
        rules.AddCheckpoint(object, static_cast<float>(std::atof(NameField(record.name, 1).c_str())) + 9.0f);
    // Runs after every scenery object placed, not once per load.
    rules.ResetCheckpointClock();
}

void CPLevel::TakeLines(LevelFile& file) {
    centrePath = file.FindLine("c_path");
    leftPath = file.FindLine("left");
    rightPath = file.FindLine("right");
    // Only the three track lines move into ownedLines. Every other line stays in file.lines and
    // goes with the file when Load returns.
    for (std::unique_ptr<CPSpline>& line : file.lines) {
        if (line.get() == centrePath.Get() || line.get() == leftPath.Get() || line.get() == rightPath.Get())
            ownedLines.push_back(std::move(line));
    }
}

void CPLevel::LoadTerrain(const std::string& name) {
    terrain = LoadModel("land.rdf", 17);
    CPRenderObject* mesh = terrain ? terrain->GetRenderObject() : nullptr;
    if (!mesh) {
        GetLog().Print(0, "The terrain land.rdf has no mesh: no ground quad\n");
        terrain = nullptr;
        return;
    }
    if (g_MaterialManager) {
        CPRefPtr<CPMaterial> material;
        g_MaterialManager->GetMaterial(material, 17, "terrain2.fx",
                                       {name + "\\color.dds", name + "\\detail1.dds"});
        mesh->SetMaterial(material);
    }
    // The model's physics description is taken off and deleted here; the terrain reaches the
    // physics only as the ground quad below.
    CPPhysicData* description = terrain->physicData.Get();
    terrain->physicData = nullptr;
    delete description;
    terrain->SetVisible(true);
    terrain->SetStatic(true);
    // The quad spans the scenery extent centred on the origin at z = -0.6. One set of texture
    // coordinates spans 0..1 across it and another 0..u, 0..v; with the 3000 extent set in
    // SetUpSun, w = h = 1500 and u = v = 600.
    const float w = scenery.ExtentX() / 2;
    const float h = scenery.ExtentY() / 2;
    const float u = 0.2f * scenery.ExtentX();
    const float v = 0.2f * scenery.ExtentY();
    mesh->sourceVertices = {{-w, -h, -0.6f, 0, 0, 1, 0xffffffff, 0, 0, 0, 0, 0},
                            {w, -h, -0.6f, 0, 0, 1, 0xffffffff, 0, 1, 0, u, 0},
                            {w, h, -0.6f, 0, 0, 1, 0xffffffff, 0, 1, 1, u, v},
                            {-w, h, -0.6f, 0, 0, 1, 0xffffffff, 0, 0, 1, 0, v}};
    mesh->vertices = mesh->sourceVertices;
    // Two triangles, 0-1-2 and 0-2-3, covering the quad.
    mesh->indices = {0, 1, 2, 0, 2, 3};
    // The static buffers the model was loaded into still hold its own
    // geometry: the quad is drawn from the frame's buffers instead.
    mesh->SetStatic(false);
    // The physics receives the mesh after its geometry is replaced, so it gets the quad.
    if (g_Physics)
        g_Physics->AddTerrainMesh(mesh);
}

bool CPLevel::LoadRoad() {
    // A name not in the level table gives levelNumber 0 and so road_phys0.rdf.
    const std::string model = "road_phys" + std::to_string(levelNumber) + ".rdf";
    roadPhysics = LoadModel(model, 19);
    CPRenderObject* mesh = roadPhysics ? roadPhysics->GetRenderObject() : nullptr;
    if (!mesh || !g_Physics) {
        GetLog().Print(0, "The road %s has no mesh or there is no physics: the level cannot be raced\n",
                       model.c_str());
        return false;
    }
    ClearShadowCasting(*roadPhysics);
    // Baking the identity leaves the vertices as they are but marks every node dirty. The road is
    // then put at the origin with no turn.
    if (!roadPhysics->physicData) {
        D3DXMATRIX identity;
        BakeTreeTransform(roadPhysics, *D3DXMatrixIdentity(&identity));
        roadPhysics->SetPosition({0, 0, 0});
        roadPhysics->SetOrientation({0, 0, 0, 1});
        roadPhysics->UpdateHierarchy();
        roadPhysics->SetVisible(true);
        roadPhysics->SetStatic(true);
    }
    TerrainMesh ground;
    // The ground is built from the untransformed source vertices, with the road's world matrix
    // passed alongside.
    for (const MeshVertex& vertex : mesh->sourceVertices)
        ground.positions.emplace_back(vertex.x, vertex.y, vertex.z);
    ground.indices = mesh->indices;
    ground.world = roadPhysics->GetWorldMatrix();
    if (!g_Physics->BuildTerrainGrid(ground) || !g_Physics->CreateWorld()) {
        GetLog().Print(0, "The road %s gives no ground or no world\n", model.c_str());
        return false;
    }
    return true;
}

void CPLevel::BuildSpatialStructure(const std::vector<CPRefPtr<CPGameObject>>& objects) {
    // The static block is locked around the build only when the static setting is on and a
    // renderer exists.
    CPRefPtr<CPRenderBlock> staticBlock = g_StaticSetting && g_Render ? g_Render->GetStaticBlock() : nullptr;
    if (staticBlock)
        staticBlock->Lock();
    scenery.Build(objects, *chase.GetCamera());
    if (staticBlock)
        staticBlock->Unlock();
}

bool CPLevel::CreateComputerCars(const Starts& starts, const std::string& carBase) {
    // Starts beyond kMainCars plus the extra count are logged once and get no car.
    const int drivers = kMainCars + extraCarCount;
    // Model names are base plus the 1-based start index, for example "rally1", with "_enemy.rdf"
    // added for the file.
    const std::string base = singleMode ? playerModel : carBase;
    for (std::size_t i = 0; i < starts.cars.size(); ++i) {
        const int index = static_cast<int>(i);
        if (index >= drivers) {
            GetLog().Print(0, "The level has %zu computer-car starts; only %d are driven\n",
                           starts.cars.size(), drivers);
            break;
        }
        const std::string name = base + std::to_string(index + 1);
        // Recorded before the build, so a failing car still leaves its name in carModels.
        carModels.push_back(name);
        const CPRefPtr<CPPlayer> car = BuildCar(name + "_enemy.rdf", name);
        if (!car)
            return false;
        car->SetPosition(PositionOf(starts.cars[i]) + D3DXVECTOR3(0, 0, kCarDrop));
        car->SetOrientation(OrientationOf(starts.cars[i]));
        car->UpdateHierarchy();
        car->Activate(PRIORITY_OBJECTS);
        if (!AddCarToPhysics(car, false))
            return false;
        car->CreateShadow();
        cars.push_back(car);
        scenery.AddCar(car);
        chase.ReadSecondViewOf(*car);
        const TiXmlElement* view = DescriptionElement(*car, "camera");
        // Read from the "camera" element's "min" and "max", starting at 0 and truncated to int.
        // The pairs are kept in the same order as cars.
        float pace[2] = {0, 0};
        ReadDescriptionKey(view, "min", pace[0]);
        ReadDescriptionKey(view, "max", pace[1]);
        carPace.emplace_back(static_cast<int>(pace[0]), static_cast<int>(pace[1]));
        SetDriverPaths(index);
    }
    ReportMissingExtraStarts(starts.cars.size());
    return true;
}

// The extra cars are drivers for the level's own car starts beyond the
// first kMainCars: a level with fewer starts puts fewer cars on the road
// than the scripts asked for.
void CPLevel::ReportMissingExtraStarts(std::size_t carStarts) const {
    // For example, if kMainCars were 5, six starts would give one extra start; with three extra
    // cars asked for, the log reports 1 of 3.
    const auto extraStarts = static_cast<int>(std::max(carStarts, std::size_t{kMainCars}) - kMainCars);
    if (extraCarCount > extraStarts)
        GetLog().Print(
            0, "The level has %zu computer-car starts: %d of the %d extra cars asked for are driven\n",
            carStarts, extraStarts, extraCarCount);
}

void CPLevel::SetDriverPaths(int index) {
    if (!g_AITask)
        return;
    // Path slots: 0 is the centre line, 2 the left and 1 the right.
    g_AITask->SetVehiclePath(index, raceWorld, 0, FirstPiece(centrePath));
    g_AITask->SetVehiclePath(index, raceWorld, 2, FirstPiece(leftPath));
    g_AITask->SetVehiclePath(index, raceWorld, 1, FirstPiece(rightPath));
}

bool CPLevel::CreatePlayerCar(const Starts& starts) {
    trial.SetCarModel(playerModel);
    // In demo mode the player's car is built from the computer-car file "_enemy.rdf".
    player = BuildCar(playerModel + (chase.IsDemo() ? "_enemy.rdf" : ".rdf"), playerModel);
    if (!player)
        return false;
    player->Activate(PRIORITY_OBJECTS);
    player->SetPosition(starts.playerPosition + D3DXVECTOR3(0, 0, kCarDrop));
    player->SetOrientation(starts.playerOrientation);
    player->UpdateHierarchy();
    // In demo mode the player's car goes last in cars with pace 0, 0, and its driver index is its
    // position there.
    if (chase.IsDemo()) {
        carModels.push_back(playerModel);
        cars.push_back(player);
        carPace.emplace_back(0, 0);
        // Driven like a computer car, so it needs a driver's track.
        SetDriverPaths(static_cast<int>(cars.size()) - 1);
    }
    chase.ReadCarViews(*player);
    chase.FaceCar(*player);
    // Added to physics with playerCar true, after it is placed and turned.
    return AddCarToPhysics(player, true);
}

void CPLevel::HidePlayerParts(CPGameObject& model) const {
    // Only these two model names hide parts; any other model hides none.
    std::vector<const char*> hidden;
    if (playerModel == "scout")
        hidden = {"light"};
    else if (playerModel == "suv_touring")
        hidden = {"halo", "halo_blend"};
    for (const char* part : hidden) {
        if (const CPRefPtr<CPGameObject> found = model.FindChild(part))
            found->SetVisible(false);
    }
}

CPRefPtr<CPPlayer> CPLevel::BuildCar(const std::string& fileName, const std::string& modelName) {
    const CPRefPtr<CPGameObject> model = LoadModel(fileName, 20);
    // A model without physics is still kept in ownedModels, since LoadModel already listed it.
    if (!model || !model->physicData) {
        GetLog().Print(0, "The car %s has no physics description\n", fileName.c_str());
        return nullptr;
    }
    // Hiding is applied to the loaded model before CopyFrom.
    if (modelName == playerModel)
        HidePlayerParts(*model);
    // Made with new and listed in ownedModels; DeleteOwned deletes it after its car physics.
    auto* car = new CPPlayer();
    ownedModels.push_back(car);
    car->CopyFrom(model);
    car->SetModelName(modelName);
    car->SetWorld(&raceWorld);
    return car;
}

bool CPLevel::AddCarToPhysics(const CPRefPtr<CPPlayer>& car, bool playerCar) {
    // g_Physics is non-null here, because LoadRoad returns false without it.
    const CPCar* physics = CPCar::AddToPhysics(*g_Physics, *car, playerCar);
    if (!physics || !physics->GetBody()) {
        GetLog().Print(0, "The car %s got no rigid body\n", car->ModelName().c_str());
        return false;
    }
    // The car's visual is marked non-static, and its mesh builds its deform parts.
    if (CPBaseRenderObject* visual = car->GetVisual())
        visual->SetStatic(false);
    if (CPRenderObject* mesh = car->GetRenderObject())
        mesh->BuildDeformParts();
    return true;
}

void CPLevel::FinishLoad(const Starts& starts) {
    chase.Follow(player.Get());
    if (g_GameData)
        player->SetFlags(g_GameData->playerType);
    // Set before PlaceStartAtFirstPiece, which reads it.
    playerLine = FirstPiece(centrePath);
    if (starts.leftPostFound && starts.rightPostFound) {
        // The line runs from the right post to the left post, through their midpoint.
        laps.SetStartLine(starts.leftPost - starts.rightPost, (starts.leftPost + starts.rightPost) * 0.5f);
    } else {
        PlaceStartAtFirstPiece();
    }
    for (const CPRefPtr<CPSpline>& line : {centrePath, leftPath, rightPath}) {
        if (line)
            line->DrapeOnTerrain();
    }
    player->SetHuman(true);
    // The callback captures this and returns a copy of sources. The destructor replaces it with an
    // empty one before the level goes.
    SetLevelSourcePoints([this] { return sources; });
}

// Without both posts the start line runs across the racing line's first
// piece, through its centre.
void CPLevel::PlaceStartAtFirstPiece() {
    GetLog().Print(0, "The level has no start posts: laps are counted at the first piece of c_path\n");
    if (!playerLine)
        return;
    const D3DXVECTOR3 along = playerLine->end - playerLine->start;
    // The first piece's direction turned a quarter in the xy plane. For example, along (4, 0, z)
    // gives (0, 4, 0).
    laps.SetStartLine({-along.y, along.x, 0}, playerLine->centre);
}

CPRefPtr<CPGameObject> CPLevel::LoadModel(const std::string& fileName, int priority) {
    CPRefPtr<CPGameObject> model;
    // Unsafe names load nothing and return null.
    if (!IsSafeModelName(fileName)) {
        GetLog().Print(0, "Model name \"%s\" of the level is not a file name: skipped\n", fileName.c_str());
        return model;
    }
    if (g_MeshManager)
        g_MeshManager->LoadObject(model, fileName, priority);
    // Every model root loaded is listed for deletion, even when the caller then rejects it.
    if (model)
        ownedModels.push_back(model.Get());
    return model;
}
