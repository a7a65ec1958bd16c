#pragma once

#include "Game/PLine.h"

#include <memory>
#include <vector>

// Pieces of a racing line whose centres are the points given, in order.
class LinePieces {
public:
    explicit LinePieces(const std::vector<D3DXVECTOR3>& centres) {
        for (const D3DXVECTOR3& centre : centres) {
            lines.push_back(std::make_unique<CPLine>());
            lines.back()->centre = centre;
            inOrder.push_back(lines.back().get());
        }
    }

    const std::vector<CPLine*>& InOrder() const { return inOrder; }

private:
    std::vector<std::unique_ptr<CPLine>> lines;
    std::vector<CPLine*> inOrder;
};
