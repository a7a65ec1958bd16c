/*
 * Builds and runs effects. D3DXCreateEffect parses the text with PlatEffectParser and wraps the
 * result in an ID3DXEffect, and Compile turns each pass into a backend program plus cached uniform
 * locations. A parameter's numbers or texture live either in the effect or in the pool's slot for
 * a shared declaration, and the Set calls only write there. Drawing goes Begin, BeginPass,
 * optional CommitChanges, EndPass, End: Begin snapshots device state, BeginPass applies the pass's
 * states, program and values, and End puts the snapshot back. Handles are the declarations' name
 * pointers, though a plain name string is accepted too.
 */
#include "Platform/Graphics/Effect.h"

#include "Platform/Graphics/EffectParser.h"

#include <algorithm>
#include <cstring>

namespace {

// How each parameter type looks to GetParameterDesc, and how many numbers it stores and uploads; a
// floats of zero is what marks a texture type.
struct TypeInfo {
    D3DXPARAMETER_CLASS parameterClass;
    D3DXPARAMETER_TYPE type;
    UINT rows;
    UINT columns;
    // Also sets GetParameterDesc's Bytes (floats times 4, so 64 for Float4x4) and the count
    // SetNumbers copies and UploadValues sends.
    UINT floats; // 0 for textures
};

TypeInfo Describe(PlatEffectType type) {
    switch (type) {
    case PlatEffectType::Float:
        return {D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 1};
    case PlatEffectType::Float4:
        return {D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 4};
    case PlatEffectType::Float4x4:
        return {D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4, 16};
    case PlatEffectType::Int:
        return {D3DXPC_SCALAR, D3DXPT_INT, 1, 1, 1};
    case PlatEffectType::Bool:
        return {D3DXPC_SCALAR, D3DXPT_BOOL, 1, 1, 1};
    case PlatEffectType::Texture:
        return {D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0, 0};
    case PlatEffectType::Texture2D:
        return {D3DXPC_OBJECT, D3DXPT_TEXTURE2D, 0, 0, 0};
    case PlatEffectType::TextureCube:
        return {D3DXPC_OBJECT, D3DXPT_TEXTURECUBE, 0, 0, 0};
    }
    // A type outside the cases gets an all-zero record, whose floats of zero IsTexture reads as a
    // texture.
    return {};
}

bool IsTexture(PlatEffectType type) {
    // Among the listed types, only Texture, Texture2D and TextureCube have zero floats.
    return Describe(type).floats == 0;
}

} // namespace

HRESULT D3DXCreateEffectPool(ID3DXEffectPool** pool) {
    if (!pool)
        return D3DERR_INVALIDCALL;
    *pool = new ID3DXEffectPool;
    return D3D_OK;
}

// Parse and Compile report through the same message string, so whichever step fails, its text
// becomes the error buffer.
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* data, UINT size, const void*, void*, DWORD,
                         ID3DXEffectPool* pool, ID3DXEffect** effect, ID3DXBuffer** errors) {
    // Cleared first so a call that fails the argument checks hands back no buffer.
    if (errors)
        *errors = nullptr;
    if (!device || !data || !effect)
        return D3DERR_INVALIDCALL;
    PlatEffectFile file;
    std::string message;
    if (PlatEffectParser::Parse(std::string_view(static_cast<const char*>(data), size), &file, &message)) {
        auto* created = new ID3DXEffect(device, std::move(file), pool);
        if (created->Compile(&message)) {
            *effect = created;
            return D3D_OK;
        }
        // The destructor is private, so the failed effect is let go through Release rather than
        // deleted here.
        created->Release();
    }
    if (errors)
        *errors = new ID3DXBuffer(message);
    // Parse and compile failures both return D3DXERR_INVALIDDATA; only the message tells them
    // apart.
    return D3DXERR_INVALIDDATA;
}

ID3DXEffect::ID3DXEffect(IDirect3DDevice9* owner, PlatEffectFile effectFile, ID3DXEffectPool* sharedPool)
    : device(owner), pool(sharedPool), file(std::move(effectFile)), parameters(file.parameters.size()) {
    // Both references are held for the effect's lifetime and dropped in the destructor.
    device->AddRef();
    if (pool)
        pool->AddRef();
    for (size_t i = 0; i < parameters.size(); ++i) {
        Parameter& parameter = parameters[i];
        parameter.decl = file.parameters[i];
        // Every parameter gets its defaults in local, even a shared one whose value then points
        // elsewhere.
        parameter.local.floats = parameter.decl.defaults;
        // A shared parameter uses the pool's slot only when a pool was given; without one it falls
        // back to local. value and the Pass tables point into parameters, so this vector must
        // never grow or reallocate after this loop.
        parameter.value = pool && parameter.decl.shared ? &pool->Slot(parameter.decl) : &parameter.local;
    }
}

