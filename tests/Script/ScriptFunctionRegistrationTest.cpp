/*
 * Checks the global functions that script registration puts into a fresh Lua state. A
 * RegisteredState adds the function tables, registers them and then reads its globals back. The
 * tests compare those globals with the expected name set, check that aliased names lead to one C
 * function, and check that where a name is also in InterfaceFunctions, that entry is the one
 * registered. The last test reads the log to see that refused calls are folded by function,
 * argument and problem, with the count starting afresh in each new LuaRunner.
 */
#include "LuaRunner.h"

#include "Core/Log.h"
#include "Script/ScriptFunctionRegistry.h"
#include "ScriptFunctions/ScriptFunctionTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Every name the scripts of the game may call, by subsystem.
const std::set<std::string> kGameFunctionNames = {
    // Objects, commands and tasks
    "GetDeltaTime", "AddRef", "DumpObjects", "Release", "SendCommandByName", "SendCommandByObject",
    "SendCommandByCategory", "SetNextCommand", "GetCurrentCommand", "GetCurrentParams", "PointerToString",
    "StringToPointer", "SetPTransformation", "CheckString", "GetChildObject", "SetVisible", "SetCollision",
    "SplitString", "LoadRenderObject", "DrawDynamicObject", "SetAnimation", "GetParentObject",
    "ActivateObject", "DeactivateObject", "SetFade", "LockButton", "UnlockButton", "KillAllTasks", "ToInt",
    "PlayMusic",
    // The race level
    "InitLevel", "StartLevel", "StopLevel", "DeleteLevel", "SetLevelTransportCount", "SetReversed",
    "SetUpdateTime", "IsRaceStarted", "SetLevelStarted", "IsLevelStarted", "IsSingleMode", "IsTimeMode",
    "IsWeather", "GetLevelSize", "SetPlaceToFinish", "ShowCheckPoint", "ChangeCheckpointPosition",
    "SetNumRounds", "GetRoundsNumber", "GetCurrentRound", "UpdateRoundsTime", "SetRoundTime", "GetRoundTime",
    "SetLevelTime", "GetTime", "GetTimeAttack", "GetTimeBest", "GetBestTimeAttack", "GetCheckpointTime",
    "GetFullTime", "GetPoints", "SetPoints", "GetNumRacesPassed", "ClearLevelTimers", "SetTimeBonus",
    "ClearTimer", "ClearGlobalTimer", "StopGlobalTimer", "StartGlobalTimer", "GetCheckPointsCount",
    "GetCheckPointInfo", "AddBonus", "EraseBonus", "GetBonusesCount", "ClearBonuses", "GetBonusList",
    "GetPlayerPosition", "GetSplineLineCount", "GetSplineLinePoint", "GetClosestLineCenter",
    "GetPlayerSplineAngle", "CrossPlayerRay", "CrossInterfaceRay", "CheckIntersection", "SetWeaponPos",
    "IsDarkLeft", "IsLightLeft", "GetAIPositions", "GetAICount", "AddEnemy", "GetEnemyData",
    "IsEnemySourceNear", "GetEnemyType", "GetPositionForEnemy", "ArmEnemy", "EnemyAttack",
    "GetRequestedLevel",
    // The player's and computer cars
    "SetCarParams", "PlayerNitro", "PlayerNitroAI", "PlayerApplyImpulse", "ApplyImpulse", "Jump",
    "ThrowPlayer", "StopPlayerCar", "SetBrake", "LockPlayer", "LockPlayers", "EngineState", "SetPosition",
    "SetRotation", "GetPosition", "GetBBoxInfo", "GetObjectSpeed", "GetPlayerSpeed", "GetPlayerSpeedAI",
    "GetPlayerSlide", "GetPlayerDirection", "GetPlayerDirectionAI", "GetPlayerMass", "IsPlayerMoveForward",
    "IsPlayerMovingBackwards", "GetNitro", "IsNitro", "GetNearestAurinePlayer", "GetNearestUmbrinePlayer",
    "GetHelthBarCoord", "IsInVelm", "Clone", "DamagePlayer", "KillPlayer", "IsDead", "IsPlayerDead",
    "GetPlayerDamage", "GetAIDamage", "IsDamageMsg", "ActivateAbilities", "ActivateAbilitiesAI",
    "SetAbilitiesCount", "SetAbilitiesCountAI", "SetMaxAbilityCount", "GetPlayerMana", "SetPlayerMana",
    "SetKills", "SetPlayerType", "SetTemp", "GetTemp", "PlayerShot", "SetCurrentWeapon", "SetPrevWeapon",
    "SetNextWeapon", "SetShot", "SetWeaponPosAI", "SetMineShot", "GetRealCarInfo", "GetActiveCar",
    "InitWarning", "Pup", "Pdown", "Pleft", "Pright",
    // Effects and world objects
    "Shot", "Explosion", "DirectionalExplosion", "SetBonus", "SmartBomb", "StartLighting", "UpdateTrasser",
    "DrawLine", "Spawn", "FindObject", "SetObjectVisible", "StartAnimation", "IsRigid",
    // Camera and visual settings
    "SetDefaultCamera", "SetCameraPos", "SetCameraZAngle", "GetCameraZAngle", "GetCameraPositions",
    "SetCamera", "ChangeGameCamera", "SetCameraPlayer", "GetCameraPlayer", "SetFOV", "GetFov1", "GetFov2",
    "CheckVisible", "SetLight", "GetLight", "SetLensFlare", "SetMotionBlur", "SetRadialBlur", "SetLightCoeff",
    "GetBrightness", "SetBrightness", "DumpAIInfo", "CreateArrow", "DrawArrow",
    // Game data, shop, profile and scores
    "GetWeaponInfo", "GetMineInfo", "GetSuperWeaponInfo", "GetBumperInfo", "GetEquipmentInfo", "GetArmorInfo",
    "GetEngineInfo", "GetWeaponNames", "GetMineNames", "GetSuperWeaponNames", "GetBumperNames",
    "GetEquipmentNames", "GetArmorNames", "GetEngineNames", "IsValidGameDataName", "GetCarInfo", "SetCarInfo",
    "CommitCarSettings", "AutoSetting", "InitPlayer", "GetMoney", "SetMoney", "SetPlayerName",
    "GetPlayerName", "SetProfileName", "GetProfileName", "SetCurrentMission", "SetCurrentRace",
    "GetCurrentMission", "GetCurrentRace", "SetNumRacesPassed", "LoadMissionInfo", "ClearGameData",
    "SetDifficulty", "GetDifficulty", "SetDifficult", "GetDifficult", "GetCurrentResolution", "GetRecords",
    "CheckPlayerRecords", "SaveScore", "GetScore", "AddScore", "IsInTable", "SetScoreLine", "GetScoreLine",
    "SetPlayersPanel",
    // Save games
    "SaveGame", "LoadGame", "DeleteSave", "GetSaves", "NewPlayer",
    // Interface pages
    "CreateInterface", "ActivateInterface", "SilentActivateInterface", "DeactivateInterface",
    "UpdateInterface", "UpdateInterfaceBuffers", "IMenuRight", "IMenuLeft", "DeselectCurrentButton",
    "SetWindowVisible", "SetWindowPosition", "SetWindowPositionShop", "GetWindowPosition", "SetWindowSize",
    "SetCursor", "GetCursor", "SetText", "SetTextString", "SetTextPosition", "GetTextPosition", "SetFont",
    "SetFontString", "SetEditBoxText", "EditBoxProcessKey", "EditBoxTextLength", "GetEditBoxText",
    // The race display
    "InitGameInterface", "UpdateGameInterface", "UpdateTime", "UpdateScore",
    // Sound, music, video, bindings and system
    "PlaySpecialSound", "PlaySpecialSound3D", "StopSpecialSound", "IsSpecialSoundPlaying",
    "UpdateSoundPosition", "StopSounds", "GetSoundVolume", "SetSoundVolume", "GetMusicVolume",
    "SetMusicVolume", "PlayMusicNoLoop", "StopPlayingMusic", "GetMusicName", "PlayVideo", "PlayVideoNoSound",
    "PlayVideo1", "StopVideo", "StopVideo1", "SetActions", "SaveActions", "UpdateActions", "LoadActions",
    "GetActionNames", "SetAssignKey", "SetAction", "GetMouse", "SetMouse", "StopScript", "SaveLog",
    "IsFileExists", "GetTextureSize", "GoURL", "GoURLlink"};

