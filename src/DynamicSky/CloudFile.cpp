/*
 * Load reads the whole file at once and keeps, for each line, its values with the label dropped.
 * Every Next method then takes exactly one stored line through NextValues, which moves a shared
 * cursor forward. Past the last line NextValues gives an empty list and ReportCut logs once. The
 * cutReported flag is shared with Load, so a file that failed to load is not reported again as
 * cut. The typed readers resize each line to the count asked, so missing values read as empty
 * strings and convert to 0.
 */
#include "DynamicSky/CloudFile.h"

#include "Core/Log.h"
#include "Core/PFileReader.h"
#include "Core/PLineReader.h"
#include "Core/PTokenizer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// atof gives 0 for an empty or non-numeric string. An overflowing value such as "1e999" turns
// infinite and is replaced by 0 here.
float ToReal(const std::string& text) {
    const float value = static_cast<float>(std::atof(text.c_str()));
    return std::isfinite(value) ? value : 0.0f;
}

// As atoi, with values beyond int's range held at its ends.
int ToInt(const std::string& text) {
    // strtoll already saturates at long long's ends, and the clamp narrows that to int. For
    // example "3000000000" gives 2147483647, and an empty string gives 0.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The first token is the label and is never kept, so a line holding only a label gives an empty
// list.
std::vector<std::string> Values(const std::string& line) {
    std::vector<std::string> fields;
    CPTokenizer tokenizer(line, " ", true);
    std::string field;
    bool labelSkipped = false;
    while (tokenizer.NextToken(field)) {
        if (labelSkipped)
            fields.push_back(field);
        labelSkipped = true;
    }
    return fields;
}

} // namespace

std::string CloudFile::PathOf(const std::string& name) {
    return "Data\\Clouds\\" + name;
}

bool CloudFile::Load(const std::string& name) {
    // Every member is reset first, so one object can be loaded again without keeping the previous
    // file's lines or cut state.
    lines.clear();
    cursor = 0;
    path = PathOf(name);
    CPFileReader reader(path, false);
    // A file that cannot be read is reported once, as a whole.
    cutReported = FAILED(reader.Load());
    if (cutReported) {
        GetLog().Print(0, "DynamicSky: %s could not be read (missing or cut short)\n", path.c_str());
        return false;
    }
    CPLineReader lineReader(reader.GetText());
    std::string line;
    while (lineReader.ReadLine(line))
        lines.push_back(Values(line));
    return true;
}

std::vector<std::string> CloudFile::NextValues() {
    // The cursor only moves while it is below the line count, so it never exceeds lines.size().
    if (cursor < lines.size())
        return lines[cursor++];
    ReportCut();
    return {};
}

void CloudFile::ReportCut() {
    if (!cutReported)
        GetLog().Print(0, "DynamicSky: %s is cut short after %zu lines: the rest reads as zeros\n",
                       path.c_str(), lines.size());
    // The flag is set even when it was already set, so a cut is logged at most once per load.
    cutReported = true;
}

void CloudFile::SkipLines(std::size_t count) {
    for (std::size_t k = 0; k < count; ++k)
        NextValues();
}

int CloudFile::NextInt() {
    // NextInts(1) always returns exactly one element, so index 0 exists even past the end of the
    // file.
    return NextInts(1)[0];
}

float CloudFile::NextReal() {
    return NextReals(1)[0];
}

std::vector<int> CloudFile::NextInts(std::size_t count) {
    std::vector<std::string> values = NextValues();
    // resize pads with empty strings (read as 0) or drops extra values. For example, a line "pos 1
    // 2" asked for 3 values gives {1, 2, 0}.
    values.resize(count);
    std::vector<int> numbers;
    for (const std::string& value : values)
        numbers.push_back(ToInt(value));
    return numbers;
}

std::vector<float> CloudFile::NextReals(std::size_t count) {
    std::vector<std::string> values = NextValues();
    values.resize(count);
    std::vector<float> numbers;
    for (const std::string& value : values)
        numbers.push_back(ToReal(value));
    return numbers;
}

D3DXVECTOR3 CloudFile::NextVector() {
    const std::vector<float> values = NextReals(3);
    return D3DXVECTOR3(values[0], values[1], values[2]);
}

std::string CloudFile::NextName() {
    const std::vector<std::string> values = NextValues();
    return values.empty() ? std::string() : values[0];
}

int CloudFile::NextCount() {
    const int count = NextInt();
    // The count's own line has already been consumed here, and the subtraction cannot wrap because
    // cursor ≤ lines.size().
    const auto left = static_cast<long long>(lines.size() - cursor);
    // For example, a count of 10 with 4 lines left is logged and gives 4. A count of -3 gives 0
    // without logging.
    if (count > left)
        ReportCut();
    return static_cast<int>(std::clamp<long long>(count, 0, left));
}
