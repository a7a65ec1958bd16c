#pragma once

#include "Game/PMeshManager.h"
#include "Render/PAnimationManager.h"
#include "Render/RenderTestScene.h"
#include "Support/TempGameRoot.h"
#include "meshtool/MeshWriter.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// A renderer on the recording device with its material manager, a mesh
// manager and an animation manager, in a temporary game root.
class MeshManagerScene {
public:
    MeshManagerScene() : scene(PlatGraphicsBackendKind::Recording, 64, 64) {}
    ~MeshManagerScene() {
        for (CPGameObject* model : models)
            CPMeshManager::DeleteModel(model);
    }
    MeshManagerScene(const MeshManagerScene&) = delete;
    MeshManagerScene& operator=(const MeshManagerScene&) = delete;

    static void WriteMesh(const std::string& name, const MeshFile& file) {
        const std::vector<uint8_t> bytes = WriteMeshFile(file);
        TempGameRoot::WriteFile("Data/Meshes/" + name, std::string(bytes.begin(), bytes.end()));
    }
    static void WriteDescription(const std::string& name, const std::string& text) {
        TempGameRoot::WriteFile("Data/Meshes/" + name, text);
    }

    // Loads the description; the scene deletes the model.
    CPRefPtr<CPGameObject> Load(const std::string& name, int basePriority = 20) {
        CPRefPtr<CPGameObject> root;
        meshes.LoadObject(root, name, basePriority);
        if (root)
            models.push_back(root.Get());
        return root;
    }

    RenderTestScene scene;
    CPMeshManager meshes;
    CPAnimationManager animations;

private:
    std::vector<CPGameObject*> models;
};
