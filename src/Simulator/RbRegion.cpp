/*
 * Tracks the broad phase's bodies and overlap pairs. AddBody queues a body in pending, and
 * RemoveBody takes it off the axes, the registry and any active pair. Update, run once per step,
 * first re-sorts the axes, whose order changes reach AddOverlapPair. It then grows the pair tables
 * and inserts the waiting bodies, whose bits InitPairBits reads straight from their endpoints.
 * SlotOf finds each pair's RbPairSlot in a triangular table for two bodies or a rectangular one
 * for a body and a particle.
 */
#include "Simulator/RbRegion.h"

#include "Simulator/RbBody.h"
#include "Simulator/RbSimulator.h"

#include <algorithm>

bool RbRegion::Initialise(RbSimulator* owner) {
    simulator = owner;
    const RbSizeInfo& sizes = owner->SizeInfo();
    rigidCapacity = static_cast<std::size_t>(sizes.rigidBodiesCount);
    animatedCapacity = static_cast<std::size_t>(sizes.animatedBodiesCount);
    particleCapacity = static_cast<std::size_t>(sizes.rigidParticleCount);
    bodyCount = rigidCapacity + animatedCapacity;
    std::size_t allBodies = bodyCount + particleCapacity;
    RbAllocator* allocator = owner->Allocator();

    // The pair tables start empty and grow with the bodies the level
    // registers (CoverBodies).
    coveredBodies = 0;
    // Both pair tables start with no slots, and the pair pool's size caps how many overlap pairs
    // can exist at once.
    bool ok = pairTable.InitZeroed(allocator, 0) && particlePairTable.InitZeroed(allocator, 0) &&
              pending.Init(allocator, allBodies, 100) &&
              entryPool.Reserve(static_cast<int>(allBodies), allocator) &&
              pairPool.Reserve(sizes.overlapPairsCount, allocator);
    for (int i = 0; i < 3 && ok; ++i)
        ok = axes[i].Reserve(i, static_cast<int>(2 * allBodies), allocator);
    return ok;
}

void RbRegion::AddBody(RbBody* body) {
    if (body->regionEntry)
        return;
    RbRegionEntry* entry = entryPool.Take();
    if (!entry)
        return; // cannot happen: the pool holds an entry for every body
    // A body removed while waiting is still in pending, so only an idle body is appended.
    if (body->regionState == kRbRegionIdle) {
        if (pending.Count() == pending.Capacity()) {
            // Entries of freed bodies are dropped before the array grows.
            std::size_t kept = 0;
            for (RbBody* waiting : pending)
                if (waiting)
                    pending[kept++] = waiting;
            // Null holes left by ForgetPendingBody are squeezed out in order; e.g. [A, null, B]
            // becomes [A, B] and frees one place.
            pending.Truncate(kept);
        }
        pending.Append(body);
    }
    registered.PushFront(entry);
    entry->body = body;
    body->regionEntry = entry;
    body->regionState = kRbRegionWaiting;
}

void RbRegion::RemoveBody(RbBody* body) {
    if (!body->regionEntry)
        return;
    // Marks a queued body so that Update resets it to idle instead of inserting it.
    if (body->regionState == kRbRegionWaiting)
        body->regionState = kRbRegionRemovedWhileWaiting;
    for (RbAxisList& axis : axes)
        axis.Remove(body);
    registered.Remove(body->regionEntry);
    entryPool.Return(body->regionEntry);
    body->regionEntry = nullptr;
    for (RbOverlapPair* pair = activePairs.head; pair;) {
        // The next link is read first because ReturnPair relinks the pair into the pool's free
        // list.
        RbOverlapPair* next = pair->poolNext;
        if (pair->bodyA == body || pair->bodyB == body)
            ReturnPair(SlotOf(pair->bodyA, pair->bodyB), pair);
        pair = next;
    }
}

void RbRegion::ForgetPendingBody(RbBody* body) {
    for (RbBody*& waiting : pending)
        if (waiting == body)
            waiting = nullptr;
}

void RbRegion::Update() {
    for (RbAxisList& axis : axes)
        axis.Resort(*this);
    // Bodies that find no room in the tables wait for a later update.
    if (!CoverPendingBodies())
        return;
    for (RbBody* body : pending) {
        if (!body || !body->InUse())
            continue;
        if (body->regionState == kRbRegionRemovedWhileWaiting) {
            body->regionState = kRbRegionIdle;
            continue;
        }
        body->regionState = kRbRegionIdle;
        InsertPendingBody(body);
    }
    pending.Clear();
}

