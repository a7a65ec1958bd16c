-- Stands in for the guards' script in the script-fault runs: passes the
-- player's car, which the player's script announces as "race_start", on to
-- the main script.
while true do
    while SetNextCommand(globalObject) do
        if GetCurrentCommand(globalObject) == "race_start" then
            SendCommandByName("main", "car", GetCurrentParams(globalObject))
        end
    end
    Update()
end
