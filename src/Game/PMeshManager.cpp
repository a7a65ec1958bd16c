/*
 * Loads models from object descriptions in Data\Meshes and takes them apart again. LoadObject
 * reads a description, and LoadDescribedObject parses it and picks the animation, empty or mesh
 * builder from its model spec. The builders then attach sprites, lights, levels of detail and
 * particle systems as child objects, found by parent name. loadChain and nestedLoads are shared by
 * the nested LoadObject calls that AddLods makes, so cycles and runaway nesting are refused across
 * a whole top-level load. Shadow-texture settings from a description stay on until its LoadObject
 * returns, which also turns them off. DeleteModel frees a loaded tree with its levels and
 * animation tracks.
 */
#include "Game/PMeshManager.h"

#include "Core/Log.h"
#include "Core/PSettings.h"
#include "Core/StringFunctions.h"
#include "Particles/ObjectEmitters.h"
#include "Render/PLight.h"
#include "Render/PRender.h"
#include "Render/PSprite.h"

#include <algorithm>
#include <cstdio>

// The constructor points this at the newest manager; the destructor clears it only if it still
// points at itself.
CPMeshManager* g_MeshManager = nullptr;
// Set before each animation mesh file is loaded, and left holding the last name afterwards.
std::string g_AnimMeshFile;

