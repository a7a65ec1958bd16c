// The track line, the level's ray tests and the radar.
#include "Game/KeptSplineLine.h"
#include "Game/LevelRays.h"
#include "Game/PLevel.h"
#include "Game/PLine.h"
#include "Game/TrackLineSteps.h"
#include "Game/Vehicles/PPlayer.h"
#include "Game/Vehicles/RaceSides.h"
#include "Interface/Radar.h"
#include "Script/ScriptCall.h"
#include "ScriptFunctions/RaceAccess.h"
#include "ScriptFunctions/ScriptFunctionTables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

CPSpline* LevelSpline() {
    CPLevel* level = RaceLevel();
    return level ? level->GetSpline().Get() : nullptr;
}

int GetPlayerPosition(lua_State* L) {
    const CPPlayer* car = PlayerCar();
    return PushVector(L, car ? car->GetPosition() : D3DXVECTOR3(0, 0, 0));
}

int GetSplineLineCount(lua_State* L) {
    return PushNumber(L, 1);
}

int GetSplineLinePoint(lua_State* L) {
    const CPSpline* spline = LevelSpline();
    const CPLine* line =
        spline ? StepLines(*spline, spline->firstLine, std::max(ScriptCall(L).Int(1), 0)) : nullptr;
    return line ? PushVector(L, line->centre) : 0;
}

// The centre of the line `steps` back (forward when negative) from the first
// line near the point, and the line's heading.
int GetClosestLineCenter(lua_State* L) {
    ScriptCall call(L);
    CPSpline* spline = LevelSpline();
    CPLine* near = spline ? FirstLineNear(*spline, call.Float(1), call.Float(2)) : nullptr;
    const std::optional<LineHeading> line =
        near ? LineHeadingFrom(*spline, near, -static_cast<std::int64_t>(call.Int(4))) : std::nullopt;
    if (!line)
        return 0;
    call.PushNumber(line->centre.x);
    call.PushNumber(line->centre.y);
    call.PushNumber(0.5);
    call.PushNumber(line->heading);
    return call.Results();
}

// The heading of the chase camera's target and the angle of the track line
// nearest the player's car, searched from the line found last time.
int GetPlayerSplineAngle(lua_State* L) {
    ScriptCall call(L);
    CPSpline* spline = LevelSpline();
    const CPPlayer* car = PlayerCar();
    if (!spline || !car)
        return 0;
    const float angle = KeptLineAngle(*spline, car->GetPosition(), call.Bool(1));
    call.PushNumber(RaceLevel()->Chase().TargetHeading());
    call.PushNumber(angle);
    return call.Results();
}

int CrossPlayerRay(lua_State* L) {
    ScriptCall call(L);
    const D3DXVECTOR3 origin(call.Float(1), call.Float(2), call.Float(3));
    const D3DXVECTOR3 vector(call.Float(4), call.Float(5), call.Float(6));
    const SegmentCrossing crossing = CrossPlayerSegment(origin, vector);
    call.PushBool(crossing.free);
    call.PushVector(crossing.vector);
    return call.Results();
}

int CrossInterfaceRay(lua_State* L) {
    ScriptCall call(L);
    const float x = call.Float(1), y = call.Float(2);
    const ScreenRayHit found = CrossScreenRay(x, y);
    call.PushBool(found.hit);
    call.PushObject(found.object);
    call.PushVector(found.ground);
    return call.Results();
}

int CheckIntersection(lua_State* L) {
    const ScriptCall call(L);
    CPLevel* level = RaceLevel();
    if (!level)
        return 0;
    const float x = call.Float(1), y = call.Float(2), radius = call.Float(4);
    RepelDarkSide(PlayerCar(), level->Cars(), x, y, radius);
    return 0;
}

int SetWeaponPos(lua_State* L) {
    const ScriptCall call(L);
    if (CPLevel* level = RaceLevel())
        level->SetWeaponPos({call.Float(1), call.Float(2), call.Float(3)}, call.ObjectAs<CPGameObject>(4));
    return 0;
}

// 1 when one of the first cars of the level is of the side and not wrecked.
int IsDarkLeft(lua_State* L) {
    return PushNumber(L, IsSideLeft(LevelCars(), PLAYER_UMBRINE) ? 1 : 0);
}

int IsLightLeft(lua_State* L) {
    return PushNumber(L, IsSideLeft(LevelCars(), PLAYER_AURINE) ? 1 : 0);
}

// Three values per computer car of the race's positions: the radar's
// screen x and y and whether the car is on the player's side.
int GetAIPositions(lua_State* L) {
    ScriptCall call(L);
    const CPLevel* level = RaceLevel();
    const CPPlayer* player = PlayerCar();
    std::vector<RadarBlip> blips;
    if (!level || !player || !RadarBlips(*player, *level, blips))
        return 0;
    call.PushNumber(3.0 * static_cast<double>(blips.size()));
    lua_newtable(L);
    int index = 1;
    for (const RadarBlip& blip : blips) {
        lua_pushnumber(L, blip.point.x);
        lua_rawseti(L, -2, index++);
        lua_pushnumber(L, blip.point.y);
        lua_rawseti(L, -2, index++);
        lua_pushboolean(L, blip.ally);
        lua_rawseti(L, -2, index++);
    }
    return 2;
}

// The number of computer cars of the level; 0 without one.
int GetAICount(lua_State* L) {
    return PushNumber(L, static_cast<double>(LevelCars().size()));
}

constexpr std::array kTrackFunctions = std::to_array<ScriptFunction>({
    {"GetPlayerPosition", GetPlayerPosition, "nnn"},
    {"GetSplineLineCount", GetSplineLineCount, "n"},
    {"GetSplineLinePoint", GetSplineLinePoint},
    {"GetClosestLineCenter", GetClosestLineCenter},
    {"GetPlayerSplineAngle", GetPlayerSplineAngle},
    {"CrossPlayerRay", CrossPlayerRay, "bnnn"},
    {"CrossInterfaceRay", CrossInterfaceRay, "bhnnn"},
    {"CheckIntersection", CheckIntersection},
    {"SetWeaponPos", SetWeaponPos},
    {"IsDarkLeft", IsDarkLeft, "n"},
    {"IsLightLeft", IsLightLeft, "n"},
    {"GetAIPositions", GetAIPositions},
    {"GetAICount", GetAICount, "n"},
});

} // namespace

ScriptFunctionTable TrackFunctions() {
    return kTrackFunctions;
}
