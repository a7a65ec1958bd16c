#pragma once

#include "Platform/Graphics/Direct3DDevice9.h"
#include "Render/StaticBufferRecord.h"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The shared buffers of the static meshes, one record per mesh name (any
// case). A cached record keeps a copy of its contents, so that its buffers
// can be released with the device and made again from the copy on the next
// one; a record the cache forgot keeps no copy.
class StaticBuffers {
public:
    // The record of the mesh of this name, made on first request; null for
    // an empty mesh, without a device, or when its buffers could not be
    // made (reported).
    StaticBufferRecord* Get(IDirect3DDevice9* device, const std::string& name, const MeshVertex* vertices,
                            const uint16_t* indices, int vertexCount, int indexCount);
    // Gives the cached records that lost their buffers new ones; a failed
    // upload leaves the record without buffers, so its meshes are skipped.
    void Restore(IDirect3DDevice9* device);
    // Releases every record's buffers; the records stay.
    void ReleaseBuffers();
    // Releases the buffers and the copies and forgets the names: meshes
    // holding a record see null buffers, and the next request makes a new
    // record.
    void Clear();
    // Whether the record has buffers to draw from. A record that Clear left
    // without them gets them again from the contents of the mesh that
    // outlived the level (a script's menu scene) and draws it; one try, so a
    // failed upload is reported once.
    static bool Revive(IDirect3DDevice9* device, StaticBufferRecord& record,
                       std::span<const MeshVertex> vertices, std::span<const uint16_t> indices);

private:
    // Creates and fills the record's buffers from its copy; false (reported)
    // when that failed, leaving it without buffers and not to be revived.
    static bool Upload(IDirect3DDevice9* device, StaticBufferRecord& record);
    static void ReleaseRecordBuffers(StaticBufferRecord& record);
    static void DropCopy(StaticBufferRecord& record);

    std::map<std::string, StaticBufferRecord*> cache;
    std::vector<std::unique_ptr<StaticBufferRecord>> records;
};
