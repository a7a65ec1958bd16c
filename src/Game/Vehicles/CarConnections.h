#pragma once

// Connects the physics' contact reports to the cars: the velocity the
// physics asks for is the car's, a body sliding along a wall scrapes its car,
// the car its race names the player's is the player object, and a vehicle in
// a contact has collided.
void ConnectPhysicsToCars();
