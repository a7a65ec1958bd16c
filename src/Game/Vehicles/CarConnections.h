#pragma once

// Connects the physics' contact reports to the cars: the velocity the
// physics asks for is the car's, a body sliding along a wall scrapes its car,
// the level's player car is the player object, and a vehicle in a contact
// has collided.
void ConnectPhysicsToCars();
