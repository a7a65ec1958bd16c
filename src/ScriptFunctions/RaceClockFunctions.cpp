// Laps, clocks and points of the race, the missions and the bonus list.
#include "Core/PGlobalTimer.h"
#include "Game/PGameData.h"
#include "Game/PLevel.h"
#include "Game/RaceStandings.h"
#include "Game/Vehicles/PPlayer.h"
#include "Script/ScriptCall.h"
#include "ScriptFunctions/RaceAccess.h"
#include "ScriptFunctions/ScriptFunctionTables.h"

#include <array>

namespace {

// Lap times the scripts read as a table.
constexpr int kShownLaps = 10;

// Pushes one clock built from seconds and returns the result count.
int PushClock(lua_State* L, float seconds) {
    ScriptCall call(L);
    call.PushClock(seconds);
    return call.Results();
}

int SetNumRounds(lua_State* L) {
    if (g_GameData)
        g_GameData->roundCount = ScriptCall(L).Int(1);
    return 0;
}

int GetRoundsNumber(lua_State* L) {
    // Without game data there are no results, so the script receives nil.
    return g_GameData ? PushNumber(L, g_GameData->roundCount) : 0;
}

int GetCurrentRound(lua_State* L) {
    return PushNumber(L, CurrentStandings().Player().lapCount);
}

// 40 and a table of the first ten laps: minutes, seconds, hundredths and
// whether the player has reached the lap. The table is filled at the top of
// the stack, whatever the script passed.
int UpdateRoundsTime(lua_State* L) {
    ScriptCall call(L);
    // Worked example for the layout: lap 3 fills slots 9, 10 and 11 with minutes, seconds and
    // hundredths (4*3-3 = 9), and slot 12 with whether lapCount has reached 3.
    call.PushNumber(4 * kShownLaps);
    lua_createtable(L, 4 * kShownLaps, 0);
    const RaceStandings& standings = CurrentStandings();
    const int lapCount = standings.Player().lapCount;
    for (int lap = 1; lap <= kShownLaps; ++lap) {
        // LapTime is indexed from zero, so lap 1 reads entry 0.
        const ScriptClock clock = ToScriptClock(standings.LapTime(lap - 1));
        const int values[3] = {clock.minutes, clock.seconds, clock.hundredths};
        for (int part = 0; part < 3; ++part) {
            lua_pushnumber(L, values[part]);
            lua_rawseti(L, -2, 4 * lap - 3 + part);
        }
        lua_pushboolean(L, lapCount >= lap);
        lua_rawseti(L, -2, 4 * lap);
    }
    // The result is 2, the count and the table, because the table is built with the raw Lua API
    // rather than through call.
    return 2;
}

int SetRoundTime(lua_State* L) {
    CurrentStandings().SetRoundTime(ScriptCall(L).Float(1));
    return 0;
}

int GetRoundTime(lua_State* L) {
    return PushNumber(L, CurrentStandings().RoundTime());
}

int SetLevelTime(lua_State* L) {
    if (CPLevel* level = RaceLevel())
        level->Rules().SetLevelTime(ScriptCall(L).Float(1));
    return 0;
}

int GetTime(lua_State* L) {
    const RaceStandings& standings = CurrentStandings();
    // The player's current lap is read: with lapCount 3 this reads LapTime(2).
    return PushClock(L, standings.LapTime(standings.Player().lapCount - 1));
}

int GetTimeAttack(lua_State* L) {
    // This gives the first lap's time, entry 0.
    return PushClock(L, CurrentStandings().LapTime(0));
}

int GetTimeBest(lua_State* L) {
    return PushClock(L, CurrentStandings().BestLapTime());
}

int GetBestTimeAttack(lua_State* L) {
    const CPLevel* level = RaceLevel();
    const RaceProgress* progress =
        g_GameData && level ? g_GameData->GetRaceProgress(level->GetLevelNumber()) : nullptr;
    return PushClock(L, progress ? progress->bestTime : 0.0f);
}

int GetCheckpointTime(lua_State* L) {
    const CPLevel* level = RaceLevel();
    return PushClock(L, level ? level->Rules().LastAllowance() : 0.0f);
}

int GetFullTime(lua_State* L) {
    // The game clock is pushed as a plain number, not as a clock.
    return PushNumber(L, g_GameTime);
}

int GetPoints(lua_State* L) {
    return g_GameData ? PushNumber(L, g_GameData->points) : 0;
}

int SetPoints(lua_State* L) {
    if (g_GameData)
        g_GameData->points = ScriptCall(L).Int(1);
    return 0;
}

int GetNumRacesPassed(lua_State* L) {
    return g_GameData ? PushNumber(L, g_GameData->racesPassed) : 0;
}

// The race keeps no level timer (nothing ran or read one): kept for the
// scripts that call it.
int ClearLevelTimers(lua_State*) {
    return 0;
}

int SetTimeBonus(lua_State* L) {
    // Arguments that are not vehicles are ignored; a vehicle's bonus timer is set to a fixed 4.0.
    if (CPPlayer* vehicle = VehicleArgument(ScriptCall(L), 1))
        vehicle->Pickups().SetBonusTimer(4.0f);
    return 0;
}

int GetCheckPointsCount(lua_State* L) {
    return g_GameData ? PushNumber(L, static_cast<double>(g_GameData->missions.size())) : 0;
}

// No results for an index outside the mission list.
int GetCheckPointInfo(lua_State* L) {
    ScriptCall call(L);
    const int index = call.Int(1);
    // The index counts from 0. With 3 missions, 0 to 2 give results and 3 gives none.
    if (!g_GameData || index < 0 || index >= static_cast<int>(g_GameData->missions.size()))
        return 0;
    const MissionInfo& mission = g_GameData->missions[static_cast<std::size_t>(index)];
    // Scripts receive value1 last. Reordering these lines changes which value each script variable
    // gets.
    call.PushNumber(mission.value2);
    call.PushNumber(mission.value3);
    call.PushNumber(mission.value4);
    call.PushNumber(mission.value1);
    return call.Results();
}

int AddBonus(lua_State* L) {
    const ScriptCall call(L);
    CPGameObject* object = call.ObjectAs<CPGameObject>(1);
    if (object && g_GameData)
        g_GameData->heldObjects.push_back({object, call.Int(2)});
    return 0;
}

int EraseBonus(lua_State* L) {
    CPGameObject* object = ScriptCall(L).ObjectAs<CPGameObject>(1);
    if (object && g_GameData)
        g_GameData->EraseHeldObject(object);
    return 0;
}

int GetBonusesCount(lua_State* L) {
    return g_GameData ? PushNumber(L, static_cast<double>(g_GameData->heldObjects.size())) : 0;
}

int ClearBonuses(lua_State*) {
    if (g_GameData)
        g_GameData->heldObjects.clear();
    return 0;
}

// {object, number} for each entry, from 1, in list order.
int GetBonusList(lua_State* L) {
    // The table is pushed first, so the script always gets a table, empty without game data.
    lua_newtable(L);
    if (!g_GameData)
        return 1;
    int index = 1;
    for (const HeldObject& entry : g_GameData->heldObjects) {
        lua_createtable(L, 2, 0);
        // The object goes to Lua as light userdata, which Lua does not manage; the list entry's
        // reference is what holds the object.
        lua_pushlightuserdata(L, entry.object.Get());
        lua_rawseti(L, -2, 1);
        lua_pushnumber(L, entry.number);
        lua_rawseti(L, -2, 2);
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

constexpr std::array kRaceClockFunctions = std::to_array<ScriptFunction>({
    {"SetNumRounds", SetNumRounds},
    {"GetRoundsNumber", GetRoundsNumber},
    {"GetCurrentRound", GetCurrentRound},
    {"UpdateRoundsTime", UpdateRoundsTime, "nt"},
    {"SetRoundTime", SetRoundTime},
    {"GetRoundTime", GetRoundTime},
    {"SetLevelTime", SetLevelTime},
    {"GetTime", GetTime, "nnn"},
    {"GetTimeAttack", GetTimeAttack, "nnn"},
    {"GetTimeBest", GetTimeBest, "nnn"},
    {"GetBestTimeAttack", GetBestTimeAttack, "nnn"},
    {"GetCheckpointTime", GetCheckpointTime, "nnn"},
    {"GetFullTime", GetFullTime, "n"},
    {"GetPoints", GetPoints},
    {"SetPoints", SetPoints},
    {"GetNumRacesPassed", GetNumRacesPassed},
    {"ClearLevelTimers", ClearLevelTimers},
    {"SetTimeBonus", SetTimeBonus},
    {"GetCheckPointsCount", GetCheckPointsCount},
    {"GetCheckPointInfo", GetCheckPointInfo},
    {"AddBonus", AddBonus},
    {"EraseBonus", EraseBonus},
    {"GetBonusesCount", GetBonusesCount},
    {"ClearBonuses", ClearBonuses},
    {"GetBonusList", GetBonusList, "t"},
});

} // namespace

ScriptFunctionTable RaceClockFunctions() {
    return kRaceClockFunctions;
}