ID3DXEffect::~ID3DXEffect() {
    // Ending an open Begin restores any saved device state and drops the references kept for it.
    if (begun)
        End();
    // The pass programs are destroyed here, while the device reference is still held.
    techniques.clear();
    if (pool)
        pool->Release();
    device->Release();
}

// Walks techniques and passes in file order; a pass naming a vertex shader gets a program from its
// vertex and fragment sources, one without stays fixed-function. The first pass that fails to
// compile stops everything and fills *errors.
bool ID3DXEffect::Compile(std::string* errors) {
    for (const PlatEffectTechniqueDecl& decl : file.techniques) {
        Technique technique{&decl, {}};
        for (const PlatEffectPassDecl& passDecl : decl.passes) {
            Pass pass;
            pass.decl = &passDecl;
            if (!passDecl.vertexShader.empty()) {
                // Technique "Main" with pass "P0" gives the program name "Main.P0".
                const std::string name = decl.name + "." + passDecl.name;
                std::string message;
                pass.program = device->GetBackend().CreateProgram(
                    name, file.FindShader(passDecl.vertexShader)->source,
                    file.FindShader(passDecl.fragmentShader)->source, &message);
                if (!pass.program) {
                    *errors = "line " + std::to_string(passDecl.line) + ": pass '" + name +
                              "' does not compile: " + message;
                    return false;
                }
            }
            // Also run for fixed-function passes, so their texture bindings are still resolved.
            LocateUniforms(pass);
            technique.passes.push_back(std::move(pass));
        }
        // Technique and Pass keep pointers into file's declarations, so file must stay unchanged
        // for the effect's life.
        techniques.push_back(std::move(technique));
    }
    // A file without a technique still parses, but Compile fails it here.
    if (techniques.empty()) {
        *errors = "the effect has no technique";
        return false;
    }
    return true;
}

// Resolves names once so UploadValues only indexes: textureParameters and textureUniforms run
// parallel to the pass's texture bindings, parameterUniforms parallel to parameters. Texture
// parameters get -1, since their uniform is fed the binding's sampler number instead.
void ID3DXEffect::LocateUniforms(Pass& pass) const {
    for (const PlatEffectTextureDecl& binding : pass.decl->textures) {
        pass.textureParameters.push_back(Find(binding.parameter.c_str()));
        pass.textureUniforms.push_back(pass.program ? pass.program->FindUniform(binding.parameter) : -1);
    }
    // A fixed-function pass keeps parameterUniforms empty; UploadValues returns before reading it.
    if (!pass.program)
        return;
    for (const Parameter& parameter : parameters)
        pass.parameterUniforms.push_back(
            IsTexture(parameter.decl.type) ? -1 : pass.program->FindUniform(parameter.decl.name));
}

// ---- Descriptions and handles

HRESULT ID3DXEffect::GetDesc(D3DXEFFECT_DESC* desc) const {
    if (!desc)
        return D3DERR_INVALIDCALL;
    desc->Parameters = static_cast<UINT>(parameters.size());
    desc->Techniques = static_cast<UINT>(techniques.size());
    return D3D_OK;
}

// Only top-level parameters exist, so any non-null parent yields null. The handle is the name's
// own c_str pointer, which Find matches by address later.
D3DXHANDLE ID3DXEffect::GetParameter(D3DXHANDLE parent, UINT index) const {
    if (parent || index >= parameters.size())
        return nullptr;
    return parameters[index].decl.name.c_str();
}

D3DXHANDLE ID3DXEffect::GetParameterByName(D3DXHANDLE parent, const char* name) const {
    const Parameter* parameter = parent ? nullptr : Find(name);
    return parameter ? parameter->decl.name.c_str() : nullptr;
}

// First an address match for handles this effect gave out, then a string compare, so a plain name
// like "World" also finds its parameter.
const ID3DXEffect::Parameter* ID3DXEffect::Find(D3DXHANDLE handle) const {
    if (!handle)
        return nullptr;
    for (const Parameter& parameter : parameters)
        if (parameter.decl.name.c_str() == handle)
            return &parameter;
    for (const Parameter& parameter : parameters)
        if (parameter.decl.name == handle)
            return &parameter;
    return nullptr;
}

ID3DXEffect::Parameter* ID3DXEffect::Find(D3DXHANDLE handle) {
    return const_cast<Parameter*>(std::as_const(*this).Find(handle));
}

