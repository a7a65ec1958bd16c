#pragma once

class CPPerspectiveCamera;
class CPPlayer;

// Where a car's health bar stands on the screen, and how long it is.
struct HealthBar {
    // The top left, in pixels, of the car's box corners in front of the
    // eye.
    float x = -100;
    float y = -100;
    // A fixed length per point of health left.
    float length = 0;

    // The bar of the car seen through the view; at (-100, -100) with no
    // length when either is missing, when the car lies outside the view's
    // field of view or when no corner of its box is in front of the eye.
    // The car's box is read, never changed.
    static HealthBar Of(const CPPlayer* car, const CPPerspectiveCamera* view);
};
