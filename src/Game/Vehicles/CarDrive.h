#pragma once

#include "Platform/D3DX9Math.h"
#include "Simulator/RbVector.h"

class CPLine;
class RoadVerge;

// How a car is driven and how it moves: the throttle's force and the
// steering it was given, the brake and the lock, the slide the brake starts,
// the direction the front wheels roll, the body's velocity as the last step
// found it, and what the car is rubbing against: a wall it scraped in the
// last step, the verge it stands on.
class CarDrive {
public:
    void SetControls(float throttleForce, float steering);
    void SetBrake(bool on) { braking = on; }
    void Lock(bool on) { locked = on; }
    // The velocity the car goes by until the next step, and its length.
    void Sense(const RbVector& velocity);
    // Braking sets the slide to the car's slide; without the brake it dies
    // away at 3 a second.
    void EaseSlide(float slide, float timeStep);
    // The front wheels' angle for the steering: less at speed, unless the
    // car slides.
    float SteerAngle() const;
    void AimFrontWheels(const RbVector& direction) { steeredDirection = direction; }
    void MarkScraping() { scraping = true; }
    // Whether the car scraped a wall since the last call.
    bool TakeScraping();
    // Whether the car at `position` stands on the verge; the verge's search
    // starts from the piece of the racing line it found for this car last.
    void UpdateVerge(const RoadVerge& verge, const D3DXVECTOR3& position);

    float ThrottleForce() const { return throttleForce; }
    float Steering() const { return steering; }
    bool Braking() const { return braking; }
    bool Locked() const { return locked; }
    const RbVector& Velocity() const { return velocity; }
    float Speed() const { return speed; }
    float SlideFactor() const { return slideFactor; }
    const RbVector& SteeredDirection() const { return steeredDirection; }
    bool OnVerge() const { return onVerge; }

private:
    float throttleForce = 0.0f;
    float steering = 0.0f;
    bool braking = false;
    bool locked = false;
    RbVector velocity;
    float speed = 0.0f;
    float slideFactor = 0.0f;
    RbVector steeredDirection;
    bool scraping = false;
    bool onVerge = false;
    const CPLine* vergePiece = nullptr;
};
