#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A command queued for a script: the command word and its parameters.
struct ScriptCommand {
    ScriptCommand() = default;
    // Splits the parameter text at ",": a field in double quotes may hold
    // commas and a doubled quote inside quotes is one quote; fields are
    // trimmed; an empty text gives no parameters, a trailing "," no empty
    // last one, and ",," an empty one between.
    ScriptCommand(std::string_view command, const std::string& parameterText);

    // The same, written over this command's texts and storage.
    void Assign(std::string_view command, const std::string& parameterText);

    // What the command holds in memory, counted by its texts' lengths.
    std::size_t Bytes() const;

    // A command written over again and again (a queue's slot, the command
    // being sent) would keep the storage of the largest it ever held: once
    // done with, one of more than kKeptBytes gives it back.
    static constexpr std::size_t kKeptBytes = 256;
    // Gives the storage back, the command left empty, when it holds more
    // than kKeptBytes; else keeps it for the next command.
    void ReleaseIfLarge();

    std::string name;
    std::vector<std::string> params;
};
