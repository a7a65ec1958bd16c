/*
 * Keeps a ring of vertex and index buffer pairs that batches write their geometry into each frame.
 * Lock maps the current pair, and Fill and AddStatic write through the write pointers, moving them
 * with Advance. Unlock moves current to the next pair in the ring, and Flush adds a fresh pair
 * when every pair was locked this frame. Dynamic pairs are locked with discard and static ones are
 * not. Device loss releases every pair, and reset re-creates as many pairs as there are slots, at
 * the saved capacities.
 */
#include "Render/PIVertexBuffer.h"

#include "Core/Log.h"
#include "Platform/Graphics/Unknown.h"
#include "Render/PIVBlock.h"
#include "Render/PRender.h"
#include "Render/PRenderObject.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr const char* kModule = "Render\\PIVertexBuffer";
constexpr int kVertexCreateLine = 94;
constexpr int kIndexCreateLine = 105;
constexpr int kVertexLockLine = 167;
constexpr int kIndexLockLine = 190;

} // namespace

// A count of zero or less still gets one pair, and both lists and pairCount always start at the
// same size.
CPIVertexBuffer::CPIVertexBuffer(int pairs)
    : vertexBuffers(static_cast<std::size_t>(std::max(pairs, 1))), indexBuffers(vertexBuffers.size()),
      pairCount(static_cast<int>(vertexBuffers.size())) {}

CPIVertexBuffer::~CPIVertexBuffer() {
    if (locked)
        Unlock(true);
    ReleasePairs();
}

bool CPIVertexBuffer::Create(bool staticBuffers, int vertices, int indices) {
    // A first pair that still exists means the buffers are live, so only a fresh object or a
    // released one is created.
    if (vertexBuffers[0])
        return false;
    current = 0;
    isStatic = staticBuffers;
    // Vertices are capped at the default and indices are not; zero or less takes the default.
    vertexCapacity = vertices <= 0 ? kDefaultVertexCapacity : std::min(vertices, kDefaultVertexCapacity);
    indexCapacity = indices <= 0 ? kDefaultIndexCapacity : indices;
    indicesWritten = verticesWritten = 0;
    bool created = true;
    for (int pair = 0; pair < pairCount; ++pair)
        created = CreatePair(pair) && created;
    return created;
}

bool CPIVertexBuffer::CreatePair(int pair) {
    IDirect3DDevice9* device = g_Render ? g_Render->GetDevice() : nullptr;
    if (!device)
        return false;
    // Both buffers are in the default pool, which is why device loss must release them.
    const DWORD dynamic = isStatic ? 0 : D3DUSAGE_DYNAMIC;
    bool created = true;
    HRESULT hr = device->CreateVertexBuffer(static_cast<UINT>(vertexCapacity * sizeof(MeshVertex)),
                                            D3DUSAGE_WRITEONLY | D3DUSAGE_DONOTCLIP | dynamic,
                                            MESH_VERTEX_FVF, D3DPOOL_DEFAULT, &vertexBuffers[pair], nullptr);
    if (FAILED(hr)) {
        ReportPlatformError(kModule, kVertexCreateLine, hr);
        created = false;
    }
    // The index buffer is tried even when the vertex buffer failed, and either failure makes the
    // pair fail.
    hr = device->CreateIndexBuffer(static_cast<UINT>(indexCapacity * sizeof(uint16_t)),
                                   D3DUSAGE_WRITEONLY | dynamic, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                   &indexBuffers[pair], nullptr);
    if (FAILED(hr)) {
        ReportPlatformError(kModule, kIndexCreateLine, hr);
        created = false;
    }
    return created;
}

void CPIVertexBuffer::ReleasePairs() {
    for (auto& buffer : vertexBuffers)
        PlatReleaseAndClear(buffer);
    for (auto& buffer : indexBuffers)
        PlatReleaseAndClear(buffer);
}

void CPIVertexBuffer::RemovePair(int pair) {
    // A slot without buffers would stop every later lock that reaches it.
    PlatReleaseAndClear(vertexBuffers[pair]);
    PlatReleaseAndClear(indexBuffers[pair]);
    vertexBuffers.erase(vertexBuffers.begin() + pair);
    indexBuffers.erase(indexBuffers.begin() + pair);
    --pairCount;
    // Keeps current inside the shrunken ring: with 3 pairs and current 2, removing pair 2 leaves
    // current 0.
    current %= pairCount;
}

