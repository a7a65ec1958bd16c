#pragma once

// Start-up touches tens of megabytes of fresh memory (textures decoded and
// handed to the driver, the driver's own copies, file buffers). On 4 KB
// pages each first touch is a page fault, which costs the game a fifth of
// its processor time before the menu. This makes the heap grow in large
// steps, keeps texture-sized blocks on it instead of in mappings of their
// own, keeps freed memory for reuse instead of giving it back, and asks the
// kernel for 2 MB pages for the first step, so that one fault maps 2 MB.
//
// Call it first in main, before the heap is busy. False when the heap did
// not grow (an allocator without a brk heap, such as a sanitizer's) or the
// kernel refused the advice: the heap then keeps small pages and works as
// before.
bool PlatBackTheHeapWithLargePages();
