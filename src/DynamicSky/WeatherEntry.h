#pragma once

#include <string>

// One entry of a cloud-set file: how long the weather lasts, the cloud group
// it shows, whether it is overcast and how likely it is to be chosen.
struct WeatherEntry {
    float blendTime = 0;
    float meanDuration = 0;
    float spread = 0;
    std::string layerName;
    // Only handed to the log when the sky switches cloud groups.
    int logged = 0;
    int overcast = 0;
    float probability = 0;
};
