#include "RaceScene.h"
#include "ReferencePage.h"

#include "Core/Log.h"
#include "Core/PGlobalTimer.h"
#include "Core/PSettings.h"
#include "Game/Vehicles/CarDamage.h"
#include "Game/Vehicles/CarParams.h"
#include "Game/Vehicles/PCar.h"
#include "Game/Vehicles/PEnemyController.h"
#include "Physics/PPhysicData.h"
#include "Simulator/RbRigidBody.h"
#include "Support/ScopedGlobal.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <regex>
#include <sstream>

namespace {

// The ring race loaded, with the player's car and the first two computer
// cars as globals of the Lua state.
class CarFunctions : public RaceScene {
protected:
    void SetUp() override {
        RaceScene::SetUp();
        InitRing();
        lua.SetHandle("player", &Player());
        lua.SetHandle("car1", &Car(0));
        lua.SetHandle("car2", &Car(1));
        ASSERT_EQ(lua.Run("null = StringToPointer('0')"), "");
    }
    std::vector<std::string> Received(const char* script) { return scripts.Received(scripts[script]); }
    // What the code, run by a script of its own that has logged nothing yet
    // (its global "player" the player's car), writes to the log.
    std::string LogOf(const std::string& code) {
        std::string log;
        GetLog().SetSink([&log](std::string_view text) { log += text; });
        LuaRunner script;
        script.SetHandle("player", &Player());
        EXPECT_EQ(script.Run(code), "") << code;
        GetLog().SetSink({});
        return log;
    }
};

using Commands = std::vector<std::string>;

// The lines of the text, sorted: a function may read its arguments in
// any order.
std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

TEST_F(CarFunctions, DamageTakesLifeAndTellsTheScripts) {
    Player().SetLife(25);
    data.coefficients[2] = 1;
    EXPECT_EQ(lua.Eval("DamagePlayer(player, 10)"), "true");
    EXPECT_EQ(Received("main"), (Commands{"say_critical()"}));
    EXPECT_EQ(Received("gamemenu"), (Commands{"update_game_interface()"}));
    EXPECT_EQ(lua.Eval("DamagePlayer(player, 20)"), "false");
    EXPECT_EQ(Received("main"), (Commands{"say_critical()", "player_dead()"}));
    EXPECT_FLOAT_EQ(Player().Life(), 0.0f);
    EXPECT_EQ(lua.Eval("DamagePlayer(player, 5)"), "false");
    EXPECT_EQ(Received("main").size(), 2u) << "the defeat is told once";
    EXPECT_EQ(Received("gamemenu").size(), 3u);
    // The difficulty scales the damage.
    Car(0).SetLife(100);
    data.coefficients[2] = 0.5f;
    EXPECT_EQ(lua.Eval("DamagePlayer(car1, 100)"), "true");
    EXPECT_FLOAT_EQ(Car(0).Life(), 50.0f);
    EXPECT_EQ(lua.Eval("DamagePlayer(null, 100)"), "true");
}

// A car whose life runs out is wrecked: it stops racing and its damage is
// full. The player's car too: the wreck ends its race.
TEST_F(CarFunctions, ACarWithNoLifeLeftIsWrecked) {
    data.coefficients[2] = 1;
    Car(0).SetLife(10);
    Player().SetLife(10);
    EXPECT_EQ(lua.Eval("DamagePlayer(car1, 10)"), "true");
    EXPECT_FALSE(IsOutOfRace(Car(0))) << "a life of exactly 0 still races";
    EXPECT_EQ(lua.Eval("DamagePlayer(car1, 1)"), "false");
    EXPECT_TRUE(Car(0).IsLocked());
    EXPECT_TRUE(IsWrecked(Car(0)));
    EXPECT_TRUE(IsOutOfRace(Car(0)));
    EXPECT_FALSE(IsOutOfRace(Car(1)));
    EXPECT_EQ(lua.Eval("DamagePlayer(player, 11)"), "false");
    EXPECT_TRUE(Player().IsLocked());
    EXPECT_TRUE(IsWrecked(Player()));
}

// NaN, an infinity or a number beyond the float range in a car's position
// or velocity stays there for the rest of the race: a call given one, as a
// number or as text that reads as one, does nothing, with a log line.
TEST_F(CarFunctions, NumbersThatAreNotFiniteRefuseTheCallWithALogLine) {
    const struct {
        const char* call;
        const char* logged;
    } cases[] = {
        {"SetPosition(player, 0/0, 1, 2)",
         "SetPosition: argument 2 is not a finite number; the call is refused"},
        {"SetPosition(player, 1e39, 1, 2)",
         "SetPosition: argument 2 is beyond the float range; the call is refused"},
        {"SetPosition(player, -1e39, 1, 2)", "SetPosition: argument 2 is beyond the float range"},
        {"SetPosition(player, 'nan', 1, 2)", "SetPosition: argument 2 is not a finite number"},
        {"SetPosition(player, 1, ' -inf', 2)", "SetPosition: argument 3 is not a finite number"},
        {"SetPosition(player, 1, 2, 'Infinity')", "SetPosition: argument 4 is not a finite number"},
        {"Jump(player, '1e39', 0, 0)", "Jump: argument 2 is beyond the float range"},
        {"ApplyImpulse(player, 0, 0, -1/0)", "ApplyImpulse: argument 4 is not a finite number"},
        {"Jump(player, 1/0, 0, 0)", "Jump: argument 2 is not a finite number"},
        {"PlayerApplyImpulse(0/0, 0, 0)", "PlayerApplyImpulse: argument 1 is not a finite number"},
        {"PlayerApplyImpulse(0, 0, 0, 0, 0, 1/0)", "PlayerApplyImpulse: argument 6 is not a finite number"},
        {"SetMouse(0/0)", "SetMouse: argument 1 is not a finite number"},
        {"SetCarParams(player, -1/0, 0)", "SetCarParams: argument 2 is not a finite number"},
        {"PlayerNitroAI(player, 0, 'nan')", "PlayerNitroAI: argument 3 is not a finite number"},
        {"pcall(SetPosition, player, 1, 2, 0/0)", "SetPosition: argument 4 is not a finite number"},
        {"pcall(Jump, player, 'inf', 0, 0)", "Jump: argument 2 is not a finite number"},
    };
    ASSERT_EQ(lua.Run("SetPosition(player, 97, 3, 1) SetCarParams(player, 0.75, -0.5) SetMouse(0.25)"), "");
    const D3DXVECTOR3 placed = Player().GetPosition();
    std::string log;
    for (const auto& c : cases) {
        // A fresh sink for each call: the log folds a report that repeats
        // the last; and a state of its own, which has refused nothing yet.
        log.clear();
        GetLog().SetSink([&log](std::string_view text) { log += text; });
        LuaRunner script;
        script.SetHandle("player", &Player());
        EXPECT_EQ(script.Run(c.call), "") << c.call;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.call << ": " << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.call << ": " << log;
        EXPECT_EQ(Player().GetPosition(), placed) << c.call;
        EXPECT_EQ(Player().CarVelocity(), D3DXVECTOR3(0, 0, 0)) << c.call;
        EXPECT_EQ(Player().Throttle(), 0.75f) << c.call;
        EXPECT_EQ(Player().Steering(), -0.5f) << c.call;
        EXPECT_FALSE(Player().IsThrottleCut()) << c.call;
        EXPECT_EQ(g_MouseSetting, 0.25f) << c.call;
    }
    GetLog().SetSink({});
}

// A value given for a number that is neither a number nor text that reads
// as one still reads as 0, as it always has, but leaves a line naming the
// function and the argument; nil, a missing argument and numeric text leave
// none.
TEST_F(CarFunctions, ValuesThatAreNotNumbersReadAsZeroWithALogLine) {
    const struct {
        const char* call;
        const char* logged;
        D3DXVECTOR3 position;
        float throttle, steering;
    } cases[] = {
        {"SetPosition(player, {97}, 3, 1)",
         "SetPosition: argument 2 is a table, not a number; it reads as 0\n",
         {0, 3, 1},
         0.75f,
         -0.5f},
        {"SetCarParams(player, 'full', 'left')",
         "SetCarParams: argument 2 is text that does not read as a number; it reads as 0\n"
         "SetCarParams: argument 3 is text that does not read as a number; it reads as 0\n",
         {97, 3, 1},
         0,
         0},
        {"SetCarParams(player, true, player)",
         "SetCarParams: argument 2 is a boolean, not a number; it reads as 0\n"
         "SetCarParams: argument 3 is a handle, not a number; it reads as 0\n",
         {97, 3, 1},
         0,
         0},
        {"pcall(SetPosition, player, 97, print, 1)",
         "SetPosition: argument 3 is a function, not a number; it reads as 0\n",
         {97, 0, 1},
         0.75f,
         -0.5f},
        {"SetPosition(player, '97', ' 3 ', nil) SetCarParams(player, 0.75)", "", {97, 3, 0}, 0.75f, 0},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(lua.Run("SetPosition(player, 97, 3, 1) SetCarParams(player, 0.75, -0.5)"), "");
        EXPECT_EQ(SortedLines(LogOf(c.call)), SortedLines(c.logged)) << c.call;
        EXPECT_EQ(Player().GetPosition(), c.position) << c.call;
        EXPECT_EQ(Player().Throttle(), c.throttle) << c.call;
        EXPECT_EQ(Player().Steering(), c.steering) << c.call;
    }
}

// The reference for mod authors quotes the lines a number or a handle of
// the wrong type leaves: they are the lines the engine logs.
TEST_F(CarFunctions, TheReferenceQuotesTheLinesAWrongTypeLeaves) {
    std::istringstream words(ReadSourceFile(kReference));
    std::string page;
    for (std::string word; words >> word;)
        page += word + " ";
    const struct {
        const char* call;
        const char* values;
    } cases[] = {
        {"SetPosition(car, {x}, y, z)", "local car, x, y, z = player, 97, 3, 1 "},
        {"SetCarParams(text, 1, 0)", "local text = PointerToString(player) "},
    };
    for (const auto& c : cases) {
        const std::string quoted = "`" + std::string(c.call) + "` leaves \"";
        const std::size_t start = page.find(quoted);
        ASSERT_NE(start, std::string::npos)
            << kReference << " no longer shows the line " << c.call << " leaves";
        const std::size_t from = start + quoted.size();
        const std::string line = page.substr(from, page.find('"', from) - from);
        EXPECT_EQ(LogOf(c.values + std::string(c.call)), line + "\n") << kReference;
    }
}

// A loop of such calls leaves one line per function and argument, then one
// at the 10th, 100th and so on, whatever the wrong value's type.
TEST_F(CarFunctions, ValuesThatAreNotNumbersAreLoggedFolded) {
    std::string log;
    GetLog().SetSink([&log](std::string_view text) { log += text; });
    ASSERT_EQ(lua.Run("for i = 1, 100 do SetCarParams(player, i % 2 == 0 and 'full' or {}, 0) end"), "");
    GetLog().SetSink({});
    EXPECT_EQ(log, "SetCarParams: argument 2 is a table, not a number; it reads as 0\n"
                   "SetCarParams: argument 2 is text that does not read as a number; it reads as 0 "
                   "(10 such calls so far)\n"
                   "SetCarParams: argument 2 is text that does not read as a number; it reads as 0 "
                   "(100 such calls so far)\n");
}

// A value given for a handle that is not one (a command's handle passed on
// as its text, a number, a table, a boolean) reads as the null handle, as
// it always has, but leaves a line naming the function and the argument,
// folded as a number argument's are; nil and a missing argument leave none,
// and the text turned into a handle by StringToPointer works silently.
TEST_F(CarFunctions, ValuesThatAreNotHandlesReadAsTheNullHandleWithALogLine) {
    const struct {
        const char* call;
        const char* logged;
        float throttle;
    } cases[] = {
        {"SetCarParams(PointerToString(player), 1, 0)",
         "SetCarParams: argument 1 is text, not a handle; it reads as the null handle\n", 0.75f},
        {"SetCarParams(1, 1, 0)",
         "SetCarParams: argument 1 is a number, not a handle; it reads as the null handle\n", 0.75f},
        {"SetCarParams({player}, 1, 0)",
         "SetCarParams: argument 1 is a table, not a handle; it reads as the null handle\n", 0.75f},
        {"SetCarParams(true, 1, 0)",
         "SetCarParams: argument 1 is a boolean, not a handle; it reads as the null handle\n", 0.75f},
        {"pcall(SetCarParams, io.stdout, 1, 0)",
         "SetCarParams: argument 1 is a userdata, not a handle; it reads as the null handle\n", 0.75f},
        {"SetCarParams(nil, 1, 0) SetCarParams()", "", 0.75f},
        {"SetCarParams(StringToPointer(PointerToString(player)), 1, 0)", "", 1},
        {"assert(PointerToString('12') == '0')",
         "PointerToString: argument 1 is text, not a handle; it reads as the null handle\n", 0.75f},
        {"assert(GetPlayerName(1) == '')",
         "GetPlayerName: argument 1 is a number, not a handle; it reads as the null handle\n", 0.75f},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(lua.Run("SetCarParams(player, 0.75, -0.5)"), "");
        EXPECT_EQ(LogOf(c.call), c.logged) << c.call;
        EXPECT_EQ(Player().Throttle(), c.throttle) << c.call;
    }
    EXPECT_EQ(LogOf("for i = 1, 100 do SetBrake(i % 2 == 0 and PointerToString(player) or 7, true) end"),
              "SetBrake: argument 1 is a number, not a handle; it reads as the null handle\n"
              "SetBrake: argument 1 is text, not a handle; it reads as the null handle "
              "(10 such calls so far)\n"
              "SetBrake: argument 1 is text, not a handle; it reads as the null handle "
              "(100 such calls so far)\n");
}

TEST_F(CarFunctions, DefeatAndDisplayNames) {
    Car(0).SetModelName("limo");
    Car(0).SetDamage(100);
    Car(1).SetModelName("scout");
    Car(1).SetDamage(40);
    Player().SetModelName("coupe_tt");
    Player().SetDamage(100);
    struct Case {
        const char* call;
        const char* result;
    };
    for (const Case& c :
         {Case{"IsPlayerDead()", "true"}, Case{"IsPlayerDead('limo_i745')", "true"},
          Case{"IsPlayerDead('scout_469')", "false"}, Case{"IsPlayerDead('coupe_tt')", "true"},
          Case{"IsPlayerDead('truck_130')", "false"}, Case{"GetAIDamage('scout_469')", "40"},
          Case{"GetAIDamage('nobody')", "0"}}) {
        EXPECT_EQ(lua.Values(c.call), c.result) << c.call;
    }
    for (const Case& c :
         {Case{"limo", "limo_i745"}, Case{"truck_130_", "truck_130"}, Case{"buggy", "buggy"}}) {
        data.playerName = c.call;
        EXPECT_EQ(lua.Eval("GetActiveCar()"), c.result);
    }
}

TEST_F(CarFunctions, NearestCarOfASide) {
    for (CPPlayer* car : {&Car(0), &Car(1), &Player()})
        car->SetFlags(PLAYER_AURINE);
    Car(0).SetPosition({10, 0, 0});
    Car(1).SetPosition({-10, 0, 0});
    Player().SetPosition({0, 10, 0});
    EXPECT_EQ(lua.Eval("select(4, GetNearestAurinePlayer(0, 0, 0)) == car2"), "true")
        << "the later car at equal distance, and the player only when nearer";
    Player().SetPosition({0, 9, 0});
    EXPECT_EQ(lua.Values("GetNearestAurinePlayer(0, 0, 0)"), "0,9,0," + lua.Eval("player") + ",9");
    Car(1).SetDamage(100);
    Player().SetFlags(0);
    EXPECT_EQ(lua.Eval("select(4, GetNearestAurinePlayer(0, 0, 0)) == car1"), "true")
        << "a wrecked car is no ally";
    Car(0).SetFlags(PLAYER_UMBRINE);
    EXPECT_EQ(lua.Values("GetNearestAurinePlayer(0, 0, 0)"), "");
    Car(1).SetFlags(PLAYER_ALL_SIDES);
    EXPECT_EQ(lua.Eval("select(4, GetNearestAurinePlayer(0, 0, 0, true)) == car2"), "true") << "wide";
    EXPECT_EQ(lua.Eval("select(4, GetNearestUmbrinePlayer(0, 0, 0)) == car1"), "true");
}

TEST_F(CarFunctions, RotationAndThrowsByHand) {
    ASSERT_EQ(
        lua.Run(
            "function R(...) local t = {...} for i = 1, #t do t[i] = string.format('%.3f', t[i] + 0.0) end "
            "return table.concat(t, ' ') end"),
        "");
    // Row vectors: (0, -1, 0) turned a quarter about z is (1, 0, 0); a
    // quarter about x first takes it to (0, 0, -1), which z keeps.
    ASSERT_EQ(lua.Run("SetRotation(car1, 0, 0, math.pi / 2)"), "");
    EXPECT_EQ(lua.Eval("R(GetPlayerDirectionAI(car1))"), "1.000 0.000 0.000");
    ASSERT_EQ(lua.Run("SetRotation(car1, math.pi / 2, 0, math.pi / 2)"), "");
    EXPECT_EQ(lua.Eval("R(GetPlayerDirectionAI(car1))"), "0.000 0.000 -1.000");
    const D3DXVECTOR3 ahead(0, -1, 0);
    D3DXVECTOR3 placed;
    D3DXVec3TransformNormal(&placed, &ahead, &Car(0).GetWorldMatrix());
    EXPECT_NEAR(placed.z, -1.0f, 1e-5f) << "the world matrix follows at once";

    // A throw lifts the car by 62.5 per unit of mass, the truck by half.
    const auto throwUp = [&](CPPlayer& car, const std::string& model) {
        car.SetModelName(model);
        car.SetFlags(PLAYER_AURINE);
        RbRigidBody& body = *car.physicData->rigidBody;
        body.SetVelocity({0, 0, 0});
        lua.SetHandle("thrown", &car);
        EXPECT_EQ(lua.Run("ThrowPlayer(thrown)"), "");
        return body.GetVelocity().z;
    };
    EXPECT_NEAR(throwUp(Car(1), "scout"), 62.5f, 1e-3f);
    EXPECT_NEAR(throwUp(Car(1), "truck_130_"), 31.25f, 1e-3f);
    Car(1).SetFlags(PLAYER_UMBRINE);
    Car(1).physicData->rigidBody->SetVelocity({0, 0, 0});
    ASSERT_EQ(lua.Run("ThrowPlayer(car2)"), "");
    EXPECT_EQ(Car(1).physicData->rigidBody->GetVelocity().z, 0.0f) << "only the light side is thrown";

    // The mass a throw scales by is the one the scripts read: the player's
    // car's without an argument.
    Player().physicData->mass = 4;
    Car(1).physicData->mass = 2.5f;
    EXPECT_EQ(lua.Values("GetPlayerMass(), GetPlayerMass(car2)"), "4,2.5");
}

TEST_F(CarFunctions, HealthBarSitsAtTheCarsTopLeftAndLeavesItsBox) {
    g_ScreenWidth = 800;
    g_ScreenHeight = 600;
    CPPerspectiveCamera& view = *g_Level->Chase().GetCamera()->GetMainCamera();
    Player().SetDamage(50);
    const BoundingBox box = Player().boundingBox;
    AimMainCamera(view, {97, -20, 2}, {97, 0, 0});
    ASSERT_EQ(lua.Run("x, y, length = GetHelthBarCoord(player)"), "");
    EXPECT_LT(std::stod(lua.Eval("x")), 400.0);
    EXPECT_GT(std::stod(lua.Eval("x")), 0.0);
    EXPECT_LT(std::stod(lua.Eval("y")), 300.0);
    EXPECT_NEAR(std::stod(lua.Eval("length")), 50 * 0.47001317, 1e-4);
    for (int corner = 0; corner < 8; ++corner)
        EXPECT_EQ(Player().boundingBox.corners[corner], box.corners[corner]) << corner;
    AimMainCamera(view, {97, -20, 2}, {97, -40, 2});
    EXPECT_EQ(lua.Values("GetHelthBarCoord(player)"), "-100,-100,0") << "behind the eye";
    EXPECT_EQ(lua.Values("GetHelthBarCoord(null)"), "-100,-100,0");
}

TEST_F(CarFunctions, ControlsReachTheCars) {
    ASSERT_EQ(lua.Run("SetCarParams(car1, 1, -0.5) SetBrake(car2, true) LockPlayers(true)"), "");
    EXPECT_FLOAT_EQ(Car(0).Throttle(), 1.0f);
    EXPECT_FLOAT_EQ(Car(0).Steering(), -0.5f);
    EXPECT_TRUE(Car(1).GetCar()->Drive().Braking());
    EXPECT_TRUE(Player().IsLocked() && Car(0).IsLocked() && Car(1).IsLocked());
    ASSERT_EQ(lua.Run("LockPlayer(false) PlayerNitroAI(car1, 1, 0)"), "");
    EXPECT_FALSE(Player().IsLocked());
    EXPECT_TRUE(Car(0).IsThrottleCut());
    Car(1).GetCar()->DemandNitro(1);
    ASSERT_EQ(lua.Run("PlayerNitroAI(car2)"), "");
    EXPECT_EQ(Car(1).GetCar()->Nitro().Demanded(), 0.0f);
}

namespace {

// A row of the reference's table of tuning numbers: the description's
// element and attribute, and the step.
struct TuningRow {
    int selected = 0;
    std::string element;
    std::string attribute;
    float step = 0;
};

std::vector<TuningRow> ReferenceTuningRows() {
    static const std::regex row(R"(^\| (\d+) \| `([a-z/]+)` `([a-z_0-9]+)`: .* \| ([0-9.]+) \|$)");
    std::vector<TuningRow> rows;
    std::istringstream lines(ReadSourceFile(kReference));
    for (std::string line; std::getline(lines, line);) {
        std::smatch cells;
        if (std::regex_match(line, cells, row))
            rows.push_back({std::stoi(cells[1]), cells[2], cells[3], std::stof(cells[4])});
    }
    return rows;
}

// The car number a description sets at the element and attribute, found by
// reading a description that sets only that one.
std::optional<CarParam> ParamOfKey(const std::string& element, const std::string& attribute) {
    std::string xml = "<car>", closing = "</car>";
    std::istringstream names(element);
    std::vector<std::string> path;
    for (std::string name; std::getline(names, name, '/');)
        path.push_back(name);
    for (std::size_t i = 0; i < path.size(); ++i) {
        const bool last = i + 1 == path.size();
        xml += "<" + path[i] + (last ? " " + attribute + "=\"0.37\"/>" : ">");
        if (!last)
            closing = "</" + path[i] + ">" + closing;
    }
    TiXmlDocument document;
    document.Parse((xml + closing).c_str());
    CarParams read;
    read.Read(document.RootElement(), false);
    const CarParams defaults;
    std::optional<CarParam> found;
    for (int i = 0; i < static_cast<int>(CarParam::Count); ++i) {
        const auto param = static_cast<CarParam>(i);
        if (read.Get(param) != defaults.Get(param)) {
            if (found)
                return std::nullopt;
            found = param;
        }
    }
    return found;
}

} // namespace

// The tuning functions step through the numbers of the reference's table,
// in its order and each by its step, on the player's car as it races; the
// selection stays within the table.
TEST_F(CarFunctions, TheTuningFunctionsStepThroughTheReferencesTable) {
    const std::vector<TuningRow> rows = ReferenceTuningRows();
    ASSERT_EQ(rows.size(), 19u) << kReference << " lists the tuning numbers in a table of 19 rows";
    EXPECT_EQ(lua.Run("Pup()"), "");
    EXPECT_EQ(render.scriptSelection, 0) << "none before the first";
    for (const TuningRow& row : rows) {
        SCOPED_TRACE(row.element + " " + row.attribute);
        const std::optional<CarParam> param = ParamOfKey(row.element, row.attribute);
        ASSERT_TRUE(param) << "a car description has no number " << row.element << " " << row.attribute;
        ASSERT_EQ(lua.Run("for i = 1, 30 do Pup() end for i = 1, " + std::to_string(row.selected) +
                          " do Pdown() end"),
                  "");
        const float before = Player().GetCar()->Params().Get(*param);
        ASSERT_EQ(lua.Run("Pright() Pright() Pleft()"), "");
        EXPECT_NEAR(Player().GetCar()->Params().Get(*param) - before, row.step, row.step * 1e-3f);
        ASSERT_EQ(lua.Run("Pleft()"), "");
    }
    ASSERT_EQ(lua.Run("for i = 1, 30 do Pdown() end"), "");
    EXPECT_EQ(render.scriptSelection, 18) << "none after the last";
}

// A factor that is not finite is refused: the speed stays.
TEST_F(CarFunctions, GameSpeedNeverRunsBackwards) {
    struct Case {
        const char* factor;
        float scale;
    };
    const ScopedGlobal timeScale(g_TimeScale);
    for (const Case& c :
         {Case{"2", 2.0f}, Case{"-1", 0.0f}, Case{"0/0", 0.0f}, Case{"0.5", 0.5f}, Case{"1/0", 0.5f}}) {
        ASSERT_EQ(lua.Run(std::string("SetTemp(") + c.factor + ")"), "");
        EXPECT_EQ(g_TimeScale, c.scale) << c.factor;
        EXPECT_EQ(lua.Eval("GetTemp()"), lua.Eval(std::to_string(c.scale)));
    }
}

TEST_F(CarFunctions, KillingTwiceOrWithoutPhysicsOnlyClearsTheFlags) {
    ASSERT_EQ(lua.Run("KillPlayer(car1) KillPlayer(car1)"), "");
    EXPECT_FALSE(Car(0).IsVisible());
    EXPECT_FALSE(Car(0).collision);
    EXPECT_EQ(Car(0).physicData->rigidBody, nullptr);
    CPGameObject plain("plain");
    lua.SetHandle("plain", &plain);
    ASSERT_EQ(lua.Run("KillPlayer(plain)"), "");
    EXPECT_FALSE(plain.IsVisible());
    EXPECT_EQ(lua.Values("GetPosition(null)"), "nil,nil,nil");
    EXPECT_EQ(lua.Values("select('#', GetBBoxInfo(null))"), "9");
    EXPECT_EQ(lua.Values("GetPlayerMass(plain), GetPlayerMass(null), GetObjectSpeed(plain)"), "0,0,0");
}

TEST_F(CarFunctions, WeaponSlotsAndFiring) {
    data.realCarInfo.weapon2 = "gun";
    Player().Weapons().SetSlot(0);
    ASSERT_EQ(lua.Run("SetNextWeapon(player)"), "");
    EXPECT_EQ(Player().Weapons().Slot(), 1);
    ASSERT_EQ(lua.Run("SetPrevWeapon(player) SetNextWeapon(player)"), "");
    EXPECT_EQ(Player().Weapons().Slot(), 1) << "the only fitted weapon";
    ASSERT_EQ(lua.Run("SetShot(player, true)"), "");
    EXPECT_TRUE(Player().Weapons().IsFiring());
    Player().Weapons().Reload(Player().Weapons().Slot(), 0);
    ASSERT_EQ(lua.Run("SetShot(player, true)"), "");
    EXPECT_FALSE(Player().Weapons().IsFiring()) << "nothing to fire";
    data.realCarInfo.weapon2.clear();
    ASSERT_EQ(lua.Run("SetNextWeapon(player)"), "");
    EXPECT_EQ(Player().Weapons().Slot(), -1);
    EXPECT_NE(lua.Run("SetCurrentWeapon(player)"), "") << "the part name is required";
}

// The computer cars aim their own weapons: the point reaches the given car
// only; a null car or a missing point changes nothing.
TEST_F(CarFunctions, AComputerCarAimsItsOwnWeapon) {
    ASSERT_EQ(lua.Run("SetWeaponPosAI(car2, 4, 5, 6, player)"), "");
    EXPECT_EQ(Car(1).Weapons().AimPoint(), D3DXVECTOR3(4, 5, 6));
    EXPECT_EQ(Car(0).Weapons().AimPoint(), D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(Player().Weapons().AimPoint(), D3DXVECTOR3(0, 0, 0));
    ASSERT_EQ(lua.Run("SetWeaponPosAI(null, 1, 1, 1)"), "");
    EXPECT_EQ(Car(1).Weapons().AimPoint(), D3DXVECTOR3(4, 5, 6));
}

// A script arms an object as an enemy, sends it to fire and to rest; other
// requests and null handles change nothing.
TEST_F(CarFunctions, AScriptArmsAnEnemyAndSendsItToFire) {
    CPGameObject guard("guard");
    lua.SetHandle("guard", &guard);
    ASSERT_EQ(lua.Run("ArmEnemy(guard, 'gunner', 'lgun', 300, 2.2, 7, 2500)"), "");
    ASSERT_TRUE(guard.enemyController);
    const CPEnemyController& enemy = *guard.enemyController;
    EXPECT_EQ(enemy.name, "gunner");
    EXPECT_EQ(enemy.weaponKind, "lgun");
    EXPECT_FLOAT_EQ(enemy.health, 300);
    EXPECT_EQ(enemy.fireOffset, D3DXVECTOR3(0, -1, 2.2f));
    EXPECT_EQ(enemy.melee1.offset, D3DXVECTOR3(0, -7, 0));
    EXPECT_FLOAT_EQ(enemy.melee2.damage, 2500);
    EXPECT_EQ(enemy.currentState, CPEnemyController::kIdleState);
    EXPECT_EQ(enemy.currentAnimation, "idle");

    ASSERT_EQ(lua.Run("EnemyAttack(guard, 'fire')"), "");
    EXPECT_EQ(enemy.currentAnimation, "fire_in");
    ASSERT_EQ(lua.Run("EnemyAttack(guard, 'rest')"), "");
    EXPECT_EQ(enemy.currentAnimation, "fire_out");
    ASSERT_EQ(lua.Run("EnemyAttack(guard, 'dance') EnemyAttack(null, 'fire') ArmEnemy(null)"), "");
    EXPECT_EQ(enemy.currentAnimation, "fire_out");
    ASSERT_EQ(lua.Run("EnemyAttack(car1, 'fire')"), "") << "an object without a controller";
    guard.enemyController.reset();
}

TEST_F(CarFunctions, CloneCopiesAnObjectTheScriptManagerKeeps) {
    Car(0).SetPosition({5, 6, 7});
    ASSERT_EQ(lua.Run("copy = Clone(car1)"), "");
    EXPECT_EQ(lua.Eval("copy ~= null and copy ~= car1"), "true");
    EXPECT_EQ(lua.Values("GetPosition(copy)"), "5,6,7");
    auto* copy = static_cast<CPGameObject*>(lua_touserdata(lua.L, (lua_getglobal(lua.L, "copy"), -1)));
    lua_pop(lua.L, 1);
    EXPECT_FALSE(copy->active);
    EXPECT_EQ(lua.Eval("Clone(null) == null"), "true");
}
