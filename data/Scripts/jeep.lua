-- The player's car: the script bound to the buggy's body. It turns the
-- bound keys into the car's controls, nitro, brake and weapons, aims the
-- weapon each frame at a computer car or a guard ahead or else straight ahead,
-- takes the damage the car is dealt and tells the main script when its wreck
-- ended the race and when the race is over for the player.

local car = nil
local held = {}
local handlers = {}
local null = StringToPointer("0")

-- The life of a new car in the engine's points, and what is left of it;
-- the demo's difficulty takes the damage dealt unscaled.
local fullLife = 100000
local life = fullLife

-- The weapon's targets in the order heard of, each with how its kind is
-- aimed at (below): the computer cars' scripts tell of their running
-- cars (the engine aims at a car's body itself) and the guards' script of
-- its standing guards. The list lives only as long as the player's car: a
-- race's cars and guards are deleted with it, so no handle outlives the
-- race.
local targets = {}
local rivalScripts = {"rival1", "rival2", "rival3"}

-- How a kind of target is aimed at: the height above its position, its
-- reach and the cosine of the widest angle off the car's heading. A
-- computer car is met on the road ahead. A guard stands beside the road,
-- some 12 units off its middle line, and fires at the car from 80 units:
-- the weapon reaches a guard before its fire reaches the car, and follows
-- it until the car is almost level with it, so that a rocket, ready once a
-- second, is spent on it in time.
local rivalAim = {height = 0, range = 60, cone = math.cos(math.rad(12))}
local guardAim = {height = 1.3, range = 90, cone = math.cos(math.rad(85))}

-- The vehicle the part belongs to: the script hears of the body, the car is
-- its parent.
local function OwnerOf(part)
    local parent = GetParentObject(part)
    if parent == null then
        return part
    end
    return parent
end

-- The steering the keys have built up: it moves toward full lock while Left
-- or Right is held (steerBuild per second, full lock after a quarter of a
-- second) and back to straight, faster, once they are let go or the other
-- way is wanted, so that a tap turns a little and a hold turns fully. A
-- positive steering turns the car to the left as the player sees it: the
-- car's front wheels push toward its left side.
local steering = 0
local steerBuild = 4
local steerReturn = 8

local function BuildSteering(dt)
    local wanted = (held.left and 1 or 0) - (held.right and 1 or 0)
    local returning = wanted == 0 or wanted * steering < 0
    local step = (returning and steerReturn or steerBuild) * dt
    local goal = returning and 0 or wanted
    if math.abs(goal - steering) <= step then
        steering = goal
    else
        steering = steering + (goal > steering and step or -step)
    end
end

-- Up and Down give the throttle, Left and Right the steering; opposite keys
-- held together cancel out.
local function Drive()
    local throttle = (held.up and 1 or 0) - (held.down and 1 or 0)
    SetCarParams(car, throttle, steering)
end

-- A weapon key steps once when pressed; the mouse wheel sends only the
-- release, which then steps too. The display shows the new weapon at once.
local function StepWeapon(action, pressed, step)
    if pressed or not held[action] then
        step(car)
        SendCommandByName("gamemenu", "update_game_interface", "")
    end
    held[action] = pressed
end

local actions = {
    up = Drive,
    down = Drive,
    left = Drive,
    right = Drive,
}

function actions.nitro(pressed)
    PlayerNitro(pressed and 1 or 0)
end

function actions.fire(pressed)
    SetShot(car, pressed)
end

function actions.brake(pressed)
    SetBrake(car, pressed)
end

function actions.next_weapon(pressed)
    StepWeapon("next_weapon", pressed, SetNextWeapon)
end

function actions.prev_weapon(pressed)
    StepWeapon("prev_weapon", pressed, SetPrevWeapon)
end

-- A stuck car is put back on the road, facing the race, when the key is
-- pressed; the engine refuses while the car is locked or has just been
-- put back.
function actions.respawn(pressed)
    if pressed then
        Spawn(car)
    end
end

-- The weapon of the car's slot (the first at the start) is made ready: a
-- step forward and one back end on a fitted slot again, and stepping is how
-- a script makes a slot's weapon active.
function handlers.add_object(handle)
    car = OwnerOf(StringToPointer(handle))
    held = {}
    steering = 0
    life = fullLife
    targets = {}
    SetNextWeapon(car)
    SetPrevWeapon(car)
    for _, name in ipairs(rivalScripts) do
        SendCommandByName(name, "announce", PointerToString(car))
    end
    SendCommandByName("guards", "race_start", PointerToString(car))
end

function handlers.delete_object()
    car = nil
    targets = {}
    SendCommandByName("guards", "race_end", "")
end

local function Forget(handle)
    for k, entry in ipairs(targets) do
        if entry.handle == handle then
            table.remove(targets, k)
            return
        end
    end
end

-- A handle that names no live object reads as the null handle.
local function Target(aim)
    return function(text)
        local handle = StringToPointer(text or "0")
        if car and handle ~= null then
            Forget(handle)
            table.insert(targets, {handle = handle, aim = aim})
        end
    end
end

local function Gone(text)
    Forget(StringToPointer(text or "0"))
end

handlers.rival_car = Target(rivalAim)
handlers.guard_post = Target(guardAim)
handlers.rival_gone = Gone
handlers.guard_gone = Gone

function handlers.key_action(action, state)
    local act = actions[action]
    if car and act then
        local pressed = state == "1"
        if act == Drive then
            held[action] = pressed
        end
        act(pressed)
    end
end

-- An amount of 0 or less hurts nothing, and a wreck (a shot still in flight
-- that hits it) takes no more. The display hears the life left in whole
-- percent, rounded up so that only a wreck shows 0: a car whose life is down
-- to exactly nothing still races until the next hit. The engine ends the
-- race once, for the first reason that comes: the main script hears of a
-- wreck while the race runs, and once the race is over (IsDamageMsg),
-- whatever ended it, a wreck ends nothing.
function handlers.damage(amount)
    local hurt = tonumber(amount) or 0
    if not car or hurt <= 0 or IsPlayerDead() then
        return
    end
    life = math.max(life - hurt, 0)
    local percent = math.max(math.ceil(life * 100 / fullLife), 1)
    if not DamagePlayer(car, hurt) then
        life, percent = 0, 0
        if not IsDamageMsg() then
            SendCommandByName("main", "player_wrecked", "")
        end
    end
    SendCommandByName("gamemenu", "hud_life", tostring(percent))
end

function handlers.game_over()
    LockPlayer(true)
    SendCommandByName("main", "race_over", "")
end

-- The nearest target within its kind's reach and angle, the first heard of
-- among equals, with its position; (fx, fy) is the car's heading on the
-- ground, of length 1.
local function NearestTarget(x, y, fx, fy)
    local best, bestDistance, bx, by, bz = null, math.huge
    for _, entry in ipairs(targets) do
        local rx, ry, rz = GetPosition(entry.handle)
        if rx then
            local dx, dy = rx - x, ry - y
            local distance = math.sqrt(dx * dx + dy * dy)
            local aim = entry.aim
            local ahead = dx * fx + dy * fy >= distance * aim.cone
            if distance > 0 and distance < math.min(bestDistance, aim.range) and ahead then
                best, bestDistance, bx, by, bz = entry.handle, distance, rx, ry, rz + aim.height
            end
        end
    end
    return best, bx, by, bz
end

-- The weapon aims at the target, whose height the engine takes from its
-- body, or else 30 units ahead of the car.
local function Aim()
    local x, y, z = GetPosition(car)
    local fx, fy = GetPlayerDirection()
    if not x or not fx then
        return
    end
    local flat = math.sqrt(fx * fx + fy * fy)
    local target, tx, ty, tz = null
    if flat > 0 then
        target, tx, ty, tz = NearestTarget(x, y, fx / flat, fy / flat)
    end
    if target ~= null then
        SetWeaponPos(tx, ty, tz, target)
    else
        SetWeaponPos(x + 30 * fx, y + 30 * fy, z, null)
    end
end

while true do
    while SetNextCommand(globalObject) do
        local handler = handlers[GetCurrentCommand(globalObject)]
        if handler then
            handler(GetCurrentParams(globalObject))
        end
    end
    -- The held keys drive each frame: a key pressed while the car was still
    -- locked (the countdown) takes effect once it is let go. With none held
    -- and the steering back to straight the controls are left as the last
    -- key let go of them, so that in attract mode the computer driver of the
    -- car keeps its own.
    if car then
        local steered = held.left or held.right or steering ~= 0
        if steered then
            BuildSteering(GetDeltaTime())
        end
        if held.up or held.down or steered then
            Drive()
        end
        Aim()
    end
    Update()
end