bool CPIVertexBuffer::Lock(int vertexCount, int indexCount, bool lockVertices, int pair) {
    if (locked)
        return false;
    // -1 keeps current as Unlock left it, and any other value wraps into the ring.
    if (pair != -1)
        current = pair % pairCount;
    indicesWritten = verticesWritten = 0;
    IDirect3DVertexBuffer9* vertices = vertexBuffers[current];
    IDirect3DIndexBuffer9* indices = indexBuffers[current];
    // After a failed reset the buffers are gone until the next one.
    if (!indices || (lockVertices && !vertices))
        return false;
    // Discard gives a dynamic pair fresh memory; a static pair keeps the geometry it already
    // holds.
    const DWORD flags = D3DLOCK_NOSYSLOCK | (isStatic ? 0 : D3DLOCK_DISCARD);
    void* vertexData = nullptr;
    if (lockVertices) {
        const HRESULT hr =
            vertices->Lock(0, static_cast<UINT>(vertexCount * sizeof(MeshVertex)), &vertexData, flags);
        if (FAILED(hr)) {
            ReportPlatformError(kModule, kVertexLockLine, hr);
            return false;
        }
    }
    void* indexData = nullptr;
    // A size of 0, as Flush and AddStatic pass, locks the whole buffer.
    const HRESULT hr = indices->Lock(0, static_cast<UINT>(indexCount * sizeof(uint16_t)), &indexData, flags);
    if (FAILED(hr)) {
        ReportPlatformError(kModule, kIndexLockLine, hr);
        // A failed index lock must not leave the vertex buffer mapped while locked stays false.
        if (vertices && vertices->IsLocked())
            vertices->Unlock();
        return false;
    }
    vertexWrite = static_cast<MeshVertex*>(vertexData);
    indexWrite = static_cast<uint16_t*>(indexData);
    locked = true;
    ++pairsLockedThisFrame;
    return true;
}

void CPIVertexBuffer::Unlock(bool unlockVertices) {
    if (!locked)
        return;
    if (unlockVertices && vertexBuffers[current])
        vertexBuffers[current]->Unlock();
    if (indexBuffers[current])
        indexBuffers[current]->Unlock();
    // The next Lock with -1 takes the following pair.
    current = (current + 1) % pairCount;
    locked = false;
    vertexWrite = nullptr;
    indexWrite = nullptr;
}

bool CPIVertexBuffer::Fits(int vertexCount, int indexCount) const {
    // The comparison is strict, so a write that would exactly fill the pair is refused: with
    // capacity 100 and 90 written, 10 more vertices do not fit.
    return verticesWritten + vertexCount < vertexCapacity && indicesWritten + indexCount < indexCapacity;
}

bool CPIVertexBuffer::Flush() {
    Unlock(true);
    if (pairsLockedThisFrame >= pairCount) {
        // Every pair holds geometry of this frame: add one rather than
        // discard what earlier batches draw from.
        vertexBuffers.insert(vertexBuffers.begin() + current, nullptr);
        indexBuffers.insert(indexBuffers.begin() + current, nullptr);
        ++pairCount;
        if (!CreatePair(current)) {
            RemovePair(current);
            return false;
        }
    }
    return Lock(0, 0, true, -1);
}

void CPIVertexBuffer::Advance(int vertexCount, int indexCount) {
    vertexWrite += vertexCount;
    indexWrite += indexCount;
    verticesWritten += vertexCount;
    indicesWritten += indexCount;
}

