// Stacking: rigid bodies resting on other rigid bodies are grouped into
// stacks, kept up to date every step and rebuilt in turns while unsettled.

#include "Simulator/RbSimulator.h"
#include "Simulator/RbStackHeader.h"

namespace {

// Only a rigid support takes part in stacks; any other support yields nullptr, and the body then
// rests alone on the singles list.
const char* const kStackFullMessage = "Stacking Buffer full Error. Please contact techincal support\n";

RbRigidBody* RigidSupport(const RbRestRecord& filled) {
    return filled.support->isRigid ? static_cast<RbRigidBody*>(filled.support) : nullptr;
}

} // namespace

// Takes a membership from the pool with every field reset except the pool links. supportOnly 1
// marks a body that is entered only because another body rests on it. When the pool is exhausted
// it logs and returns nullptr, and each caller must handle that.
RbStackInfo* RbSimulator::TakeStackInfo(RbRigidBody* body, int supportOnly) {
    RbStackInfo* info = stackInfoPool.Take();
    if (!info) {
        Log(1, "%s", kStackFullMessage);
        return nullptr;
    }
    info->header = nullptr;
    info->body = body;
    info->supportOnly = supportOnly;
    info->unsupported = 0;
    info->marked = 0;
    return info;
}

// A new stack is linked into stackHeaders at once, so the next SolveStacks sees it. When info is
// given, it becomes the first member.
RbStackHeader* RbSimulator::AllocStackHeader(RbStackInfo* info) {
    RbStackHeader* header = stackHeaderPool.Take();
    if (!header) {
        Log(1, "%s", kStackFullMessage);
        return nullptr;
    }
    stackHeaders.Append(header);
    header->members = {};
    header->isSingles = 0;
    header->allResting = 0;
    header->simulator = this;
    if (info)
        header->Append(info);
    return header;
}

// The singles header belongs to the world and never came from the pool, and a header no longer in
// use was already returned. Both are left alone, so a second release of the same header does
// nothing.
void RbSimulator::ReleaseStackHeader(RbStackHeader* header) {
    if (header->isSingles || !header->inUse)
        return;
    stackHeaders.Remove(header);
    stackHeaderPool.Return(header);
}

// Handles the first rest record of a body with no membership; stackInfo is stored even when it is
// nullptr. A non-rigid support puts the body on singles. A support with no membership yet starts a
// new stack with this body and joins it as support only. A support resting alone moves with this
// body into a new stack. A support already stacked takes this body into its stack.
bool RbRigidBody::NewStackInfo(const RbRestRecord& filled) {
    RbStackInfo* info = simulator->TakeStackInfo(this, 0);
    stackInfo = info;
    if (!info)
        return false;
    AddRestRecord(filled);
    RbRigidBody* support = RigidSupport(filled);
    if (!support) {
        simulator->SingleBodies().Append(info);
        return true;
    }
    RbStackInfo* s = support->stackInfo;
    if (!s) {
        RbStackHeader* header = simulator->AllocStackHeader(info);
        if (!header) {
            simulator->SingleBodies().Append(info);
            return false;
        }
        return support->JoinStackAsSupport(header);
    }
    if (s->header->isSingles) {
        s->header->Remove(s);
        RbStackHeader* header = simulator->AllocStackHeader(info);
        // If no header can be had, both bodies go back to singles and false is returned.
        if (!header) {
            simulator->SingleBodies().Append(s);
            simulator->SingleBodies().Append(info);
            return false;
        }
        header->Append(s);
    } else {
        s->header->Append(info);
    }
    // A support with no group is woken so that it is simulated with the bodies on it.
    if (!support->group)
        support->WakeUp();
    return true;
}

// When the pool is empty, stackInfo stays nullptr and false is returned.
bool RbRigidBody::JoinStackAsSupport(RbStackHeader* header) {
    RbStackInfo* info = simulator->TakeStackInfo(this, 1);
    stackInfo = info;
    if (!info)
        return false;
    header->Append(info);
    return true;
}

