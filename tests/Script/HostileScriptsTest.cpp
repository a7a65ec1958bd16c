// Scripts written to crash or freeze the game through the Lua library: each
// ends in a script error or a refused call, and the other scripts go on.
// The work of each case is finite, and more than the limit of steps only
// when it is all counted: a case whose work escapes the count runs to its
// end, which fails it at once.
#include "EndsInAChild.h"
#include "LuaRunner.h"
#include "ScriptFixture.h"
#include "Support/StandardDescriptorOn.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

using Texts = std::vector<std::string>;

// Scripts report to the never-run script "rec" as "step|<text>". `sparse`
// is a table whose length reads 2^29 although it holds 30 values: its keys
// sit in the hash part, where Lua finds the border by doubling; `shorter`
// reads 2^22, few enough slots to shift in a moment.
const char* const kReport =
    "local function step(text) SendCommandByName('rec', 'step', '\"' .. tostring(text) .. '\"') end\n"
    "local dumped = string.dump(function() end)\n"
    "local function sparseTo(top) local keys = {} for i = 0, top do keys[#keys + 1] = '[' .. 2 ^ i .. '] = "
    "1' end\n"
    "  return loadstring('return {' .. table.concat(keys, ',') .. '}')() end\n"
    "local sparse, shorter = sparseTo(29), sparseTo(22)\n";

class HostileScriptsTest : public ScriptFixture {
protected:
    // Loads "rec" and "s" with the body, under small limits counted from
    // the start of the frame, and gives "s" one turn.
    CPLuaScript& RunOnce(const std::string& body) {
        WriteScript("rec", "");
        WriteScript("s", std::string(kReport) + body);
        EXPECT_TRUE(Load("rec t_system\ns t_system\n"));
        CPLuaScript& script = Script("s");
        script.GetLimits().memoryBudget = 64 << 20;
        script.GetLimits().stepLimit = 2000000;
        script.GetLimits().countDelay = std::chrono::milliseconds(0);
        EXPECT_TRUE(Script("rec").Start() && script.Start());
        Turn(script);
        return script;
    }
    Texts Steps() { return Drain(Script("rec")); }
    bool Logged(const std::string& text) const { return log.find(text) != std::string::npos; }
};

