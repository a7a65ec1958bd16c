/*
 * Holds a command word and its comma-split parameters. Assign rewrites both in place so a reused
 * command keeps its storage, and ReleaseIfLarge resets it when Bytes, counted from lengths rather
 * than capacities, exceeds kKeptBytes.
 */
#include "Script/ScriptCommand.h"

#include "Core/PTokenizer.h"

ScriptCommand::ScriptCommand(std::string_view command, const std::string& parameterText) {
    Assign(command, parameterText);
}

void ScriptCommand::Assign(std::string_view command, const std::string& parameterText) {
    name.assign(command);
    SplitFieldsInto(parameterText, ",", params);
}

std::size_t ScriptCommand::Bytes() const {
    std::size_t total = sizeof(ScriptCommand) + name.size();
    for (const std::string& param : params)
        total += sizeof(std::string) + param.size();
    return total;
}

void ScriptCommand::ReleaseIfLarge() {
    if (Bytes() > kKeptBytes)
        *this = ScriptCommand();
}
