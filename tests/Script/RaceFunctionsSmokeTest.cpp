/*
 * Checks the eight race and car script-function tables in two ways. The first compares their names
 * to fixed lists, in order, checks that no name is shared between tables, and checks that each
 * name is a Lua function. The second calls every function except the four level life-cycle ones
 * with hostile arguments in each state of the level, rebinding the Lua handles as the level comes
 * and goes.
 */
#include "RaceScene.h"

#include "Core/PGlobalTimer.h"
#include "Interface/PInterface.h"
#include "Support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Kept in the same order as the expected name lists in the registration test, which pairs them by
// index.
const std::vector<ScriptFunctionTable> kRaceTables = {
    LevelFunctions(),      RaceClockFunctions(), TrackFunctions(),    EnemyFunctions(),
    CarControlFunctions(), CarQueryFunctions(),  CarStateFunctions(), CarWeaponFunctions(),
};

// The functions whose text argument is required: only they may raise.
const std::set<std::string> kRequiredText = {"GetEnemyData", "SetCurrentWeapon"};

// They make, start, stop and delete the level: the sweep calls them on its
// own terms.
const std::set<std::string> kLifeCycle = {"InitLevel", "StartLevel", "StopLevel", "DeleteLevel"};

// The names each table registers, in order.
std::vector<std::string> Names(ScriptFunctionTable table) {
    std::vector<std::string> names;
    for (const ScriptFunction& function : table)
        names.emplace_back(function.name);
    return names;
}

class RaceFunctionsSmoke : public RaceScene {
protected:
    // Every function but the life cycle with every argument list; none may
    // crash, and only the required-text rows may raise.
    void Sweep(const std::string& state) {
        SCOPED_TRACE(state);
        // Each list stresses another kind of argument: none, all nil, a car handle, a page and a
        // script where a car is wanted, NaN and infinities, tables in every slot, and a text with
        // negative and infinite numbers.
        const std::vector<std::string> argumentLists = {
            "",
            "nil, nil, nil, nil, nil, nil, nil",
            "gone, 1, 2, 3, 4, 5, 6",
            "page, true, 'x', 1, 2",
            "script, 'a', 0/0, 1e300, -1e300, 7, 8",
            "{}, {}, {}, {}, {}, {}, {}",
            "old, 'limo_i745', -5, 1/0, 3, true, 'fixed'",
        };
        for (ScriptFunctionTable table : kRaceTables) {
            for (const ScriptFunction& function : table) {
                // Life-cycle calls would change the level's state in the middle of a sweep, so the
                // test drives them itself between sweeps.
                if (kLifeCycle.contains(function.name))
                    continue;
                for (const std::string& arguments : argumentLists) {
                    const std::string call = std::string(function.name) + "(" + arguments + ")";
                    const std::string error = lua.Run(call);
                    // A required-text function still runs every list and must not crash; only its
                    // error text goes unchecked.
                    if (!kRequiredText.contains(function.name)) {
                        EXPECT_EQ(error, "") << call;
                    }
                }
            }
        }
        // Put back after every sweep so that a call which changes the time scale cannot carry it
        // into the next state's sweep.
        g_TimeScale = 1;
    }

    // Holds g_TimeScale for the fixture's life, like the scene's frame-time and screen-size
    // globals.
    ScopedGlobal<float> timeScale{g_TimeScale};
};

} // namespace