bool CPIVertexBuffer::Fill(CPIVBlock& batch) {
    if (batch.objects.empty())
        return false;
    if (!locked)
        return false;
    // A batch that fits in a fresh pair but not in the rest of this one
    // moves on, so that it is drawn with one call.
    if (!Fits(batch.vertexCount, batch.indexCount) && (verticesWritten > 0 || indicesWritten > 0) &&
        batch.vertexCount < vertexCapacity && batch.indexCount < indexCapacity && !Flush())
        return false;
    // The static scratch lists are shared by every batch and are refilled here.
    batch.ranges.clear();
    staticRecords.clear();
    statics.clear();
    int vertexTotal = 0, indexTotal = 0;
    for (CPBaseRenderObject* object : batch.objects) {
        if (object->IsStatic()) {
            Collect(object);
            continue;
        }
        const int n = object->GetIndexCount();
        const int v = object->GetVertexCount();
        // An object larger than a whole pair can never be written.
        if ((v == 0 && n == 0) || v >= vertexCapacity || n >= indexCapacity || !vertexWrite)
            continue;
        if (!Fits(v, n) && !Flush())
            return false;
        // A range opens whenever the object lands in a different pair than the last range, and it
        // starts at the write position there.
        if (batch.ranges.empty() || batch.ranges.back().vertexBuffer != vertexBuffers[current])
            batch.ranges.push_back(
                {vertexBuffers[current], indexBuffers[current], verticesWritten, 0, indicesWritten, 0});
        object->Fill(vertexWrite, indexWrite, verticesWritten, 0);
        Advance(v, n);
        batch.ranges.back().vertexCount += v;
        batch.ranges.back().indexCount += n;
        vertexTotal += v;
        indexTotal += n;
    }
    // The batch's totals become what was actually written, leaving out the skipped and static
    // objects.
    batch.vertexCount = vertexTotal;
    batch.indexCount = indexTotal;
    GroupStatics(batch.staticObjects);
    batch.placed = true;
    return true;
}

void CPIVertexBuffer::Collect(CPBaseRenderObject* object) {
    // Only meshes can be static.
    StaticBufferRecord* record = static_cast<CPRenderObject*>(object)->staticBuffers;
    // The group is the record's position in staticRecords, so with records A and B a new record C
    // gets group 2.
    const auto found = std::find(staticRecords.begin(), staticRecords.end(), record);
    const auto group = static_cast<std::size_t>(found - staticRecords.begin());
    if (found == staticRecords.end())
        staticRecords.push_back(record);
    statics.push_back({group, object});
}

// A counting sort by group: stable, and into storage kept from frame to frame.
void CPIVertexBuffer::GroupStatics(std::vector<CPBaseRenderObject*>& grouped) {
    // With groups 1, 0, 1 the counts are 0, 1, 2 and the starts 0, 1, 3, so objects a, b, c are
    // laid out as b, a, c.
    groupStarts.assign(staticRecords.size() + 1, 0);
    for (const auto& [group, object] : statics)
        ++groupStarts[group + 1];
    std::partial_sum(groupStarts.begin(), groupStarts.end(), groupStarts.begin());
    grouped.resize(statics.size());
    for (const auto& [group, object] : statics)
        grouped[groupStarts[group]++] = object;
}

bool CPIVertexBuffer::AddStatic(CPBaseRenderObject* object) {
    const int v = object->GetVertexCount();
    const int n = object->GetIndexCount();
    // An object already placed keeps its first placement.
    if (v == 0 || v >= vertexCapacity || n >= indexCapacity || placements.contains(object) || !locked ||
        !vertexWrite)
        return false;
    // The rest of this pair is too small: the object starts the next one.
    if (!Fits(v, n)) {
        Unlock(true);
        if (!Lock(0, 0, true, -1) || !vertexWrite)
            return false;
    }
    // The base is the position in the pair, so that the indices address the
    // object's own vertices whichever pair it went to.
    placements[object] = verticesWritten;
    // The pair may differ from the one earlier statics went to.
    object->Fill(vertexWrite, indexWrite, verticesWritten, 1);
    Advance(v, n);
    // Counts only what was written and is never reset here.
    staticVertexTotal += v;
    return true;
}

void CPIVertexBuffer::OnLostDevice() {
    // Buffers still mapped are unmapped before they are released.
    if (locked)
        Unlock(true);
    ReleasePairs();
}

void CPIVertexBuffer::OnResetDevice() {
    // Uses the saved flags and capacities and creates every slot again, including any that Flush
    // added.
    Create(isStatic, vertexCapacity, indexCapacity);
}