// A state holding nothing but the registered script functions.
class RegisteredState {
public:
    // L already holds a new state here, because member initializers run before the constructor
    // body. The tables are added before registering so that RegisterScriptFunctions has entries to
    // put into L.
    RegisteredState() {
        AddScriptFunctionTables();
        RegisterScriptFunctions(L);
    }
    // Copying is deleted so that each state is closed by exactly one destructor.
    ~RegisteredState() { lua_close(L); }
    RegisteredState(const RegisteredState&) = delete;
    RegisteredState& operator=(const RegisteredState&) = delete;

    // Walks the globals table with lua_next, starting from a nil key, and collects each key as
    // text. The state holds nothing but registered functions, so any value that is not a C
    // function is flagged by name.
    std::set<std::string> GlobalNames() const {
        std::set<std::string> names;
        lua_pushnil(L);
        while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
            EXPECT_TRUE(lua_iscfunction(L, -1)) << lua_tostring(L, -2);
            names.insert(lua_tostring(L, -2));
            // Pops only the value, leaving the key on the stack for the next lua_next. When the
            // walk ends, lua_next has popped the last key and the stack is back to where it
            // started.
            lua_pop(L, 1);
        }
        return names;
    }
    // Pushes the global, reads its C function through RegisteredFunction and pops it. The stack
    // stays level, so the alias loops can call this many times on one state.
    lua_CFunction Global(const char* name) const {
        lua_getglobal(L, name);
        const lua_CFunction function = RegisteredFunction(L, -1);
        lua_pop(L, 1);
        return function;
    }

    lua_State* L = luaL_newstate();
};

