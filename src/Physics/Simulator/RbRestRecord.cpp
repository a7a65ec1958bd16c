/*
 * Detaches the record from its supporting body and marks it unsupported.
 */
#include "Physics/Simulator/RbRestRecord.h"

#include "Physics/Simulator/RbBody.h"

void RbRestRecord::Drop() {
    state = kRbNoSupport;
    if (support)
        support->supportedRecords.Remove(this);
    support = nullptr;
}
