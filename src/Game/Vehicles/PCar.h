#pragma once

#include "Core/PRefPtr.h"
#include "Game/Vehicles/PCarBase.h"
#include "Platform/D3DX9Math.h"
#include "Simulator/RbControllerCallback.h"
#include "Simulator/RbMatrix.h"

#include <string>
#include <typeinfo>

class CNSound;
class CPGameObject;
class CPPhysics;
struct RbRigidBody;
struct RbSensor;

// The physics of one vehicle: the vehicle's rigid body carried by one
// downward line sensor per wheel. Every physics step UpdateController sums
// the wheels' spring, damping, side-friction and drive (or hold) forces, the
// drag along the car and the nitro push, and hands them to the body's
// controller; it also turns and spins the visible wheels and raises dust.
// The first step of each frame spends that frame's nitro; the frame update
// after the physics tints the glass and drives the engine sound. The car
// faces along -y of its body; wheels 0 and 1 are the front.
class CPCar final : public CPCarBase, public RbControllerCallback {
public:
    static constexpr int kMaxWheels = 8;
    static constexpr float kMaxSteering = 0.7f;
    static constexpr int kFrameParticleBudget = 40;
    // The rate, per second, at which a car sliding along a wall loses its
    // speed to it (0.9: about three fifths of it in a second of scraping).
    static constexpr float kScrapeDrag = 0.9f;
    // The rate, per second, at which a car on the verge loses its speed to
    // the grass: the drive still holds about half the road's top speed
    // there, so the road is the fast way round.
    static constexpr float kVergeDrag = 0.3f;

    explicit CPCar(CPGameObject* owner);
    // Puts the owner into the physics as a race's car, in the order the world
    // needs: its pose copied back after every update, its body built from its
    // description at its pose (material 1, the cars'), then a new car set up
    // on that body, replacing (and deleting) one the owner had; the player
    // car loads its engine, skid and nitro sounds. Null, with nothing done,
    // for an owner without a description.
    static CPCar* AddToPhysics(CPPhysics& physics, CPGameObject& owner, bool playerCarFlag);
    // Stops the engine and skid sounds and detaches the car from its
    // controller; the nitro sound is the vehicle's to stop.
    ~CPCar() override;
    CPCar(const CPCar&) = delete;
    CPCar& operator=(const CPCar&) = delete;

    size_t GetSize() const override { return sizeof(CPCar); }
    std::string GetClassName() const override { return "CPCar"; }

    // Reads the car keys, finds the wheel and light parts, puts a sensor
    // under each wheel and the car's controller on the owner's rigid body and
    // sets the body up at the owner's pose. False (logged) when the owner has
    // no rigid body.
    bool Setup(bool playerCarFlag);
    // The car keys of the owner's XML description; missing keys leave their
    // fields unchanged. With "angle" the player car tells the script "jeep".
    void ReadParams(bool playerCarFlag);
    // A throttle or steering that is not a finite number counts as 0.
    void SetControls(float throttle, float steeringInput);
    void SetBrake(bool on);
    void ApplyImpulse(const D3DXVECTOR3& point, const D3DXVECTOR3& impulse);

    void UpdateController(RbController* controller, float timeStep) override;
    // Closes the frame, once per frame after the physics: when a step of the
    // frame ran the car, tints the glass with the nitro and, for the player
    // car, drives the engine sound. The next step to run the car opens the
    // next frame and spends its nitro.
    void UpdateFrame();
    // Adds wheel i's forces to the sums; 1 for a driving wheel on the ground.
    int UpdateWheel(int i, RbVector& force, RbVector& torque);
    void UpdateWheelEffects(int i, float timeStep, const RbVector& bodyVelocity);
    // The rotation RotationX(spin) x RotationZ(steerAngle) as a quaternion.
    static D3DXQUATERNION WheelOrientation(float spin, float steerAngle);

    RbRigidBody* GetBody() const;
    int WheelCount() const { return wheelCount; }