// Each case either stops the script with an error naming what it did, or
// has the script go on and report the refusal it met.
TEST_F(HostileScriptsTest, EndInAScriptErrorOrARefusal) {
    // Finite backtracking, some millions of steps.
    const std::string manyA = "string.rep('a', 28), string.rep('a*', 7) .. 'b'";
    const std::string manyLazyA = "string.rep('a', 28), string.rep('a-', 7) .. 'b'";
    // A message handler that never returns.
    const std::string spin = "function(e) while true do end end";
    struct Case {
        std::string name;
        std::string body;
        bool stopped;
        std::string text; // in the log when stopped, else the script's report
    };
    const std::vector<Case> cases = {
        {"a pattern item per byte of 200,000",
         "string.find(string.rep('a', 200000), string.rep('a?', 200000))", true, "pattern too complex"},
        {"the same caught by pcall",
         "step(select(2, pcall(string.find, string.rep('a', 200000), string.rep('a?', 200000))))", false,
         "pattern too complex"},
        {"find backtracking", "string.find(" + manyA + ")", true, "string.find worked past"},
        {"the same inside pcall", "pcall(string.find, " + manyA + ") step('after')", true,
         "string.find worked past"},
        {"match", "string.match(" + manyA + ")", true, "string.match worked past"},
        {"match as a method", "local s, p = " + manyA + " s:match(p)", true, "string.match worked past"},
        {"gmatch", "for _ in string.gmatch(" + manyA + ") do end", true, "string.gmatch worked past"},
        {"gfind, gmatch's old name", "for _ in string.gfind(" + manyA + ") do end", true,
         "string.gmatch worked past"},
        {"gsub", "string.gsub(" + manyA + ", '')", true, "string.gsub worked past"},
        {"lazy repetition", "string.find(" + manyLazyA + ")", true, "string.find worked past"},
        {"plain find", "string.find(string.rep('a', 1e5), string.rep('a', 5e4) .. 'b', 1, true)", true,
         "string.find worked past"},
        {"plain find scanning past every byte",
         "local s = string.rep('a', 4e6) for i = 1, 3 do s:find('b', 1, true) end", true,
         "string.find worked past"},
        {"a set of 10,000 bytes", "string.find(string.rep('b', 2000), '[' .. string.rep('a', 1e4) .. ']')",
         true, "string.find worked past"},
        {"a repetition over a set of 1,000 bytes",
         "local s, p = string.rep('a', 2e4), '^[' .. string.rep('b', 1e3) .. 'a]*$'\n"
         "for i = 1, 40 do s:find(p) end",
         true, "string.find worked past"},
        {"a failing %b at every start", "local s = string.rep('a', 1e6) for i = 1, 3 do s:find('%bxy') end",
         true, "string.find worked past"},
        {"position captures and a failing %b at every start",
         "string.find(string.rep('a', 1e5), string.rep('()', 32) .. '%bxy')", true,
         "string.find worked past"},
        {"a replacement copied for every match",
         "local s, b = string.rep('a', 1000), string.rep('b', 100) for i = 1, 100 do s:gsub('a', b) end",
         true, "string.gsub worked past"},
        {"an empty text repeated without end", "step(#string.rep('', 1e15))", false, "0"},
        {"a repetition no memory holds", "string.rep('x', 2^31 - 1)", true, "string.rep: not enough memory"},
        {"repetitions of a megabyte", "for i = 1, 10 do string.rep('a', 1e6) end", true,
         "string.rep worked past"},
        {"upper", "local s = string.rep('a', 1e6) for i = 1, 10 do s:upper() end", true,
         "string.upper worked past"},
        {"lower", "local s = string.rep('a', 1e6) for i = 1, 10 do s:lower() end", true,
         "string.lower worked past"},
        {"reverse", "local s = string.rep('a', 1e6) for i = 1, 10 do s:reverse() end", true,
         "string.reverse worked past"},
        {"sub", "local s = string.rep('a', 1e6) for i = 1, 10 do s:sub(2) end", true,
         "string.sub worked past"},
        {"format %q", "local s = string.rep('a', 1e6) for i = 1, 10 do string.format('%q', s) end", true,
         "string.format worked past"},
        {"byte", "local s = string.rep('a', 7000) for i = 1, 400 do s:byte(1, -1) end", true,
         "string.byte worked past"},
        {"char", "local t = {} for i = 1, 7000 do t[i] = 65 end for i = 1, 400 do string.char(unpack(t)) end",
         true, "string.char worked past"},
        {"dump",
         "local f = loadstring('local t = {' .. string.rep('1,', 2e5) .. '}') for i = 1, 20 do "
         "string.dump(f) end",
         true, "string.dump worked past"},
        {"concat", "local t, s = {}, string.rep('a', 1e6) for i = 1, 10 do t[i] = s end table.concat(t)",
         true, "table.concat worked past"},
        {"a concat failing at its last slot",
         "local t, s = {}, string.rep('a', 1e6) for i = 1, 10 do t[i] = s end t[11] = true for i = 1, 3 do "
         "pcall(table.concat, t) end",
         true, "table.concat worked past"},
        {"sort comparing texts of 4 MB",
         "local t, s = {}, string.rep('a', 4e6) for i = 1, 16 do t[i] = s end table.sort(t)", true,
         "table.sort worked past"},
        {"a date of 10,000 fields", "for i = 1, 3 do os.date(string.rep('%c', 1e4)) end", true,
         "os.date worked past"},
        {"maxn", "local t = {} for i = 1, 1e5 do t['k' .. i] = 10 end for i = 1, 30 do table.maxn(t) end",
         true, "table.maxn worked past"},
        {"foreach with a C function",
         "local t = {} for i = 1, 1e5 do t['k' .. i] = 10 end for i = 1, 30 do table.foreach(t, tonumber) "
         "end",
         true, "table.foreach worked past"},
        {"insert below the first slot", "table.insert({}, -2^31, 1)", true, "position out of bounds"},
        {"insert at 2^31, read as -2^31", "table.insert({}, 2^31, 1)", true, "position out of bounds"},
        {"insert at 2^32 + 1, read as 1", "table.insert(shorter, 2^32 + 1, 0)", true,
         "table.insert worked past"},
        {"remove at 2^32 + 1, read as 1", "table.remove(shorter, 2^32 + 1)", true,
         "table.remove worked past"},
        {"insert at a border of 2^29", "table.insert(sparse, 1, 0)", true, "table.insert worked past"},
        {"remove at a border of 2^29", "table.remove(sparse, 1)", true, "table.remove worked past"},
        {"sort with a C order function",
         "local t = {} for i = 1, 2^16 do t[i] = i end table.sort(t, rawequal)", true,
         "table.sort worked past"},
        {"a C function for each slot", "table.foreachi(sparse, rawequal)", true,
         "table.foreachi worked past"},
        {"many short coroutines",
         "for i = 1, 3000 do coroutine.resume(coroutine.create(function() local x = 0 for j = 1, 20 do "
         "x = x + j end end)) end",
         true, "coroutine.resume worked past"},
        {"many short wrapped coroutines",
         "for i = 1, 3000 do coroutine.wrap(function() local x = 0 for j = 1, 20 do x = x + j end end)() "
         "end",
         true, "coroutine.resume worked past"},
        {"a stop inside a coroutine",
         "coroutine.resume(coroutine.create(function() while true do end end)) step('after')", true,
         "instructions without calling Update"},
        {"a library stop inside a wrapped coroutine under pcall",
         "local s = string.rep('a', 4e6) pcall(coroutine.wrap(function() for i = 1, 3 do s:find('b', 1, "
         "true) end "
         "end)) step('after')",
         true, "string.find worked past"},
        {"xpcall's handler looping after a stop",
         "xpcall(function() while true do end end, " + spin + ") step('after')", true,
         "instructions without calling Update"},
        {"xpcall's handler looping after an error",
         "xpcall(function() error('x') end, " + spin + ") step('after')", true,
         "instructions without calling Update"},
        {"xpcall's looping handler inside a wrapped coroutine",
         "coroutine.wrap(function() xpcall(function() while true do end end, " + spin +
             ") end)() step('after')",
         true, "instructions without calling Update"},
        {"xpcall's handler turning an error",
         "step(select(2, xpcall(function() error('x', 0) end, function(e) return 'handled ' .. e end)))",
         false, "handled x"},
        {"xpcall's handler meeting an error of its own",
         "step(select(2, xpcall(function() error('x', 0) end, function(e) error('again', 0) end)))", false,
         "error in error handling"},
        {"xpcall with no function to handle", "step(select(2, xpcall(function() error('x', 0) end, 1)))",
         false, "error in error handling"},
        {"xpcall handing back the results",
         "local ok, a, b = xpcall(function() return 'a', 'b' end, error) "
         "step(tostring(ok) .. a .. b)",
         false, "trueab"},
        {"a finalizer on the file metatable",
         "io.stdout.__index.__gc = function() step('finalizer') end io.tmpfile() collectgarbage()", true,
         "attempt to index field '__index' (a nil value)"},
        {"no io.popen", "step(type(io.popen))", false, "nil"},
        {"loadstring", "step(select(2, loadstring(dumped)))", false,
         "loadstring: precompiled chunks are refused"},
        {"load", "step(select(2, load(function() local d = dumped dumped = nil return d end)))", false,
         "load: precompiled chunks are refused"},
        {"loadfile",
         "local f = io.open('b.luac', 'wb') f:write(dumped) f:close() step(select(2, loadfile('b.luac')))",
         false, "loadfile b.luac: precompiled chunks are refused"},
        {"loadfile after a # line",
         "local f = io.open('b.luac', 'wb') f:write('#!lua\\n', dumped) f:close() step(select(2, "
         "loadfile('b.luac')))",
         false, "loadfile b.luac: precompiled chunks are refused"},
        {"dofile", "local f = io.open('b.luac', 'wb') f:write(dumped) f:close() dofile('b.luac')", true,
         "dofile b.luac: precompiled chunks are refused"},
        {"dofile reading the game's input", "dofile()", true, "bad argument #1 to 'dofile'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!EndsInAChild(c.name, [&] { RunOnce(c.body); }))
            continue;
        CaptureLogAfresh();
        CPLuaScript& script = RunOnce(c.body);
        EXPECT_EQ(script.killFlag, c.stopped);
        const Texts steps = Steps();
        if (c.stopped) {
            EXPECT_TRUE(Logged("\nScript Error!\n") && Logged(c.text)) << log;
            EXPECT_EQ(steps, Texts{}) << "the script went on after the stop";
        } else {
            ASSERT_EQ(steps.size(), 1u);
            EXPECT_NE(steps[0].find(c.text), std::string::npos) << steps[0];
        }
        // The other scripts go on.
        manager->SendCommandByName("rec", "ping", "");
        EXPECT_EQ(Steps(), Texts{"ping"});
    }
}

// Every script error names the script: Lua's position does where the
// script's own chunk raised it; any other message gets the name in front.
// A stop names the line that was running when it came: the loop's own, in
// whatever function or coroutine the loop is, or the line that called the
// library function that worked too long. Caught by pcall, or ending a
// coroutine, it comes again at the next instruction of the code that goes
// on, naming the same line. "--here" marks that line.
TEST_F(HostileScriptsTest, ErrorsNameTheScriptAndStopsTheLineThatRan) {
    struct Case {
        const char* name;
        std::string body;
        std::string said; // after "Script Error!" and, for a stop, the position
    };
    const std::vector<Case> cases = {
        {"an error with no position", "error('boom', 0)", "s: boom\n"},
        {"an error that is no text", "error({})", "s: (error object is a table value)\n"},
        {"a dofile of a missing file", "dofile('missing.lua')", "s: cannot open missing.lua"},
        {"an error in a chunk the script loaded", "loadstring('error(\"deep\")', 'inner')()",
         "s: [string \"inner\"]:1: deep\n"},
        {"a loop in a nested function",
         "local function spin()\n  while true do end --here\nend\nlocal function outer() spin() end\nouter()",
         "the script ran 2000000 instructions"},
        {"a loop in a function that wraps Update",
         "local function Frame()\n  for i = 1, 1e9 do end --here\n  Update()\nend\nFrame()",
         "the script ran 2000000 instructions"},
        {"a runaway string.find under pcall",
         "local s = string.rep('a', 4e6)\nlocal function scan()\n  for i = 1, 3 do pcall(s.find, s, 'b', 1, "
         "true) end "
         "--here\nend\nscan()",
         "string.find worked past"},
        {"a loop caught by pcall, then the next line",
         "pcall(function()\n  while true do end --here\nend)\nstep('after')",
         "the script ran 2000000 instructions"},
        {"a loop in a coroutine the script resumes",
         "local co = coroutine.create(function()\n  while true do end --here\nend)\ncoroutine.resume(co)\n"
         "step('after')",
         "the script ran 2000000 instructions"},
        {"a loop in a wrapped coroutine",
         "local f = coroutine.wrap(function()\n  for i = 1, 1e9 do end --here\nend)\nf()\nstep('after')",
         "the script ran 2000000 instructions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!EndsInAChild(c.name, [&] { RunOnce(c.body); }))
            continue;
        CaptureLogAfresh();
        RunOnce(c.body);
        const std::string source = kReport + c.body;
        const std::size_t marker = source.find("--here");
        std::string said = "\nScript Error!\n";
        if (marker != std::string::npos)
            said += "[string \"s\"]:" +
                    std::to_string(std::count(source.begin(), source.begin() + marker, '\n') + 1) + ": ";
        EXPECT_TRUE(Logged(said + c.said)) << "wanted: " << said + c.said << "\nlogged: " << log;
    }
}

// Every refused chunk is logged once, naming where it came from.
TEST_F(HostileScriptsTest, PrecompiledChunksAreLoggedOnceAndScriptsMadeOfThemRefused) {
    RunOnce("loadstring(dumped) load(function() local d = dumped dumped = nil return d end)");
    for (const char* line :
         {"loadstring: a precompiled Lua chunk is refused", "load: a precompiled Lua chunk is refused"})
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n') >= 2 && Logged(line), true) << line << log;

    LuaRunner lua;
    ASSERT_EQ(lua.Run("chunk = string.dump(loadstring(\"SendCommandByName('rec', 'ran')\"))"), "");
    WriteScript("s", lua.Eval("chunk"));
    WriteScript("rec", "");
    log.clear();
    ASSERT_TRUE(Load("rec t_system\ns t_system\n"));
    ASSERT_TRUE(Script("rec").Start() && Script("s").Start());
    Turn(Script("s"));
    EXPECT_TRUE(Script("s").killFlag);
    EXPECT_TRUE(Logged("the script s: a precompiled Lua chunk is refused")) << log;
    EXPECT_TRUE(Steps().empty());
}

// What a script at the end of its memory needs: 7,900 values to hand a
// coroutine, and fill, which takes the state's memory to its last bytes
// with texts nothing keeps. Fill first grows the running thread's stack to
// hand the values on, so that no call it makes, nor any after it, needs a
// larger stack (the collector, stopped, never shrinks it again). Its last
// texts are small, should the one that failed before them have been the
// string table's growth.
const char* const kAtTheBudget =
    "local values, dead = {}, coroutine.create(function() end)\n"
    "for i = 1, 7900 do values[i] = i end coroutine.resume(dead)\n"
    "collectgarbage() collectgarbage('stop')\n"
    "local function fill() pcall(coroutine.resume, dead, unpack(values)) local n, reps = 0, 2 ^ 20\n"
    "  while reps >= 1 do n = n + 1 if not pcall(string.rep, n, reps) then reps = math.floor(reps / 2) end "
    "end\n"
    "  for i = 1, 100 do pcall(tostring, -i) end\n"
    "end\n";

// A script filled to its last bytes meets what Lua does outside any
// protected call: the text of an error that is a number, room on a
// coroutine's stack for the values of a resume. Each case ends in a script
// error naming the script or in a result the script reads (after Update,
// with room again); the game and the other scripts go on.
TEST_F(HostileScriptsTest, AScriptAtItsMemoryBudgetEndsAlone) {
    struct Case {
        std::string name;
        std::string body;
        bool stopped;
        std::string text; // in the log when stopped, else the script's report
    };
    const std::string report = " Update() step(tostring(ok) .. ' ' .. tostring(e))";
    const std::vector<Case> cases = {
        {"an error that is a number", "fill() error(1.5e300, 0)", true, "\nScript Error!\ns: 1.5e+300\n"},
        {"a fresh coroutine resumed with 7,900 values",
         "local co = coroutine.create(function() end) fill()\n"
         "local ok, e = coroutine.resume(co, unpack(values)) Update()\n"
         "step(tostring(ok) .. ' ' .. e .. ', ' .. coroutine.status(co))",
         false, "false not enough memory, dead"},
        {"a suspended coroutine resumed with 7,900 values",
         "local co = coroutine.create(function() coroutine.yield() end) coroutine.resume(co) fill()\n"
         "local ok, e = coroutine.resume(co, unpack(values))" +
             report,
         false, "false not enough memory"},
        {"a wrapped coroutine called with 7,900 values",
         "local f = coroutine.wrap(function() end) fill() local ok, e = pcall(f, unpack(values))" + report,
         false, "false not enough memory"},
        {"the coroutine waiting for the running one, resumed with 7,900 values",
         "local ok, e local waiting waiting = coroutine.create(function()\n"
         "  coroutine.resume(coroutine.create(function() fill()\n"
         "    ok, e = pcall(coroutine.resume, waiting, unpack(values)) end)) end)\n"
         "coroutine.resume(waiting)" +
             report,
         false, "false not enough memory"},
    };
    const auto run = [this](const std::string& body) {
        WriteScript("rec", "");
        WriteScript("s", std::string(kReport) + kAtTheBudget + body);
        EXPECT_TRUE(Load("rec t_system\ns t_system\n"));
        CPLuaScript& script = Script("s");
        script.GetLimits().memoryBudget = 8 << 20;
        script.GetLimits().stepLimit = 100000000;
        EXPECT_TRUE(Script("rec").Start() && script.Start());
        Turn(script);
        script.GetLimits().memoryBudget = 64 << 20;
        Turn(script);
        return script.killFlag || !script.running;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!EndsInAChild(c.name, [&] { run(c.body); }))
            continue;
        CaptureLogAfresh();
        EXPECT_EQ(run(c.body), c.stopped);
        const Texts steps = Steps();
        if (c.stopped) {
            EXPECT_TRUE(Logged(c.text)) << log;
            EXPECT_EQ(steps, Texts{});
        } else {
            ASSERT_EQ(steps.size(), 1u) << log;
            EXPECT_EQ(steps[0], "step|" + c.text);
        }
        manager->SendCommandByName("rec", "ping", "");
        EXPECT_EQ(Steps(), Texts{"ping"});
    }
}

// Building a script's state takes memory outside any protected call: at
// every budget too small for it, the script fails alone with a line naming
// it, and once the budget holds it, it runs.
TEST_F(HostileScriptsTest, AStateBuiltPastItsBudgetFailsAlone) {
    WriteScript("rec", "");
    WriteScript("s", "SendCommandByName('rec', 'ran', '')");
    ASSERT_TRUE(Load("rec t_system\n"));
    ASSERT_TRUE(Script("rec").Start());
    const auto run = [](std::size_t budget) {
        CPLuaScript script;
        script.GetLimits().memoryBudget = budget;
        script.Load("s");
        script.Start();
        script.Update();
        return script.GetLimits().used;
    };
    const std::size_t used = run(std::size_t(64) << 20);
    ASSERT_EQ(Steps(), Texts{"ran"});
    const std::size_t step = used / 50;
    const auto sweep = [&] {
        for (std::size_t budget = 0; budget < 2 * used; budget += step)
            run(budget);
    };
    if (!EndsInAChild("budgets from 0 to twice what the script keeps", sweep))
        return;
    bool ran = false;
    for (std::size_t budget = 0; !ran && budget < 2 * used; budget += step) {
        SCOPED_TRACE(budget);
        CaptureLogAfresh();
        run(budget);
        ran = Steps() == Texts{"ran"};
        EXPECT_TRUE(ran || Logged("\nScript Error!\ns: ")) << log;
    }
    EXPECT_TRUE(ran);
}

namespace {

// A descriptor of the input the game's standard input is put on: a pipe
// holding the text (its writer closed), or a regular file holding it.
int StandardInputOf(const std::string& text, bool pipe) {
    int ends[2] = {-1, -1};
    if (pipe) {
        EXPECT_EQ(::pipe(ends), 0);
        EXPECT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(ends[1]);
    } else {
        TempGameRoot::WriteFile("input.txt", text);
        ends[0] = ::open("input.txt", O_RDONLY | O_CLOEXEC);
    }
    return ends[0];
}

} // namespace

// loadfile and dofile never read the game's standard input, a pipe or a
// file, however a script names it, nor another pipe or a device: each is
// refused with a log line, and the chunk waiting in the input never runs.
TEST_F(HostileScriptsTest, LoadersNeverReadTheGameInputNorPipesOrDevices) {
    std::filesystem::create_directory_symlink("/proc/self/fd", "fds");
    std::filesystem::create_symlink("/dev/stdin", "input.lua");
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    struct Case {
        std::string name; // "<pid>" stands for the game's process id
        bool pipe;        // the game's input is a pipe, else a regular file
    };
    std::vector<Case> cases = {{"fifo", true}, {"/dev/zero", true}};
    for (const char* name :
         {"/dev/stdin", "/dev/fd/0", "/proc/self/fd/0", "/proc/<pid>/fd/0", "input.lua", "fds/0"})
        for (const bool pipe : {true, false})
            cases.push_back({name, pipe});
    const auto path = [](std::string name) {
        if (const std::size_t pid = name.find("<pid>"); pid != std::string::npos)
            name.replace(pid, 5, std::to_string(::getpid()));
        return name;
    };
    for (const Case& c : cases) {
        for (const std::string loader : {"loadfile", "dofile"}) {
            const std::string trace =
                loader + " " + c.name + (c.pipe ? ", the input a pipe" : ", the input a file");
            SCOPED_TRACE(trace);
            const std::string call =
                loader == "dofile" ? "dofile(name) step('after')" : "step(select(2, loadfile(name)))";
            const auto run = [&] {
                const int input = StandardInputOf("step('read the game input')", c.pipe);
                const StandardDescriptorOn held(STDIN_FILENO, input);
                ::close(input);
                return RunOnce("local name = '" + path(c.name) + "' " + call).killFlag;
            };
            if (!EndsInAChild(trace, run))
                continue;
            CaptureLogAfresh();
            const bool stopped = run();
            const std::string said =
                loader + " " + path(c.name) + ": not a regular file, or the game's standard input: refused";
            EXPECT_EQ(stopped, loader == "dofile");
            EXPECT_TRUE(!stopped || Logged("\nScript Error!\ns: " + said)) << log;
            EXPECT_EQ(Steps(), stopped ? Texts{} : Texts{"step|" + said}) << log;
            EXPECT_TRUE(
                Logged(loader + " " + path(c.name) + ": refused: chunks load from regular files only"))
                << log;
        }
    }
}

} // namespace
