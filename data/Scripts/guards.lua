-- The armed guards beside the road: gun turrets that the level places
-- (records "guard" of the track, whose model binds this script). Each guard
-- is armed when the level wakes it ("add_object"): those on the lower
-- straight with a machine gun, the others with rockets. The player's script
-- tells of the player's car when the race starts ("race_start"), and hears
-- of the guards standing then ("guard_post") and of each that falls
-- ("guard_gone"), so that the player's weapon can aim at them; it tells of
-- the race's end ("race_end"). While the race runs (from "go" until the
-- player's result is out), a guard strikes the player's car within
-- strikeRange, fires at it within fireRange and rests otherwise; the
-- engine's enemy controller plays the guard's animations and launches its
-- shots and blows. The player's shots wreck a guard: it plays its fall and
-- fights no more.

local handlers = {}
-- Each guard's handle, its text and name, and whether it fell.
local guards = {}
local car = nil
local null = StringToPointer("0")
-- A car whose centre is within 7 units is struck, with half a unit to spare
-- for one the last blow pushed away; the blow's reach (below) gets past the
-- near side of such a car's cabin.
local strikeRange = 7.5
local fireRange = 80

-- Health, muzzle height, reach and damage of a blow, in the engine's units
-- (a car's life is 100000 points).
local health, muzzle, reach, blow = 30000, 1.8, 7, 2500
-- The guards fire where the car will be when their shots get there: the
-- speed of the machine gun's bullets and of the rocketeer's plasma.
local bulletSpeed, plasmaSpeed = 150, 80

-- A guard is known by its handle's text: "delete_object" names a guard that
-- is already gone, whose text no longer resolves to a handle, and a new
-- object may later live at the same address.
local function Forget(text)
    for k, guard in ipairs(guards) do
        if guard.text == text then
            table.remove(guards, k)
            return
        end
    end
end

function handlers.add_object(text)
    local handle = StringToPointer(text or "0")
    local x, y = GetPosition(handle)
    if handle == null or not x then
        return
    end
    local key = PointerToString(handle)
    Forget(key)
    local gunner = y < 0
    local guard = {handle = handle, text = key, name = (gunner and "gunner" or "rocketeer") .. (#guards + 1)}
    table.insert(guards, guard)
    if gunner then
        ArmEnemy(handle, guard.name, "lgun", health, muzzle, reach, blow, bulletSpeed)
    else
        ArmEnemy(handle, guard.name, "rocket", health, muzzle, reach, blow, plasmaSpeed)
    end
end

function handlers.delete_object(text)
    Forget(text)
end

function handlers.race_start(text)
    local handle = StringToPointer(text or "0")
    if handle ~= null then
        car = handle
    end
    for _, guard in ipairs(guards) do
        if not guard.fallen then
            SendCommandByName("jeep", "guard_post", PointerToString(guard.handle))
        end
    end
end

function handlers.race_end()
    car = nil
end

-- A guard the player wrecked blows up where it stands; the engine has paid
-- its reward (reward below) and counted it, the race messages show the
-- reward, and the main script counts the guard with the wrecked computer
-- cars.
local reward = 100
function handlers.enemy_death(name, x, y, z)
    for _, guard in ipairs(guards) do
        if guard.name == name and not guard.fallen then
            guard.fallen = true
            Explosion("explosion", tonumber(x) or 0, tonumber(y) or 0, tonumber(z) or 0)
            SendCommandByName("jeep", "guard_gone", PointerToString(guard.handle))
            SendCommandByName("game_interface", "reward", tostring(reward))
            SendCommandByName("main", "guard_wrecked", name)
        end
    end
end

local function Distance(guard)
    local x, y = GetPosition(guard)
    local cx, cy = GetPosition(car)
    if not x or not cx then
        return nil
    end
    return math.sqrt((cx - x) * (cx - x) + (cy - y) * (cy - y))
end

local function Watch(guard)
    local distance = car and Distance(guard)
    if not distance or IsLevelStarted() ~= true or IsDamageMsg() then
        EnemyAttack(guard, "rest")
    elseif distance < strikeRange then
        EnemyAttack(guard, "melee")
    elseif distance < fireRange then
        EnemyAttack(guard, "fire")
    else
        EnemyAttack(guard, "rest")
    end
end

while true do
    while SetNextCommand(globalObject) do
        local handler = handlers[GetCurrentCommand(globalObject)]
        if handler then
            handler(GetCurrentParams(globalObject))
        end
    end
    -- The level's tree does not draw the guards' animated models: the
    -- script submits them each frame, which also runs their animations.
    for _, guard in ipairs(guards) do
        Watch(guard.handle)
        DrawDynamicObject(guard.handle)
    end
    Update()
end
