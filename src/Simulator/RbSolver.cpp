/*
 * Computes and applies contact impulses. RbContactImpulse finds the impulse in a row's contact
 * frame from the row's collision matrix, its inverse and the two materials. RbResolveCollision
 * applies that impulse once to approaching bodies, while the resting path adds a positional push
 * in the second of SolveRows' two passes. ResolveContacts runs each step: it solves the rows of
 * each moving single body once, dissolves stacks of at most one member, then gathers and iterates
 * the rows of each stack that is not wholly resting. The world's restingRows buffer, contactGroup,
 * and its noRestitution and lastIteration flags are shared by all of these and are reset between
 * uses.
 */
#include "Simulator/RbSolver.h"

#include "Simulator/RbSimulator.h"
#include "Simulator/RbStackHeader.h"

#include <algorithm>
#include <cmath>

namespace {

// Resting rows: depth cap, allowed penetration per unit of gravity, and the
// share of the remaining penetration removed per step.
constexpr float kMaxRestingDepth = 0.05f;
// Example: with a gravity length of 9.81, a resting row may stay 0.00981 deep before any push.
constexpr float kAllowedPenetration = 0.001f;
constexpr float kCorrectionFactor = 0.5f;

RbRigidBody* RigidSide(RbBody* body) {
    return body && body->isRigid ? static_cast<RbRigidBody*>(body) : nullptr;
}

RbVector ContactVelocity(const RbRigidBody* body, const RbVector& leverArm) {
    return body ? body->velocity + RbCross(body->angularVelocity, leverArm) : RbVector();
}

// Friction and restitution of a material; an index outside the table counts
// as material 0.
void MaterialOf(const RbSimulator& world, int index, float& friction, float& restitution) {
    float density = 0.0f;
    if (!world.GetMaterial(index, friction, restitution, density))
        world.GetMaterial(0, friction, restitution, density);
}

// Changes a body's velocities by an impulse at a lever arm as the resting
// rows do: the orientation rate is left to the next integration.
void PushRestingBody(RbRigidBody& body, const RbVector& impulse, const RbVector& leverArm) {
    // The angular velocity is recomputed from the momentum through the world inverse inertia
    // rather than changed directly.
    body.velocity += impulse * body.inverseMass;
    body.angularMomentum += RbCross(leverArm, impulse);
    body.angularVelocity = RbRotate(body.angularMomentum, body.inverseWorldInertia);
}

void SetRowVelocity(RbCollisionResult& row, const RbRigidBody* a, const RbRigidBody* b) {
    // This is the velocity of A's contact point relative to B's, each taken as linear velocity
    // plus angular velocity crossed with the lever arm. frameVelocity then holds it as (tangent1,
    // tangent2, normal) components, so a negative z means the bodies are approaching.
    RbVector relative = ContactVelocity(a, row.pointA) - ContactVelocity(b, row.pointB);
    row.relativeVelocity = relative;
    row.frameVelocity = {RbDot(relative, row.tangent1), RbDot(relative, row.tangent2),
                         RbDot(relative, row.normal)};
    row.relativeSpeed = RbSafeLength(row.frameVelocity);
}

RbVector ToWorld(const RbCollisionResult& row, const RbVector& p) {
    return row.tangent1 * p.x + row.tangent2 * p.y + row.normal * p.z;
}

} // namespace

void RbUpdateRowVelocity(RbCollisionResult& row) {
    SetRowVelocity(row, RigidSide(row.bodyA), RigidSide(row.bodyB));
}

