#include "CallLine.h"
#include "RaceScene.h"
#include "ReferencePage.h"

#include "Interface/PInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// The results each call line of docs/script-functions.md gives are what
// the function returns: every function but a few is called in a running
// race with arguments of the types its line names, and the Lua types of
// its results are matched against the line.

namespace {

// Not called: they would end the game, stop the calling script or open the
// desktop's programs. Their lines say they return nothing.
const std::map<std::string, std::string> kNotCalled = {{"KillAllTasks", "ends the game"},
                                                       {"StopScript", "stops the script"},
                                                       {"GoURL", "opens a program"},
                                                       {"GoURLlink", "opens a program"}};

// The level's life: loaded and started before every other call, stopped and
// deleted after them.
const std::vector<std::string> kFirst = {"InitLevel", "StartLevel"};
const std::vector<std::string> kLast = {"StopLevel", "DeleteLevel"};

// Arguments that reach the results a race gives, where those of the types
// alone would find nothing: the level, a piece of the racing line near the
// car, a point inside the level, a sound the game knows.
const std::map<std::string, std::string> kArguments = {
    {"InitLevel", "'ring', false, false"},
    {"GetClosestLineCenter", "97, 0, 0, 0"},
    {"GetPositionForEnemy", "'x', 0, nil, 97, 0"},
};

std::string ArgumentValue(const std::string& type) {
    static const std::map<std::string, std::string> values = {
        {"number", "1"},      {"number!", "1"},  {"string", "'x'"},  {"string!", "'x'"},
        {"boolean", "true"},  {"handle", "car"}, {"vehicle", "car"}, {"page", "page"},
        {"script", "script"}, {"table", "{}"},   {"any", "1"}};
    return values.at(type);
}

// The call's arguments: a value of each type written, none of those that
// may be left out.
std::string Arguments(const CallLine& line) {
    const auto given = kArguments.find(line.name);
    if (given != kArguments.end())
        return given->second;
    std::string arguments;
    for (const CallLine::Slot& slot : line.arguments) {
        if (slot.count == CallLine::Count::One)
            arguments += (arguments.empty() ? "" : ", ") + ArgumentValue(slot.type);
    }
    return arguments;
}

// The Lua types of a call's results, joined by ","; "error: ..." when the
// call raised one.
constexpr const char* kResultTypes = R"lua(
function ResultTypes(ok, ...)
    if not ok then
        return "error: " .. tostring((...))
    end
    local types = {}
    for i = 1, select("#", ...) do
        types[i] = type((select(i, ...)))
    end
    return table.concat(types, ",")
end
)lua";

std::vector<std::string> Split(const std::string& joined) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (!joined.empty() && start <= joined.size()) {
        const std::size_t comma = std::min(joined.find(',', start), joined.size());
        parts.push_back(joined.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

std::vector<CallLine> ReferenceCalls() {
    std::vector<CallLine> calls;
    for (const ReferenceSection& section : FunctionSections(ReadSourceFile(kReference))) {
        for (const ReferenceLine& line : section.lines)
            calls.push_back(CallLine::Parse(line.call));
    }
    return calls;
}

// The calls in the order they are made: the level's start, the rest in the
// page's order, the level's end.
std::vector<CallLine> InCallingOrder(std::vector<CallLine> calls) {
    const auto rank = [](const CallLine& call) {
        const auto in = [&](const std::vector<std::string>& names) {
            return std::find(names.begin(), names.end(), call.name) != names.end();
        };
        return in(kFirst) ? 0 : in(kLast) ? 2 : 1;
    };
    std::stable_sort(calls.begin(), calls.end(),
                     [&](const CallLine& a, const CallLine& b) { return rank(a) < rank(b); });
    std::erase_if(calls, [](const CallLine& call) { return kNotCalled.contains(call.name); });
    return calls;
}

template <typename Item>
Item Named(const std::string& name) {
    Item item;
    item.name = name;
    return item;
}

// The ring race with the player's car "car" and a computer car of the dark
// side, a page, the main script, one item named "x" in each shop catalogue
// and two missions with an enemy each.
class ScriptResultTypes : public RaceScene {
protected:
    void SetUp() override {
        RaceScene::SetUp();
        data.playerName = "buggy";
        data.extraCarCount = 0;
        AddItems();
        data.missions.resize(2);
        for (MissionInfo& mission : data.missions)
            mission.enemies = {{"scout", 0, 100}};
        lua.SetHandle("page", &page);
        lua.SetHandle("script", &scripts["main"]);
        ASSERT_EQ(lua.Run(kResultTypes), "");
    }

    void AddItems() {
        data.weaponCatalogue.Add(Named<WeaponInfo>("x"));
        data.mineCatalogue.Add(Named<MineInfo>("x"));
        data.superWeaponCatalogue.Add(Named<SuperWeaponInfo>("x"));
        for (auto* parts : {&data.bumperCatalogue, &data.equipmentCatalogue, &data.armorCatalogue})
            parts->Add(Named<PartInfo>("x"));
        data.engineCatalogue.Add(Named<EngineInfo>("x"));
    }

    // Why the call's results are not those of its line; empty when they are.
    std::string Mismatch(const CallLine& call) {
        const std::string arguments = Arguments(call);
        const std::string code = call.name + "(" + arguments + ")";
        const std::string types =
            lua.Eval("ResultTypes(pcall(" + call.name + (arguments.empty() ? "" : ", " + arguments) + "))");
        if (types.starts_with("error: "))
            return code + " raised " + types;
        const std::string mismatch = call.ResultMismatch(Split(types));
        if (!mismatch.empty())
            return code + " returned (" + types + "): " + mismatch + "; its line gives (" +
                   CallLine::Written(call.results) + ")";
        return "";
    }

    CPInterface page;
};

} // namespace

TEST_F(ScriptResultTypes, EveryFunctionCalledInARaceReturnsWhatItsCallLineGives) {
    const std::vector<CallLine> calls = InCallingOrder(ReferenceCalls());
    ASSERT_GT(calls.size(), kFirst.size() + kLast.size()) << kReference;
    for (const CallLine& call : calls) {
        ASSERT_EQ(call.error, "") << call.name;
        EXPECT_EQ(Mismatch(call), "") << kReference << ", " << call.name;
        if (call.name == kFirst.back() && g_Level) {
            lua.SetHandle("car", &Player());
            Car(0).SetFlags(PLAYER_UMBRINE);
        }
    }
}

TEST_F(ScriptResultTypes, TheFunctionsLeftUncalledReturnNothing) {
    for (const CallLine& call : ReferenceCalls()) {
        if (kNotCalled.contains(call.name)) {
            EXPECT_TRUE(call.results.empty()) << call.name << ": " << kNotCalled.at(call.name);
        }
    }
}

// The page's examples ("```lua example" blocks) run as they are written in
// the same race, with `car` the player's car and `page` a page.
TEST_F(ScriptResultTypes, ThePagesExamplesRunInARace) {
    const std::vector<std::string> examples = CodeBlocks(ReadSourceFile(kReference), "lua example");
    ASSERT_FALSE(examples.empty()) << kReference << " has no \"```lua example\" blocks";
    ASSERT_EQ(lua.Run("InitLevel('ring') StartLevel()"), "");
    ASSERT_NE(g_Level, nullptr);
    lua.SetHandle("car", &Player());
    lua.SetHandle("globalObject", &scripts["main"]);
    for (const std::string& example : examples)
        EXPECT_EQ(lua.Run(example), "") << example;
}