    RbSensor* wheelSensors[kMaxWheels] = {};
    std::string shadowName;
    bool playerCar = false;
    float frontTravelLimit = 0.0f;
    float rearTravelLimit = 0.0f;
    float forwardDrive = 100.0f;
    float reverseDrive = 100.0f;
    float yawInertia = 0.0f;
    float pitchInertia = 0.1f;
    bool fixedAtMinimum = false;
    bool fixedAtMaximum = false;
    bool braking = false;
    float brake = 100.0f;
    float sensorLength = 1.5f;
    float sensorSideOffset = 0.0f;
    float wheelHeight = 0.0f;
    CPGameObject* owner;
    RbVector dustSpawnPoints[kMaxWheels];
    bool wheelInAir[kMaxWheels] = {true, true, true, true, true, true, true, true};
    float wheelSpin[kMaxWheels] = {};
    float wheelRollingSpeed[kMaxWheels] = {};
    RbVector contactPoints[kMaxWheels];
    RbVector restPositions[kMaxWheels];
    float wheelTravel[kMaxWheels] = {};
    bool wheelOnGround[kMaxWheels] = {};
    CPRefPtr<CPGameObject> wheelParts[kMaxWheels];
    bool debug = false;
    float slideFactor = 0.0f;
    // A step of the current frame has run the car and spent the frame's
    // nitro; the frame update clears it.
    bool frameStepped = false;
    CPRefPtr<CNSound> nitroSound;
    CPRefPtr<CNSound> engineSound;
    CPRefPtr<CNSound> skidSound;
    RbMatrix4 bodyTransform;
    RbMatrix4 inverseTransform;
    float nitroReserve = 100.0f;
    float nitroDemand = 0.0f;
    int wheelCount = 4;
    float throttleForce = 0.0f;
    float steering = 0.0f;
    float slide = 0.9f;
    RbVector steeredDirection;
    float speed = 0.0f;
    float wheelRadius = 0.5f;
    float frontSpring = 140.0f;
    float rearSpring = 150.0f;
    float damping = 150.0f;
    float topSpeedForward = 30.0f;
    float topSpeedReverse = 15.0f;
    float frontFriction = 100.0f;
    float rearFriction = 240.0f;
    RbVector velocity;
    RbVector nitroForce;
    float wheelWidth = 0.0f;
    CPRefPtr<CPGameObject> stopLights;
    CPRefPtr<CPGameObject> stopLightsOn;
    CPRefPtr<CPGameObject> backLights;
    CPRefPtr<CPGameObject> reverseLights;
    bool locked = false;
    float enginePitch = 0.0f;
    // The body slid along a wall of the terrain in the last step (the contact
    // effects say so); the next step slows the car and clears it.
    bool scraping = false;
    // The car stands on the verge beside the road (the level says so each
    // frame); every step slows it while it does.
    bool onVerge = false;

private:
    void SetupWheel(int i, RbRigidBody& body);
    void StoreTransform(const RbRigidBody& body);
    RbVector Rotate(const RbVector& v) const;
    // The y component of a world direction in the body's frame.
    float BodyY(const RbVector& v) const;
    float TravelFor(int i, float depth) const;
    void AddWheelFriction(int i, const RbVector& rP, const RbVector& vP, const RbVector& n, RbVector& force,
                          RbVector& torque) const;
    void AddHoldForce(int i, const RbVector& rP, const RbVector& vP, RbVector& force, RbVector& torque) const;
    void AddDriveForce(int i, const RbVector& rP, const RbVector& n, RbVector& force, RbVector& torque) const;
    void AddEngineBrake(int i, const RbVector& rP, RbVector& force, RbVector& torque) const;
    void AddScrapeDrag(const RbRigidBody& body, RbVector& force);
    void AddVergeDrag(const RbRigidBody& body, RbVector& force) const;
    void AddNitro(RbVector& force, float timeStep);
    void SpinWheel(int i, float timeStep);
    void RaiseDust(int i);
    void PoseWheel(int i);
    void LoadSounds();
    void SpendNitro();
    void UpdateGlass();
    void UpdateEngineSound();
    void ShowLightPair(const CPRefPtr<CPGameObject>& shown, const CPRefPtr<CPGameObject>& hidden);

    RbController* controller = nullptr;
};

// The object as a car, or null when it is none. CPCar is final, so its exact
// type decides: cheaper than the search of a dynamic_cast, run for every car
// several times a frame.
inline CPCar* AsCar(CPObject* object) {
    return object && typeid(*object) == typeid(CPCar) ? static_cast<CPCar*>(object) : nullptr;
}
