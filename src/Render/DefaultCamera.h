#pragma once

// Draws the default camera's render level (the pages and menu scenes outside
// a race) through a camera looking along +x from the origin, z up. One
// camera serves every call, so repeated calls do not pile up cameras; it is
// set up again each time.
void UseDefaultCamera();
