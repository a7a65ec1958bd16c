/*
 * Keeps a mesh's world-space vertex copy in step with its owner and writes it into the frame's
 * shared vertex and index buffers. Fill skips static or empty meshes. It refreshes the copy
 * through FollowOwner when the owner reports a world change, then runs the vertex-effect chain and
 * rebases the indices. CopyFrom takes over another object's data and looks up static buffers by
 * name. TransformVertices bakes a matrix into the object-space source.
 */
#include "Render/PRenderObject.h"

#include "Render/PRender.h"
#include "Render/PVertexEffect.h"
#include "Render/SceneObject.h"
#include "Render/VertexPlacement.h"

#include <algorithm>

CPRenderObject::CPRenderObject(SceneObject* ownerObject) : owner(ownerObject) {
    D3DXMatrixIdentity(&staticWorld);
}

CPRenderObject::~CPRenderObject() {
    for (CPVertexEffect* effect : vertexEffects)
        delete effect;
}

void CPRenderObject::Fill(MeshVertex* vertexDestination, uint16_t* indexDestination, int baseVertex, int) {
    // Static meshes are drawn from their shared buffers, so nothing is written here.
    if (isStatic || sourceVertices.empty())
        return;
    // The counts come from the source vertices: the world copy must match them.
    const bool resized = vertices.size() != sourceVertices.size();
    // On the first fill, or after the source count changes, this sizes the copy so FollowOwner can
    // index vertices[k] for every k.
    if (resized)
        vertices = sourceVertices;
    if (owner && (owner->IsWorldChanged() || resized)) {
        // A resize forces a follow even without a world change; otherwise the copy would hold
        // untransformed source vertices.
        FollowOwner();
        owner->ClearWorldChanged();
    }
    const int count = static_cast<int>(vertices.size());
    if (hasVertexEffects && !vertexEffects.empty()) {
        // The first effect reads the world copy and writes the destination. Each later effect
        // transforms the destination in place, so the effects stack in vector order.
        vertexEffects.front()->Apply(vertexDestination, vertices.data(), count);
        for (std::size_t i = 1; i < vertexEffects.size(); ++i)
            vertexEffects[i]->Apply(vertexDestination, vertexDestination, count);
    } else {
        std::copy(vertices.begin(), vertices.end(), vertexDestination);
    }
    // Indices are offset into the shared buffer; for example, base 100 and index 3 give 103.
    for (std::size_t i = 0; i < indices.size(); ++i)
        indexDestination[i] = static_cast<uint16_t>(baseVertex + indices[i]);
}

void CPRenderObject::FollowOwner() {
    const D3DXMATRIX& world = owner->GetWorldMatrix();
    for (std::size_t k = 0; k < sourceVertices.size(); ++k) {
        PlaceVertex(sourceVertices[k], world, vertices[k]);
        // Colours set on the source, as BuildDeformParts and dents do, reach the world copy only
        // here.
        vertices[k].diffuse = sourceVertices[k].diffuse;
    }
    // Part boxes move only on a follow, so they stay with the vertices.
    if (hasParts)
        MovePartBoxes(world);
}

void CPRenderObject::CopyFrom(const CPRefPtr<CPRenderObject>& source) {
    owner = source->owner;
    sourceVertices = source->sourceVertices;
    vertices = source->vertices;
    indices = source->indices;
    material = source->material;
    // Without a renderer there are no static buffers: the copy stays dynamic.
    SetStatic(source->IsStatic() && g_Render);
    if (isStatic) {
        name = source->name;
        staticBuffers = g_Render->GetStaticBuffers(name, sourceVertices.data(), indices.data(),
                                                   GetVertexCount(), GetIndexCount());
        // If the renderer has no buffers for the name, the copy stays dynamic.
        SetStatic(staticBuffers != nullptr);
    }
    hasVertexEffects = source->hasVertexEffects;
    CloneEffectChain(vertexEffects, source->vertexEffects);
    // Released only after all of the source's data has been read.
    source->Release();
}

void CPRenderObject::TransformVertices(const D3DXMATRIX& matrix) {
    // The world copy picks this up on the next follow, which Fill runs only when the owner's world
    // changes or the counts differ.
    for (MeshVertex& vertex : sourceVertices)
        PlaceVertex(vertex, matrix, vertex);
}
