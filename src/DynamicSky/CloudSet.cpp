/*
 * CloudSet::Load replaces its entries with a clamped count of entries, 15 lines each, read in
 * order by ReadEntry. A missing file leaves the set empty.
 */
#include "DynamicSky/CloudSet.h"

#include "DynamicSky/CloudFile.h"

namespace {

WeatherEntry ReadEntry(CloudFile& file) {
    WeatherEntry entry;
    entry.blendTime = file.NextReal();
    entry.meanDuration = file.NextReal();
    entry.spread = file.NextReal();
    entry.layerName = file.NextName();
    // Four ints and three reals between drive nothing.
    file.SkipLines(7);
    entry.logged = file.NextInt();
    entry.overcast = file.NextInt();
    entry.probability = file.NextReal();
    // The entry's last int drives nothing.
    file.SkipLines(1);
    return entry;
}

} // namespace

void CloudSet::Load(const std::string& fileName) {
    entries.clear();
    CloudFile file;
    if (!file.Load(fileName))
        return;
    const int count = file.NextCount();
    for (int i = 0; i < count; ++i)
        entries.push_back(ReadEntry(file));
}