// Puts a space before each name, so {"A", "B"} becomes " A B" and reads cleanly after "missing:"
// or "extra:".
std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += " " + name;
    return text;
}

// A linear search of the table by name that returns nullptr when no entry matches. The callers
// assert non-null before they compare.
lua_CFunction TableEntry(ScriptFunctionTable table, const std::string& name) {
    const auto entry =
        std::find_if(table.begin(), table.end(), [&](const ScriptFunction& f) { return f.name == name; });
    return entry == table.end() ? nullptr : entry->function;
}

} // namespace

TEST(ScriptFunctionRegistration, TheGlobalsAreExactlyTheGamesFunctionNames) {
    // A name written twice in the initializer collapses in the std::set, so the size check also
    // guards the expected list against duplicates.
    ASSERT_EQ(kGameFunctionNames.size(), 313u) << "the expected list itself";
    // The names are copied out before the temporary state is closed at the end of this statement.
    const std::set<std::string> registered = RegisteredState().GlobalNames();
    std::vector<std::string> missing;
    std::vector<std::string> extra;
    // std::set_difference needs sorted ranges, which std::set gives. "missing" is the expected
    // names not registered; "extra" is the registered names not expected.
    std::set_difference(kGameFunctionNames.begin(), kGameFunctionNames.end(), registered.begin(),
                        registered.end(), std::back_inserter(missing));
    std::set_difference(registered.begin(), registered.end(), kGameFunctionNames.begin(),
                        kGameFunctionNames.end(), std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << "missing:" << Joined(missing);
    EXPECT_TRUE(extra.empty()) << "extra:" << Joined(extra);
}

TEST(ScriptFunctionRegistration, AliasesShareOneFunctionAndThePageVersionsWin) {
    const RegisteredState state;
    const std::vector<std::vector<const char*>> aliases = {
        {"DeactivateObject", "DeactivateInterface"},
        {"ClearTimer", "ClearGlobalTimer"},
        {"GetCurrentMission", "GetCurrentRace"},
        {"SetCurrentMission", "SetCurrentRace"},
        {"SetBrightness", "DumpAIInfo", "CreateArrow", "DrawArrow", "SetMotionBlur", "SetRadialBlur"},
    };
    // The first name of each group must resolve to a function, and every name in the group must
    // resolve to that same pointer. The first name compared with itself passes trivially.
    for (const std::vector<const char*>& names : aliases) {
        ASSERT_NE(state.Global(names[0]), nullptr) << names[0];
        for (const char* name : names)
            EXPECT_EQ(state.Global(name), state.Global(names[0])) << name << " is not " << names[0];
    }
    // For these two names the registered global must be the very function in InterfaceFunctions.
    for (const char* name : {"GetWindowPosition", "SetCursor"}) {
        ASSERT_NE(TableEntry(InterfaceFunctions(), name), nullptr) << name;
        EXPECT_EQ(state.Global(name), TableEntry(InterfaceFunctions(), name)) << name;
    }
}

// A script refused in a loop, by one call or by several in turn, leaves one
// line for each function, argument and problem, then one at the 10th,
// 100th and so on of each; another script starts its own count.
TEST(ScriptFunctionRegistration, RefusalsAreFoldedPerFunctionArgumentAndProblem) {
    std::string log;
    // The sink appends every report to the local string. It is cleared at the end of the test so
    // later tests do not write into this one.
    GetLog().SetSink([&log](std::string_view text) { log += text; });
    // Each pass makes three refusals: NaN to SetMusicVolume, NaN to SetSoundVolume, and 1e39 to
    // SetMusicVolume, which is beyond the largest float (about 3.4e38). Each of the three keys
    // reaches 1, 10, 100 and 1000 calls in the same pass, so the log holds 12 lines in four groups
    // of three, in call order.
    const std::string loop = "for _ = 1, 1000 do SetMusicVolume(0/0) SetSoundVolume(0/0) "
                             "pcall(SetMusicVolume, 1e39) end";
    LuaRunner first;
    ASSERT_EQ(first.Run(loop), "");
    std::string expected;
    for (const char* count :
         {"", " (10 such calls so far)", " (100 such calls so far)", " (1000 such calls so far)"}) {
        expected += std::string("SetMusicVolume: argument 1 is not a finite number; the call is refused") +
                    count + "\n";
        expected += std::string("SetSoundVolume: argument 1 is not a finite number; the call is refused") +
                    count + "\n";
        expected += std::string("SetMusicVolume: argument 1 is beyond the float range; the call is refused") +
                    count + "\n";
    }
    EXPECT_EQ(log, expected);
    // The log is cleared so the next check sees only what the second runner reports.
    log.clear();
    // In a fresh runner the first NaN call logs the plain line again, and the second call, its
    // count at 2, logs nothing.
    LuaRunner second;
    ASSERT_EQ(second.Run("SetMusicVolume(0/0) SetMusicVolume(0/0)"), "");
    EXPECT_EQ(log, "SetMusicVolume: argument 1 is not a finite number; the call is refused\n");
    GetLog().SetSink({});
}
