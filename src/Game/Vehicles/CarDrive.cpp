/*
 * Keeps one car's controls, sensed velocity and contact flags between steps; SteerAngle reads the
 * slide that EaseSlide sets and the speed that Sense stores.
 */
#include "Game/Vehicles/CarDrive.h"

#include "Game/RoadVerge.h"

#include <algorithm>

void CarDrive::SetControls(float throttleForce, float steering) {
    this->throttleForce = throttleForce;
    this->steering = steering;
}

void CarDrive::Sense(const RbVector& bodyVelocity) {
    velocity = bodyVelocity;
    speed = RbSafeLength(velocity);
}

void CarDrive::EaseSlide(float slide, float timeStep) {
    slideFactor = braking ? slide : std::max(0.0f, slideFactor - 3.0f * timeStep);
}

float CarDrive::SteerAngle() const {
    // Sliding keeps full lock; otherwise speed 20 gives a factor of 0.5, and from speed 36 on it
    // stays at 0.1.
    const float k = slideFactor != 0.0f ? 1.0f : 1.0f - std::min(0.025f * speed, 0.9f);
    return steering * k;
}

bool CarDrive::TakeScraping() {
    const bool scraped = scraping;
    scraping = false;
    return scraped;
}

void CarDrive::UpdateVerge(const RoadVerge& verge, const D3DXVECTOR3& position) {
    onVerge = verge.IsOff(position, vergePiece);
}
