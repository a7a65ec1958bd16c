/*
 * Computes diagonal inertia values from a shape's sizes and mass.
 */
#include "Simulator/RbInertia.h"

#include <algorithm>

RbVector RbBoxInertiaTensor(float a, float b, float c, float mass) {
    float s = std::max({a, b, c});
    // The largest size s is used on all axes; for example, sizes 1, 2 and 3 with mass 1 give 2 * 9
    // / 3 = 6.
    float value = 2.0f * s * s * mass / 3.0f;
    return {value, value, value};
}

RbVector RbBoxInertiaTensorFromVector(const RbVector& sizes, float mass) {
    return RbBoxInertiaTensor(sizes.x, sizes.y, sizes.z, mass);
}

RbVector RbCylinderInertiaTensor(float diameter, float height, float mass) {
    float r = diameter / 2.0f;
    // The two cross axes combine m h^2 / 12 and m r^2 / 4, while the y axis gets m r^2 / 2.
    float across = mass * height * height / 12.0f + mass * r * r / 4.0f;
    return {across, mass * r * r / 2.0f, across};
}
