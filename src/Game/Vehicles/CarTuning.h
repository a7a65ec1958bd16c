#pragma once

class CPCar;

// The tuning keys: the renderer's script selection picks one of nineteen
// parameters of a car (sensors, wheels, springs, damping, top speeds,
// friction, slide, drive, brake and inertias), which each press changes by
// that parameter's step. Nothing happens without a renderer.

// Moves the selection by `by`, held to the parameters.
void MoveTuningSelection(int by);

// Changes the selected parameter of the car by its step, up for a positive
// sign and down for a negative one.
void TuneSelectedParameter(CPCar& car, float sign);
