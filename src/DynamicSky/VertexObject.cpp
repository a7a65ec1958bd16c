/*
 * Holds one sky mesh with its texture and two effects, each loaded from a file through
 * CPFileReader, and draws it through g_VertexObjectRenderer. UploadGeometry stores the source
 * vertices, a work copy and the indices, then fills managed vertex and index buffers sized once
 * for kMaxVertices and kMaxIndices. TransformVertices rewrites only the work copy's positions, so
 * CopyToBuffers must run after it before a Render shows the change. Render hands over the buffers,
 * the counts of the work copy and indices, the texture and both effects as one batch, and
 * useAltEffect chooses between the two effects.
 */
#include "DynamicSky/VertexObject.h"

#include "Core/Log.h"
#include "Core/PFileReader.h"
#include "Platform/Graphics/Effect.h"
#include "Platform/Graphics/IndexBuffer9.h"
#include "Platform/Graphics/TextureLoader.h"
#include "Platform/Graphics/VertexBuffer9.h"
#include "Render/EffectText.h"
#include "Render/VertexObjectRenderer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kModule = "DynamicSky\\VertexObject";
constexpr int kTextureReportLine = 50;
constexpr int kEffectReportLine = 114;
constexpr int kAltEffectReportLine = 149;
// Mip filter for textures made by LoadTexture: triangle filtering with dithering.
constexpr DWORD kMipFilter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER;

// Writes the whole vector at the start of the buffer; the caller must already have checked that it
// fits, as UploadGeometry does through FitsBuffers.
template <class T>
void CopyInto(PlatBuffer* buffer, const std::vector<T>& items) {
    const auto bytes = static_cast<UINT>(items.size() * sizeof(T));
    void* data = nullptr;
    // An empty vector or a failed lock leaves the buffer's contents as they were.
    if (bytes == 0 || FAILED(buffer->Lock(0, bytes, &data, 0)))
        return;
    std::memcpy(data, items.data(), bytes);
    buffer->Unlock();
}

} // namespace

VertexObject::~VertexObject() {
    PlatReleaseAndClear(texture);
    PlatReleaseAndClear(effect);
    PlatReleaseAndClear(altEffect);
    PlatReleaseAndClear(vertexBuffer);
    PlatReleaseAndClear(indexBuffer);
}

// Only the effects need device-loss handling here; the texture and both buffers live in
// D3DPOOL_MANAGED, which Direct3D restores on its own.
void VertexObject::OnLostDevice() {
    for (ID3DXEffect* each : {effect, altEffect})
        if (each)
            each->OnLostDevice();
}

void VertexObject::OnResetDevice() {
    for (ID3DXEffect* each : {effect, altEffect})
        if (each)
            each->OnResetDevice();
}

HRESULT VertexObject::LoadTexture(const std::string& fileName) {
    // The old texture is released first, so any failure below leaves the texture null.
    PlatReleaseAndClear(texture);
    CPFileReader reader(fileName, false);
    if (FAILED(reader.Load())) {
        GetLog().Print(1, "DynamicSky: texture %s not found\n", fileName.c_str());
        // A missing file is only logged and still returns success; the batch then carries a null
        // texture.
        return S_OK;
    }
    const HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(
        g_VertexObjectRenderer.device, reader.GetData(), static_cast<UINT>(reader.GetSize()), D3DX_DEFAULT,
        D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, kMipFilter, 0, nullptr,
        nullptr, &texture);
    // A failed creation is reported with the module and kTextureReportLine, and its HRESULT is
    // returned.
    if (FAILED(hr))
        ReportPlatformError(kModule, kTextureReportLine, hr);
    return hr;
}

HRESULT VertexObject::LoadEffect(const std::string& fileName) {
    return ReadEffect(fileName, effect, kEffectReportLine);
}

HRESULT VertexObject::LoadAltEffect(const std::string& fileName) {
    return ReadEffect(fileName, altEffect, kAltEffectReportLine);
}

