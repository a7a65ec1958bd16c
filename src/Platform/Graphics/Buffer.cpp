/*
 * Keeps a buffer's contents in a zeroed heap block. Each Unlock widens a single pending range of
 * changed bytes, and SetBackendLength and TakePending remove from it what the backend has copied.
 */
#include "Platform/Graphics/Buffer.h"

#include "Platform/Graphics/GraphicsBackend.h"

#include <algorithm>
#include <new>

namespace {

BYTE* ZeroedBytes(UINT length) {
    // calloc(0) may return null. Asking for 1 byte then means a null result can only be a failed
    // allocation.
    auto* block = static_cast<BYTE*>(std::calloc(length ? length : 1, 1));
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace

PlatBuffer::PlatBuffer(IDirect3DDevice9* device, UINT bufferLength, DWORD bufferUsage, D3DPOOL pool)
    : IDirect3DResource9(device, pool), length(bufferLength), bytes(ZeroedBytes(bufferLength)),
      usage(bufferUsage) {
    Backend().CreateBuffer(*this);
}

PlatBuffer::~PlatBuffer() {
    Backend().DestroyBuffer(*this);
}

HRESULT PlatBuffer::Lock(UINT offset, UINT size, void** data, DWORD) {
    // An offset equal to the length passes and locks an empty range, which Unlock then ignores.
    if (!data || locked || offset > length)
        return D3DERR_INVALIDCALL;
    const UINT available = GetLength() - offset;
    // Size 0 locks to the end: Lock(40, 0) on 100 bytes locks bytes 40 to 100.
    if (size == 0)
        size = available;
    if (size > available)
        return D3DERR_INVALIDCALL;
    locked = true;
    lockOffset = offset;
    lockSize = size;
    *data = bytes.get() + offset;
    return D3D_OK;
}

HRESULT PlatBuffer::Unlock() {
    if (!locked)
        return D3DERR_INVALIDCALL;
    locked = false;
    if (lockSize == 0)
        return D3D_OK;
    const UINT end = lockOffset + lockSize;
    // The pending range stays a single span. Pending 10-20 followed by an unlock of 50-60 gives
    // 10-60, with the untouched bytes in between counted as well.
    pending = pending.Empty() ? Range{lockOffset, end}
                              : Range{std::min(pending.begin, lockOffset), std::max(pending.end, end)};
    return D3D_OK;
}

void PlatBuffer::SetBackendLength(UINT held) {
    backendLength = held;
    TakePending(0, held);
}

PlatBuffer::Range PlatBuffer::TakePending(UINT begin, UINT end) {
    if (pending.Empty() || end <= pending.begin || begin >= pending.end)
        return {};
    // With pending 10-60, a read of 40-80 takes 40-60 and leaves 10-40. A read of 20-30 leaves
    // pending bytes on both sides, so it takes 10-30 and leaves 30-60.
    Range taken{std::max(begin, pending.begin), std::min(end, pending.end)};
    if (taken.end == pending.end) {
        pending.end = taken.begin;
    } else {
        taken.begin = pending.begin;
        pending.begin = taken.end;
    }
    return taken;
}
