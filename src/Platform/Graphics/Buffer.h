#pragma once

#include "Platform/Graphics/Resource9.h"

#include <cstdlib>
#include <memory>

// The storage shared by vertex and index buffers: a copy of the contents in
// memory, written through Lock/Unlock. Lock(0, 0) locks the whole buffer. A
// new buffer reads as zeros; its memory comes zeroed from the system
// (calloc) rather than being filled, since its owner writes it straight
// after.
//
// The backend keeps its own copy in step only as far as draws read it: it
// holds storage for the first GetBackendLength() bytes, current but for the
// pending range, the bytes unlocked since it last took them. A draw takes
// from the pending range what it reads (TakePending). A buffer locked whole
// but written in part thus costs the backend only what is drawn, and a
// buffer never drawn costs it nothing.
class PlatBuffer : public IDirect3DResource9 {
public:
    // Bytes [begin, end); empty when begin >= end.
    struct Range {
        UINT begin = 0;
        UINT end = 0;
        bool Empty() const { return begin >= end; }
        bool operator==(const Range&) const = default;
    };

    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();

    UINT GetLength() const { return length; }
    DWORD GetUsage() const { return usage; }
    bool IsLocked() const { return locked; }
    // The contents as last unlocked.
    const BYTE* GetBytes() const { return bytes.get(); }

    UINT GetBackendLength() const { return backendLength; }
    // The backend now holds the first `held` bytes as they are: they leave
    // the pending range.
    void SetBackendLength(UINT held);
    Range GetPending() const { return pending; }
    // The part of the pending range that a read of [begin, end) needs the
    // backend to copy, taken out of the pending range. When the read leaves
    // pending bytes on both sides, the part before it is taken too, so that
    // what stays pending is again one range.
    Range TakePending(UINT begin, UINT end);

protected:
    PlatBuffer(IDirect3DDevice9* device, UINT length, DWORD usage, D3DPOOL pool);
    ~PlatBuffer() override;

private:
    struct FreeBytes {
        void operator()(BYTE* block) const { std::free(block); }
    };
    UINT length;
    std::unique_ptr<BYTE[], FreeBytes> bytes;
    DWORD usage;
    bool locked = false;
    UINT lockOffset = 0;
    UINT lockSize = 0;
    UINT backendLength = 0;
    Range pending;
};