// Every pair slot of a body lies in the rows of the bodies numbered up to
// its own (the particles' columns are all there from the start), so the
// tables grow at their ends and keep the slots they hold.
bool RbRegion::CoverPendingBodies() {
    // needed is one past the largest waiting body number; e.g. coveredBodies 4 and a waiting body
    // 6 give 21 triangular slots and 7 rows of particle slots.
    std::size_t needed = coveredBodies;
    for (const RbBody* body : pending)
        if (body && body->InUse() && static_cast<std::size_t>(body->broadPhaseIndex) < bodyCount)
            needed = std::max(needed, static_cast<std::size_t>(body->broadPhaseIndex) + 1);
    if (needed == coveredBodies)
        return true;
    if (!pairTable.GrowZeroed(needed * (needed - 1) / 2) ||
        !particlePairTable.GrowZeroed(needed * particleCapacity)) {
        simulator->Log(1, "No memory for the broad phase's pair tables: the new bodies wait.\n");
        return false;
    }
    coveredBodies = needed;
    return true;
}

void RbRegion::InsertPendingBody(RbBody* body) {
    for (RbAxisList& axis : axes)
        axis.Insert(body);
    bool particle = body->IsParticle();
    for (RbRegionEntry* entry = registered.head; entry; entry = entry->poolNext) {
        RbBody* other = entry->body;
        // Bodies without endpoints are not on the axes yet, and two particles have no slot, so
        // both are skipped.
        if (other == body || !other->minEndpoints[0] || (particle && other->IsParticle()))
            continue;
        InitPairBits(body, other);
    }
}

RbPairSlot& RbRegion::SlotOf(const RbBody* a, const RbBody* b) {
    auto low = static_cast<std::size_t>(a->broadPhaseIndex);
    auto high = static_cast<std::size_t>(b->broadPhaseIndex);
    if (low > high)
        std::swap(low, high);
    // E.g. bodies 2 and 5 give slot 5 * 4 / 2 + 2 = 12. Body 3 with particle 12, bodyCount 10 and
    // particleCapacity 4, gives 3 * 4 + 2 = 14.
    if (high < bodyCount)
        return pairTable[high * (high - 1) / 2 + low];
    return particlePairTable[low * particleCapacity + (high - bodyCount)];
}

void RbRegion::AddOverlapPair(RbBody* a, RbBody* b, std::uint8_t bit) {
    RbPairSlot& slot = SlotOf(a, b);
    std::uint8_t old = slot.overlapBits;
    slot.overlapBits = static_cast<std::uint8_t>(old ^ bit);
    // XOR flips one axis. Leaving the all-axes state returns the pair. Entering it, e.g. 3 plus
    // bit 4 making 7, takes a pair only when the collision table allows the two groups.
    if (old == kAllAxes && slot.pair) {
        ReturnPair(slot, slot.pair);
    } else if (slot.overlapBits == kAllAxes &&
               simulator->GetCollisionTable().Get(a->collisionGroup, b->collisionGroup) != 0) {
        if (RbOverlapPair* pair = TakePair(slot)) {
            pair->bodyA = a;
            pair->bodyB = b;
        }
    }
}

void RbRegion::InitPairBits(RbBody* added, RbBody* other) {
    std::uint8_t bits = 0;
    for (int i = 0; i < 3; ++i) {
        if (added->minEndpoints[i]->value < other->maxEndpoints[i]->value &&
            added->maxEndpoints[i]->value > other->minEndpoints[i]->value)
            bits |= static_cast<std::uint8_t>(1u << i);
    }
    RbPairSlot& slot = SlotOf(added, other);
    slot.overlapBits = bits;
    slot.pair = nullptr;
    if (bits != kAllAxes)
        return;
    RbOverlapPair* pair = TakePair(slot);
    if (!pair)
        return;
    // The added body is bodyA unless it is not rigid, or is a particle meeting a rigid body; then
    // the other body comes first.
    bool addedSecond = !added->isRigid || (added->IsParticle() && other->isRigid);
    pair->bodyA = addedSecond ? other : added;
    pair->bodyB = addedSecond ? added : other;
}

RbOverlapPair* RbRegion::TakePair(RbPairSlot& slot) {
    RbOverlapPair* pair = pairPool.Take();
    if (!pair) {
        simulator->Log(1, "Overlap Pair buffer full. Increase buffer size.\n");
        return nullptr;
    }
    activePairs.PushFront(pair);
    slot.pair = pair;
    return pair;
}

void RbRegion::ReturnPair(RbPairSlot& slot, RbOverlapPair* pair) {
    activePairs.Remove(pair);
    pairPool.Return(pair);
    slot.pair = nullptr;
}
