#pragma once

#include "Game/Vehicles/CarDrive.h"
#include "Game/Vehicles/CarDust.h"
#include "Game/Vehicles/CarLights.h"
#include "Game/Vehicles/CarNitro.h"
#include "Game/Vehicles/CarParams.h"
#include "Game/Vehicles/CarSounds.h"
#include "Game/Vehicles/CarWheels.h"
#include "Game/Vehicles/PCarBase.h"
#include "Platform/D3DX9Math.h"
#include "Simulator/RbControllerCallback.h"
#include "Simulator/RbMatrix.h"

#include <string>
#include <typeinfo>

class CPGameObject;
class CPPhysics;
class RoadVerge;
struct RbRigidBody;

// The physics of one vehicle: the vehicle's rigid body carried by one
// downward line sensor per wheel. Every physics step UpdateController sums
// the wheels' spring, damping, side-friction and drive (or hold) forces, the
// drag along the car and the nitro push, and hands them to the body's
// controller; it also turns and spins the visible wheels and raises dust.
// The first step of each frame spends that frame's nitro; the frame update
// after the physics tints the glass and drives the engine sound. The car
// faces along -y of its body; wheels 0 and 1 are the front.
//
// Its state lives in parts: the description's values (CarParams), the
// wheels (CarWheels), the drive (CarDrive), the nitro (CarNitro), the
// sounds (CarSounds), the lights (CarLights) and the dust (CarDust). Others
// read a part through its const accessor and change the car through the
// methods here.
class CPCar final : public CPCarBase, public RbControllerCallback {
public:
    static constexpr float kMaxSteering = 0.7f;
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
    // Frees the sounds and detaches the car from its controller.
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
    // values unchanged. With "angle" the player car tells the script "jeep".
    void ReadParams(bool playerCarFlag);

    // What the car is told; its parts below say what it is. A throttle or
    // steering that is not a finite number counts as 0.
    void SetControls(float throttle, float steeringInput);
    void SetBrake(bool on);
    // A locked car holds against its rolling instead of driving.
    void Lock(bool on);
    // The share of full nitro asked for; the player car's nitro sound stops
    // when none is.
    void DemandNitro(float demand);
    void FillNitro();
    void SetNitroReserve(float reserve);
    // The velocity the car goes by until the next step takes its body's.
    void SenseVelocity(const RbVector& velocity);
    // The body slid along a wall of the terrain (the contact effects say so);
    // the next step slows the car and forgets it.
    void MarkScraping();
    // Whether the car at `position` stands on the verge beside the road (the
    // level asks each frame); every step slows it while it does.
    void UpdateVerge(const RoadVerge& verge, const D3DXVECTOR3& position);
    // A description value, as the tuning keys change it.
    void SetParam(CarParam param, float value);
    void SetSoundLevel(float level);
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

    RbRigidBody* GetBody() const;
    CPGameObject* Owner() const { return owner; }
    bool IsPlayerCar() const { return playerCar; }
    const CarParams& Params() const { return params; }
    const CarWheels& Wheels() const { return wheels; }
    const CarDrive& Drive() const { return drive; }
    const CarNitro& Nitro() const { return nitro; }
    const CarSounds& Sounds() const { return sounds; }
    const CarDust& Dust() const { return dust; }

private:
    void SetupWheel(int i, RbRigidBody& body);
    // The race the car's vehicle runs in has started; a car in no race has.
    bool IsLevelStarted() const;
    void StoreTransform(const RbRigidBody& body);
    RbVector Rotate(const RbVector& v) const;
    // The y component of a world direction in the body's frame.
    float BodyY(const RbVector& v) const;
    void AddWheelFriction(int i, const RbVector& rP, const RbVector& vP, const RbVector& n, RbVector& force,
                          RbVector& torque) const;
    void AddHoldForce(int i, const RbVector& rP, const RbVector& vP, RbVector& force, RbVector& torque) const;
    void AddDriveForce(int i, const RbVector& rP, const RbVector& n, RbVector& force, RbVector& torque) const;
    void AddEngineBrake(int i, const RbVector& rP, RbVector& force, RbVector& torque) const;
    void AddScrapeDrag(const RbRigidBody& body, RbVector& force);
    void AddVergeDrag(const RbRigidBody& body, RbVector& force) const;
    void AddNitro(RbVector& force, float timeStep);
    void RaiseDust(int i);

    CPGameObject* owner;
    RbController* controller = nullptr;
    bool playerCar = false;
    // A step of the current frame has run the car and spent the frame's
    // nitro; the frame update clears it.
    bool frameStepped = false;
    RbMatrix4 bodyTransform;
    RbMatrix4 inverseTransform;
    CarParams params;
    CarWheels wheels;
    CarDrive drive;
    CarNitro nitro;
    CarSounds sounds;
    CarLights lights;
    CarDust dust;
};

// The object as a car, or null when it is none. CPCar is final, so its exact
// type decides: cheaper than the search of a dynamic_cast, run for every car
// several times a frame.
inline CPCar* AsCar(CPObject* object) {
    return object && typeid(*object) == typeid(CPCar) ? static_cast<CPCar*>(object) : nullptr;
}
