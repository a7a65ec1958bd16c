#pragma once

#include "Platform/Graphics/IndexBuffer9.h"
#include "Platform/Graphics/VertexBuffer9.h"
#include "Render/MeshVertex.h"

#include <vector>

// The shared managed-pool buffers of one static mesh, with a copy of their
// contents while the renderer's cache names it. Owned by the cache; clearing
// it releases the buffers and the copy but keeps the record, so meshes
// holding it see null buffers until they draw it again (released says so).
struct StaticBufferRecord {
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    bool released = false;
    int vertexCount = 0;
    int triangleCount = 0;
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
};
