#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime offers it; its header is not always installed.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

// The bytes the program's heap holds in use now: malloc's count, or the
// sanitizer's allocator's in a sanitizer build. For telling what a call
// keeps from what it frees again (the difference of two readings, which
// may be negative); only the calling thread should allocate meanwhile.
inline long long HeapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
#endif
}
