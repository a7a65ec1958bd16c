#pragma once

#include "Core/PRefPtr.h"
#include "Platform/D3DX9Math.h"

#include "lua.hpp"

#include <initializer_list>
#include <list>

class CPLevel;
class CPPlayer;
class RaceStandings;
class RaceWorld;
class ScriptCall;

// What the race functions share: the level, its standings, the player's car,
// the level's cars, vehicle arguments and their results.
//
// The one door into the race for the script functions: none of them names
// g_Level. The level is the one a LevelOwner publishes (the game's, or a
// test's own); without one no race runs, and each function gives its own
// answer for that (no result, false or 0, or nothing done).

// The level of the race, null while no race runs.
CPLevel* RaceLevel();
// The car the chase camera follows; null without a level or before the level
// has chosen it.
CPPlayer* PlayerCar();
// The race the level runs as its vehicles see it; null without a level.
RaceWorld* LevelWorld();
// The standings of the level; without one, those the last race left (fresh
// ones before the first race).
RaceStandings& CurrentStandings();
// The computer cars of the level; none without a level.
const std::list<CPRefPtr<CPPlayer>>& LevelCars();
// A vehicle argument: a live CPPlayer (the player's or a computer's), else
// null.
CPPlayer* VehicleArgument(const ScriptCall& call, int index);

// One result of a script function, returned as its result count.
int PushNumber(lua_State* L, double value);
int PushBool(lua_State* L, bool value);
// Three results for each vector: its x, y and z, the vectors in turn.
int PushVectors(lua_State* L, std::initializer_list<D3DXVECTOR3> vectors);
int PushVector(lua_State* L, const D3DXVECTOR3& v);
