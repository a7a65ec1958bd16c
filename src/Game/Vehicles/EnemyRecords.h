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

// The record kept under the name; a new name gets an empty record.
const EnemyRecord& EnemyRecordOf(const std::string& name);
