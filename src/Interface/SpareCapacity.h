#pragma once

#include <algorithm>
#include <cstddef>

// The texts of a page's elements, and the meshes that show them, keep the
// capacity of the longest text they held: once a text needs a quarter of
// it or less, the rest goes back. Small ones keep theirs, so that a text
// changing every frame does not allocate every frame.
inline constexpr std::size_t kKeptGlyphs = 256;

// `items` holds `itemsPerGlyph` items for each glyph of its text.
template <typename Items>
void GiveBackSpare(Items& items, std::size_t itemsPerGlyph) {
    if (items.capacity() > std::max(4 * items.size(), kKeptGlyphs * itemsPerGlyph))
        items.shrink_to_fit();
}
