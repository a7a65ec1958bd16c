// Degenerate set-ups that must never put a NaN or an infinity into the
// world's state: 300 steps each, every body checked after every step.

#include "RbTestTerrain.h"
#include "RbTestWorld.h"
#include "Support/HangAlarm.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row of the table: a name for the trace and the alarm, and a builder that fills both the
// world and the terrain.
struct FiniteCase {
    const char* name;
    std::function<void(RbSimulator&, RbTestTerrain&)> build;
};

// True when position, velocity, angular velocity, angular momentum and the whole orientation are
// finite; w is tested on its own as well.
bool IsFiniteBody(const RbRigidBody& b) {
    return RbIsFinite(b.GetPosition()) && RbIsFinite(b.velocity) && RbIsFinite(b.angularVelocity) &&
           RbIsFinite(b.angularMomentum) && std::isfinite(b.orientation.w) && RbIsFinite(b.orientation);
}

// Walks the body's sensor list through poolNext and checks each recorded depth and normal.
void SensorHitsFinite(const RbBody& b) {
    for (const RbSensor* s = b.sensors.head; s; s = s->poolNext) {
        EXPECT_TRUE(std::isfinite(s->detectDepth));
        EXPECT_TRUE(RbIsFinite(s->detectNormal));
    }
}

// Gives the body a cylinder geometry placed by place, then refreshes its bounds so they include
// it.
void Capsule(RbRigidBody* body, const RbMatrix4& place) {
    RbGeometry* g = body->AddGeometry();
    g->SetCylinder(1, 2);
    g->SetTransform(place);
    body->UpdateBoundingInfo();
}

const FiniteCase Cases[] = {
    {"sliver triangle under a box",
     [](RbSimulator& w, RbTestTerrain& t) {
         t.AddFloor(8);
         // All three vertices lie on y = 0, making a zero-area sliver; the next triangle is a
         // single point.
         t.AddTriangle({-2, 0, 0.01f}, {2, 0, 0.01f}, {0, 0, 0.01f});
         t.AddTriangle({0, 0, 0.02f}, {0, 0, 0.02f}, {0, 0, 0.02f});
         RbAddBox(w, {1, 1, 1}, 1, {0, 0, 1});
     }},
    {"capsule through a box",
     [](RbSimulator& w, RbTestTerrain& t) {
         t.AddFloor(8);
         RbAddBox(w, {1, 1, 1}, 1, {0, 0, 0.5f});
         // A second box at the very same place, whose geometry is then turned into a 0.4 by 3
         // cylinder reaching through the first.
         RbRigidBody* c = RbAddBox(w, {1, 1, 1}, 1, {0, 0, 0.5f});
         c->geometries.head->SetCylinder(0.4f, 3);
         c->UpdateBoundingInfo();
     }},
    {"coincident capsule axes",
     [](RbSimulator& w, RbTestTerrain& t) {
         t.AddFloor(8);
         for (int i = 0; i < 2; ++i) {
             RbRigidBody* body = w.CreateRigidBody();
             body->SetInertiaTensor(1, 1, 1);
             // Both bodies get the same quarter turn about x and the same position, so their
             // cylinder axes coincide exactly.
             Capsule(body, RbAxisRotation({1, 0, 0}, 1.5707964f));
             body->SetPosition({0, 0, 1.5f});
         }
     }},
    {"mass 0",
     [](RbSimulator& w, RbTestTerrain& t) {
         t.AddFloor(8);
         // A massless box with a box of mass 1 above it.
         RbAddBox(w, {1, 1, 1}, 0, {0, 0, 0.6f});
         RbAddBox(w, {1, 1, 1}, 1, {0, 0, 1.7f});
     }},
    {"zero quaternion",
     [](RbSimulator& w, RbTestTerrain& t) {
         t.AddFloor(8);
         RbAddBox(w, {1, 1, 1}, 1, {0, 0, 1})->SetRotation({0, 0, 0, 0});
     }},
    {"zero-length sensor inside a box",
     [](RbSimulator& w, RbTestTerrain& t) {
         t.AddFloor(8);
         RbRigidBody* body = RbAddBox(w, {1, 1, 1}, 1, {0, 0, 0.6f});
         // A line sensor from the body's origin to itself, in two boxes that overlap by 0.8 along
         // x.
         body->AddSensor()->SetLineSensor({0, 0, 0}, {0, 0, 0});
         body->UpdateBoundingInfo();
         RbRigidBody* other = RbAddBox(w, {1, 1, 1}, 1, {0.2f, 0, 0.6f});
         other->AddSensor()->SetLineSensor({0, 0, 0}, {0, 0, 0});
         other->UpdateBoundingInfo();
     }},
    {"body larger than the grid cells",
     [](RbSimulator& w, RbTestTerrain& t) {
         t.AddFloor(60);
         RbAddBox(w, {30, 30, 2}, 10, {0, 0, 1.1f});
     }},
    {"outlier vertex",
     [](RbSimulator& w, RbTestTerrain& t) {
         t.AddFloor(8);
         // One vertex lies 100000 along x, far outside the floor.
         t.AddTriangle({0, 0, 0}, {100000, 0, 0}, {0, 1, 0.5f});
         RbAddBox(w, {1, 1, 1}, 1, {0.5f, 0.2f, 1});
     }},
    {"animated floor without user data",
     [](RbSimulator& w, RbTestTerrain& t) {
         t.AddFloor(8);
         RbAnimatedBody* floor = w.CreateAnimatedBody();
         floor->AddGeometry()->SetBoxSize(4, 4, 1);
         floor->UpdateBoundingInfo();
         floor->SetPosition({0, 0, 1});
         RbAddBox(w, {1, 1, 1}, 1, {0, 0, 2.2f});
     }},
};

