#pragma once

#include <string>

// Why the game must not start ("" when it may), and what the player can do
// about it ("" when there is nothing to tell beyond the reason).
struct StartRefusal {
    std::string why;
    std::string remedy;

    bool Refuses() const { return !why.empty(); }
};
