/*
 * Script functions that fill an interface page, given as argument 1, with the car's equipment,
 * weapons, clock and score. InitGameInterface shows the equipment from the game data's car info.
 * The update calls read the current player car and level on each call, and they do nothing when
 * the page, the player car or the game data is missing.
 */
#include "Game/PGameData.h"
#include "Game/PLevel.h"
#include "Game/Vehicles/PPlayer.h"
#include "Interface/HudDisplay.h"
#include "Interface/PInterface.h"
#include "Script/ScriptCall.h"
#include "ScriptFunctions/RaceAccess.h"
#include "ScriptFunctions/ScriptFunctionTables.h"

#include <array>

namespace {

// Argument 1 as a page, or null for anything else.
CPInterface* Page(lua_State* L) {
    return ScriptCall(L).ObjectAs<CPInterface>(1);
}

int InitGameInterface(lua_State* L) {
    CPInterface* page = Page(L);
    if (page && g_GameData)
        ShowEquipment(*page, g_GameData->realCarInfo);
    return 0;
}

// The weapons and the clock are read from the running level and the car
// its camera follows; without either the display keeps what it shows.
int UpdateGameInterface(lua_State* L) {
    CPInterface* page = Page(L);
    const CPPlayer* player = PlayerCar();
    if (page && player && g_GameData)
        ShowWeapons(*page, g_GameData->realCarInfo, PlayerDisplay::Of(*player));
    return 0;
}

int UpdateTime(lua_State* L) {
    CPInterface* page = Page(L);
    const CPPlayer* player = PlayerCar();
    if (page && player && g_GameData)
        ShowClock(*page, RaceLevel()->Rules().Countdown(), player->Effects().EngineTemperature(),
                  CurrentStandings().Kills());
    return 0;
}

int UpdateScore(lua_State* L) {
    const ScriptCall call(L);
    // Argument 2 is passed as a plain number; neither a player car nor game data is needed.
    if (CPInterface* page = call.ObjectAs<CPInterface>(1))
        ShowScore(*page, call.Number(2));
    return 0;
}

constexpr std::array kGameInterfaceFunctions = std::to_array<ScriptFunction>({
    {"InitGameInterface", InitGameInterface},
    {"UpdateGameInterface", UpdateGameInterface},
    {"UpdateTime", UpdateTime},
    {"UpdateScore", UpdateScore},
});

} // namespace

ScriptFunctionTable GameInterfaceFunctions() {
    return kGameInterfaceFunctions;
}
