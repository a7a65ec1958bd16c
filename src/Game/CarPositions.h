#pragma once

#include "Platform/D3DX9Math.h"

#include <array>
#include <optional>

// Where the first five computer cars stand on the ground (x and y), by
// their index among the level's cars, as the level last wrote them: what
// the radar shows. A car the level has not written yet has none.
struct CarPositions {
    static constexpr int kCars = 5;

    std::array<std::optional<D3DXVECTOR2>, kCars> at;
};
