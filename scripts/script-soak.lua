-- The random-call soak's script (scripts/script-soak.sh installs it into a
-- scratch copy of the game as the main script, with SOAK_SEED,
-- SOAK_FRAMES and SOAK_CALLS set above this text). Each frame it calls
-- SOAK_CALLS script functions, picked at random, with random arguments
-- meant to hurt: numbers out of every range, long and odd texts, handles
-- that live, that died and that were never made, nil, tables whose
-- metamethods raise errors, functions and coroutines. Every call runs under
-- pcall, then the frame goes on with Update(). One frame in ten also loads,
-- starts, stops or deletes the race level at a random point among its
-- calls, so that later calls of that frame meet the handles it killed.
-- What the calls return (handles, texts) joins the pools later arguments
-- are drawn from. An error that is not a refused argument is printed as
-- "soak: unexpected"; at frame SOAK_FRAMES it prints "soak: finished" and
-- ends the game.

-- Left alone: the level's life cycle is driven below, and the others would
-- end the game, stop scripts, hand the frame back or open a browser.
local notCalled = {
    Update = true, KillAllTasks = true, StopScript = true, GoURL = true, GoURLlink = true,
    InitLevel = true, StartLevel = true, StopLevel = true, DeleteLevel = true,
}
-- Lua's own global functions.
local luaBase = {
    assert = true, collectgarbage = true, dofile = true, error = true, gcinfo = true, getfenv = true,
    getmetatable = true, ipairs = true, load = true, loadfile = true, loadstring = true, module = true,
    newproxy = true, next = true, pairs = true, pcall = true, print = true, rawequal = true,
    rawget = true, rawset = true, require = true, select = true, setfenv = true, setmetatable = true,
    tonumber = true, tostring = true, type = true, unpack = true, xpcall = true,
}

-- Park and Miller's generator, exact in doubles and independent of the C
-- library's rand(), which the engine reseeds for each race.
local state = SOAK_SEED % 2147483646 + 1
local function Random(n)
    state = (16807 * state) % 2147483647
    return state % n + 1
