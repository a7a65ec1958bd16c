#pragma once

#include <string>

// What the scripts keep about an enemy by name.
struct EnemyRecord {
    float a = 0;
    float b = 0;
    std::string c;
    std::string d;
    std::string e;
};

// The record kept under the name. Nothing in the game fills a record, so
// every name has the empty one; asking keeps nothing, so that names a
// script makes up cannot grow the game's memory outside the script's.
const EnemyRecord& EnemyRecordOf(const std::string& name);
