#include "Game/Vehicles/EnemyRecords.h"

#include <map>

const EnemyRecord& EnemyRecordOf(const std::string& name) {
    static std::map<std::string, EnemyRecord> records;
    return records[name];
}