bool RbRigidBody::AddStackContact(const RbRestRecord& filled) {
    if (!stackInfo)
        return NewStackInfo(filled);
    RbStackInfo* m = stackInfo;
    // The body now rests on something, so it is no longer in the stack only as a support.
    m->supportOnly = 0;
    AddRestRecord(filled);
    RbRigidBody* support = RigidSupport(filled);
    if (!support)
        return true;
    RbStackHeader& singles = simulator->SingleBodies();
    RbStackInfo* s = support->stackInfo;
    // The support is not yet in stacking. A body alone on singles first gets its own new stack,
    // which the support then joins as support only.
    if (!s) {
        if (m->header == &singles) {
            singles.Remove(m);
            if (!simulator->AllocStackHeader(m)) {
                singles.Append(m);
                return false;
            }
        }
        return support->JoinStackAsSupport(m->header);
    }
    // The support rests alone. It leaves singles for this body's stack, and a stack is created
    // when this body is alone too. If that fails, both return to singles.
    if (s->header == &singles) {
        singles.Remove(s);
        if (m->header == &singles) {
            singles.Remove(m);
            RbStackHeader* header = simulator->AllocStackHeader(m);
            if (!header) {
                singles.Append(m);
                singles.Append(s);
                return false;
            }
        }
        m->header->Append(s);
    } else if (m->header == &singles) {
        singles.Remove(m);
        s->header->Append(m);
    } else if (m->header != s->header) {
        RbStackHeader* merged = s->header;
        merged->Merge(m->header);
        simulator->ReleaseStackHeader(merged);
    }
    return true;
}

// A body without a membership is left untouched.
void RbRigidBody::ReleaseStackInfo() {
    if (!stackInfo)
        return;
    if (stackInfo->header)
        stackInfo->header->Remove(stackInfo);
    simulator->StackInfoPool().Return(stackInfo);
    stackInfo = nullptr;
}

// Gives up the membership first, then drops every rest record that still has a support.
void RbRigidBody::LeaveStacking() {
    ReleaseStackInfo();
    for (RbRestRecord& record : restBlock.records)
        if (record.state != kRbNoSupport)
            record.Drop();
}

void RbSimulator::SolveStacks() {
    groupList.Clear();
    for (RbStackHeader* header = stackHeaders.head; header; header = header->poolNext) {
        // A stack counts as settled only when every member is resting and had no new contact last
        // step. The first member that fails ends the scan.
        header->allResting = 1;
        for (RbStackInfo* info = header->members.head; info; info = info->poolNext) {
            if (info->body->restState != kRbResting || info->body->contactLastStep) {
                header->allResting = 0;
                break;
            }
        }
        if (!header->allResting)
            groupList.Append(header);
    }
    for (RbBodyLists* lists : {&rigidLists, &particleLists}) {
        for (RbBody* b = lists->active.head; b; b = b->poolNext) {
            auto* body = static_cast<RbRigidBody*>(b);
            // Bodies outside stacking and support-only members are skipped. contactLastStep is
            // reset after the check, so the next step's settle test sees only new contacts.
            if (!body->stackInfo || body->stackInfo->supportOnly)
                continue;
            int kept = body->CheckRestingContacts();
            body->contactLastStep = 0;
            // A body on singles with no record kept leaves stacking. A resting body with one
            // record or none kept, and no group, is woken.
            if (kept == 0 && body->stackInfo->header == &singleBodies)
                body->ReleaseStackInfo();
            if (kept <= 1 && body->restState == kRbResting && !body->group)
                body->WakeUp();
        }
    }
    // Rebuilds every fifth unsettled stack, offset by the step. For example, stepCounter 12 gives
    // turn 2 and indices 2, 7, 12 and so on, so an unchanged list is rebuilt in full over five
    // steps.
    int turn = stepCounter % 5;
    for (std::size_t i = static_cast<std::size_t>(turn); i < groupList.Count(); i += 5) {
        RbStackHeader* header = groupList[i];
        // A stack merged away by an earlier rebuild of this step is gone.
        if (!header->inUse || header->allResting)
            continue;
        header->Resolve();
        ReleaseStackHeader(header);
    }
    for (RbStackHeader* header = stackHeaders.head; header;) {
        // next is read before ReleaseStackHeader unlinks the header.
        RbStackHeader* next = header->poolNext;
        if (header->members.count == 0)
            ReleaseStackHeader(header);
        header = next;
    }
}
