/*
 * The destructor searches the render blocks only when `batchEntries` is positive.
 */
#include "Render/PBaseRenderObject.h"

#include "Render/PRenderBlock.h"

CPBaseRenderObject::~CPBaseRenderObject() {
    if (batchEntries > 0)
        CPRenderBlock::DropFromEveryBlock(this);
}
