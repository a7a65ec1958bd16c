// What a script writes to stdout and stderr passes the log's bounds: a
// long line is cut, and each stream keeps within the log's limit, its start
// and its end. Otherwise print and write behave as Lua's own.
#include "LuaRunner.h"

#include "Core/Log.h"
#include "Script/ScriptLimits.h"
#include "Script/ScriptSandbox.h"
#include "Support/TextDifference.h"

#include <string>

namespace {

// The results of the call under pcall, each through tostring, joined by " ".
std::string Results(lua_State* L, const std::string& call) {
    const std::string code = "local r = {pcall(function() return " + call +
                             " end)} for i = 1, #r do r[i] = tostring(r[i]) end return table.concat(r, ' ')";
    if (luaL_dostring(L, code.c_str()) != 0)
        return std::string("error: ") + lua_tostring(L, -1);
    std::string text = lua_tostring(L, -1);
    lua_settop(L, 0);
    return text;
}

// A script's state, with stdout and stderr captured while it lives.
class ScriptOutput {
public:
    ScriptOutput() : L(NewLimitedState(limits)) {
        OpenScriptLibraries(L);
        GetLog().SetOutputSink([this](std::string_view text) { out += text; });
        GetLog().SetSink([this](std::string_view text) { err += text; });
    }
    ~ScriptOutput() {
        lua_close(L);
        Release();
    }
    ScriptOutput(const ScriptOutput&) = delete;
    ScriptOutput& operator=(const ScriptOutput&) = delete;

    // Runs the statements: "true" when they ran, else "false" and the error.
    std::string Run(const std::string& code) { return Results(L, "(function() " + code + " end)()"); }

    // Gives stdout and stderr back; what the log held back of them comes now.
    void Release() {
        GetLog().SetOutputSink({});
        GetLog().SetSink({});
    }

    ScriptLimits limits;
    lua_State* L;
    std::string out;
    std::string err;
};

// A write of 10 MB leaves a line of 1 KB and a mark saying how much was cut,
// on the stream it was meant for.
TEST(ScriptOutput, LongWritesAreCut) {
    struct Case {
        const char* code;
        bool toStderr;
    };
    const Case cases[] = {
        {"print(string.rep('p', 1e7))", false},
        {"io.write(string.rep('w', 1e7), '\\n')", false},
        {"io.stdout:write(string.rep('o', 1e7))", false},
        {"io.stderr:write(string.rep('e', 1e7))", true},
        {"io.output(io.stderr) io.write(string.rep('d', 1e7))", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ScriptOutput script;
        ASSERT_EQ(script.Run(c.code), "true");
        const std::string& written = c.toStderr ? script.err : script.out;
        EXPECT_LT(written.size(), 2048u);
        EXPECT_NE(written.find("bytes cut]"), std::string::npos) << written.substr(0, 100);
        EXPECT_TRUE(SameText(c.toStderr ? script.out : script.err, ""));
    }
}

// One write of many short lines reaches its stream whole, whatever its
// length: only each line is bounded.
TEST(ScriptOutput, EveryLineOfOneLongWriteReachesItsStream) {
    struct Case {
        const char* write;
        bool toStderr;
    };
    const Case cases[] = {
        {"print(text)", false},
        {"io.write(text, '\\n')", false},
        {"io.stdout:write(text, '\\n')", false},
        {"io.stderr:write(text, '\\n')", true},
    };
    std::string rows;
    for (int i = 1; i <= 1000; ++i)
        rows += "row " + std::to_string(10000 + i).substr(1) + std::string(40, '.') + "\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.write);
        ScriptOutput script;
        ASSERT_EQ(script.Run("local rows = {} for i = 1, 1000 do rows[i] = string.format('row %04d', i) .. "
                             "string.rep('.', 40) end local text = table.concat(rows, '\\n') " +
                             std::string(c.write)),
                  "true");
        EXPECT_TRUE(SameText(c.toStderr ? script.err : script.out, rows));
        EXPECT_TRUE(SameText(c.toStderr ? script.out : script.err, ""));
    }
}

// Printing 6 MB in lines of 1 KB fills the first half of stdout's limit;
// the latest lines are held back and written when the output ends.
TEST(ScriptOutput, StdoutKeepsWithinTheLogsLimitItsStartAndItsEnd) {
    ScriptOutput script;
    ASSERT_EQ(script.Run("for i = 1, 6000 do print(i .. string.rep('x', 1000)) end"), "true");
    EXPECT_LE(script.out.size(), CPLog::kMaxFileBytes / 2 + 200);
    script.Release();
    EXPECT_LE(script.out.size(), CPLog::kMaxFileBytes);
    EXPECT_EQ(script.out.rfind("1x", 0), 0u);
    EXPECT_NE(script.out.find("\n6000x"), std::string::npos);
    EXPECT_NE(script.out.find("The log reached"), std::string::npos);
}

// Short writes come whole, in Lua's form, with Lua's results and errors;
// writes to any other file are not cut.
TEST(ScriptOutput, BehavesAsLuasOwnOtherwise) {
    ScriptOutput script;
    ASSERT_EQ(script.Run("print(1, nil, true, 'a\\0b') io.write(1.5, 'x', 10) io.stdout:write('!\\n')"),
              "true");
    EXPECT_EQ(script.out, "1\tnil\ttrue\ta\n1.5x10!\n");
    LuaRunner stock;
    for (const char* call : {"io.write()", "io.stdout:write()", "io.stderr:write()", "print()",
                             "io.write({})", "io.stdout:write(nil)", "io.stdout.write('x')",
                             "print(setmetatable({}, {__tostring = function() return {} end}))"})
        EXPECT_EQ(Results(script.L, call), Results(stock.L, call)) << call;
    const char* const toFile = "local f = io.tmpfile() f:write(string.rep('z', 5000), '\\n') io.output(f) "
                               "io.write(string.rep('y', 5000)) f:seek('set') return #f:read('*a')";
    EXPECT_EQ(script.Run(toFile), "true 10001");
}

} // namespace
