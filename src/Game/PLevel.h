#pragma once

#include "Core/PRefPtr.h"
#include "Core/StringHashMap.h"
#include "Game/ChaseCamera.h"
#include "Game/LapCounter.h"
#include "Game/LevelRaceWorld.h"
#include "Game/LevelRecord.h"
#include "Game/PGameObject.h"
#include "Game/PSpline.h"
#include "Game/RaceRules.h"
#include "Game/RaceStandings.h"
#include "Game/RayQuery.h"
#include "Game/RoadVerge.h"
#include "Game/Scenery.h"
#include "Game/TimeTrial.h"
#include "Platform/D3DX9Math.h"
#include "Platform/Graphics/D3D9Types.h"

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CPLevel;
class CPLevelBranch;
class CPLine;
class CPObjUpdater;
class CPPlayer;
class CPRenderBlock;
class LensFlareView;
class LevelFile;

extern CPLevel* g_Level;

// The current race: the track with its static scenery, the terrain, the three
// track lines, the player's car and the computer cars, and the parts that
// run the race: the race rules, the lap counter, the standings, the chase
// camera, the time trial and the scenery's queries. One exists at a time;
// LevelOwner holds it and publishes it in g_Level.
//
// Counted references never delete: the level keeps every model, car, line and
// task it makes in its own lists and deletes them in its destructor, after the
// kernel and the physics have let go of them.
class CPLevel {
public:
    // Computer cars driven by the main controllers; more come only from the
    // game data's extra-car count.
    static constexpr int kMainCars = LapCounter::kCountedCars;
    static constexpr float kLevelExtent = 3000.0f;

    // Hands a computer driver its car's state each frame: the vehicle index,
    // the car, its forward direction, its signed speed and its two pace
    // thresholds.
    using DriverFeed = std::function<void(int, CPPlayer&, const D3DXVECTOR3&, float, int, int)>;

    CPLevel();
    ~CPLevel();
    CPLevel(const CPLevel&) = delete;
    CPLevel& operator=(const CPLevel&) = delete;

    // Reads Data\Levels\<name>.lvl and builds the race. False, with the
    // reason logged, when the file cannot be read or is malformed, when a
    // track line is missing or when the road or a car cannot be built.
    bool Load(const std::string& name, bool single, bool time);
    // Reads the level file of the name into the file: false, with the reason
    // logged, when the name is no file name or the file cannot be read or is
    // malformed.
    static bool ReadLevelRecords(const std::string& name, LevelFile& file);
    // Puts the race into the kernel; refused (logged) without a player car.
    void Start();
    // Takes the race out of the kernel and lets go of its objects.
    void Stop();
    // Between Start and Stop.
    bool IsRunning() const { return updaterTask.Get() != nullptr; }
    const CPObjUpdater* Updater() const { return updaterTask.Get(); }
    // One pass of the race: the cars' frame updates, the result, the clocks
    // and laps, the player's fixed steps, the computer cars, refill pads and
    // checkpoints, then the camera, the recorded run and its ghost, and the
    // frame's drawing.
    void Update();
    // Rebuilds the racing line in driving order and finds each car's piece.
    void ResetProgress();
    // The computer cars after the first five join the race, dropped onto the
    // ground where they stand.
    void StartExtraVehicles();
    void StopExtraVehicles() { extraCarsActive = false; }
    // Holds the followed car and the computer cars still (their throttle
    // cut), or lets them go.
    void LockCars(bool lock);
    bool AreExtraCarsActive() const { return extraCarsActive; }

    CPRefPtr<CPSpline> GetSpline() const { return centrePath; }
    // How far from the racing line the road ends (0 without side lines).
    float RoadEdge() const { return verge.Edge(); }
    CPRefPtr<CPSpline> GetLeftSpline() const { return leftPath; }
    CPRefPtr<CPSpline> GetRightSpline() const { return rightPath; }
    int GetLevelNumber() const { return levelNumber; }
    bool IsSingleMode() const { return singleMode; }
    bool IsTimeMode() const { return timeMode; }
    // A reversed level is driven along the sampling order of its lines.
    bool IsReversed() const { return reverse; }
    void SetReversed(bool reversed) { reverse = reversed; }

    // View 0 ("camera"), 1 ("camera2") or 2 (fixed, "camera3") of the
    // player's car.
    void SetCameraView(int view);
    // The next of the three views; its number.
    int CycleCameraView();

