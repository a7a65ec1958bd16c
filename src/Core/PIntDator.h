#pragma once

#include "Core/ValueDator.h"

#include <cstdint>

// A dator over an int setting ("1024 x" reads as 1024, "1e3" as 1000).
class CPIntDator final : public ValueDator<int32_t> {
public:
    explicit CPIntDator(int32_t* target);
    size_t GetSize() const override;
};
