#include "Game/SaveSlot.h"

#include "Core/PFileWriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <tuple>
#include <vector>

namespace {

bool IsFinite(const RunSample& sample) {
    const float values[] = {sample.position.x,    sample.position.y,    sample.position.z,
                            sample.orientation.x, sample.orientation.y, sample.orientation.z,
                            sample.orientation.w, sample.raceTime};
    return std::all_of(std::begin(values), std::end(values),
                       [](float value) { return std::isfinite(value); });
}

// The reader refuses a number that is not finite, and with it the whole
// save: such a best time is written as none (0), and such a sample is left
// out, so that the ghost goes straight from the sample before it to the one
// after.
void WriteRace(CPFileWriter& writer, const RaceProgress& race) {
    std::vector<RunSample> samples;
    std::copy_if(race.samples.begin(), race.samples.end(), std::back_inserter(samples), IsFinite);
    writer.WriteInt(std::bit_cast<int32_t>(std::isfinite(race.bestTime) ? race.bestTime : 0.0f));
    writer.WriteInt(race.value);
    writer.WriteInt(static_cast<int32_t>(samples.size()));
    if (samples.empty())
        return;
    writer.WriteString(race.carModel);
    writer.Write(samples.data(), static_cast<int>(samples.size() * sizeof(RunSample)));
}

auto SecondsKey(const SYSTEMTIME& t) {
    return std::tie(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

} // namespace

void WriteSaveSlot(CPFileWriter& writer, const SaveSlot& slot) {
    writer.WriteString(slot.profileName);
    writer.WriteString(slot.playerName);
    writer.Write(&slot.saveTime, sizeof(slot.saveTime));
    writer.WriteInt(slot.racesPassed);
    writer.WriteInt(slot.points);
    for (const RaceProgress& race : slot.races)
        WriteRace(writer, race);
}

bool IsEarlierSaveTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return SecondsKey(a) < SecondsKey(b);
}