    // Queries of the other parts.
    bool CrossPlayerRay(RayQuery& query);
    bool CrossRay(RayQuery& query);
    bool RayHitsCar(RayQuery& query);
    void QuerySphere(const D3DXVECTOR3& centre, float radius, std::vector<CPRefPtr<CPGameObject>>& result);
    // Aims the player car's weapon at the point (and object, may be null).
    void SetWeaponPos(const D3DXVECTOR3& position, const CPRefPtr<CPGameObject>& object);
    bool IsPlayerMovingBackwards() const;
    void AddSunLight();
    // The sun lights the race from the direction in the colour (diffuse and
    // specular), queued for the frame.
    void ShineSun(const D3DXVECTOR3& direction, const D3DCOLORVALUE& colour);
    const D3DLIGHT9& GetSunLight() const { return sunLight; }
    void SetSunLight(const D3DLIGHT9& light) { sunLight = light; }
    DWORD GetAmbientColour() const { return ambientColour; }

    // The player's car; null before the level loads one and after Stop.
    CPPlayer* Player() const { return player.Get(); }
    // The computer cars (in attract mode the player's car last), in the
    // order of the drivers' vehicle indices.
    const std::list<CPRefPtr<CPPlayer>>& Cars() const { return cars; }
    const std::list<std::string>& CarModels() const { return carModels; }
    // The pace thresholds A and B of each computer car ("min" and "max" of
    // its "camera" element), in the order of Cars().
    const std::vector<std::pair<int, int>>& CarPaces() const { return carPace; }
    // The piece of the racing line the player's car is on.
    CPLine* PlayerPiece() const { return playerLine; }
    const StringHashMap<D3DXVECTOR3>& Sources() const { return sources; }
    CPGameObject* Terrain() const { return terrain.Get(); }
    CPGameObject* RoadPhysics() const { return roadPhysics.Get(); }
    // Weapons fire only while the race runs.
    bool AreShotsBlocked() const { return shotsBlocked; }
    // Unused time carried to the player's next fixed step.
    float PlayerStepBacklog() const { return stepBacklog; }
    // Unset, the drivers get nothing.
    void SetDriverFeed(DriverFeed feed) { feedDriver = std::move(feed); }
    // The sun's lens flare the race draws; its owner, in the interface layer
    // above, sets it and clears it before the flare goes. Stop forgets it.
    LensFlareView* GetLensFlare() const { return lensFlare; }
    void SetLensFlare(LensFlareView* flare) { lensFlare = flare; }

    // A race assembled without a level file (tests and benchmarks): the
    // caller lends the racing line and the cars, and takes them back (null,
    // ClearCars) before they go.
    void SetCentreLine(const CPRefPtr<CPSpline>& line) { centrePath = line; }
    void SetPlayer(const CPRefPtr<CPPlayer>& car);
    void AddCar(const CPRefPtr<CPPlayer>& car);
    void ClearCars();
    void SetPlayerPiece(CPLine* piece) { playerLine = piece; }
    void SetModes(bool single, bool time);

    // The race as its cars, their drivers and their shots see it; every car
    // the level builds or is lent gets it.
    RaceWorld& World() { return raceWorld; }

    // The parts of the race, each reached through its own methods: the
    // level forwards none of them.
    ChaseCamera& Chase() { return chase; }
    const ChaseCamera& Chase() const { return chase; }
    RaceRules& Rules() { return rules; }
    const RaceRules& Rules() const { return rules; }
    LapCounter& Laps() { return laps; }
    const LapCounter& Laps() const { return laps; }
    RaceStandings& Standings() { return standings; }
    const RaceStandings& Standings() const { return standings; }
    TimeTrial& Trial() { return trial; }
    const TimeTrial& Trial() const { return trial; }
    Scenery& GetScenery() { return scenery; }
    const Scenery& GetScenery() const { return scenery; }

private:
    // Where the level file puts the cars and the start posts.
    struct Starts {
        D3DXVECTOR3 playerPosition{100, 100, 1};
        D3DXQUATERNION playerOrientation{0, 0, 0, 1};
        std::vector<LevelRecord> cars;
        D3DXVECTOR3 leftPost{0, 0, 0};
        D3DXVECTOR3 rightPost{0, 0, 0};
        bool leftPostFound = false;
        bool rightPostFound = false;
    };

