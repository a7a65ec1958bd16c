#pragma once

// Gives emitters their owners' placement, damage and material, and lets the
// physics spawn its sparks.
void ConnectGameObjectsToParticles();
