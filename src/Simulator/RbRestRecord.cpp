/*
 * Clears a record's support state, unlinking it from the support's supportedRecords list first.
 */
#include "Simulator/RbRestRecord.h"

#include "Simulator/RbBody.h"

void RbRestRecord::Drop() {
    state = kRbNoSupport;
    if (support)
        support->supportedRecords.Remove(this);
    support = nullptr;
}
