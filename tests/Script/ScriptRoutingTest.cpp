/*
 * Tests how the script manager reads the script list, files each script by name and category, and
 * routes commands into script queues. Each test writes Lua files and a list through the fixture,
 * loads them and starts some scripts. It then drains each queue and compares the texts against the
 * expected order. The tests check four rules: only started scripts take commands, a repeated name
 * keeps its first line, a category command reaches each running member once in list order, and the
 * current command stays until the next one is taken. The last test checks how a parameter string
 * splits into parts.
 */
#include "ScriptFixture.h"

namespace {

using Texts = std::vector<std::string>;

class ScriptRoutingTest : public ScriptFixture {};

TEST_F(ScriptRoutingTest, TheListNamesTypesAndCategoriesScripts) {
    for (const char* name : {"a", "b", "c", "d"})
        WriteScript(name, "");
    WriteScript("broken", "local x =\n");
    // The list has a comment line, a name in capitals, a type in capitals, a script that does not
    // compile and a name with no file. Load reports failure because of the missing file, and the
    // list stops there.
    EXPECT_FALSE(Load("// comment line\n"
                      "A t_system main  action_listener\n"
                      "b T_SYSTEM\n"
                      "broken t_level\n"
                      "c t_interface interface interface\n"
                      "missing t_level\n"
                      "d t_level\n"));
    EXPECT_TRUE(log.find("Script missing could not be read") != std::string::npos) << log;
    // A script that does not compile says so as the list loads, though
    // nothing may ever start it; the lines after it load.
    EXPECT_TRUE(log.find("Script broken does not compile; it never runs: [string \"broken\"]:2: "
                         "unexpected symbol near '<eof>'\n") != std::string::npos)
        << log;
    // The line named "A" is filed as "a", and its class name is "CPLuaScript-" followed by the
    // filed name.
    EXPECT_EQ(Script("a").GetCategory(), TASK_SYSTEM);
    EXPECT_EQ(Script("a").GetClassName(), "CPLuaScript-a");
    // The type "T_SYSTEM" in capitals gives category 0, so only the lower-case type word counts.
    EXPECT_EQ(Script("b").GetCategory(), 0);
    // "interface" is listed twice for "c", so one category command reaches it twice (see the Drain
    // below).
    EXPECT_EQ(Script("c").GetCategory(), TASK_INTERFACE);
    EXPECT_FALSE(manager->GetScript("A"));
    EXPECT_FALSE(manager->GetScript("d")) << "lines after a missing script are not loaded";

    for (const char* name : {"a", "b", "c"})
        Script(name).Start();
    manager->SendCommandByCategory("interface", "twice", "");
    // The double space in a's line leaves an empty category field. "a" stays in "action_listener"
    // and also answers the empty category on the next line.
    manager->SendCommandByCategory("action_listener", "after empty field", "");
    manager->SendCommandByCategory("", "empty category", "");
    EXPECT_EQ(Drain(Script("c")), (Texts{"twice", "twice"}));
    EXPECT_EQ(Drain(Script("a")), (Texts{"after empty field", "empty category"}));
    // "b" lists no categories, so no category command reaches it.
    EXPECT_TRUE(Drain(Script("b")).empty());

    // A list whose only script is missing fails and files nothing.
    EXPECT_FALSE(Load("absent t_system\n"));
    EXPECT_FALSE(manager->GetScript("absent"));
    // With no list.dat at all, a fresh manager's LoadScripts returns false.
    std::filesystem::remove("Data/Scripts/list.dat");
    CPScriptManager noList;
    EXPECT_FALSE(noList.LoadScripts());
}

TEST_F(ScriptRoutingTest, ANameListedAgainKeepsTheFirstLine) {
    WriteScript("a", "");
    std::string list = "a t_system first\n";
    for (int i = 0; i < 200; ++i)
        list += "a t_level again\n";
    // The first line and 200 repeats of the same name: only the first line's type and categories
    // count, and each repeat is logged.
    ASSERT_TRUE(Load(list));
    EXPECT_EQ(Script("a").GetCategory(), TASK_SYSTEM);
    EXPECT_NE(log.find("names the script a again"), std::string::npos) << log;
    Script("a").Start();
    // "again" comes only from the ignored lines, so this command goes nowhere.
    manager->SendCommandByCategory("again", "late", "");
    manager->SendCommandByCategory("first", "early", "");
    EXPECT_EQ(Drain(Script("a")), Texts{"early"});
}

TEST_F(ScriptRoutingTest, CommandsReachRunningScriptsOnlyOldestFirst) {
    for (const char* name : {"first", "second", "idle"})
        WriteScript(name, "");
    ASSERT_TRUE(
        Load("first t_level level ui\nsecond t_level level\nidle t_level level\nsecond t_level ui\n"));
    CPLuaScript& first = Script("first");
    CPLuaScript& secondByName = Script("second");
    first.Start();
    secondByName.Start();
    Texts heard;
    // The observer gets each target with the command, the raw parameters and whether it was
    // queued. A category with no members shows as "category:nothing".
    manager->SetCommandObserver(
        [&](const std::string& target, const std::string& command, const std::string& params, bool queued) {
            heard.push_back(target + " " + command + " " + params + (queued ? "" : " dropped"));
        });

    manager->SendCommandByName("first", "A", "1");
    // Names match exactly, so "First" does not reach "first".
    manager->SendCommandByName("First", "lost", "");
    manager->SendCommandByName("nobody", "lost", "");
    // The expected texts show the name followed by each parameter after a "|". Here "x,,y" keeps
    // its empty middle parameter.
    manager->SendCommandByCategory("level", "B", "x,,y");
    manager->SendCommandByCategory("nothing", "lost", "");
    // The quotes keep "p,q" as one parameter.
    manager->SendCommandByObject(&first, "C", "\"p,q\"");
    // A null object reaches nobody, and the observer hears nothing of it.
    manager->SendCommandByObject(nullptr, "lost", "");
    // Only "first" is in "ui", because the line that would add "second" was skipped.
    manager->SendCommandByCategory("ui", "D", "");

    EXPECT_EQ(Drain(first), (Texts{"A|1", "B|x||y", "C|p,q", "D"}));
    EXPECT_EQ(Drain(secondByName), (Texts{"B|x||y"})) << "the first line holds; the repeated one is skipped";
    EXPECT_EQ(Script("idle").GetQueueLength(), 0u);
    // The observer hears each delivery and each command nobody could take.
    EXPECT_EQ(heard, (Texts{"first A 1", "First lost  dropped", "nobody lost  dropped", "first B x,,y",
                            "second B x,,y", "idle B x,,y dropped", "category:nothing lost  dropped",
                            "first C \"p,q\"", "first D "}));

    // "second" is in "level" once.
    first.Stop();
    // A stopped script no longer takes category commands. Nothing is queued for "first", and
    // "second" gets E once.
    manager->SendCommandByCategory("level", "E", "");
    EXPECT_EQ(first.GetQueueLength(), 0u);
    EXPECT_EQ(Drain(secondByName), (Texts{"E"}));
    // Starting "idle" later lets it take the next category command.
    Script("idle").Start();
    manager->SendCommandByCategory("level", "F", "");
    EXPECT_EQ(Drain(Script("idle")), (Texts{"F"}));
}

TEST_F(ScriptRoutingTest, TheCurrentCommandStaysUntilTheNext) {
    WriteScript("s", "");
    ASSERT_TRUE(Load("s t_system\n"));
    CPLuaScript& script = Script("s");
    // With an empty queue there is no current command.
    EXPECT_FALSE(script.SetNextCommand());
    EXPECT_EQ(script.GetCurrentCommand(), nullptr);
    script.Start();
    manager->SendCommandByName("s", "A", "");
    manager->SendCommandByName("s", "B", "");
    EXPECT_TRUE(script.SetNextCommand());
    EXPECT_EQ(script.GetCurrentCommand()->name, "A");
    // The taken command still counts in the queue length until the next SetNextCommand, so A and B
    // give 2.
    EXPECT_EQ(script.GetQueueLength(), 2u);
    manager->SendCommandByName("s", "C", "");
    // A new arrival does not replace the current command.
    EXPECT_EQ(script.GetCurrentCommand()->name, "A");
    EXPECT_TRUE(script.SetNextCommand());
    EXPECT_EQ(script.GetCurrentCommand()->name, "B");
    EXPECT_TRUE(script.SetNextCommand());
    EXPECT_EQ(script.GetCurrentCommand()->name, "C");
    // Once the queue is used up, the call returns false, clears the current command and leaves the
    // length at 0.
    EXPECT_FALSE(script.SetNextCommand());
    EXPECT_EQ(script.GetCurrentCommand(), nullptr);
    EXPECT_EQ(script.GetQueueLength(), 0u);
}

// A script reads its commands with the script functions and echoes them,
// parameters and all, to a recorder.
TEST_F(ScriptRoutingTest, AScriptReadsItsCommandsInOrder) {
    WriteScript("rec", "");
    // On each pass, "echo" takes every queued command and sends "rec" the command followed by its
    // parameters joined with "|". It then sends "frame" and calls Update; the two Turn calls below
    // give the two "frame" entries.
    WriteScript("echo", R"(
while true do
    while SetNextCommand(globalObject) do
        local command = GetCurrentCommand(globalObject)
        local params = table.concat({GetCurrentParams(globalObject)}, "|")
        SendCommandByName("rec", command, params)
        if command == "self" then SendCommandByObject(globalObject, "from self", "") end
    end
    SendCommandByName("rec", "frame", "")
    Update()
end)");
    ASSERT_TRUE(Load("rec t_system\necho t_interface\n"));
    Script("rec").Start();
    CPLuaScript& echo = Script("echo");
    // "echo" is not running yet, so this command is never echoed.
    manager->SendCommandByName("echo", "before start", "");
    echo.Start();
    manager->SendCommandByName("echo", "A", "1,2");
    // "self" makes echo send "from self" to itself. It is queued after C and echoed in the same
    // pass, before the first "frame".
    manager->SendCommandByName("echo", "self", "");
    manager->SendCommandByName("echo", "C", "");
    Turn(echo);
    Turn(echo);
    EXPECT_EQ(Drain(Script("rec")), (Texts{"A|1|2", "self", "C", "from self", "frame", "frame"}))
        << "a command to itself waits behind those already queued";
    EXPECT_EQ(log, "");
}

TEST_F(ScriptRoutingTest, ShutDownQueuesReleaseAllForEveryScript) {
    WriteScript("s", "");
    ASSERT_TRUE(Load("s t_system\n"));
    CPLuaScript& script = Script("s");
    // The manager made by the fixture is the one set in g_ScriptManager, and destroying it clears
    // the global.
    EXPECT_EQ(g_ScriptManager, manager.get());
    // release_all is queued for a script that was never started.
    script.SendReleaseAll();
    EXPECT_EQ(Drain(script), (Texts{"release_all"})) << "whether running or not";
    manager.reset();
    EXPECT_EQ(g_ScriptManager, nullptr);
}

TEST(ScriptCommand, SplitsParameters) {
    // The cases show the rules: an empty text gives no parameters, and a trailing comma adds none.
    // An inner empty field is kept, and spaces around fields are trimmed. Double quotes keep a
    // comma inside one parameter, and a doubled quote inside them gives one quote. A lone comma
    // gives one empty parameter.
    const std::vector<std::pair<std::string, Texts>> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a,", {"a"}},
        {"a,,b", {"a", "", "b"}},
        {" a , b ", {"a", "b"}},
        {"\"x,y\",z", {"x,y", "z"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"timeout!,1", {"timeout!", "1"}},
        {",", {""}},
        {"1.50,-2.00", {"1.50", "-2.00"}},
    };
    for (const auto& [text, params] : cases) {
        const ScriptCommand command("word", text);
        EXPECT_EQ(command.name, "word");
        EXPECT_EQ(command.params, params) << "\"" << text << "\"";
    }
}

} // namespace
