#include "Game/ScriptModels.h"

#include "Game/PGameObject.h"
#include "Game/PMeshManager.h"
#include "Script/PScriptManager.h"

namespace {

CPGameObject* KeepForScripts(CPGameObject* model) {
    g_ScriptManager->KeepModel([model] { CPMeshManager::DeleteModel(model); });
    model->AddRef();
    return model;
}

// The model as loaded. The load's reference is let go before the script's
// is taken: a release zeroes the count.
CPGameObject* LoadModel(const std::string& fileName, int priority) {
    CPRefPtr<CPGameObject> loaded;
    g_MeshManager->LoadObject(loaded, fileName, priority);
    return loaded.Get();
}

} // namespace

CPGameObject* CloneForScripts(CPGameObject& source) {
    if (!g_ScriptManager)
        return nullptr;
    auto* copy = new CPGameObject(source.GetName());
    copy->CopyFrom(&source);
    return KeepForScripts(copy);
}

CPGameObject* LoadModelForScripts(const std::string& fileName, int priority) {
    if (!g_MeshManager || !g_ScriptManager)
        return nullptr;
    CPGameObject* model = LoadModel(fileName, priority);
    return model ? KeepForScripts(model) : nullptr;
}
