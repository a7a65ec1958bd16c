-- The race messages' script: the texts the engine announces (lap, place,
-- finish, the wreck, checkpoints and the time they add, drifts), the
-- countdown of the main script, the warning of a car driven the wrong way
-- and the arrows that show which way the road bends ahead. Every message
-- stays two seconds, the countdown's last step ("GO!", a text of its own)
-- one second. The guidance (the arrows and the warning) shows only while
-- the race runs: once it is over (IsDamageMsg), whatever ended it, neither
-- shows.

local page = nil
local shown = false
local messageSeconds = 2
-- The seconds each expiring text has left.
local timeLeft = {message = 0, bonus = 0, bonustime = 0, drift = 0, go = 0}
-- How long the player's car has been turned against the race, and how long
-- that lasts before the warning shows (see WarnWrongWay).
local wrongWayTime = 0
local wrongWayDelay = 1
-- The bend ahead the engine sent last, and the one the arrows show.
local bend = 0
local shownBend = 0
local handlers = {}

-- A race starts with no text counting down and no warning building up
-- from the race before.
local function ClearClocks()
    for name in pairs(timeLeft) do
        timeLeft[name] = 0
    end
    wrongWayTime = 0
end

function handlers.add_object(handle)
    page = StringToPointer(handle)
    shown = true
    ClearClocks()
    SetText(page, "message", "")
    SetText(page, "countdown", "")
    SetText(page, "go", "")
    SetText(page, "bonus", "")
    SetText(page, "bonustime", "")
    SetText(page, "drift", "")
    SetText(page, "wrongway", "")
    bend = 0
end

function handlers.delete_object()
    shown = false
end

-- Shows a text that clears after the seconds; `set` is SetText for a text
-- as it stands or SetTextString for a key of the game's texts.
local function ShowFor(name, set, text, seconds)
    set(page, name, text)
    timeLeft[name] = seconds
end

-- A time trial ends with "finish!" when its lap set the best time and
-- "lost!" when it did not: there is nobody to lose to, so the message says
-- which. The main script hears why a race ended that had no place for the
-- player.
local trialMessages = {["finish!"] = "trial_best!", ["lost!"] = "trial_done!"}

function handlers.show_message(key)
    ShowFor("message", SetTextString, IsTimeMode() and trialMessages[key] or key, messageSeconds)
    if key == "rivals_home!" then
        SendCommandByName("main", "rivals_finished", "")
    end
end

function handlers.countdown(step)
    if step == "go" then
        SetText(page, "countdown", "")
        ShowFor("go", SetText, "GO!", 1)
    else
        SetText(page, "countdown", step)
    end
end

-- Each text whose time runs out this frame is cleared.
local function ExpireTexts()
    local delta = GetDeltaTime()
    for name, time in pairs(timeLeft) do
        if time > 0 then
            timeLeft[name] = time - delta
            if time <= delta then
                SetText(page, name, "")
            end
        end
    end
end

function handlers.place(text)
    ShowFor("message", SetText, text, messageSeconds)
    SendCommandByName("main", "place", text)
end

function handlers.checkpoint(key)
    ShowFor("bonus", SetTextString, key, messageSeconds)
end

-- Seconds in tenths, "30" or "12.5".
local function SecondsText(amount)
    local tenths = math.floor((tonumber(amount) or 0) * 10 + 0.5)
    if tenths % 10 == 0 then
        return string.format("%d", tenths / 10)
    end
    return string.format("%.1f", tenths / 10)
end

-- "time,Bonus time,30": the kind of bonus, its label and the seconds the
-- gate added to the level's clock, on a line of its own under the
-- checkpoint's, which comes with it.
function handlers.bonus_points(_, label, amount)
    ShowFor("bonustime", SetText, string.format("%s +%s s", label or "", SecondsText(amount)), messageSeconds)
end

-- "time,Drift time,1.5": how long the slide the player's car came out of
-- lasted.
function handlers.bonus_points2(_, label, amount)
    ShowFor("drift", SetText, string.format("%s %s s", label or "", SecondsText(amount)), messageSeconds)
end

-- The bend ahead: -1 turns left on the screen, 1 right, 0 none.
function handlers.update_arrows(direction)
    bend = tonumber(direction) or 0
end

local function ShowArrows(over)
    local shown = over and 0 or bend
    if shown ~= shownBend then
        shownBend = shown
        SetWindowVisible(page, "arrow_left", shown < 0)
        SetWindowVisible(page, "arrow_right", shown > 0)
        UpdateInterfaceBuffers(page)
    end
end

-- A car turned against the race for longer than a spin lasts is told so
-- until it faces the right way again.
local function WarnWrongWay(over)
    local wasWarned = wrongWayTime >= wrongWayDelay
    wrongWayTime = not over and IsPlayerMovingBackwards() and wrongWayTime + GetDeltaTime() or 0
    local warned = wrongWayTime >= wrongWayDelay
    if warned ~= wasWarned then
        SetTextString(page, "wrongway", warned and "wrong_way!" or "")
    end
end

-- A fallen guard's reward, "+100", shows as a race message.
function handlers.reward(amount)
    ShowFor("message", SetText, "+" .. amount, messageSeconds)
end

while true do
    while SetNextCommand(globalObject) do
        local handler = handlers[GetCurrentCommand(globalObject)]
        if handler then
            handler(GetCurrentParams(globalObject))
        end
    end
    if shown then
        local over = IsDamageMsg()
        ExpireTexts()
        ShowArrows(over)
        WarnWrongWay(over)
        UpdateInterface(page)
    end
    Update()
end
