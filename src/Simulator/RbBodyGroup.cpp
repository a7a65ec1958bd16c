/*
 * Keeps a group's bodies on their group links, separate from the pool links. Add and Clear keep
 * each body's group pointer in step, so a body belongs to at most one group. The idle test and the
 * rest pass act only on rigid members.
 */
#include "Simulator/RbBodyGroup.h"

#include "Simulator/RbRigidBody.h"

void RbBodyGroup::Add(RbBody* body) {
    bodies.Append(body);
    body->group = this;
}

void RbBodyGroup::Clear() {
    while (RbBody* body = bodies.head) {
        bodies.Remove(body);
        body->group = nullptr;
    }
}

bool RbBodyGroup::AllIdle() {
    bool idle = true;
    for (RbBody* body = bodies.head; body; body = body->groupNext)
        if (body->isRigid && !static_cast<RbRigidBody*>(body)->IsIdle())
            idle = false;
    return idle;
}

void RbBodyGroup::PutToRest(bool checkDrift) {
    for (RbBody* body = bodies.head; body; body = body->groupNext) {
        if (!body->isRigid)
            continue;
        auto* rigid = static_cast<RbRigidBody*>(body);
        // Without checkDrift, every rigid member is put to rest.
        if (!checkDrift || rigid->CheckRestDrift())
            rigid->PutToRest();
    }
}