// Shared by both effect loaders; target is the effect or altEffect member, so a failed read or
// compile leaves only that member null.
HRESULT VertexObject::ReadEffect(const std::string& fileName, ID3DXEffect*& target, int reportLine) {
    PlatReleaseAndClear(target);
    CPFileReader reader(fileName, false);
    if (FAILED(reader.Load())) {
        GetLog().Print(0, "DynamicSky: the effect %s could not be read\n", fileName.c_str());
        return E_FAIL;
    }
    target = CompileEffectText(g_VertexObjectRenderer.device, reader.GetText(), nullptr, fileName, kModule,
                               reportLine);
    // A null result from CompileEffectText is the only compile failure the caller sees.
    return target ? S_OK : E_FAIL;
}

void VertexObject::TransformVertices(const D3DXMATRIX& matrix) {
    // Only the positions change: colours set on the work copy stay.
    if (workVertices.size() != vertices.size())
        workVertices = vertices;
    if (workVertices.empty())
        return;
    // Reads each source position and writes the transformed position into the work copy, stepping
    // by sizeof(MeshVertex) so the other fields of each vertex are skipped; the source vertices
    // stay unchanged.
    D3DXVec3TransformCoordArray(reinterpret_cast<D3DXVECTOR3*>(&workVertices[0].x), sizeof(MeshVertex),
                                reinterpret_cast<const D3DXVECTOR3*>(&vertices[0].x), sizeof(MeshVertex),
                                &matrix, static_cast<unsigned int>(vertices.size()));
}

bool VertexObject::UploadGeometry(const std::vector<MeshVertex>& newVertices,
                                  const std::vector<uint16_t>& newIndices, bool keepWork) {
    // With keepWork the existing work copy stays, so the check uses the larger count: 300 kept
    // work vertices and 200 new ones test 300 against kMaxVertices.
    const size_t workCount = keepWork ? workVertices.size() : newVertices.size();
    if (!FitsBuffers(std::max(workCount, newVertices.size()), newIndices.size()))
        return false;
    vertices = newVertices;
    if (!keepWork)
        workVertices = newVertices;
    indices = newIndices;
    // When the buffers can't be made, the geometry is still stored and true is returned, but
    // nothing is copied.
    if (CreateBuffers())
        CopyToBuffers();
    return true;
}

bool VertexObject::FitsBuffers(size_t vertexCount, size_t indexCount) {
    if (vertexCount <= kMaxVertices && indexCount <= kMaxIndices)
        return true;
    GetLog().Print(0, "DynamicSky: a mesh of %zu vertices and %zu indices does not fit its buffers\n",
                   vertexCount, indexCount);
    return false;
}

bool VertexObject::CreateBuffers() {
    IDirect3DDevice9* device = g_VertexObjectRenderer.device;
    // Buffers are made once at full capacity and reused for every upload, so later meshes only
    // need to fit within kMaxVertices and kMaxIndices.
    if (vertexBuffer && indexBuffer)
        return true;
    if (!device)
        return false;
    // Only a missing buffer is made, and success is judged by whether both pointers are set
    // afterwards.
    if (!vertexBuffer)
        device->CreateVertexBuffer(kMaxVertices * sizeof(MeshVertex), D3DUSAGE_WRITEONLY, MESH_VERTEX_FVF,
                                   D3DPOOL_MANAGED, &vertexBuffer, nullptr);
    if (!indexBuffer)
        device->CreateIndexBuffer(kMaxIndices * sizeof(uint16_t), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                  D3DPOOL_MANAGED, &indexBuffer, nullptr);
    return vertexBuffer && indexBuffer;
}

void VertexObject::CopyToBuffers() {
    // The buffers receive the work copy, with any transform applied, not the source vertices.
    CopyInto(vertexBuffer, workVertices);
    CopyInto(indexBuffer, indices);
}

HRESULT VertexObject::Render() {
    VertexObjectBatch batch;
    batch.vertexBuffer = vertexBuffer;
    batch.indexBuffer = indexBuffer;
    batch.texture = texture;
    batch.effect = effect;
    batch.altEffect = altEffect;
    batch.useAltEffect = useAltEffect;
    // Counts come from the work copy and the index list rather than from buffer capacity, so only
    // the uploaded part is drawn.
    batch.vertexCount = static_cast<UINT>(workVertices.size());
    batch.indexCount = static_cast<UINT>(indices.size());
    return g_VertexObjectRenderer.Draw(batch);
}
