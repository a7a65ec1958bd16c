#pragma once

class CPCamera;
class CPPerspectiveCamera;
class CPPlayer;

// Whether the car moves the way the camera looks: its velocity within a
// quarter turn of the line from the view's eye to the camera's fixed target
// (in fixed mode) or its focus.
bool MovesTheWayCameraLooks(const CPPlayer& car, const CPCamera& camera, const CPPerspectiveCamera& view);
