/*
 * Sets up one shared perspective camera and hands it to the renderer's default camera level.
 */
#include "Render/DefaultCamera.h"

#include "Render/PPerspectiveCamera.h"
#include "Render/PRender.h"
#include "Render/RenderPriority.h"

namespace {

constexpr float kDefaultCameraFov = 1.2217305f;

CPPerspectiveCamera& DefaultCamera() {
    static CPPerspectiveCamera* camera = new CPPerspectiveCamera();
    return *camera;
}

} // namespace

void UseDefaultCamera() {
    CPPerspectiveCamera& camera = DefaultCamera();
    camera.eye = {0, 0, 0};
    camera.target = {1, 0, 0};
    camera.up = {0, 0, 1};
    camera.fov = kDefaultCameraFov;
    camera.nearPlane = 1.0f;
    camera.farPlane = 1000.0f;
    // Both flags make UpdateMatrices rebuild the view and projection from the fields just set.
    camera.viewDirty = camera.projectionDirty = true;
    camera.UpdateMatrices();
    if (g_Render)
        g_Render->SetLevelCamera(RENDER_DEFAULT_CAMERA, CPRefPtr<CPBaseCamera>(&camera));
}
