/*
 * Answers every name with one shared record that is never filled.
 */
#include "Game/Vehicles/EnemyRecords.h"

const EnemyRecord& EnemyRecordOf(const std::string& /*name*/) {
    static const EnemyRecord empty;
    return empty;
}
