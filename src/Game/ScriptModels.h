#pragma once

#include <string>

class CPGameObject;

// Models the scripts make for themselves, outside any level: each holds a
// reference for the script and goes, with its tree, when the script manager
// deletes the models it keeps. None is made without a script manager, which
// alone would delete it.

// A copy of the source's tree, not activated.
CPGameObject* CloneForScripts(CPGameObject& source);
// The model of the description in Data\Meshes, neither activated nor placed
// in a level; null when it cannot be loaded or without the mesh manager.
CPGameObject* LoadModelForScripts(const std::string& fileName, int priority);
