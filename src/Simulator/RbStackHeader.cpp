/*
 * Keeps the stacks of rigid bodies that rest on one another. Each member record points back to its
 * header, so Append and Remove update both sides together, and Merge moves members through them
 * one at a time. Resolve empties a stack into the world's shared work list and rebuilds stacks
 * from the members' rest records with Connect. Dissolve breaks up stacks too small to solve.
 * GatherGroup and MarkConnected walk the support links to fill the world's contact group and
 * resting rows before the solver runs.
 */
#include "Simulator/RbStackHeader.h"

#include "Simulator/RbSimulator.h"

void RbStackHeader::Append(RbStackInfo* info) {
    members.Append(info);
    info->header = this;
}

void RbStackHeader::Remove(RbStackInfo* info) {
    members.Remove(info);
    info->header = nullptr;
}

void RbStackHeader::Merge(RbStackHeader* destination) {
    while (RbStackInfo* info = members.head) {
        Remove(info);
        destination->Append(info);
    }
}

// Joins member a and the record d of a rigid body that a rests on into one
// stack.
static void Connect(RbSimulator& world, RbStackInfo* a, RbStackInfo* d) {
    // There are five cases. A d in the singles list is taken out and treated as unstacked. If d is
    // stacked and a is not, a joins d's stack. If both are stacked apart, d's stack is emptied
    // into a's and released. If only a is stacked, d joins it. If neither is, a new stack holds
    // both.
    RbStackHeader* e = d->header;
    if (e && e->isSingles) {
        // A support resting only on the ground joins the stack like a
        // support without a stack.
        e->Remove(d);
        e = nullptr;
    }
    if (e) {
        if (!a->header) {
            e->Append(a);
        } else if (a->header != e) {
            e->Merge(a->header);
            world.ReleaseStackHeader(e);
        }
    } else if (a->header) {
        a->header->Append(d);
    } else if (RbStackHeader* created = world.AllocStackHeader(a)) {
        created->Append(d);
    }
}

void RbStackHeader::Resolve() {
    RbSimulator& world = *simulator;
    RbArray<RbStackInfo*>& work = world.StackWorkList();
    work.Clear();
    // Members that do not fit into the work list leave stacking at once.
    while (RbStackInfo* info = members.head) {
        Remove(info);
        if (!work.Append(info))
            info->body->LeaveStacking();
    }
    for (RbStackInfo* a : work) {
        // An unsupported member links to nothing itself but can still be joined as the support of
        // another.
        if (a->unsupported)
            continue;
        for (RbRestRecord& record : a->body->restBlock.records) {
            // Only rigid supports link records.
            if (record.state == kRbNoSupport || !record.support->isRigid)
                continue;
            if (RbStackInfo* d = static_cast<RbRigidBody*>(record.support)->stackInfo)
                Connect(world, a, d);
        }
    }
    // A member that got no header through any of its links leaves stacking.
    for (RbStackInfo* a : work)
        if (!a->header)
            a->body->LeaveStacking();
}

void RbStackHeader::Dissolve() {
    RbSimulator& world = *simulator;
    RbStackInfo* only = members.head;
    if (only)
        Remove(only);
    world.ReleaseStackHeader(this);
    if (!only)
        return;
    // A record that only supports others is freed, with its body's pointer cleared first; any
    // other single member joins the world's single bodies.
    if (only->supportOnly) {
        only->body->stackInfo = nullptr;
        world.StackInfoPool().Return(only);
    } else {
        world.SingleBodies().Append(only);
    }
}

void RbStackHeader::GatherGroup() {
    RbBodyGroup& group = simulator->ContactGroup();
    // Marks from an earlier gather are cleared so the walk can visit every member again.
    for (RbStackInfo* info = members.head; info; info = info->poolNext)
        info->marked = 0;
    for (RbStackInfo* info = members.head; info; info = info->poolNext) {
        // A member already reached through another member's walk is skipped.
        if (info->marked)
            continue;
        if (!info->body->group)
            group.Add(info->body);
        // Support-only members join the group but are not walked from.
        if (!info->supportOnly)
            info->MarkConnected(true);
    }
}

int RbStackInfo::MarkConnected(bool link) {
    // Marking before walking the supports ends the recursion on cycles among records. The
    // recursion goes as deep as the longest chain of supports.
    marked = 1;
    RbBodyGroup& group = body->simulator->ContactGroup();
    for (RbRestRecord& record : body->restBlock.records) {
        if (record.state == kRbNoSupport || !record.support->isRigid)
            continue;
        auto* support = static_cast<RbRigidBody*>(record.support);
        RbStackInfo* s = support->stackInfo;
        if (!s || s->marked)
            continue;
        // Supports already in a group are not added again.
        if (link && !support->group)
            group.Add(support);
        if (!s->supportOnly)
            s->MarkConnected(link);
    }
    // Returns what BuildRestRows returns for this body, after the rows of its supports have been
    // built.
    return body->BuildRestRows(link);
}
