/*
 * Script functions for the player and profile names, the current mission, difficulty, the record
 * tables and the race ranking. Each function reads its arguments through ScriptCall and reads or
 * writes the global g_GameData. When there is no game data, setters do nothing and getters push an
 * empty or zero answer. Standings come through CurrentStandings, so they work with or without a
 * running level. The table at the end maps script names to these functions, a few of them under
 * two names, and ProfileFunctions hands it to the registration list.
 */
#include "Core/PSettings.h"
#include "Game/PGameData.h"
#include "Game/RaceStandings.h"
#include "Game/Vehicles/PPlayer.h"
#include "Script/ScriptCall.h"
#include "ScriptFunctions/RaceAccess.h"
#include "ScriptFunctions/ScriptFunctionTables.h"

#include <algorithm>
#include <array>

namespace {

// The name passes through CPGameData::CapName before it is stored. The argument is read even when
// there is no game data to store it in.
int SetPlayerName(lua_State* L) {
    const std::string name = ScriptCall(L).LooseText(1);
    if (g_GameData)
        g_GameData->playerName = CPGameData::CapName(name);
    return 0;
}

// With an argument, the name of the car it names ("" for anything else);
// without, the player's name.
int GetPlayerName(lua_State* L) {
    ScriptCall call(L);
    // lua_gettop counts an explicit nil as an argument, so GetPlayerName(nil) gives "" rather than
    // the player's name.
    if (lua_gettop(L) >= 1) {
        const CPPlayer* car = call.ObjectAs<CPPlayer>(1);
        call.PushText(car ? car->GetName() : std::string());
    } else {
        call.PushText(g_GameData ? g_GameData->playerName : std::string());
    }
    return call.Results();
}

int SetProfileName(lua_State* L) {
    const std::string name = ScriptCall(L).LooseText(1);
    if (g_GameData)
        g_GameData->ChangeProfile(name);
    return 0;
}

int GetProfileName(lua_State* L) {
    ScriptCall call(L);
    call.PushText(g_GameData ? g_GameData->profileName : std::string());
    return call.Results();
}

int SetCurrentMission(lua_State* L) {
    const int mission = ScriptCall(L).Int(1);
    if (g_GameData)
        g_GameData->currentMission = mission;
    return 0;
}

int GetCurrentMission(lua_State* L) {
    ScriptCall call(L);
    call.PushNumber(g_GameData ? g_GameData->currentMission : 0);
    return call.Results();
}

int SetNumRacesPassed(lua_State* L) {
    const int races = ScriptCall(L).Int(1);
    if (g_GameData)
        g_GameData->racesPassed = races;
    return 0;
}

int LoadMissionInfo(lua_State* L) {
    const std::string name = ScriptCall(L).LooseText(1);
    if (g_GameData)
        g_GameData->LoadMissionInfo(name);
    return 0;
}

// The race's counters start afresh with the bonus list.
int ClearGameData(lua_State*) {
    if (g_GameData)
        g_GameData->Clear();
    // Assigning fresh standings resets the level's standings while a race runs, and otherwise the
    // standings kept for after a race.
    CurrentStandings() = RaceStandings();
    return 0;
}

// The camera-speed setting doubles as the difficulty switch.
int SetDifficulty(lua_State* L) {
    // Any nonzero value reads back as true in GetDifficulty. For example, SetDifficulty(3)
    // followed by GetDifficulty() gives true.
    g_CamSpeed = ScriptCall(L).Int(1);
    return 0;
}

int GetDifficulty(lua_State* L) {
    ScriptCall call(L);
    call.PushBool(g_CamSpeed != 0);
    return call.Results();
}

int SetDifficult(lua_State* L) {
    const bool difficult = ScriptCall(L).Bool(1);
    if (!g_GameData)
        return 0;
    g_GameData->difficultFlag = difficult;
    // The coefficients are reloaded after the flag is set, so they follow the new value.
    g_GameData->LoadCoefficients();
    return 0;
}

int GetDifficult(lua_State* L) {
    ScriptCall call(L);
    // This answers with 1 or 0 as a number, while GetDifficulty answers with a boolean.
    call.PushNumber(g_GameData && g_GameData->difficultFlag ? 1 : 0);
    return call.Results();
}

int GetCurrentResolution(lua_State* L) {
    ScriptCall call(L);
    call.PushNumber(g_ScreenWidth);
    return call.Results();
}

// The lines of record table 1 to 6 as {name, "mm:ss:hh"}; an empty table for
// other numbers.
int GetRecords(lua_State* L) {
    ScriptCall call(L);
    const std::vector<ScoreLine>* lines = g_GameData ? g_GameData->ScoreTable(call.Int(1)) : nullptr;
    // The result table is pushed before the null check, so a missing table or missing game data
    // still returns an empty table.
    call.PushTextTable({});
    if (!lines)
        return call.Results();
    int index = 1;
    for (const ScoreLine& line : *lines) {
        const std::string result = line.ResultText();
        // Each pass adds at most the row table and one string above the result table;
        // luaL_checkstack raises a Lua error with this message if the stack cannot grow.
        luaL_checkstack(L, 3, "too many results");
        lua_createtable(L, 2, 0);
        lua_pushlstring(L, line.name.data(), line.name.size());
        lua_rawseti(L, -2, 1);
        lua_pushlstring(L, result.data(), result.size());
        lua_rawseti(L, -2, 2);
        // This pops the finished row into the result table at index. Two score lines give {{name1,
        // time1}, {name2, time2}}.
        lua_rawseti(L, -2, index++);
    }
    return call.Results();
}

// Offers the player's best lap of the race to the record table.
int CheckPlayerRecords(lua_State* L) {
    ScriptCall call(L);
    const int table = call.Int(1);
    // Without game data the answer is false, and the standings are not consulted.
    call.PushBool(g_GameData && g_GameData->CheckBestLapRecord(table, CurrentStandings().LapTimes()));
    return call.Results();
}

int SaveScore(lua_State*) {
    if (g_GameData)
        g_GameData->SaveScores();
    return 0;
}

int GetScore(lua_State* L) {
    ScriptCall call(L);
    call.PushNumber(CurrentStandings().Kills());
    return call.Results();
}

int AddScore(lua_State* L) {
    // Trims the arguments to exactly one, padding with nil, and returns it. AddScore(5, 6) gives
    // 5, and AddScore() gives nil.
    lua_settop(L, 1);
    return 1;
}

int IsInTable(lua_State* L) {
    ScriptCall call(L);
    call.PushBool(false);
    return call.Results();
}

int SetScoreLine(lua_State*) {
    return 0;
}

int GetScoreLine(lua_State* L) {
    ScriptCall call(L);
    call.PushText("");
    call.PushNumber(0);
    return call.Results();
}

// The race's ids from the first to the last as the standings rank them:
// the computer cars' "0" to "4", the player's "10". The display asks every
// frame, so the table is the script's kept one, refilled.
int SetPlayersPanel(lua_State* L) {
    // Without a level the function returns no results.
    if (!RaceLevel())
        return 0;
    const RaceStandings::Ranking& order = CurrentStandings().Order();
    static constexpr std::array<const char*, RaceStandings::kCountedCars> kCarIds = {"0", "1", "2", "3", "4"};
    std::array<const char*, RaceStandings::kRacers> ids;
    std::transform(order.begin(), order.end(), ids.begin(), [](RacerId racer) {
        // The player maps to "10", and any other racer is used as an index into kCarIds, so racer
        // 2 becomes "2".
        return racer == RaceStandings::kPlayer ? "10" : kCarIds[static_cast<std::size_t>(racer)];
    });
    // Only the address of this static is used, as the key of the kept table, so every call refills
    // the same table.
    static const char kPanelKey = 0;
    ScriptCall call(L);
    call.PushKeptTextTable(&kPanelKey, ids);
    return call.Results();
}

// SetCurrentRace and GetCurrentRace are second names for the mission functions.
constexpr std::array kProfileFunctions = std::to_array<ScriptFunction>({
    {"SetPlayerName", SetPlayerName},
    {"GetPlayerName", GetPlayerName, "s"},
    {"SetProfileName", SetProfileName},
    {"GetProfileName", GetProfileName, "s"},
    {"SetCurrentMission", SetCurrentMission},
    {"SetCurrentRace", SetCurrentMission},
    {"GetCurrentMission", GetCurrentMission, "n"},
    {"GetCurrentRace", GetCurrentMission, "n"},
    {"SetNumRacesPassed", SetNumRacesPassed},
    {"LoadMissionInfo", LoadMissionInfo},
    {"ClearGameData", ClearGameData},
    {"SetDifficulty", SetDifficulty},
    {"GetDifficulty", GetDifficulty, "b"},
    {"SetDifficult", SetDifficult},
    {"GetDifficult", GetDifficult, "n"},
    {"GetCurrentResolution", GetCurrentResolution, "n"},
    {"GetRecords", GetRecords, "t"},
    {"CheckPlayerRecords", CheckPlayerRecords, "b"},
    {"SaveScore", SaveScore},
    {"GetScore", GetScore, "n"},
    {"AddScore", AddScore, "l"},
    {"IsInTable", IsInTable, "b"},
    {"SetScoreLine", SetScoreLine},
    {"GetScoreLine", GetScoreLine, "sn"},
    {"SetPlayersPanel", SetPlayersPanel},
});

} // namespace

ScriptFunctionTable ProfileFunctions() {
    return kProfileFunctions;
}
