/*
 * Caches one pair of managed-pool Direct3D buffers per lowercased mesh name: `records` owns every
 * record and `cache` maps names to them. Get makes and uploads a record on first request, and
 * Upload fills the buffers from the record's own copy of the contents. ReleaseBuffers and Clear
 * free buffers, Restore re-uploads cached records from their copies, and Revive re-uploads a
 * forgotten record from contents a mesh supplies.
 */
#include "Render/StaticBuffers.h"

#include "Core/Log.h"
#include "Core/StringFunctions.h"
#include "Platform/Graphics/Unknown.h"

#include <cstring>

namespace {

constexpr const char* kModule = "Render\\StaticBuffers";

} // namespace

StaticBufferRecord* StaticBuffers::Get(IDirect3DDevice9* device, const std::string& name,
                                       const MeshVertex* vertices, const uint16_t* indices, int vertexCount,
                                       int indexCount) {
    // Names are compared lowercased, so "Car" and "car" share one record, and a cached hit is
    // returned even without a device.
    std::string key = name;
    ToLowerString(key);
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    // An empty mesh would need buffers of no size: it gets no record.
    if (!device || vertexCount <= 0 || indexCount <= 0)
        return nullptr;
    auto record = std::make_unique<StaticBufferRecord>();
    record->vertices.assign(vertices, vertices + vertexCount);
    record->indices.assign(indices, indices + indexCount);
    // When the upload fails, the new record is destroyed on return and nothing is cached, so a
    // later request tries again.
    if (!Upload(device, *record))
        return nullptr;
    record->vertexCount = vertexCount;
    // The counts are set only after a successful upload, and leftover indices are dropped: for
    // example, 10 indices give 3 triangles.
    record->triangleCount = indexCount / 3;
    records.push_back(std::move(record));
    cache[key] = records.back().get();
    return records.back().get();
}

bool StaticBuffers::Upload(IDirect3DDevice9* device, StaticBufferRecord& record) {
    // This is cleared before anything is tried, so even a failed upload ends the released state
    // and Revive does not try again.
    record.released = false;
    const auto vertexBytes = static_cast<UINT>(record.vertices.size() * sizeof(MeshVertex));
    const auto indexBytes = static_cast<UINT>(record.indices.size() * sizeof(uint16_t));
    HRESULT hr = device->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, MESH_VERTEX_FVF, D3DPOOL_MANAGED,
                                            &record.vertexBuffer, nullptr);
    if (SUCCEEDED(hr))
        hr = device->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                       &record.indexBuffer, nullptr);
    void* data = nullptr;
    // Each step runs only while hr still reports success, so the first failure skips the rest and
    // reaches the report; locking 0, 0 maps the whole buffer.
    if (SUCCEEDED(hr) && SUCCEEDED(hr = record.vertexBuffer->Lock(0, 0, &data, 0))) {
        std::memcpy(data, record.vertices.data(), vertexBytes);
        record.vertexBuffer->Unlock();
    }
    if (SUCCEEDED(hr) && SUCCEEDED(hr = record.indexBuffer->Lock(0, 0, &data, 0))) {
        std::memcpy(data, record.indices.data(), indexBytes);
        record.indexBuffer->Unlock();
    }
    if (FAILED(hr)) {
        ReportPlatformError(kModule, __LINE__, hr);
        ReleaseRecordBuffers(record);
        return false;
    }
    return true;
}

void StaticBuffers::Restore(IDirect3DDevice9* device) {
    for (const auto& [key, record] : cache) {
        // The upload's result is ignored here; a failure leaves the record with null buffers.
        if (!record->vertexBuffer)
            Upload(device, *record);
    }
}

void StaticBuffers::ReleaseRecordBuffers(StaticBufferRecord& record) {
    PlatReleaseAndClear(record.vertexBuffer);
    PlatReleaseAndClear(record.indexBuffer);
}

// Every record, named or not: a record the cache forgot may have been
// revived by a mesh that outlived its level.
void StaticBuffers::ReleaseBuffers() {
    for (const auto& record : records) {
        ReleaseRecordBuffers(*record);
        record->released = true;
    }
}

void StaticBuffers::Clear() {
    ReleaseBuffers();
    for (const auto& record : records)
        DropCopy(*record);
    cache.clear();
}

void StaticBuffers::DropCopy(StaticBufferRecord& record) {
    // Swapping with an empty vector frees the storage, which clear would keep.
    std::vector<MeshVertex>().swap(record.vertices);
    std::vector<uint16_t>().swap(record.indices);
}

bool StaticBuffers::Revive(IDirect3DDevice9* device, StaticBufferRecord& record,
                           std::span<const MeshVertex> vertices, std::span<const uint16_t> indices) {
    if (record.released && device) {
        record.vertices.assign(vertices.begin(), vertices.end());
        record.indices.assign(indices.begin(), indices.end());
        Upload(device, record);
        // The copy is dropped after the upload, so a forgotten record again keeps no contents.
        DropCopy(record);
    }
    return record.vertexBuffer && record.indexBuffer;
}
