-- Calls of the string library's pattern functions, each emitted as one line:
-- the call and what it gave (its values, or the error it raised). Run on
-- stock Lua 5.1 it makes pattern-cases.txt (scripts/pattern-cases.sh); the
-- suite runs it on a script's state and compares. The host gives `emit`.
-- Patterns nesting 200 items or more are left out: a script's state
-- refuses them ("pattern too complex") where stock Lua recurses on.

local function show(...)
    local values = {}
    for i = 1, select("#", ...) do
        local v = select(i, ...)
        values[i] = type(v) == "string" and string.format("%q", v) or tostring(v)
    end
    return table.concat(values, ", ")
end

local function packed(...)
    return {n = select("#", ...), ...}
end

local function case(call, f)
    local results = packed(pcall(f))
    if results[1] then
        emit(call .. " --> " .. show(unpack(results, 2, results.n)))
    else
        emit(call .. " --> error: " .. tostring(results[2]))
    end
end

local function gathered(subject, pattern)
    local t = {}
    for a, b in string.gmatch(subject, pattern) do
        t[#t + 1] = tostring(a) .. "/" .. tostring(b)
        if #t > 20 then break end
    end
    return table.concat(t, ";")
end

local calls = {
    find = function(s, p, extra) return string.find(s, p, extra) end,
    match = function(s, p, extra) return string.match(s, p, extra) end,
    gmatch = function(s, p) return gathered(s, p) end,
    gsub = function(s, p, extra) return string.gsub(s, p, "<%0>", extra) end,
    gsubf = function(s, p) return string.gsub(s, p, function(...) return select("#", ...) end) end,
}

local function call(how, subject, pattern, extra)
    case(string.format("%s(%q, %q, %s)", how, subject, pattern, tostring(extra)), function()
        return calls[how](subject, pattern, extra)
    end)
end

-- Written cases: every kind of item, anchor, capture and error.
local written = {
    {"find", "hello world", "o w"}, {"find", "hello world", "o", 6}, {"find", "hello world", "l", -3},
    {"find", "hello", "", 10}, {"find", "hello", "", -10}, {"find", "a.b", "."}, {"find", "a+b", "+"},
    {"find", "abc", "b()"}, {"find", "key = value", "(%w+)%s*=%s*(%w+)"},
    {"match", " trim me  ", "^%s*(.-)%s*$"}, {"match", "[[x]]", "%[(%b[])%]"},
    {"match", "THE (quick) fox", "%f[%a]%a+"}, {"match", "abcabc", "(abc)%1"}, {"match", "aaa", "a-b"},
    {"match", "aaab", "a-b"}, {"match", "x = 1e5", "[%d%.e]+"}, {"match", "a]b", "[]]"},
    {"match", "a-b", "[a%-]+"}, {"match", "zz", "[^a-y]+"}, {"match", "end$", "d$"},
    {"match", "a$b", "$b"}, {"match", "^x", "^^x"}, {"match", "a\0b", "a%zb"}, {"match", "ab", "a\0b"},
    {"match", "bind12", "^bind(%d+)$"}, {"match", "2nd", "^%d"}, {"match", "x", "^%d"},
    {"match", "  x", "()x()"}, {"match", "f(a(b)c)", "%b()"}, {"match", "f(a(b)c", "%b()"},
    {"match", "THE END", "%u+"}, {"match", "\t\r x", "%s*()"}, {"match", "a,b;c", "%p"},
    {"match", "a\1b", "%c"}, {"match", "ff0A", "%x+"}, {"match", "Abc", "%l+"}, {"match", "a_1", "[%w_]+"},
    {"match", "abc", "[%a-]+"}, {"match", "a-c", "[a-]+"}, {"match", "-", "[-]"}, {"match", "b", "[a-c]"},
    {"match", "]", "[^]]"}, {"match", "%", "%%"}, {"match", "x", "%x"}, {"match", "hello", ".-l"},
    {"match", "hello", ".*l"}, {"match", "hello", "l+"}, {"match", "hello", "l?lo"}, {"match", "", ".*"},
    {"match", "", ".+"}, {"match", "abc", "((a)(b))c"}, {"match", "abc", "(a)()(b)"},
    {"match", "THE (quick) fox", "%f[%l]%a+"}, {"match", "hello", "%f[%z]"}, {"match", "x.y", "%W"},
    {"match", "aXb", "%U"}, {"match", "12ab", "%D+"}, {"match", "ab  ", "%S+"}, {"match", "a", "%A"},
    {"gsub", "hello world", "o"}, {"gsub", "hello world", "(%w+)"}, {"gsub", "hello", ""},
    {"gsub", "abc", "%w", 2}, {"gsub", "abc", "^a"}, {"gsub", "a=1, b=2", "(%w+)=(%w+)"},
    {"gsub", "hello", "l", 2 ^ 31}, {"gsub", "hello", "l", 2 ^ 32 + 1}, {"gsub", "hello", "l", -1},
    {"gsub", "hello", "l", 0}, {"gsub", "hello", "l", 1.9}, {"gsubf", "abc", "()"}, {"gsubf", "abc", "(a)(b)"},
    {"gmatch", "a=1, b=2", "(%w+)=(%w+)"}, {"gmatch", "abc", ""}, {"gmatch", "^a ^b", "^%a"},
    {"gmatch", "one two  three", "%a+"}, {"gmatch", "a,b,,c", "([^,]*)"},
    {"find", "a", "[a"}, {"find", "a", "[^"}, {"find", "a", "a%"}, {"find", "a", "(a"}, {"find", "a", "a)"},
    {"find", "a", "%1"}, {"find", "a", "%b"}, {"find", "a", "%ba"}, {"find", "a", "%fa"}, {"find", "-(", "()%1"},
    {"find", "a", "(()"}, {"find", "aaa", "%0"}, {"find", "a", "[%"}, {"find", "a", "[a-%]"},
    {"find", "abc", "b", 2 ^ 31}, {"find", "abc", "b", -2 ^ 31}, {"find", "abc", "b", 2 ^ 53},
    {"match", "a", string.rep("(", 32) .. "a" .. string.rep(")", 32)},
    {"match", "a", string.rep("(", 33) .. "a" .. string.rep(")", 33)},
    {"match", string.rep("a", 199), string.rep("a?", 199)},
}
for _, c in ipairs(written) do
    call(c[1], c[2], c[3], c[4])
end

-- Seeded random cases: short subjects and patterns from the bytes that
-- make up every kind of item (a generator of its own, the same on every
-- machine).
local seed = 7
local function random(n)
    seed = seed * 48271 % 2147483647
    return seed % n
end
local function text(bytes, longest)
    local t = {}
    for i = 1, random(longest + 1) do
        local at = random(#bytes) + 1
        t[i] = string.sub(bytes, at, at)
    end
    return table.concat(t)
end
local hows = {"find", "match", "gmatch", "gsub", "gsubf"}
for _ = 1, 6000 do
    local subject = text("aab()[]x-1 ", 13)
    local pattern = text("aab%%%().*+-?[]]^^$12bfdawzSA-", 11)
    call(hows[random(#hows) + 1], subject, pattern)
end
