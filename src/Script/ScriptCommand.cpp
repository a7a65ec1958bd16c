#include "Script/ScriptCommand.h"

#include "Core/PTokenizer.h"

ScriptCommand::ScriptCommand(const std::string& command, const std::string& parameterText) {
    Assign(command, parameterText);
}

void ScriptCommand::Assign(const std::string& command, const std::string& parameterText) {
    name = command;
    SplitFieldsInto(parameterText, ",", params);
}