    // Load's steps.
    void ResetDrivers();
    // The sequence checkpoint of a "chk<number><separator><model>" record.
    void CreateNamedObject(const std::string& baseName, const LevelRecord& record);
    // Bakes the matrix into the vertices of the mesh visuals of the tree and
    // of their further levels of detail, and with them into the boxes: the
    // part boxes of every node and the bounding boxes of the meshes. The
    // children move with the matrix; each bakes it as seen from its own
    // turned frame.
    static void BakeTreeTransform(const CPRefPtr<CPGameObject>& object, const D3DXMATRIX& matrix);
    bool ReadLevelFile(const std::string& name, LevelFile& file);
    bool CheckLines(const std::string& name, const LevelFile& file) const;
    void SetUpSun();
    void PlaceRecords(const LevelFile& file, Starts& starts, std::vector<CPRefPtr<CPGameObject>>& placed);
    void PlaceScenery(const LevelRecord& record, const std::string& baseName, Starts& starts,
                      std::vector<CPRefPtr<CPGameObject>>& placed);
    void AddScenery(const CPRefPtr<CPGameObject>& object, const LevelRecord& record, const std::string& model,
                    std::vector<CPRefPtr<CPGameObject>>& placed);
    void TakeLines(LevelFile& file);
    void LoadTerrain(const std::string& name);
    bool LoadRoad();
    void BuildSpatialStructure(const std::vector<CPRefPtr<CPGameObject>>& objects);
    bool CreateComputerCars(const Starts& starts, const std::string& carBase);
    // Logs a line when the level has too few car starts for the extra cars
    // asked for.
    void ReportMissingExtraStarts(std::size_t carStarts) const;
    // The driver of the vehicle index gets the first pieces of the three
    // track lines.
    void SetDriverPaths(int index);
    bool CreatePlayerCar(const Starts& starts);
    // Hides the parts two player models must not show.
    void HidePlayerParts(CPGameObject& model) const;
    void FinishLoad(const Starts& starts);
    void PlaceStartAtFirstPiece();
    // A model of Data\Meshes the level keeps and deletes; null for an
    // unsafe name or when nothing could be built.
    CPRefPtr<CPGameObject> LoadModel(const std::string& fileName, int priority);
    // A new car copied from the model; null (logged) when the model has no
    // physics description or the car gets no rigid body.
    CPRefPtr<CPPlayer> BuildCar(const std::string& fileName, const std::string& modelName);
    // Gives the car its body and car physics; false (logged) without a body.
    bool AddCarToPhysics(const CPRefPtr<CPPlayer>& car, bool playerCar);

    // Start's step: a fresh update task for the level, the old one gone.
    void ReplaceUpdater();
    // Stop's steps.
    void EmptyObjectLists();
    void ReleaseDrivers();
    void StopSounds();
    void SendStartCommands();

    // Lets go of every counted member, then deletes what the level made.
    void ReleaseMembers();
    void DeleteOwned();

    // The race rules of the pass.
    void UpdateRaceResult();
    void UpdateClocks(float dt);
    // Lap bookkeeping, then the lap clocks.
    void UpdateTiming();
    // Every car the physics steps, in its order, shows the frame it was
    // stepped in (CPCar::UpdateFrame) and whether it stands on the verge.
    void UpdateCarFrames();
    void StepPlayer(float dt);
    void FeedComputerCars(float dt);
    void UpdateTrackAngle();

    // The frame's drawing.
    void SubmitFrame();
    void SubmitScene(CPRenderBlock& block);
    void PlaceFlare(LensFlareView& flare) const;

    // The race's models and the level's own parts.
    CPRefPtr<CPPlayer> player;
    std::list<CPRefPtr<CPPlayer>> cars;
    std::string playerModel = "truck_130_";
    std::list<std::string> carModels;
    int extraCarCount = 0;
    bool extraCarsActive = true;
    CPLine* playerLine = nullptr;
    CPRefPtr<CPSpline> centrePath;
    CPRefPtr<CPSpline> leftPath;
    CPRefPtr<CPSpline> rightPath;
    RoadVerge verge;
    StringHashMap<D3DXVECTOR3> sources{100};
    CPRefPtr<CPObjUpdater> updaterTask;
    CPRefPtr<CPGameObject> levelModel;
    CPRefPtr<CPGameObject> roadPhysics;
    CPRefPtr<CPGameObject> terrain;
    int levelNumber = 0;
    bool singleMode = false;
    bool timeMode = false;
    bool reverse = false;
    bool shotsBlocked = false;
    float stepBacklog = 0;

    // Light and sky.
    D3DLIGHT9 sunLight{};
    DWORD ambientColour = 0;
    LensFlareView* lensFlare = nullptr;

    DriverFeed feedDriver;
    std::vector<std::pair<int, int>> carPace;

    RaceRules rules;
    ChaseCamera chase{rules};
    LapCounter laps;
    RaceStandings standings;
    TimeTrial trial;
    Scenery scenery;
    LevelRaceWorld raceWorld{*this};

    // Everything the level made and deletes: model roots (scenery, cars,
    // their source models, terrain, road, level model, ghost), the track
    // lines, the tree, the camera and the update task.
    std::vector<CPGameObject*> ownedModels;
    std::vector<std::unique_ptr<CPSpline>> ownedLines;
    std::unique_ptr<CPLevelBranch> ownedTree;
    std::unique_ptr<CPCamera> ownedCamera;
    std::unique_ptr<CPObjUpdater> ownedUpdater;
};
