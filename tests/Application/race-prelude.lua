-- The prelude of the script-fault runs, put in front of a case's main
-- script: Race() loads and starts the demo's level with the player's buggy
-- and returns the player's car once its script has announced it (the runs
-- replace the guards' script by one that passes the car on to "main");
-- Frames(n) hands n frames back.
function Frames(n)
    for _ = 1, n do
        Update()
    end
end

local function HeardCar()
    local car = nil
    while SetNextCommand(globalObject) do
        if GetCurrentCommand(globalObject) == "car" then
            car = StringToPointer(GetCurrentParams(globalObject))
        end
    end
    return car
end

function Race()
    SetDifficult(false)
    InitPlayer()
    SetPlayerName("buggy")
    SetPlayerType(false)
    SetLevelTransportCount(0)
    if not InitLevel("level1", false, false) then
        error("the level did not load", 0)
    end
    StartLevel()
    SetLevelStarted(true)
    SetUpdateTime(true)
    LockPlayers(false)
    for _ = 1, 100 do
        Update()
        local car = HeardCar()
        if car then
            return car
        end
    end
    error("the player's car was never announced", 0)
end

-- An error unless every number is finite.
function ExpectFinite(what, ...)
    for i = 1, select("#", ...) do
        local value = select(i, ...)
        if value ~= value or math.abs(value) == math.huge then
            error(what .. " is not finite", 0)
        end
    end
end

-- A lightning bolt from just above the car, heading up, clear of the race.
function Bolt(car)
    local x, y, z = GetPosition(car)
    return StartLighting("bolt", x, y + 2, z, 0, 1, 0)
end

-- An error unless the car, at full throttle for a second, moves off.
function ExpectRacing(car)
    local x, _, z = GetPosition(car)
    for _ = 1, 60 do
        SetCarParams(car, 1, 0)
        Update()
    end
    local nx, _, nz = GetPosition(car)
    if (nx - x) ^ 2 + (nz - z) ^ 2 < 1 then
        error("the race stands still", 0)
    end
end