namespace {

// Loaded in place of any missing description; names are compared with it in lower case.
const char* const kFallbackDescription = "wrong.rdf";

std::string Lowered(std::string text) {
    ToLowerString(text);
    return text;
}

// Three fields in a row from first: for fields "a,1,2,3" and first 1 this gives (1, 2, 3).
D3DXVECTOR3 VectorAt(const std::vector<std::string>& fields, std::size_t first) {
    return D3DXVECTOR3(TextToFloat(FieldAt(fields, first)), TextToFloat(FieldAt(fields, first + 1)),
                       TextToFloat(FieldAt(fields, first + 2)));
}

BoundingBox CubeAroundOrigin(float halfSize) {
    return BoundingBox(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(halfSize, halfSize, halfSize));
}

// Reads a mesh file of Data\Meshes whole; false (with a log line) when it
// is missing or malformed.
bool LoadMeshFile(const std::string& fileName, EMeshFileFormat format, MeshFile& file) {
    CPFileReader reader("Data\\Meshes\\" + fileName, false);
    if (FAILED(reader.Load())) {
        GetLog().Print(0, "Mesh file %s not found\n", fileName.c_str());
        return false;
    }
    std::string error;
    if (!ReadMeshFile(reader.GetData(), static_cast<std::size_t>(reader.GetSize()), format, file, error) ||
        (file.roots.empty() && format == EMeshFileFormat::Animation)) {
        GetLog().Print(0, "Mesh file %s is malformed: %s\n", fileName.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool IsWeatherSystem(const std::string& name) {
    // The systems AddParticleSystems skips when g_Weather is 0.
    return name == "snow" || name == "snow2" || name == "snow3";
}

} // namespace

CPMeshManager::CPMeshManager() {
    g_MeshManager = this;
}

CPMeshManager::~CPMeshManager() {
    if (g_MeshManager == this)
        g_MeshManager = nullptr;
}

// Frees a whole model tree. The current render block is reset first. Detail levels and animation
// tracks are gathered before anything is freed, then cars, then objects from the last collected to
// the first. The detail levels follow as whole models, and the tracks go last.
void CPMeshManager::DeleteModel(CPGameObject* root) {
    if (!root)
        return;
    if (g_Render && g_Render->GetRenderBlock())
        g_Render->GetRenderBlock()->Reset();
    std::vector<CPRefPtr<CPGameObject>> subtree;
    root->CollectTree(subtree);
    std::vector<CPGameObject*> levels;
    std::vector<CPPartAnimation*> tracks;
    for (const CPRefPtr<CPGameObject>& object : subtree) {
        // Level 0 is the model itself, added by AddLods, so it is skipped to avoid deleting it
        // twice.
        for (std::size_t k = 1; k < object->detailLevels.size(); ++k)
            levels.push_back(object->detailLevels[k].first.Get());
        object->animations.ForEach([&](const std::string&, const CPRefPtr<CPPartAnimation>& track) {
            // A track held under several names or by several objects is listed once, so it is
            // deleted once.
            if (track && std::find(tracks.begin(), tracks.end(), track.Get()) == tracks.end())
                tracks.push_back(track.Get());
        });
    }
    for (const CPRefPtr<CPGameObject>& object : subtree)
        object->DropTreeReferences();
    std::vector<CPGameObject*> objects;
    for (const CPRefPtr<CPGameObject>& object : subtree) {
        objects.push_back(object.Get());
        // A car holds its wheel and light parts: it goes before them.
        CPObject* car = object->car.Get();
        object->car = nullptr;
        delete car;
    }
    // The subtree's own references are released before the raw deletes below.
    subtree.clear();
    // Children first: an object never outlives its parent's list.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        delete *it;
    // Each detail level goes through DeleteModel as its own model, with its own levels and tracks.
    for (CPGameObject* level : levels)
        DeleteModel(level);
    for (CPPartAnimation* track : tracks)
        delete track;
}

// Leaves out null on any failure. A missing description loads the fallback once; a missing
// fallback stops there instead of recursing. shadowTexturesOn is false on every way out.
void CPMeshManager::LoadObject(CPRefPtr<CPGameObject>& out, const std::string& name, int basePriority) {
    out = nullptr;
    if (!MayLoad(name)) {
        shadowTexturesOn = false;
        return;
    }
    CPFileReader reader("Data\\Meshes\\" + name, false);
    if (FAILED(reader.Load())) {
        shadowTexturesOn = false;
        // The lower-case check means a missing "Wrong.RDF" also stops here.
        if (Lowered(name) == kFallbackDescription) {
            GetLog().Print(0, "Object description %s missing: no fallback model\n", kFallbackDescription);
            return;
        }
        GetLog().Print(0, "Object description %s missing: loading %s\n", name.c_str(), kFallbackDescription);
        // The fallback goes through MayLoad like any other name.
        LoadObject(out, kFallbackDescription, basePriority);
        return;
    }
    // Kept in lower case, so the same name in another case still counts as a repeat.
    loadChain.push_back(Lowered(name));
    LoadDescribedObject(out, name, reader, basePriority);
    loadChain.pop_back();
    shadowTexturesOn = false;
}

// A top-level load, with an empty chain, is always allowed and resets nestedLoads. A nested load
// is refused when the chain is too deep, when the name is already in the chain, or when too many
// nested loads have run. For example, top-level A loading levels B and C sees the chain [a] both
// times, and nestedLoads goes to 1, then 2.
bool CPMeshManager::MayLoad(const std::string& name) {
    if (loadChain.empty()) {
        nestedLoads = 0;
        return true;
    }
    // Descriptions naming each other as levels of detail would never end,
    // and a few levels of several each multiply into a great many models.
    const char* refusal = nullptr;
    if (static_cast<int>(loadChain.size()) >= kMaxNesting)
        refusal = "is nested too deeply";
    else if (std::find(loadChain.begin(), loadChain.end(), Lowered(name)) != loadChain.end())
        refusal = "is already being loaded";
    else if (++nestedLoads > kMaxNestedLoads)
        refusal = "is one nested load too many";
    if (refusal)
        GetLog().Print(0, "Object description %s %s: not loaded\n", name.c_str(), refusal);
    return refusal == nullptr;
}

void CPMeshManager::LoadDescribedObject(CPRefPtr<CPGameObject>& out, const std::string& name,
                                        const CPFileReader& reader, int basePriority) {
    ObjectDescription description;
    const std::string_view text = reader.GetText();
    ParseObjectDescription(text.data(), text.size(), description);
    // The value holds three comma fields: the directory, the texture suffix and the effect suffix.
    // ApplyProperties reads them for this model's nodes.
    if (!description.shadowTextures.empty()) {
        const std::vector<std::string> fields = SplitFields(description.shadowTextures, ",");
        shadowTextureDir = FieldAt(fields, 0);
        shadowTextureSuffix = FieldAt(fields, 1);
        shadowEffectSuffix = FieldAt(fields, 2);
        shadowTexturesOn = true;
    }
    CPRefPtr<CPGameObject> root;
    // A spec starting with "anim" builds an animation model, a spec of exactly "empty" builds a
    // bare model, and anything else is taken as a mesh file name.
    if (FieldAt(SplitFields(description.modelSpec, ";"), 0) == "anim")
        root = BuildAnimationModel(name, description, basePriority);
    else if (description.modelSpec == "empty")
        root = BuildEmptyModel(description, basePriority);
    else
        root = BuildMeshModel(name, description, basePriority);
    // Only a built root with a non-empty description gets the type name and loads that
    // description.
    if (root && !description.description.empty()) {
        root->SetTypeName(description.description);
        root->LoadDescription();
    }
    out = root;
}

// Each entry after "anim" is "name,file". The first file that loads becomes the root; later files
// add their frames to it under their animation name. Files that fail are skipped, and if none load
// the result is null, with no levels or sprites.
CPRefPtr<CPGameObject> CPMeshManager::BuildAnimationModel(const std::string& name,
                                                          const ObjectDescription& description,
                                                          int basePriority) {
    const std::vector<std::string> entries = SplitFields(description.modelSpec, ";");
    CPRefPtr<CPGameObject> root;
    for (std::size_t k = 1; k < entries.size(); ++k) {
        const std::vector<std::string> fields = SplitFields(entries[k], ",");
        const std::string& animationName = FieldAt(fields, 0);
        g_AnimMeshFile = FieldAt(fields, 1);
        MeshFile file;
        if (!LoadMeshFile(g_AnimMeshFile, EMeshFileFormat::Animation, file))
            continue;
        if (!root) {
            root = ReadMeshNode(file.roots.front(), description, basePriority, animationName);
            root->modelName = name;
        } else {
            ReadAnimationFrames(root, file.roots.front(), animationName);
        }
        root->UpdateHierarchy();
    }
    if (root) {
        AddLods(root, description, basePriority);
        AddSprites(root, description, basePriority, EModelForm::Animation);
    }
    return root;
}

CPRefPtr<CPGameObject> CPMeshManager::BuildEmptyModel(const ObjectDescription& description,
                                                      int basePriority) {
    // A bare object carrying only sprites: no lights, levels or particle systems.
    CPRefPtr<CPGameObject> root = new CPGameObject("empty");
    AddSprites(root, description, basePriority, EModelForm::Empty);
    return root;
}

CPRefPtr<CPGameObject> CPMeshManager::BuildMeshModel(const std::string& name,
                                                     const ObjectDescription& description, int basePriority) {
    // Kept in lower case for ApplyProperties, which names shared vertex buffers with it. It is set
    // before the file's nodes are read.
    meshFileName = Lowered(description.modelSpec);
    MeshFile file;
    if (!LoadMeshFile(description.modelSpec, MeshFileFormatFor(description.modelSpec), file))
        return {};
    CPRefPtr<CPGameObject> root = ReadMeshFileRoot(name, file, description, basePriority);
    // The trailing block was read with the file; it changes no object.
    if (file.hasTrailingBlock)
        root->UpdateHierarchy();
    // Each key point is one "x,y,z" value.
    for (const std::string& point : description.lineKeyPoints)
        root->lineKeyPoints.push_back(VectorAt(SplitFields(point, ","), 0));
    if (!description.lineColour.empty()) {
        unsigned int colour = 0;
        // Read as hex, so "ff0000" gives 0xff0000; a value that does not parse leaves lineColor as
        // it was.
        if (std::sscanf(description.lineColour.c_str(), "%x", &colour) == 1)
            root->lineColor = colour;
    }
    AddSprites(root, description, basePriority, EModelForm::Mesh);
    AddLights(root, description);
    AddLods(root, description, basePriority);
    AddParticleSystems(root, description);
    return root;
}

CPRefPtr<CPGameObject> CPMeshManager::ReadMeshFileRoot(const std::string& name, const MeshFile& file,
                                                       const ObjectDescription& description,
                                                       int basePriority) {
    const auto readNode = [&](const MeshFileNode& node) {
        return file.format == EMeshFileFormat::Physics ? ReadMeshNodeFormat2(node, description, basePriority)
                                                       : ReadMeshNodeFormat1(node, description, basePriority);
    };
    CPRefPtr<CPGameObject> root;
    // One root becomes the model itself. Several roots, or none, get a new parent named after the
    // description, with no children in the empty case.
    if (file.roots.size() == 1) {
        root = readNode(file.roots.front());
    } else {
        root = new CPGameObject(name);
        for (const MeshFileNode& node : file.roots)
            root->AddChild(readNode(node));
    }
    root->modelName = name;
    return root;
}

// Hands the object to parent. With no parent, the object is freed after a log line.
void CPMeshManager::AttachOrDiscard(const CPRefPtr<CPGameObject>& parent, CPGameObject* object) {
    if (parent) {
        parent->AddChild(object);
        return;
    }
    // Nothing would ever own it. Its emitter, as every object's, stays with
    // whoever made it: the object only stops it.
    GetLog().Print(0, "No parent for %s: dropped\n", object->GetName().c_str());
    delete object;
}

// Sprite fields: 0 name, 1 to 3 position, 4 size, 5 parent, 6 to 8 axis, 9 fade angle. For example
// "glow,0,0,1,2,,0,0,1,0.5" puts a size-2 sprite on the root, 1 up, with axis (0,0,1).
void CPMeshManager::AddSprites(const CPRefPtr<CPGameObject>& root, const ObjectDescription& description,
                               int basePriority, EModelForm form) {
    for (const std::string& value : description.sprites) {
        const std::vector<std::string> fields = SplitFields(value, ",");
        const std::string& spriteName = FieldAt(fields, 0);
        const float size = TextToFloat(FieldAt(fields, 4));
        auto* object = new CPGameObject(spriteName);
        auto* sprite = new CPSprite(size);
        sprite->SetOwner(object);
        object->SetVisual(sprite, VISUAL_SPRITE);
        object->castsShadow = false;
        // Axis and fade apply only outside animation models, and only when field 9 is given.
        if (form != EModelForm::Animation && !FieldAt(fields, 9).empty()) {
            sprite->axis = VectorAt(fields, 6);
            sprite->fadeAngle = TextToFloat(FieldAt(fields, 9));
        }
        // Only sprites of empty models stay static, and only sprites outside mesh models get a
        // cube the size of the sprite as bounds.
        if (form != EModelForm::Empty)
            object->SetStatic(false);
        if (form != EModelForm::Mesh)
            object->SetBounds(CubeAroundOrigin(size));
        object->SetPosition(VectorAt(fields, 1));
        ApplyProperties(object, description.Section(spriteName), basePriority);

        const std::string& parentName = FieldAt(fields, 5);
        CPRefPtr<CPGameObject> parent;
        // An empty parent name means the root. In animation models the root's own name does too.
        // An unknown name falls back to the root, except in animation models, where the sprite is
        // dropped.
        if (parentName.empty() || (form == EModelForm::Animation && parentName == root->GetName()))
            parent = root;
        else
            parent = root->FindChild(parentName);
        if (!parent && form != EModelForm::Animation)
            parent = root;
        AttachOrDiscard(parent, object);
    }
}

// Light fields: 0 name, 1 parent, 3 to 5 position, 6 to 8 colour, 9 attenuation, 10 range; field 2
// is not read here.
void CPMeshManager::AddLights(const CPRefPtr<CPGameObject>& root, const ObjectDescription& description) {
    for (const std::string& value : description.lights) {
        const std::vector<std::string> fields = SplitFields(value, ",");
        auto* object = new CPGameObject(FieldAt(fields, 0));
        auto* light = new CPLight(object);
        object->SetVisual(light, VISUAL_LIGHT);
        object->castsShadow = false;
        const D3DXVECTOR3 colour = VectorAt(fields, 6);
        const float range = TextToFloat(FieldAt(fields, 10));
        D3DLIGHT9& record = light->light;
        record.Type = D3DLIGHT_POINT;
        // One colour, with alpha 0, serves as the diffuse, specular and ambient parts.
        record.Diffuse = record.Specular = record.Ambient = D3DCOLORVALUE{colour.x, colour.y, colour.z, 0};
        record.Range = range;
        record.Attenuation1 = TextToFloat(FieldAt(fields, 9));
        object->SetBounds(CubeAroundOrigin(range));
        object->SetPosition(VectorAt(fields, 3));

        const std::string& parentName = FieldAt(fields, 1);
        // Unlike sprites, a light whose parent is not found is dropped, not put on the root.
        AttachOrDiscard(parentName == root->GetName() ? root : root->FindChild(parentName), object);
    }
}

void CPMeshManager::AddLods(const CPRefPtr<CPGameObject>& root, const ObjectDescription& description,
                            int basePriority) {
    // The model is its own nearest level; its count is not raised by holding
    // itself.
    root->AddLod(root, 0);
    root->Release();
    for (const std::string& value : description.lods) {
        const std::vector<std::string> fields = SplitFields(value, ",");
        CPRefPtr<CPGameObject> level;
        // A "null" entry adds a level with no model at its threshold. A refused or failed load
        // adds one the same way.
        if (FieldAt(fields, 0) != "null")
            LoadObject(level, FieldAt(fields, 0), basePriority);
        root->AddLod(level, TextToInt(FieldAt(fields, 1)));
    }
}

void CPMeshManager::AddParticleSystems(const CPRefPtr<CPGameObject>& root,
                                       const ObjectDescription& description) {
    // Particle fields: 0 name, 1 parent, 2 to 4 position, 5 a number passed to the emitter, then
    // the emitter's definitions from field 6 on.
    for (const std::string& value : description.particleSystems) {
        const std::vector<std::string> fields = SplitFields(value, ",");
        const std::string& systemName = FieldAt(fields, 0);
        if (g_Weather == 0 && IsWeatherSystem(systemName))
            continue;
        auto* object = new CPGameObject(systemName);
        // With six fields or fewer the definitions are empty, not out of range.
        const std::vector<std::string> definitions(fields.begin() + std::min<std::size_t>(fields.size(), 6),
                                                   fields.end());
        CPTask* system = MakeObjectEmitter(object, definitions, TextToFloat(FieldAt(fields, 5)));
        object->SetVisual(system, VISUAL_PARTICLES);
        object->castsShadow = false;
        object->SetBounds(CubeAroundOrigin(0.5f));
        object->SetPosition(VectorAt(fields, 2));

        const std::string& parentName = FieldAt(fields, 1);
        // Particle parents are looked up with GetPart, not FindChild.
        AttachOrDiscard(parentName == root->GetName() ? root : root->GetPart(parentName), object);
    }
}
