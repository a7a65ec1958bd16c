// The race level's life cycle, its modes and the frame clock.
#include "Core/PGlobalTimer.h"
#include "Core/PSettings.h"
#include "Game/LevelOwner.h"
#include "Game/PGameData.h"
#include "Game/PLevel.h"
#include "Script/ScriptCall.h"
#include "ScriptFunctions/RaceAccess.h"
#include "ScriptFunctions/ScriptFunctionTables.h"

#include <array>

namespace {

// True when the level loaded; a level that fails to load is gone, so the
// script can go back to its menu.
int InitLevel(lua_State* L) {
    ScriptCall call(L);
    // Level name, then two flags passed on as single mode and time mode.
    const std::string name = call.LooseText(1);
    const bool single = call.Bool(2), time = call.Bool(3);
    call.PushBool(GameLevel().Init(name, single, time));
    return call.Results();
}

// The level the command line asked to race ("" for none).
int GetRequestedLevel(lua_State* L) {
    ScriptCall call(L);
    call.PushText(GameLevel().Requested());
    return call.Results();
}

int StartLevel(lua_State*) {
    GameLevel().Start();
    return 0;
}

int StopLevel(lua_State*) {
    GameLevel().Stop();
    return 0;
}

int DeleteLevel(lua_State*) {
    GameLevel().Delete();
    return 0;
}

int SetLevelTransportCount(lua_State* L) {
    // Argument 1 is stored as an integer in the game data, and is ignored when there is no game
    // data.
    if (g_GameData)
        g_GameData->extraCarCount = ScriptCall(L).Int(1);
    return 0;
}

int SetReversed(lua_State* L) {
    // This setter and the ones below do nothing while no race level exists.
    if (CPLevel* level = RaceLevel())
        level->SetReversed(ScriptCall(L).Bool(1));
    return 0;
}

int SetUpdateTime(lua_State* L) {
    // Turns lap timing on or off; IsRaceStarted reports the same setting back.
    if (CPLevel* level = RaceLevel())
        level->Laps().SetLapTiming(ScriptCall(L).Bool(1));
    return 0;
}

// A level flag as a result; no result without a level.
int PushLevelFlag(lua_State* L, bool (*flag)(const CPLevel& level)) {
    ScriptCall call(L);
    // Without a level nothing is pushed, so the script gets no result rather than false. Each flag
    // is a capture-less lambda, which converts to the function pointer.
    if (const CPLevel* level = RaceLevel())
        call.PushBool(flag(*level));
    return call.Results();
}

int IsRaceStarted(lua_State* L) {
    return PushLevelFlag(L, [](const CPLevel& level) { return level.Laps().IsLapTiming(); });
}

int IsSingleMode(lua_State* L) {
    return PushLevelFlag(L, [](const CPLevel& level) { return level.IsSingleMode(); });
}

int IsTimeMode(lua_State* L) {
    return PushLevelFlag(L, [](const CPLevel& level) { return level.IsTimeMode(); });
}

int SetLevelStarted(lua_State* L) {
    // levelStarted is a plain game-data flag, shared only by this setter and IsLevelStarted; the
    // level object is not touched.
    if (g_GameData)
        g_GameData->levelStarted = ScriptCall(L).Bool(1);
    return 0;
}

int IsLevelStarted(lua_State* L) {
    ScriptCall call(L);
    if (g_GameData)
        call.PushBool(g_GameData->levelStarted);
    return call.Results();
}

int IsWeather(lua_State* L) {
    ScriptCall call(L);
    // Reports only whether g_Weather is nonzero.
    call.PushBool(g_Weather != 0);
    return call.Results();
}

int GetLevelSize(lua_State* L) {
    ScriptCall call(L);
    // Two results, the scenery extents in x and y; none without a level.
    if (const CPLevel* level = RaceLevel()) {
        call.PushNumber(level->GetScenery().ExtentX());
        call.PushNumber(level->GetScenery().ExtentY());
    }
    return call.Results();
}

int SetPlaceToFinish(lua_State* L) {
    // Argument 1 is passed as an integer place.
    if (CPLevel* level = RaceLevel())
        level->Rules().SetPlaceToFinish(ScriptCall(L).Int(1));
    return 0;
}

int ShowCheckPoint(lua_State*) {
    if (CPLevel* level = RaceLevel())
        level->Rules().ShowCurrentCheckpoint();
    return 0;
}

int ChangeCheckpointPosition(lua_State* L) {
    const ScriptCall call(L);
    if (CPLevel* level = RaceLevel())
        level->Rules().MoveShownCheckpoint(call.Float(1), call.Float(2));
    return 0;
}

// Tasks later in this pass see no time pass.
int ClearTimer(lua_State*) {
    g_FrameTime = 0;
    return 0;
}

int StopGlobalTimer(lua_State*) {
    // Stops the frame clock until StartGlobalTimer starts it again.
    StopFrameClock();
    return 0;
}

int StartGlobalTimer(lua_State*) {
    StartFrameClock();
    return 0;
}

// ClearTimer is registered under two script names, ClearTimer and ClearGlobalTimer.
constexpr std::array kLevelFunctions = std::to_array<ScriptFunction>({
    {"InitLevel", InitLevel, "b"},
    {"StartLevel", StartLevel},
    {"StopLevel", StopLevel},
    {"DeleteLevel", DeleteLevel},
    {"SetLevelTransportCount", SetLevelTransportCount},
    {"SetReversed", SetReversed},
    {"SetUpdateTime", SetUpdateTime},
    {"IsRaceStarted", IsRaceStarted},
    {"SetLevelStarted", SetLevelStarted},
    {"IsLevelStarted", IsLevelStarted},
    {"IsSingleMode", IsSingleMode},
    {"IsTimeMode", IsTimeMode},
    {"IsWeather", IsWeather, "b"},
    {"GetLevelSize", GetLevelSize},
    {"SetPlaceToFinish", SetPlaceToFinish},
    {"ShowCheckPoint", ShowCheckPoint},
    {"ChangeCheckpointPosition", ChangeCheckpointPosition},
    {"ClearTimer", ClearTimer},
    {"ClearGlobalTimer", ClearTimer},
    {"StopGlobalTimer", StopGlobalTimer},
    {"StartGlobalTimer", StartGlobalTimer},
    {"GetRequestedLevel", GetRequestedLevel},
});

} // namespace

// Exposes kLevelFunctions as a ScriptFunctionTable.
ScriptFunctionTable LevelFunctions() {
    return kLevelFunctions;
}