// Each row reports its own fault and the table runs on; a row whose fault
// loops without end ends the program under the alarm, naming the row.
TEST(RbFiniteState, DegenerateSetUpsStayFinite) {
    for (const FiniteCase& c : Cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so each row gets its own alarm under its own name.
        HangAlarm alarm(c.name, 60);
        RbWorldPtr world(RbMakeSceneWorld({}));
        // The collision table entries (0, 0) and (0, terrain) are set before any body is built.
        // The callback then checks every reported contact.
        world->GetCollisionTable().Set(0, 0, 3);
        world->GetCollisionTable().Set(0, RbCollisionTable::kTerrain, 3);
        world->SetCollisionCallback([](RbCollisionInfo* info) {
            EXPECT_TRUE(RbIsFinite(info->relativeVelocity));
            EXPECT_TRUE(RbIsFinite(info->collisionNormal));
        });
        RbTestTerrain terrain;
        // The row builds first and the terrain is installed after, so any triangles the row adds
        // are included.
        c.build(*world, terrain);
        terrain.Install(*world);
        bool finite = true;
        // Stops at the first non-finite body, so one fault is reported once rather than on every
        // later step.
        for (int step = 0; step < 300 && finite; ++step) {
            world->Advance(1.0f / 60, 1, nullptr);
            for (RbBody* b = world->RigidBodies().active.head; b && finite; b = b->poolNext) {
                // Only rigid bodies are in this list, so the cast holds.
                finite = IsFiniteBody(*static_cast<RbRigidBody*>(b));
                EXPECT_TRUE(finite) << "step " << step;
                SensorHitsFinite(*b);
            }
        }
    }
}

// Finite numbers past the physical range, and a motion a step made NaN:
// the body stays finite within the range, and each kind is logged once.
TEST(RbFiniteState, MotionPastThePhysicalRangeIsHeldWithOneLogLine) {
    struct Case {
        const char* name;
        std::function<void(RbRigidBody&)> push;
        const char* logged;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"impulse at the centre",
         [](RbRigidBody& b) {
             b.ApplyImpulse({1e38f, 0, 0}, b.GetPosition());
         },
         "beyond 1000 per second: held to it"},
        {"impulse off the centre",
         [](RbRigidBody& b) {
             b.ApplyImpulse({0, 0, 1e38f}, b.GetPosition() + RbVector{1, 0, 0});
         },
         "beyond 1000 per second: held to it"},
        {"force",
         [](RbRigidBody& b) {
             b.SetForce({0, 1e38f, 0}, b.GetPosition());
         },
         "A body was given"},
        {"torque",
         [](RbRigidBody& b) {
             b.SetTorque({1e38f, 1e38f, 0});
         },
         "turning speed"},
        {"impulse that is not finite",
         [&](RbRigidBody& b) {
             b.ApplyImpulse({nan, 0, 0}, b.GetPosition());
         },
         ""},
        {"velocity made NaN",
         [&](RbRigidBody& b) {
             // Writes NaN straight into the velocity and wakes the body, so the next step must
             // deal with it.
             b.velocity = {nan, 0, 0};
             b.WakeUp();
         },
         "keeps its last finite one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HangAlarm alarm(c.name, 60);
        RbWorldPtr world(RbMakeSceneWorld({}));
        RbLogCapture log;
        log.Attach(*world);
        RbRigidBody* body = RbAddBox(*world, {1, 1, 1}, 1, {0, 0, 10});
        world->Advance(1.0f / 60, 1, nullptr);
        bool held = true;
        for (int step = 0; step < 60 && held; ++step) {
            // The push is repeated before each of up to 60 steps, yet each case still expects a
            // single log line.
            c.push(*body);
            world->Advance(1.0f / 60, 1, nullptr);
            held = IsFiniteBody(*body) && RbSafeLength(body->velocity) <= 1000.0f &&
                   RbSafeLength(body->angularVelocity) <= 1000.5f;
            EXPECT_TRUE(held) << "step " << step << ": speed " << RbSafeLength(body->velocity) << ", turning "
                              << RbSafeLength(body->angularVelocity);
        }
        // An empty logged text means the case must log nothing at all.
        if (*c.logged == 0) {
            EXPECT_TRUE(log.messages.empty());
            continue;
        }
        EXPECT_EQ(log.messages.size(), 1u);
        // Guarded so that an empty log, already failed above, is not indexed.
        const std::string first = log.messages.empty() ? "" : log.messages[0];
        EXPECT_NE(first.find(c.logged), std::string::npos) << first;
    }
}

} // namespace
