/*
 * Script functions for the save slots: saving to a chosen slot, loading, deleting, listing slots
 * and starting a new player. Each one forwards its text argument to g_GameData and does nothing
 * without it.
 */
#include "Game/PGameData.h"
#include "Game/SaveSlot.h"
#include "Script/ScriptCall.h"
#include "ScriptFunctions/ScriptFunctionTables.h"

#include <array>

namespace {

int SaveGame(lua_State*) {
    if (g_GameData)
        g_GameData->SaveGameChooseSlot();
    return 0;
}

int LoadGame(lua_State* L) {
    const std::string name = ScriptCall(L).LooseText(1);
    if (g_GameData)
        g_GameData->LoadGame(name);
    return 0;
}

int DeleteSave(lua_State* L) {
    const std::string name = ScriptCall(L).LooseText(1);
    if (g_GameData)
        g_GameData->DeleteSave(name);
    return 0;
}

// The number of slots and a table of the profile names they hold.
int GetSaves(lua_State* L) {
    ScriptCall call(L);
    const std::vector<std::string> profiles =
        g_GameData ? g_GameData->GetSaveProfiles() : std::vector<std::string>(SaveSlot::kSlotCount);
    call.PushNumber(static_cast<double>(profiles.size()));
    call.PushTextTable(profiles);
    return call.Results();
}

int NewPlayer(lua_State* L) {
    const std::string name = ScriptCall(L).LooseText(1);
    if (g_GameData)
        g_GameData->NewPlayer(name);
    return 0;
}

constexpr std::array kSaveGameFunctions = std::to_array<ScriptFunction>({
    {"SaveGame", SaveGame},
    {"LoadGame", LoadGame},
    {"DeleteSave", DeleteSave},
    {"GetSaves", GetSaves, "nt"},
    {"NewPlayer", NewPlayer},
});

} // namespace

ScriptFunctionTable SaveGameFunctions() {
    return kSaveGameFunctions;
}
