/*
 * Drives one car on a sloped plane for a test drive. Start connects physics to game objects and
 * cars, builds a square terrain tilted by the slope, creates the world, builds a box-bodied car
 * with four wheel children from description text, adds it to physics and applies the fixed
 * throttle, steering, brake and nitro. RunFrame then advances the global frame state, the physics
 * and the car by one fixed step. Sample reads speed, height above the plane, heading and wheels
 * touching ground. Start must succeed before RunFrame or Sample, since both dereference
 * carPhysics.
 */
#include "cartool/TestDrive.h"

#include "Core/PGlobalTimer.h"
#include "Core/PSettings.h"
#include "Game/PGameObject.h"
#include "Game/PhysicsConnections.h"
#include "Game/Vehicles/CarConnections.h"
#include "Game/Vehicles/PCar.h"
#include "Simulator/RbRigidBody.h"

#include <cmath>

namespace {

constexpr float kDegree = D3DX_PI / 180.0f;
constexpr float kHalfGround = 2000.0f;

} // namespace

TestDrive::TestDrive(const DriveOptions& options)
    : options(options), slope(options.slopeDegrees * kDegree), savedServices(g_PhysicsServices) {}

TestDrive::~TestDrive() {
    // The car and its wheels are released before the world they were added to is destroyed, and
    // only then are the physics services captured at construction put back.
    car.reset();
    wheels.clear();
    physics.DestroyWorld();
    g_PhysicsServices = savedServices;
}

// The plane rises toward -y, the way the car faces.
float TestDrive::GroundHeight(float y) const {
    // For example, with a slope of 10 degrees, y = -10 gives a height of 10 * tan(10°) ≈ 1.76.
    return -y * std::tan(slope);
}

bool TestDrive::Start(const std::string& descriptionText, std::string& error) {
    ConnectPhysicsToGameObjects();
    ConnectPhysicsToCars();
    g_WeightDiv = 1;
    TerrainMesh ground;
    const float h = kHalfGround;
    // Each corner's height comes from GroundHeight, so the two triangles (0-1-2, 0-2-3) lie
    // exactly on the sloped plane.
    ground.positions = {{-h, -h, GroundHeight(-h)},
                        {h, -h, GroundHeight(-h)},
                        {h, h, GroundHeight(h)},
                        {-h, h, GroundHeight(h)}};
    ground.indices = {0, 1, 2, 0, 2, 3};
    if (!physics.BuildTerrainGrid(ground) || !physics.CreateWorld()) {
        error = "the world could not be built";
        return false;
    }
    BuildCar(descriptionText);
    // The description is checked only after BuildCar, so on failure car is still set and the
    // destructor releases it.
    if (car->description.Error() || !car->description.RootElement()) {
        error = std::string("the description cannot be read: ") + car->description.ErrorDesc();
        return false;
    }
    carPhysics = CPCar::AddToPhysics(physics, *car, false);
    if (!carPhysics || !carPhysics->GetBody()) {
        error = "the car has no body";
        return false;
    }
    carPhysics->SetControls(options.throttle, options.steering);
    carPhysics->SetBrake(options.brake);
    carPhysics->DemandNitro(options.nitro);
    return true;
}

void TestDrive::BuildCar(const std::string& descriptionText) {
    car = std::make_unique<CPGameObject>("car");
    auto* body = new CPPhysicData(car.get());
    body->SetBoxBody(2.0f, 0.8f, 4.0f, options.mass);
    body->AddBoxShape({0, 0, 0}, {0, 0, 0, 1}, 2.0f, 0.8f, 4.0f, options.mass);
    car->physicData = body;
    car->description.Parse(descriptionText.c_str());
    const float x[4] = {-0.9f, 0.9f, -0.9f, 0.9f}, y[4] = {-1.4f, -1.4f, 1.4f, 1.4f};
    for (int i = 0; i < 4; ++i) {
        wheels.push_back(std::make_unique<CPGameObject>("w" + std::to_string(i)));
        wheels.back()->SetPosition({x[i], y[i], -0.65f});
        car->AddChild(wheels.back().get());
    }
    // Level with the ground, its wheel sensors just reaching it.
    D3DXQUATERNION tilt;
    const D3DXVECTOR3 side(1, 0, 0);
    // Turning about x by -slope carries up (0, 0, 1) onto (0, sin, cos), the plane's normal, and
    // the car is placed 1.5 along that normal from the origin.
    D3DXQuaternionRotationAxis(&tilt, &side, -slope);
    car->SetOrientation(tilt);
    car->SetPosition(D3DXVECTOR3(0, std::sin(slope), std::cos(slope)) * 1.5f);
}

void TestDrive::RunFrame() {
    g_FrameTime = kFrameTime;
    ++g_FrameCounter;
    g_FrameParticleCount = 0;
    physics.Update();
    carPhysics->UpdateFrame();
    ++frames;
}

DriveSample TestDrive::Sample() const {
    const RbRigidBody& body = *carPhysics->GetBody();
    const RbMatrix4 transform = body.GetTransform();
    const RbVector& p = transform.Position();
    // The model faces -y, so heading is measured from +x in degrees: an untilted car at rest reads
    // -90.
    const RbVector forward = -transform.row[1];
    DriveSample sample;
    sample.time = static_cast<float>(frames) * kFrameTime;
    sample.speed = RbSafeLength(body.GetVelocity());
    // Height is vertical, above the plane at the car's y, not along the normal.
    sample.height = p.z - GroundHeight(p.y);
    sample.heading = std::atan2(forward.y, forward.x) / kDegree;
    for (int i = 0; i < carPhysics->Params().WheelCount(); ++i)
        sample.wheelsDown += carPhysics->Wheels().OnGround(i) ? 1 : 0;
    return sample;
}