RbVector RbContactImpulse(const RbSimulator& world, const RbCollisionResult& row, bool noRestitution) {
    const RbVector& v = row.frameVelocity;
    float normalTerm = row.collisionMatrix.At(2, 2);
    if (!(normalTerm > 1e-12f))
        return {}; // neither side can move along the normal
    // t0 is the normal impulse that alone would stop the normal approach.
    float t0 = -v.z / normalTerm;
    // u is the impulse that would bring the whole relative velocity at the contact to zero.
    RbVector u = -RbRotate(v, row.inverseCollisionMatrix); // K^-1 is symmetric
    float frictionA, restitutionA, frictionB, restitutionB;
    MaterialOf(world, row.materialA, frictionA, restitutionA);
    MaterialOf(world, row.materialB, frictionB, restitutionB);
    float mu = std::min(frictionA, frictionB);
    float e = noRestitution ? 0.0f : std::min(restitutionA, restitutionB);
    // Restitution adds e times t0 to the normal part, so e = 0.5 adds half the stopping impulse as
    // bounce.
    RbVector p = {u.x, u.y, u.z + e * t0};
    // Inside the friction cone the sticking impulse is used as is; otherwise the contact slides
    // and the impulse is taken on the cone's edge.
    if ((mu * p.z) * (mu * p.z) >= p.x * p.x + p.y * p.y)
        return p;
    float tangential = std::sqrt(u.x * u.x + u.y * u.y);
    float d = tangential - mu * (u.z - t0);
    // A near-zero denominator gives no impulse rather than an unbounded one.
    if (std::fabs(d) <= 1e-6f)
        return {};
    // Example: mu 0.5, e 0, t0 2 and u (3, 0, 2) fail the cone test (1 < 9). Then d = 3 and k =
    // 1/3, giving (1, 0, 2), whose tangential length of 1 equals mu times the normal part.
    float k = mu * (1.0f + e) * t0 / d;
    return {k * u.x, k * u.y, (1.0f + e) * t0 + k * (u.z - t0)};
}

float RbResolveCollision(RbSimulator& world, RbBody* bodyA, RbBody* bodyB, RbCollisionResult& row,
                         ERbSolveMode mode, float scale) {
    RbRigidBody* a = RigidSide(bodyA);
    RbRigidBody* b = RigidSide(bodyB);
    if (!a && !b)
        return 0.0f;
    SetRowVelocity(row, a, b);
    if (mode == RB_SOLVE_RESTING) {
        RbSolveRestingRow(world, row);
        return 0.0f;
    }
    // A row that separates or holds still needs no collision impulse.
    if (row.frameVelocity.z >= 0.0f)
        return 0.0f;
    RbVector p = RbContactImpulse(world, row, false);
    // A non-finite impulse is dropped, so no body takes NaN or infinite velocities.
    if (!RbIsFinite(p))
        return 0.0f;
    // B takes the opposite impulse at its own point; a side that is not rigid takes none.
    RbVector impulse = ToWorld(row, p) * scale;
    if (a)
        a->ApplyImpulseAt(impulse, row.pointA);
    if (b)
        b->ApplyImpulseAt(-impulse, row.pointB);
    return 0.0f;
}

float RbSolveRestingRow(RbSimulator& world, RbCollisionResult& row) {
    // The second pass of SolveRows and every single-body solve in ResolveContacts run with
    // noRestitution set. They stop the approach without bounce and also correct position.
    bool positionPass = world.NoRestitution();
    RbVector p;
    if (row.frameVelocity.z < 0.0f) {
        p = RbContactImpulse(world, row, positionPass);
        // Once the approach is stopped, the normal speed counts as zero for the correction test
        // below.
        row.frameVelocity.z = 0.0f;
    }
    if (row.depth > kMaxRestingDepth)
        row.depth = kMaxRestingDepth;
    // Example: a depth of 0.03, gravity length 9.81 and a step of 1/60 give an excess of 0.02019
    // and a correction of 0.5 * 0.02019 * 60 ≈ 0.606. The inverse matrix's normal row scaled by e
    // is the impulse for that change of normal speed.
    float excess = row.depth - kAllowedPenetration * world.GravityLength();
    float result = 0.0f;
    if (row.depth > 0.0f && excess > 0.0f && positionPass) {
        float correction = kCorrectionFactor * excess * world.InverseStepTime();
        if (correction > row.frameVelocity.z) {
            float e = correction - 0.5f * row.frameVelocity.z;
            const RbMatrix3& inverse = row.inverseCollisionMatrix;
            p += RbVector(inverse.At(2, 0), inverse.At(2, 1), inverse.At(2, 2)) * e;
            result = std::fabs(e);
        }
    }
    if (!RbIsFinite(p))
        return 0.0f;
    RbVector impulse = ToWorld(row, p);
    if (RbRigidBody* a = RigidSide(row.bodyA))
        PushRestingBody(*a, impulse, row.pointA);
    RbRigidBody* b = RigidSide(row.bodyB);
    // On the final iteration only A is pushed, so B keeps the velocity it had before that last
    // solve.
    if (b && !world.LastIteration())
        PushRestingBody(*b, -impulse, row.pointB);
    return result;
}

