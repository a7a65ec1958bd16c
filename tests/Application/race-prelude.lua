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