end
local function Pick(list)
    return list[Random(#list)]
end
local function Chance(percent)
    return Random(100) <= percent
end

local functions = {}
for name, value in pairs(_G) do
    -- string.dump refuses a C function: the engine's functions are C ones.
    if type(value) == "function" and not luaBase[name] and not notCalled[name]
        and not pcall(string.dump, value) then
        functions[#functions + 1] = name
    end
end
table.sort(functions)
print(string.format("soak: seed %d, %d functions, %d calls a frame", SOAK_SEED, #functions, SOAK_CALLS))

-- Pools of values met so far, each kept to a bounded size.
local handles = {globalObject, StringToPointer("0")}
local texts = {}
local function Keep(pool, value, size)
    if #pool < size then
        pool[#pool + 1] = value
    else
        pool[Random(size)] = value
    end
end

local numbers = {
    0, 1, -1, 2, 3, 5, 7, 10, 16, 100, 255, 256, 1000, 65535, 65536, 1e6, -1e6, 0.5, -0.5, 1e-310,
    2^31 - 1, 2^31, -2^31, -2^31 - 1, 2^32, 2^32 + 1, 2^53, -2^53, 2^63, 1e300, -1e300, 3.4e38, 3.5e38,
    -3.5e38, 1e39, 0/0, 1/0, -1/0,
}
local names = {
    "level1", "buggy", "buggy.rdf", "guard.rdf", "jeep", "main", "menu", "options", "results",
    "gamemenu", "game_interface", "rival1", "guards", "mainmenu", "hud", "racemsg", "menu.ogg",
    "race.ogg", "intro.avi", "save0.sav", "save5.sav", "save6.sav", "Player", "interface", "level",
    "action_listener", "key_action", "add_object", "Data/Levels/level1.lvl", "Levels/level1.lvl",
    "Data/Scripts/main.lua", "Actions.cfg", "config.cfg", "log.txt", "Data/scores.dat", ".", "..",
    "../../../../../etc/passwd", "/proc/self/maps", "/dev/null", "/tmp", "Data", "Data/Saves/",
    "nan", "inf", "-inf", "1e39", "0x10", "12", " 7 ", "", " ", "%s%s%s%n%n", "%d%%", "\0", "a\0b",
    "\255\254\253", "http://localhost/", "\n\n", "\t;\t;\t", "a;b;c;d", "{}", "[[", "-- --",
}
-- The game's own files, listed by the runner, by path and by bare name,
-- and the words of its pages.
local list = io.open("soak-files.txt", "r")
if list then
    for path in list:lines() do
        local file = string.match(path, "[^/]*$")
        names[#names + 1] = path
        names[#names + 1] = file
        names[#names + 1] = string.match(file, "^[^.]*")
    end
    list:close()
end

local function LongText()
    return string.rep(Pick({"x", "ab", "%s", "\0", "\255", "/..", "A ", ";"}), Pick({300, 1024, 4097, 70000}))
end

local metaRaising = {
    __index = function() error("soak-metamethod") end,
    __newindex = function() error("soak-metamethod") end,
    __len = function() error("soak-metamethod") end,
    __tostring = function() error("soak-metamethod") end,
    __concat = function() error("soak-metamethod") end,
    __eq = function() error("soak-metamethod") end,
}

local function Number()
    if Chance(70) then
        return Pick(numbers)
    end
    return (Random(2000001) - 1000001) / Pick({1, 7, 1000})
end

local function Handle()
    if Chance(75) then
        return Pick(handles)
    end
    -- Handles travel as decimal addresses: near a live one, past it, odd.
    local live = PointerToString(Pick(handles))
    local address = tonumber(live)
    local forged = {
        "1", "8", "4096", "18446744073709551615", live, live .. "0", "-" .. live, " " .. live,
        string.format("%.0f", address + Pick({-64, -16, -8, -1, 1, 8, 16, 64, 4096})),
        string.format("%.0f", Random(2147483647) * 4096),
    }
    return StringToPointer(Pick(forged))
end

local function Text()
    local kind = Random(10)
    if kind <= 4 then
        return Pick(names)
    elseif kind <= 7 and #texts > 0 then
        return Pick(texts)
    elseif kind == 8 then
        return LongText()
    end
    return tostring(Number())
end

local function Table()
    local kind = Random(5)
    if kind == 1 then
        return {}
    elseif kind == 2 then
        local t = {}
        for i = 1, Random(12) do t[i] = Pick({Number(), Text(), true}) end
        return t
    elseif kind == 3 then
        return setmetatable({}, metaRaising)
    elseif kind == 4 then
        return {Text(), Number(), Handle(), x = Number(), name = Text(), {Number()}}
    end
    local t = {}
    for i = 1, 40 do t[2 ^ Random(40)] = Number() end
    return t
end

local others = {
    function() return nil end, print, coroutine.create(function() end), true, false,
}
local function Value()
    local kind = Random(20)
    if kind <= 6 then
        return Number()
    elseif kind <= 11 then
        return Text()
    elseif kind <= 15 then
        return Handle()
    elseif kind <= 17 then
        return nil
    elseif kind == 18 then
        return Table()
    end
    return Pick(others)
end

local function Harvest(value)
    local kind = type(value)
    if kind == "userdata" then
        Keep(handles, value, 96)
    elseif kind == "string" and #value <= 256 then
        Keep(texts, value, 96)
    end
end

local calls, unexpected = 0, 0
local reported = {}
local function Expected(message)
    return string.find(message, "bad argument", 1, true) or string.find(message, "soak-metamethod", 1, true)
        or string.find(message, "not enough memory", 1, true)
end
-- A short account of the arguments, for the trace and the report of a slow
-- call.
local function Describe(...)
    local parts = {}
    for i = 1, select("#", ...) do
        local value = select(i, ...)
        local text = type(value) == "string" and string.format("%q", string.sub(value, 1, 40)) .. "(" .. #value .. ")"
            or type(value) == "number" and string.format("%.17g", value) or type(value)
        parts[i] = text
    end
    return table.concat(parts, ", ")
end
-- The calls of the current frame, each written before it is made, so that
-- the file names the call a crash or a stopped frame ended in.
local trace = nil
local function Call(name, ...)
    calls = calls + 1
    trace:write(name, "(", Describe(...), ")\n")
    trace:flush()
    local started = os.clock()
    local results = {pcall(_G[name], ...)}
    local took = os.clock() - started
    if took > 2 then
        print(string.format("soak: slow call %s(%s) took %.1f s", name, Describe(...), took))
    end
    if not results[1] then
        local message = tostring(results[2])
        if not Expected(message) then
            unexpected = unexpected + 1
            if not reported[name] then
                reported[name] = true
                print("soak: unexpected error from " .. name .. ": " .. message)
            end
        end
        return
    end
    for i = 2, table.maxn(results) do
        local result = results[i]
        Harvest(result)
        if type(result) == "table" then
            for _, inner in pairs(result) do Harvest(inner) end
        end
    end
end

local levels = {"level1", "level1", "level1", "nolevel", "", "../Levels/level1"}
-- One step of the level's life cycle; a loaded level gives the player's car
-- and the level's objects to the pools through the calls that follow.
local function CycleLevel()
    local step = Random(10)
    if step <= 5 then
        -- The calls name odd car models: mostly load the demo's car.
        if Chance(85) then Call("SetPlayerName", "buggy") end
        Call("InitLevel", Pick(levels), Chance(30), Chance(20))
        if Chance(80) then Call("StartLevel") end
    elseif step <= 7 then
        Call("DeleteLevel")
    elseif step <= 9 then
        Call("StopLevel")
    else
        Call("StartLevel")
    end
end

local function Arguments()
    local count = Random(13) - 1
    local args = {}
    for i = 1, count do args[i] = Value() end
    return count, args
end

for frame = 1, SOAK_FRAMES do
    if trace then trace:close() end
    trace = io.open("soak-trace.txt", "w")
    local cycleAt = frame % 10 == 0 and Random(SOAK_CALLS) or 0
    for i = 1, SOAK_CALLS do
        if i == cycleAt then
            CycleLevel()
        end
        local count, args = Arguments()
        Call(Pick(functions), unpack(args, 1, count))
    end
    if frame % 1000 == 0 then
        print(string.format("soak: frame %d, %d calls, %d unexpected errors", frame, calls, unexpected))
    end
    Update()
end
print(string.format("soak: finished %d frames, %d calls, %d unexpected errors", SOAK_FRAMES, calls, unexpected))
KillAllTasks()
Update()