// Textures report zero rows, columns and bytes; a Float4 reports 1 row, 4 columns and 16 bytes.
HRESULT ID3DXEffect::GetParameterDesc(D3DXHANDLE handle, D3DXPARAMETER_DESC* desc) const {
    const Parameter* parameter = Find(handle);
    if (!parameter || !desc)
        return D3DERR_INVALIDCALL;
    const TypeInfo info = Describe(parameter->decl.type);
    desc->Name = parameter->decl.name.c_str();
    desc->Description = parameter->decl.description.c_str();
    desc->Class = info.parameterClass;
    desc->Type = info.type;
    desc->Rows = info.rows;
    desc->Columns = info.columns;
    desc->Bytes = info.floats * 4;
    desc->Shared = parameter->decl.shared ? TRUE : FALSE;
    return D3D_OK;
}

// Same address-or-name match as Find, done in one loop.
const ID3DXEffect::Technique* ID3DXEffect::FindTechnique(D3DXHANDLE handle) const {
    if (!handle)
        return nullptr;
    for (const Technique& technique : techniques)
        if (technique.decl->name.c_str() == handle || technique.decl->name == handle)
            return &technique;
    return nullptr;
}

// Every technique of a created effect compiled, so every one is valid.
HRESULT ID3DXEffect::FindNextValidTechnique(D3DXHANDLE after, D3DXHANDLE* handle) const {
    if (!handle)
        return D3DERR_INVALIDCALL;
    size_t next = 0;
    if (after) {
        const Technique* previous = FindTechnique(after);
        if (!previous)
            return D3DERR_INVALIDCALL;
        // Indexes the technique after the found one; after the last, next equals the size, so
        // *handle becomes null and the result is S_FALSE.
        next = static_cast<size_t>(previous - techniques.data()) + 1;
    }
    *handle = next < techniques.size() ? techniques[next].decl->name.c_str() : nullptr;
    return *handle ? D3D_OK : S_FALSE;
}

// The technique cannot change between Begin and End, since BeginPass indexes current's passes.
HRESULT ID3DXEffect::SetTechnique(D3DXHANDLE handle) {
    const Technique* technique = FindTechnique(handle);
    if (!technique || begun)
        return D3DERR_INVALIDCALL;
    current = technique;
    return D3D_OK;
}

// ---- Values

HRESULT ID3DXEffect::SetNumbers(D3DXHANDLE handle, const float* values, UINT count) {
    // Copies at most the type's count, so SetMatrix on a Float4 keeps the first 4 numbers and
    // SetFloat on a Float4 changes element 0 alone. Int and Bool are stored as floats. Nothing
    // reaches the program until BeginPass or CommitChanges.
    Parameter* parameter = Find(handle);
    if (!parameter || !values || IsTexture(parameter->decl.type))
        return D3DERR_INVALIDCALL;
    const UINT floats = Describe(parameter->decl.type).floats;
    // Writes through value, so a shared parameter's numbers land in the pool slot.
    std::copy_n(values, std::min(count, floats), parameter->value->floats.begin());
    return D3D_OK;
}

HRESULT ID3DXEffect::SetFloat(D3DXHANDLE handle, float value) {
    return SetNumbers(handle, &value, 1);
}

HRESULT ID3DXEffect::SetInt(D3DXHANDLE handle, int value) {
    const float number = static_cast<float>(value);
    return SetNumbers(handle, &number, 1);
}

HRESULT ID3DXEffect::SetVector(D3DXHANDLE handle, const D3DXVECTOR4* vector) {
    // Reads the vector as 4 consecutive floats; SetMatrix reads its matrix as 16 the same way.
    return SetNumbers(handle, reinterpret_cast<const float*>(vector), 4);
}

HRESULT ID3DXEffect::SetMatrix(D3DXHANDLE handle, const D3DXMATRIX* matrix) {
    return SetNumbers(handle, reinterpret_cast<const float*>(matrix), 16);
}

HRESULT ID3DXEffect::SetFloatArray(D3DXHANDLE handle, const float* values, UINT count) {
    return SetNumbers(handle, values, count);
}

HRESULT ID3DXEffect::GetFloatArray(D3DXHANDLE handle, float* values, UINT count) const {
    const Parameter* parameter = Find(handle);
    if (!parameter || !values || IsTexture(parameter->decl.type))
        return D3DERR_INVALIDCALL;
    // The count is capped at 16, not at the type's own number of floats.
    std::copy_n(parameter->value->floats.begin(), std::min<UINT>(count, 16), values);
    return D3D_OK;
}

HRESULT ID3DXEffect::GetFloat(D3DXHANDLE handle, float* value) const {
    return GetFloatArray(handle, value, 1);
}

// A null texture passes the checks and is stored as the parameter's texture.
HRESULT ID3DXEffect::SetTexture(D3DXHANDLE handle, IDirect3DBaseTexture9* texture) {
    Parameter* parameter = Find(handle);
    if (!parameter || !IsTexture(parameter->decl.type))
        return D3DERR_INVALIDCALL;
    parameter->value->texture = PlatComPtr<IDirect3DBaseTexture9>(texture);
    return D3D_OK;
}