TEST(RaceFunctionsRegistration, TheTablesHoldEveryRaceAndCarName) {
    const std::vector<std::vector<std::string>> expected = {
        {"InitLevel",
         "StartLevel",
         "StopLevel",
         "DeleteLevel",
         "SetLevelTransportCount",
         "SetReversed",
         "SetUpdateTime",
         "IsRaceStarted",
         "SetLevelStarted",
         "IsLevelStarted",
         "IsSingleMode",
         "IsTimeMode",
         "IsWeather",
         "GetLevelSize",
         "SetPlaceToFinish",
         "ShowCheckPoint",
         "ChangeCheckpointPosition",
         "ClearTimer",
         "ClearGlobalTimer",
         "StopGlobalTimer",
         "StartGlobalTimer",
         "GetRequestedLevel"},
        {"SetNumRounds",     "GetRoundsNumber", "GetCurrentRound",     "UpdateRoundsTime",
         "SetRoundTime",     "GetRoundTime",    "SetLevelTime",        "GetTime",
         "GetTimeAttack",    "GetTimeBest",     "GetBestTimeAttack",   "GetCheckpointTime",
         "GetFullTime",      "GetPoints",       "SetPoints",           "GetNumRacesPassed",
         "ClearLevelTimers", "SetTimeBonus",    "GetCheckPointsCount", "GetCheckPointInfo",
         "AddBonus",         "EraseBonus",      "GetBonusesCount",     "ClearBonuses",
         "GetBonusList"},
        {"GetPlayerPosition", "GetSplineLineCount", "GetSplineLinePoint", "GetClosestLineCenter",
         "GetPlayerSplineAngle", "CrossPlayerRay", "CrossInterfaceRay", "CheckIntersection", "SetWeaponPos",
         "IsDarkLeft", "IsLightLeft", "GetAIPositions", "GetAICount"},
        {"AddEnemy", "GetEnemyData", "IsEnemySourceNear", "GetEnemyType", "GetPositionForEnemy", "ArmEnemy",
         "EnemyAttack"},
        {"SetCarParams", "PlayerNitro", "PlayerNitroAI", "PlayerApplyImpulse", "ApplyImpulse", "Jump",
         "ThrowPlayer", "StopPlayerCar", "SetBrake", "LockPlayer", "LockPlayers", "EngineState",
         "SetPosition", "SetRotation", "GetPosition", "GetBBoxInfo"},
        {"GetObjectSpeed", "GetPlayerSpeed", "GetPlayerSpeedAI", "GetPlayerSlide", "GetPlayerDirection",
         "GetPlayerDirectionAI", "GetPlayerMass", "IsPlayerMoveForward", "IsPlayerMovingBackwards",
         "GetNitro", "IsNitro", "GetNearestAurinePlayer", "GetNearestUmbrinePlayer", "GetHelthBarCoord",
         "IsInVelm", "Clone"},
        {"DamagePlayer", "KillPlayer", "IsDead", "IsPlayerDead", "GetPlayerDamage", "GetAIDamage",
         "IsDamageMsg", "ActivateAbilities", "ActivateAbilitiesAI", "SetAbilitiesCount",
         "SetAbilitiesCountAI", "SetMaxAbilityCount", "GetPlayerMana", "SetPlayerMana", "SetKills",
         "SetPlayerType", "SetTemp", "GetTemp"},
        {"PlayerShot", "SetCurrentWeapon", "SetPrevWeapon", "SetNextWeapon", "SetShot", "SetWeaponPosAI",
         "SetMineShot", "GetRealCarInfo", "GetActiveCar", "InitWarning", "Pup", "Pdown", "Pleft", "Pright"},
    };
    std::set<std::string> all;
    ASSERT_EQ(kRaceTables.size(), expected.size());
    for (std::size_t table = 0; table < expected.size(); ++table) {
        EXPECT_EQ(Names(kRaceTables[table]), expected[table]) << table;
        for (const std::string& name : expected[table])
            all.insert(name);
    }
    // The lists hold 22 + 25 + 13 + 7 + 16 + 16 + 18 + 14 = 131 names, so a set of 131 shows that
    // no name is registered twice.
    EXPECT_EQ(all.size(), 131u);
    const ScriptFunctionTable level = LevelFunctions();
    const auto find = [&level](const char* name) {
        return std::find_if(level.begin(), level.end(),
                            [name](const ScriptFunction& f) { return std::string(f.name) == name; })
            ->function;
    };
    // The two names share one C function. The lookup dereferences the find_if result, so both
    // names must stay in LevelFunctions.
    EXPECT_EQ(find("ClearTimer"), find("ClearGlobalTimer"));

    // Every name reaches the scripts.
    LuaRunner lua;
    // Checks registration in a fresh Lua state apart from the tables: each name must be a global
    // of type function.
    for (const std::string& name : all)
        EXPECT_EQ(lua.Eval("type(" + name + ")"), "function") << name;
}

// Hostile arguments with no level, a loaded, a started, a stopped and a
// deleted one: cars of a deleted level, a page and a script in the place of
// a vehicle.
TEST_F(RaceFunctionsSmoke, HostileArgumentsInEveryStateOfTheLevel) {
    // With no level loaded yet, both car handles are null.
    CPInterface page;
    lua.SetHandle("page", &page);
    lua.SetHandle("script", &scripts["main"]);
    lua.SetHandle("gone", nullptr);
    lua.SetHandle("old", nullptr);
    Sweep("no level");
    InitRing();
    // After the ring loads, gone is the chased player car and old is the first car. Both stay
    // bound after DeleteLevel, so the last sweep passes cars of a deleted level.
    lua.SetHandle("gone", &Player());
    lua.SetHandle("old", &Car(0));
    Sweep("loaded");
    ASSERT_EQ(lua.Run("StartLevel()"), "");
    Sweep("started");
    ASSERT_EQ(lua.Run("StopLevel()"), "");
    Sweep("stopped");
    ASSERT_EQ(lua.Run("DeleteLevel()"), "");
    Sweep("deleted");
    // Junk arguments, and stops and deletes repeated after the level is gone, must also return no
    // error. The fixture's tear-down deletes any level these calls leave behind.
    for (const char* call : {"InitLevel()", "InitLevel({}, {}, {})", "StartLevel(1)", "StopLevel('x')",
                             "StopLevel()", "DeleteLevel({})", "DeleteLevel()"})
        EXPECT_EQ(lua.Run(call), "") << call;
}
