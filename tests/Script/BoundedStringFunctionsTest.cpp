// The string functions of a script's state are bounded versions of Lua's
// own; they must give what Lua's give, errors included.
#include "LuaRunner.h"
#include "Script/PatternCases/EmittedLines.h"

#include "Script/ScriptLimits.h"
#include "Script/ScriptSandbox.h"

#include <fstream>
#include <random>
#include <sstream>

namespace {

// A script's state with its limits, for comparing with a stock state.
class BoundedState {
public:
    // The limits object is handed to NewLimitedState. The state gets the script libraries before
    // any expression runs. The destructor closes it again, and copying is deleted so that happens
    // once.
    BoundedState() : L(NewLimitedState(limits)) { OpenScriptLibraries(L); }
    ~BoundedState() { lua_close(L); }
    BoundedState(const BoundedState&) = delete;
    BoundedState& operator=(const BoundedState&) = delete;

    // Declared before L because members are built in declaration order, and L's initializer reads
    // limits. Swapping the two fields would pass an unbuilt object.
    ScriptLimits limits;
    lua_State* L;
};

// Every value of a Lua expression as text, or the error it raised.
std::string Evaluate(lua_State* L, const std::string& expression) {
    // The pack helper counts values with select('#'), so trailing nils are kept. Each value is
    // written as its type and tostring, joined by commas. A single nil gives "nil nil", and
    // string.match('bind12', '^bind(%d+)$') gives "string 12".
    const std::string code = "local function pack(...) return {n = select('#', ...), ...} end "
                             "local v = pack(" +
                             expression +
                             ") local t = {} "
                             "for i = 1, v.n do t[i] = type(v[i]) .. ' ' .. tostring(v[i]) end "
                             "return table.concat(t, ',')";
    // A load or run error leaves its message on top of the stack, and the text starts with "error:
    // " so that errors compare too.
    if (luaL_dostring(L, code.c_str()) != 0)
        return std::string("error: ") + lua_tostring(L, -1);
    // The concatenated text is the chunk's one result, on top of the stack.
    std::string text = lua_tostring(L, -1);
    // Clearing the stack keeps it from growing across the many calls made on one state.
    lua_settop(L, 0);
    return text;
}

// The bounded string, table and coroutine functions give what Lua's own
// give, errors included.
TEST(BoundedStringFunctions, MatchLikeLuasOwn) {
    // The same expression runs on a stock state and on the bounded one. Only the texts Evaluate
    // makes are compared, so types, counts and error messages must all agree.
    LuaRunner stock;
    BoundedState bounded;
    const char* const expressions[] = {
        "string.match('bind12', '^bind(%d+)$')",
        "string.match('2nd', '^%d')",
        "string.match('x', '^%d')",
        "string.find('hello world', 'o w')",
        "string.find('hello world', 'o', 6)",
        "string.find('hello world', 'l', -3)",
        "string.find('hello', '', 10)",
        "string.find('hello', '', -10)",
        "string.find('a.b', '.', 1, true)",
        "string.find('a+b', '+', 1, true)",
        "string.find('abc', 'b()')",
        "string.find('key = value', '(%w+)%s*=%s*(%w+)')",
        "string.match(' trim me  ', '^%s*(.-)%s*$')",
        "string.match('[[x]]', '%[(%b[])%]')",
        "string.match('THE (quick) fox', '%f[%a]%a+')",
        "string.match('abcabc', '(abc)%1')",
        "string.match('aaa', 'a-b')",
        "string.match('aaab', 'a-b')",
        "string.match('x = 1e5', '[%d%.e]+')",
        "string.match('a]b', '[]]')",
        "string.match('a-b', '[a%-]+')",
        "string.match('zz', '[^a-y]+')",
        "string.match('end$', 'd$')",
        "string.match('a$b', '$b')",
        "string.match('^x', '^^x')",
        "string.match('a\\0b', 'a%zb')",
        "string.match('ab', 'a\\0b')",
        "string.gsub('hello world', 'o', '0')",
        "string.gsub('hello world', '(%w+)', '<%1>')",
        "string.gsub('hello', '', '-')",
        "string.gsub('abc', '%w', '%0%0', 2)",
        "string.gsub('abc', '^a', 'x')",
        "string.gsub('a=1, b=2', '(%w+)=(%w+)', '%2=%1')",
        "string.gsub('$name is $age', '%$(%w+)', {name = 'Ann', age = 7})",
        "string.gsub('1 2 3', '%d', function(d) return d * 2 end)",
        "string.gsub('1 2 3', '%d', function(d) if d == '2' then return false end return 'x' end)",
        "string.gsub('abc', 'b', '%')",
        "string.gsub('abc', 'b', '%%')",
        "string.gsub('abc', 'b', 5)",
        "(function() local t = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do t[#t + 1] = k .. v "
        "end "
        "return table.concat(t, ';') end)()",
        "(function() local n = 0 for _ in string.gmatch('abc', '') do n = n + 1 end return n end)()",
        "(function() local t = {} for w in string.gmatch('^a ^b', '^%a') do t[#t + 1] = w end "
        "return table.concat(t) end)()",
        "string.rep('ab', 3)",
        "string.rep('ab', 0)",
        "string.rep('ab', 2.7)",
        "string.find('a', '[a')",
        "string.find('a', 'a%')",
        "string.find('a', '(a')",
        "string.find('a', 'a)')",
        "string.find('a', '%1')",
        "string.find('a', '%b')",
        "string.find('a', '%fa')",
        "string.find('-(', '()%1')",
        "string.gsub('ab', '()%1', 'x')",
        "string.gsub('a', 'a', '%2')",
        "string.gsub('a', 'a', true)",
        "string.gsub('a', 'a', function() return {} end)",
        "string.rep()",
        "string.find(nil, 'a')",
        "table.insert({1, 2}, 1, 0)",
        "(function() local t = {1, 2} table.insert(t, 1, 0) table.insert(t, 9, 5) table.insert(t, 4) "
        "return t[1], t[2], t[3], t[4], t[9] end)()",
        "(function() local t = {1, 2, 3} return table.remove(t, 1), table.remove(t), table.remove(t, 5), #t "
        "end)()",
        "(function() local t = {3, 1, 2} table.sort(t) return t[1], t[2], t[3] end)()",
        "loadstring('return 1 + 1')()",
        "string.gsub('hello', 'l', 'L', 2^31)",
        "string.gsub('hello', 'l', 'L', 2^32 + 1)",
        "string.rep('ab', 2^32 + 2)",
        "string.rep('ab', 1e12)",
        "string.byte('hello', -3, 2^53)",
        "string.sub('hello', -2^53, 2)",
        "string.sub('hello', 2, -2^53)",
        "string.upper(nil)",
        "string.format('%q %s %5.1f', 'a\\0\"b', 12, 1.25)",
        "(function() local t = {} table.insert(t, 2^32 + 1, 'x') return t[1] end)()",
        "(function() local t = {1, 2, 3} return table.remove(t, 2^32 + 2), #t end)()",
        "table.concat({1, 2, 3}, ', ', 2)",
        "table.concat({1, 2, 3}, ', ', 2, 3)",
        "table.concat({1, 2, 3}, nil, 3, 2)",
        "table.concat({1, {}, 3})",
        "table.concat({}, '', 1, 2^31)",
        "table.concat({1, 2.5, 'x'}, '-', 1, 3)",
        "table.concat({1}, '', 'x')",
        "table.insert({1, 2}, nil, 3)",
        "table.insert({1, 2}, 1, 2, 3)",
        "table.insert({1, 2})",
        "table.sort({}, 5)",
        "table.sort({{}, {}})",
        "(function() local t = {1, 'x', 3} return pcall(table.sort, t), t[1], t[2], t[3] end)()",
        "os.date('!%Y-%m-%d %H:%M:%S %c %%', 86400 * 365)",
        "os.date('!*t', 0).year",
        "os.date({})",
        "table.maxn({1, 2, [7.5] = 1, x = 1})",
        "table.foreach({10}, function(k, v) return k + v end)",
        "table.foreach({}, 1)",
        "coroutine.resume(coroutine.create(function(a, b) return a + b, coroutine.yield(a) end), 1, 2)",
        "coroutine.resume(coroutine.create(function() error('x') end))",
        "coroutine.resume(coroutine.create(function() error(7) end))",
        "coroutine.resume(coroutine.create(function() end), 1) and coroutine.resume(coroutine.running())",
        "coroutine.resume(1)",
        "coroutine.wrap(function(a) return a, coroutine.yield(a + 1) end)(1)",
        "pcall(coroutine.wrap(function() error('x') end))",
        "pcall(coroutine.wrap(function() error(7) end))",
        "(function() local f = coroutine.wrap(function() end) f() return pcall(f) end)()",
        "coroutine.wrap(print)",
        "coroutine.wrap()",
    };
    for (const char* expression : expressions)
        EXPECT_EQ(Evaluate(bounded.L, expression), Evaluate(stock.L, expression)) << expression;
}

// table.sort with orders and order functions of every kind, consistent or
// not, over random tables of up to 40 values: the bounded sort leaves the
// values in the order Lua's own does, or raises the same error.
TEST(BoundedStringFunctions, SortLikeLuasOwnWithAnyOrderFunction) {
    // The script uses its own linear congruential generator instead of math.random, so both states
    // see the same tables and the same coin-flip order. Every seventh trial writes 'x' at an index
    // from 1 to n + 1, so comparing it with numbers raises an error. Two slots past n are shown,
    // so a value moved past the end also counts.
    const char* const sorts = R"lua(
        local seed, out = 7, {}
        local function random(n)
            seed = (seed * 1103515245 + 12345) % 2147483648
            return math.floor(seed / 65536) % n
        end
        local orders = {
            false,
            function(a, b) return a > b end,
            function(a, b) return a <= b end,
            function() return true end,
            function() return random(2) == 0 end,
        }
        for trial = 1, 2000 do
            local t, n = {}, random(41)
            for i = 1, n do t[i] = random(12) end
            if trial % 7 == 0 then t[random(n + 1) + 1] = 'x' end
            local order = orders[trial % #orders + 1]
            local ok, message = pcall(table.sort, t, order or nil)
            -- An order function that is no order may move a value past
            -- the end, or nil into the range.
            local shown = {}
            for i = 1, n + 2 do shown[i] = tostring(t[i]) end
            out[#out + 1] = tostring(ok) .. ' ' .. tostring(message) .. ': ' .. table.concat(shown, ' ')
        end
        return table.concat(out, '\n')
    )lua";
    LuaRunner stock;
    BoundedState bounded;
    // Only the bounded state gets a frame started on its limits; the stock state runs the script
    // as it is.
    StartScriptFrame(bounded.L, bounded.limits);
    ASSERT_EQ(luaL_dostring(stock.L, sorts), 0) << lua_tostring(stock.L, -1);
    ASSERT_EQ(luaL_dostring(bounded.L, sorts), 0) << lua_tostring(bounded.L, -1);
    const std::string expected = lua_tostring(stock.L, -1);
    EXPECT_EQ(lua_tostring(bounded.L, -1), expected);
    // This checks that at least one of the 2000 trials reached the invalid-order error, so that
    // path really was compared and not just skipped.
    EXPECT_NE(expected.find("invalid order function for sorting"), std::string::npos);
}

// Short random subjects and patterns, from characters that make up every
// kind of item, through find, match, gmatch and gsub: the bounded functions
// and Lua's own agree on each. The first differences are shown, and how
// many there were.
TEST(BoundedStringFunctions, AgreeWithLuasOwnOnRandomPatterns) {
    LuaRunner stock;
    BoundedState bounded;
    // The inner pcall turns the call into its ok flag and results, all as text joined by commas.
    // The outer pcall with select(2, ...) returns that text. gmatch lists the first two captures
    // of each match and stops after 21. 'gsub' wraps each match in <>, and 'gsubf' replaces it
    // with its capture count, so capture counts are compared too.
    const char* const runner =
        "function probe(s, p, how) return select(2, pcall(function() "
        "local r = {pcall(function() "
        "if how == 'gmatch' then local t = {} for a, b in string.gmatch(s, p) do "
        "t[#t + 1] = tostring(a) .. '/' .. tostring(b) if #t > 20 then break end end return table.concat(t, "
        "';') end "
        "if how == 'gsub' then return string.gsub(s, p, '<%0>') end "
        "if how == 'gsubf' then return string.gsub(s, p, function(...) return select('#', ...) end) end "
        "return string[how](s, p) end)} "
        "for i = 1, #r do r[i] = tostring(r[i]) end return table.concat(r, ',') end)) end";
    // The same probe function is defined in both states before any comparison.
    ASSERT_EQ(luaL_dostring(stock.L, runner), 0);
    ASSERT_EQ(luaL_dostring(bounded.L, runner), 0);
    const auto probe = [](lua_State* L, const std::string& subject, const std::string& pattern,
                          const char* how) {
        // Clearing the stack first means the result read at -1 is this call's own. Any error is
        // caught by the pcalls inside probe, so lua_call never sees one.
        lua_settop(L, 0);
        lua_getglobal(L, "probe");
        lua_pushlstring(L, subject.data(), subject.size());
        lua_pushlstring(L, pattern.data(), pattern.size());
        lua_pushstring(L, how);
        lua_call(L, 3, 1);
        return std::string(lua_tostring(L, -1));
    };
    // Repeated bytes are drawn more often. '%' is 3 of the 30 bytes, so escapes such as %b, %f, %1
    // and %z are common, as are unbalanced brackets and anchors.
    const std::string patternBytes = "aab%%%().*+-?[]]^^$12bfdawzSA-";
    const std::string subjectBytes = "aab()[]x-1 ";
    const char* const hows[] = {"find", "match", "gmatch", "gsub", "gsubf"};
    // The fixed seed gives the same 100000 cases on every run, so a reported difference can be
    // reproduced.
    std::mt19937 random(7);
    // The length is drawn from 0 to longest, so empty subjects and patterns occur.
    const auto text = [&random](const std::string& bytes, std::size_t longest) {
        std::string made(random() % (longest + 1), ' ');
        for (char& c : made)
            c = bytes[random() % bytes.size()];
        return made;
    };
    int differences = 0;
    for (int i = 0; i < 100000; ++i) {
        const std::string subject = text(subjectBytes, 13);
        const std::string pattern = text(patternBytes, 11);
        const char* how = hows[random() % std::size(hows)];
        // Each probe of the bounded state runs in a frame started just before it.
        StartScriptFrame(bounded.L, bounded.limits);
        const std::string expected = probe(stock.L, subject, pattern, how);
        const std::string actual = probe(bounded.L, subject, pattern, how);
        // Every difference is counted, but only the first 20 are reported.
        if (actual != expected && ++differences <= 20)
            ADD_FAILURE() << how << "('" << subject << "', '" << pattern << "'): " << actual << ", Lua's own "
                          << expected;
    }
    EXPECT_EQ(differences, 0);
}

// The recorded answers of stock Lua 5.1 to the calls of pattern-cases.lua
// (scripts/pattern-cases.sh writes them), for the matcher to give.
TEST(BoundedStringFunctions, GiveStockLuasRecordedAnswers) {
    // KV_SOURCE_DIR gives the source tree, so the recorded answers and the script are found
    // wherever the test runs.
    const std::string cases = std::string(KV_SOURCE_DIR) + "/tests/Script/PatternCases/pattern-cases";
    // The file is read in binary mode, so the recorded bytes, NULs and line ends included, compare
    // unchanged.
    std::ifstream file(cases + ".txt", std::ios::binary);
    std::stringstream recorded;
    recorded << file.rdbuf();
    // This is checked after reading, so a missing recorded file fails here instead of comparing
    // zero lines.
    ASSERT_TRUE(file) << cases << ".txt";
    BoundedState bounded;
    StartScriptFrame(bounded.L, bounded.limits);
    std::istringstream expected(recorded.str());
    // EmittedLines runs the .lua file in the bounded state. Line k of its output is compared with
    // line k of the recorded answers.
    std::istringstream actual(EmittedLines(bounded.L, cases + ".lua"));
    int differences = 0;
    int calls = 0;
    for (std::string want, got; std::getline(expected, want);) {
        ++calls;
        // A run that emits fewer lines than were recorded shows "(nothing)" for each missing one,
        // so the difference is counted.
        if (!std::getline(actual, got))
            got = "(nothing)";
        if (got != want && ++differences <= 20)
            ADD_FAILURE() << "stock Lua 5.1: " << want << "\nthe script's state: " << got;
    }
    EXPECT_EQ(differences, 0);
    // This guards against an empty or cut-off recording passing with few lines compared.
    EXPECT_GT(calls, 5000);
}

// A finite pattern backtracks through a hundred thousand ways and more: each
// is charged to the script's steps.
TEST(BoundedStringFunctions, ChargeEveryStepOfBacktracking) {
    BoundedState bounded;
    StartScriptFrame(bounded.L, bounded.limits);
    // With no 'b', every split of the a's among the five a* items fails. From the first position
    // alone there are C(29, 5) = 118755 ways to share out up to 24 a's. The single nil result
    // shows as "nil nil".
    EXPECT_EQ(Evaluate(bounded.L, "string.find(string.rep('a', 24), string.rep('a*', 5) .. 'b')"), "nil nil");
    // The steps charged in the limits must cover that backtracking, so a bounded find can't run
    // unbounded work unnoticed.
    EXPECT_GT(bounded.limits.steps, 100000u);
}

} // namespace
