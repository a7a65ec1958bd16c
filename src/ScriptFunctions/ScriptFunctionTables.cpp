/*
 * Builds the list of every named script-function table and adds the tables to the script host in
 * list order.
 */
#include "ScriptFunctions/ScriptFunctionTables.h"

const std::vector<NamedScriptFunctionTable>& ScriptFunctionTables() {
    // The list is built on the first call, and later calls return the same vector.
    static const std::vector<NamedScriptFunctionTable> tables = {
        {"ObjectFunctions", ObjectFunctions()},
        {"InterfaceFunctions", InterfaceFunctions()},
        {"GameInterfaceFunctions", GameInterfaceFunctions()},
        {"SoundFunctions", SoundFunctions()},
        {"SystemFunctions", SystemFunctions()},
        {"LevelFunctions", LevelFunctions()},
        {"RaceClockFunctions", RaceClockFunctions()},
        {"TrackFunctions", TrackFunctions()},
        {"EnemyFunctions", EnemyFunctions()},
        {"CarControlFunctions", CarControlFunctions()},
        {"CarQueryFunctions", CarQueryFunctions()},
        {"CarStateFunctions", CarStateFunctions()},
        {"CarWeaponFunctions", CarWeaponFunctions()},
        {"EffectFunctions", EffectFunctions()},
        {"CameraFunctions", CameraFunctions()},
        {"ShopFunctions", ShopFunctions()},
        {"ProfileFunctions", ProfileFunctions()},
        {"SaveGameFunctions", SaveGameFunctions()},
    };
    return tables;
}

void AddScriptFunctionTables() {
    // The tables are added in list order, which decides which entry wins when two share a name.
    for (const NamedScriptFunctionTable& table : ScriptFunctionTables())
        AddScriptFunctionTable(table.functions);
}
