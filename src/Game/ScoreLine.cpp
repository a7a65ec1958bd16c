/*
 * Formats a named line's three results as zero-padded, colon-separated text.
 */
#include "Game/ScoreLine.h"

#include <cstdio>

std::string ScoreLine::ResultText() const {
    if (name.empty())
        return {};
    char text[48];
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d", a, b, c);
    return text;
}