// ---- Drawing

HRESULT ID3DXEffect::Begin(UINT* passes, DWORD flags) {
    // A technique must have been set, and Begin cannot nest.
    if (!current || begun)
        return D3DERR_INVALIDCALL;
    begun = true;
    // Saving is the default; with D3DXFX_DONOTSAVESTATE whatever the passes set stays in place
    // after End.
    savedState = !(flags & D3DXFX_DONOTSAVESTATE);
    if (savedState) {
        saved = device->GetState();
        // Keep what the saved state binds alive until End puts it back.
        auto keep = [this](IDirect3DResource9* object) {
            if (object)
                savedBindings.emplace_back(object);
        };
        keep(saved.streamSource);
        keep(saved.indices);
        for (IDirect3DBaseTexture9* texture : saved.textures)
            keep(texture);
    }
    if (passes)
        *passes = static_cast<UINT>(current->passes.size());
    return D3D_OK;
}

HRESULT ID3DXEffect::BeginPass(UINT index) {
    // One pass at a time: a second BeginPass needs an EndPass first.
    if (!begun || activePass || index >= current->passes.size())
        return D3DERR_INVALIDCALL;
    activePass = &current->passes[index];
    // Render, stage and sampler states go first, then the program, then the textures and the
    // values for that program.
    ApplyPassStates(*activePass->decl);
    device->GetBackend().UseProgram(activePass->program.get());
    UploadValues(*activePass);
    return D3D_OK;
}

// Re-sends every parameter and texture of the active pass, not only the changed ones.
HRESULT ID3DXEffect::CommitChanges() {
    if (!activePass)
        return D3DERR_INVALIDCALL;
    UploadValues(*activePass);
    return D3D_OK;
}

HRESULT ID3DXEffect::EndPass() {
    if (!activePass)
        return D3DERR_INVALIDCALL;
    activePass = nullptr;
    // Returns the backend to fixed-function drawing; the pass's device states stay until End
    // restores them, if it saved any.
    device->GetBackend().UseProgram(nullptr);
    return D3D_OK;
}

HRESULT ID3DXEffect::End() {
    if (!begun)
        return D3DERR_INVALIDCALL;
    // Closing an open pass unbinds its program before the saved state comes back.
    if (activePass)
        EndPass();
    if (savedState)
        device->RestoreState(saved);
    // Drops the references Begin took; the list is already empty when no state was saved.
    savedBindings.clear();
    begun = false;
    return D3D_OK;
}

// States reach the device in file order, so a later entry for the same state wins; index is the
// stage or sampler number.
void ID3DXEffect::ApplyPassStates(const PlatEffectPassDecl& pass) {
    for (const PlatEffectStateDecl& state : pass.states) {
        switch (state.group) {
        case PlatStateGroup::Render:
            device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state.state), state.value);
            break;
        case PlatStateGroup::Stage:
            device->SetTextureStageState(state.index, static_cast<D3DTEXTURESTAGESTATETYPE>(state.state),
                                         state.value);
            break;
        case PlatStateGroup::Sampler:
            device->SetSamplerState(state.index, static_cast<D3DSAMPLERSTATETYPE>(state.state), state.value);
            break;
        }
    }
}

// Binds the pass's textures and gives its program every parameter's value
// (a texture parameter's uniform gets its sampler number).
void ID3DXEffect::UploadValues(const Pass& pass) {
    // Texture bindings are handled even for fixed-function passes; with a program, each binding's
    // sampler number also goes to its uniform, e.g. sampler 1 gives SetInt(uniform, 1).
    const std::vector<PlatEffectTextureDecl>& bindings = pass.decl->textures;
    for (size_t i = 0; i < bindings.size(); ++i) {
        device->SetTexture(bindings[i].sampler, pass.textureParameters[i]->value->texture.Get());
        if (pass.program)
            pass.program->SetInt(pass.textureUniforms[i], static_cast<int>(bindings[i].sampler));
    }
    if (!pass.program)
        return;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const Parameter& parameter = parameters[i];
        const PlatEffectType type = parameter.decl.type;
        const int uniform = pass.parameterUniforms[i];
        if (IsTexture(type))
            continue;
        // Int and Bool were stored as floats, so 3.0f goes out as 3; other number types send their
        // full count, 16 for Float4x4.
        if (type == PlatEffectType::Int || type == PlatEffectType::Bool)
            pass.program->SetInt(uniform, static_cast<int>(parameter.value->floats[0]));
        else
            pass.program->SetFloats(uniform, parameter.value->floats.data(),
                                    static_cast<int>(Describe(type).floats));
    }
}