float RbSolveRow(RbSimulator& world, RbCollisionResult& row) {
    if (row.kind != RB_ROW_RESTING)
        return 0.0f;
    RbUpdateRowVelocity(row);
    return RbSolveRestingRow(world, row);
}

void RbSimulator::SolveRows(int iterations) {
    noRestitution = 0;
    if (restingRows.Count() == 0)
        return;
    // -1 asks for the default of 4 iterations per pass.
    if (iterations == -1)
        iterations = 4;
    lastIteration = 0;
    // Pass 0 solves velocities with restitution; pass 1 repeats them without restitution and adds
    // the positional push.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            noRestitution = 1;
        for (int j = 0; j < iterations; ++j) {
            if (pass == 1 && j == iterations - 1)
                lastIteration = 1;
            // Rows are visited from last to first.
            for (std::size_t i = restingRows.Count(); i-- > 0;)
                RbSolveRow(*this, restingRows[i]);
            // Each resting row runs Prepare once more just before the final iteration of pass 1;
            // with a single iteration this never happens.
            if (pass == 1 && j == iterations - 2)
                for (RbCollisionResult& row : restingRows)
                    if (row.kind == RB_ROW_RESTING)
                        row.Prepare(false, true);
        }
    }
    restingRows.Clear();
}

void RbSimulator::ResolveContacts() {
    // Single bodies are solved with noRestitution set, so each of their rows stops without bounce
    // and corrects position in one solve.
    noRestitution = 1;
    restingRows.Clear();
    for (RbStackInfo* info = singleBodies.members.head; info; info = info->poolNext) {
        RbRigidBody* body = info->body;
        if (body->restState == kRbResting || !body->integrated)
            continue;
        body->BuildRestRows(false);
        if (restingRows.Count() == 0)
            continue;
        for (RbCollisionResult& row : restingRows)
            RbResolveCollision(*this, row.bodyA, row.bodyB, row, RB_SOLVE_RESTING, 1.0f);
        restingRows.Clear();
        // The body is put to rest only when it is idle, its drift check passes and its rest-point
        // check gives a nonzero result.
        if (body->IsIdle() && body->CheckRestDrift() && body->CheckRestPoints() != 0)
            body->PutToRest();
    }
    for (RbStackHeader* header = stackHeaders.head; header;) {
        // next is read first because Dissolve releases the header it runs on.
        RbStackHeader* next = header->poolNext;
        if (header->members.count <= 1)
            header->Dissolve();
        header = next;
    }
    for (RbStackHeader* header = stackHeaders.head; header; header = header->poolNext) {
        if (header->allResting)
            continue;
        // The shared buffers and the group are emptied for each stack, so no rows or bodies carry
        // over from the previous one.
        stackWorkList.Clear();
        groupList.Clear();
        contactGroup.Clear();
        restingRows.Clear();
        header->GatherGroup();
        Lap(kRbStackGatherSlot);
        SolveRows(2);
        Lap(kRbContactsSlot);
        // A stack is put to rest only when every body of its contact group is idle.
        if (contactGroup.AllIdle())
            contactGroup.PutToRest(true);
    }
    contactGroup.Clear();
    restingRows.Clear();
}
