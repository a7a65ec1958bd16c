#pragma once

#include "Game/ItemInfo.h"

class CPPlayer;

// What happens to a vehicle each frame of a race beyond driving: defeat and
// game over, the drift score and turn arrows of the human player's car, the
// engine temperature, and the shadow world a portal sends it into.
class VehicleEffects {
public:
    explicit VehicleEffects(CPPlayer& vehicle) : vehicle(vehicle) {}
    VehicleEffects(const VehicleEffects&) = delete;
    VehicleEffects& operator=(const VehicleEffects&) = delete;

    // A locked car whose damage is full brakes, smokes and is defeated.
    void UpdateDefeat(float dt);
    // The human player's wrecked car asks its race world to end the race
    // (which keeps the first end that came) and, some seconds later, tells
    // the scripts of the defeat.
    void UpdateGameOver(float dt);
    void UpdateTurnArrowsAndDrift();
    void UpdateEngineTemperature(float dt);
    void UpdateShadowWorld(float dt);

    bool IsDefeated() const { return defeated; }
    bool IsDeathReported() const { return deathReported; }
    void ReportDeath() { deathReported = true; }
    // A vehicle built again races anew.
    void Revive();

    // The arrow shown for the bend ahead (-1, 0 or 1) and how long the car
    // has drifted.
    int TurnArrow() const { return turnArrow; }
    float DriftTime() const { return driftTime; }

    // From cold (0) to hot (1), at the rates of the engine record.
    float EngineTemperature() const { return engineTemperature; }
    const EngineInfo& EngineRecord() const { return engineRecord; }
    void UseEngine(const EngineInfo& record) { engineRecord = record; }

    // For its time the vehicle is seen only from inside the shadow world;
    // the camera's car turns the screen to it.
    bool IsInShadowWorld() const { return inShadowWorld; }
    void EnterShadowWorld();

private:
    void EmitDefeatSmoke() const;
    int TurnArrowAhead() const;
    void EnterShadowWorldScreen();
    void LeaveShadowWorldScreen();
    void EmitShadowWorldSparks() const;

    CPPlayer& vehicle;
    bool defeated = false;
    bool deathReported = false;
    float defeatTime = 0.0f;
    float smokeTime = 0.0f;
    int turnArrow = 0;
    float driftTime = 0.0f;
    float engineTemperature = 0.0f;
    EngineInfo engineRecord;
    bool inShadowWorld = false;
    float shadowWorldTime = 0.0f;
    bool shadowWorldScreen = false;
    float shadowWorldScreenTime = 0.0f;
};
