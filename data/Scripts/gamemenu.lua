-- The race display's script. The engine asks it to fill the display when a
-- level starts ("init_game_interface") and after shots and damage
-- ("update_game_interface", which the player's script also sends when the
-- weapon changes); the main script sends the player's place
-- ("hud_place") and the player's car its life in percent ("hud_life"). Each
-- frame it updates the clock, the lap texts and the nitro lamps, flashes a
-- low life and draws the page. The place shows as it comes: the engine's
-- standings already keep two cars side by side from swapping it back and
-- forth.

local page = nil
local shown = false
local life = "100"
-- Where the low life's flashing stands in its period (see FlashLowLife);
-- every race starts it afresh.
local flashClock = 0
local handlers = {}

-- The engine writes the car's life in its own points (a new car has
-- 100000); the display shows the percentage the car's script reports.
local function ShowEquipment()
    UpdateGameInterface(page)
    SetText(page, "life", life .. "%")
end

function handlers.add_object(handle)
    page = StringToPointer(handle)
    shown = true
end

function handlers.delete_object()
    shown = false
end

local function ShowPlace(text)
    SetText(page, "place", text == "" and "" or "Place " .. text)
end

function handlers.init_game_interface()
    life = "100"
    flashClock = 0
    ShowPlace("")
    InitGameInterface(page)
    ShowEquipment()
end

function handlers.update_game_interface()
    ShowEquipment()
end

handlers.hud_place = ShowPlace

-- A car down to this share of its life is warned: the race message says so
-- once as the life falls to it, and from then on the life figure flashes,
-- so that the player knows to fight back or keep clear of the guards. The
-- warning is the race's guidance: once the race is over (IsDamageMsg),
-- whatever ended it, nothing is told and the figure stands.
local lowLife = 40
local flashPeriod = 0.5

local function IsLifeLow()
    local percent = tonumber(life) or 100
    return percent > 0 and percent <= lowLife
end

function handlers.hud_life(percent)
    local wasLow = IsLifeLow()
    life = percent
    if IsLifeLow() and not wasLow and not IsDamageMsg() then
        SendCommandByName("game_interface", "show_message", "life_low!")
    end
    ShowEquipment()
end

-- The figure shows for the first half of each period and is blank for the
-- second.
local function FlashLowLife()
    if not IsLifeLow() then
        return
    end
    if IsDamageMsg() then
        flashClock = 0
    else
        flashClock = (flashClock + GetDeltaTime()) % flashPeriod
    end
    SetText(page, "life", flashClock < flashPeriod / 2 and life .. "%" or "")
end

-- The lap under way and its clock; once the last is done the race counts
-- one more, which the display does not show: it keeps the last lap and the
-- time it took. The clocks stop when the race is over.
local function ShowLaps()
    local laps = GetRoundsNumber()
    local lap = math.min(GetCurrentRound(), laps)
    local _, clocks = UpdateRoundsTime()
    local i = 4 * lap - 3
    SetText(page, "lap", string.format("Lap %d/%d", lap, laps))
    SetText(page, "laptime", string.format("Lap time %02d:%02d:%02d", clocks[i], clocks[i + 1], clocks[i + 2]))
end

-- One lamp for each tenth of the nitro reserve (0 to 100) begun: the last
-- goes out only when the reserve is empty, and a refill pad lights them all.
local nitroLamps = 10
local function ShowNitro()
    local lit = math.ceil(GetNitro() * nitroLamps / 100)
    for i = 1, nitroLamps do
        SetWindowVisible(page, "nitro" .. i, i <= lit)
    end
    UpdateInterfaceBuffers(page)
end

while true do
    while SetNextCommand(globalObject) do
        local handler = handlers[GetCurrentCommand(globalObject)]
        if handler then
            handler(GetCurrentParams(globalObject))
        end
    end
    if shown then
        UpdateTime(page)
        ShowLaps()
        ShowNitro()
        FlashLowLife()
        UpdateInterface(page)
    end
    Update()
end
