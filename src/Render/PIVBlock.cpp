/*
 * Clears a batch at frame end, or removes one object from it, keeping entry counts and geometry
 * totals in step.
 */
#include "Render/PIVBlock.h"

#include "Render/PIVertexBuffer.h"

#include <vector>

void CPIVBlock::Empty() {
    for (CPBaseRenderObject* object : objects)
        --object->batchEntries;
    objects.clear();
    staticObjects.clear();
    ranges.clear();
    indexCount = 0;
    vertexCount = 0;
    placed = false;
}

void CPIVBlock::Drop(const CPBaseRenderObject* object) {
    std::erase(staticObjects, object);
    // A placed batch keeps the totals Fill wrote.
    if (std::erase(objects, object) == 0 || placed)
        return;
    indexCount = 0;
    vertexCount = 0;
    for (const CPBaseRenderObject* kept : objects)
        CountIn(*kept);
}
