/*
 * Parses the shot table text into configured shots. Load reads the file, and Fill routes each shot
 * that Read produces into the spawner's pools. Read checks each line with CheckRow, which looks up
 * the class's column kinds, then checks the field count, each column and the sound. A row that
 * passes is built by CreateShot and configured with only its class columns and sound. A bad row is
 * recorded with its line number and skipped, so loading never stops early.
 */
#include "Game/Vehicles/ShotTable.h"

#include "Core/Log.h"
#include "Core/PFileReader.h"
#include "Core/PLineReader.h"
#include "Core/PTokenizer.h"
#include "Game/Vehicles/BurstShot.h"
#include "Game/Vehicles/PShotSpawner.h"
#include "Game/Vehicles/RocketShot.h"
#include "Game/Vehicles/TracerShot.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace {

// A class's columns between the class and the sound, one letter each: "n"
// a number, "c" a burst's particle count, "t" a text, "m" the rocket's
// mode.
struct ShotClass {
    const char* name;
    const char* columns;
};
// Each string's length is the class's column count; for example, rocket has 11 letters, so a
// rocket row has 11 + 3 = 14 fields. Every name here must also be built by CreateShot, because
// Read uses its result without a null check.
constexpr ShotClass kClasses[] = {
    {"tracer", "nnntttnnn"},
    {"rocket", "mnnnnttttnn"},
    {"burst", "tcnnnnn"},
};
// Name, class and sound around the columns.
constexpr std::size_t kFixedFields = 3;

// Matching is exact and case-sensitive: "Rocket" is an unknown class.
const ShotClass* FindClass(const std::string& name) {
    for (const ShotClass& shotClass : kClasses) {
        if (name == shotClass.name)
            return &shotClass;
    }
    return nullptr;
}

// The whole text as a number; nullopt when it is not one or lies beyond
// the float range.
std::optional<float> NumberOf(const std::string& text) {
    float value = 0;
    const char* end = text.data() + text.size();
    // from_chars does not depend on the locale and skips no spaces, so " 1.5" fails. For "1.5x",
    // parsing stops early and is caught by `stop != end`. A value out of float range sets an
    // error. Text such as "inf" parses without error, which is why CheckColumn also tests for
    // finiteness.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// `column` counts from 0 after the class, so a rocket's damage is column 2.
std::string CheckColumn(char kind, const std::string& value, std::size_t column) {
    // The mode check is case-sensitive and returns before any number check. Kinds "t" and "m" are
    // never parsed as numbers.
    if (kind == 'm' && value != "straight" && value != "ballistic")
        return "the mode \"" + value + "\" is neither \"straight\" nor \"ballistic\"";
    if (kind != 'n' && kind != 'c')
        return {};
    const std::string named = "column " + std::to_string(column) + " \"" + value + "\"";
    const std::optional<float> number = NumberOf(value);
    if (!number)
        return named + " is not a number";
    if (!std::isfinite(*number))
        return named + " is not a finite number";
    // Only the range is checked, so a fractional count such as 2.5 passes.
    if (kind == 'c' && (*number < 0 || *number > BurstShot::kMaxParticles))
        return named + ": a burst has 0 to " + std::to_string(BurstShot::kMaxParticles) + " particles";
    return {};
}

std::string CheckSound(const std::string& sound) {
    const std::vector<std::string> parts = SplitFields(sound, ",");
    // "none" passes as a single part. An empty first part is rejected, as is a third part or a
    // second part other than "2d" or "3d", such as "boom.wav,3D".
    if (parts.empty() || parts[0].empty())
        return "the sound is empty (write \"none\" for no sound)";
    if (parts.size() > 2 || (parts.size() == 2 && parts[1] != "2d" && parts[1] != "3d"))
        return "the sound \"" + sound + "\" is not \"file,2d\" or \"file,3d\"";
    return {};
}

} // namespace

std::unique_ptr<CPShot> ShotTable::CreateShot(const std::string& className, std::vector<std::string> row) {
    if (className == "tracer")
        return std::make_unique<TracerShot>(std::move(row));
    if (className == "rocket")
        return std::make_unique<RocketShot>(std::move(row));
    if (className == "burst")
        return std::make_unique<BurstShot>(std::move(row));
    return nullptr;
}

std::string ShotTable::CheckRow(const std::vector<std::string>& fields) {
    // At least two fields must exist before fields[1] is read below.
    if (fields.size() < 2 || fields[0].empty())
        return "a row needs a name and a class";
    const ShotClass* shotClass = FindClass(fields[1]);
    if (!shotClass)
        return "unknown class \"" + fields[1] + "\" (tracer, rocket or burst)";
    const std::string kinds = shotClass->columns;
    // For example, a burst's "tcnnnnn" has 7 kinds, so its row must have exactly 10 fields.
    if (fields.size() != kinds.size() + kFixedFields)
        return "a " + fields[1] + " row has " + std::to_string(kinds.size()) +
               " columns before its sound, not " + std::to_string(fields.size() - kFixedFields);
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        // `k + 2` skips the name and the class; the first problem found is the one reported.
        if (std::string problem = CheckColumn(kinds[k], fields[k + 2], k); !problem.empty())
            return problem;
    }
    return CheckSound(fields.back());
}

void ShotTable::Read(const void* bytes, std::size_t size, const AddShot& add, TextProblems& problems) {
    ReportDroppedLines(bytes, size, problems);
    CPLineReader lines(bytes, size);
    std::string line;
    while (lines.ReadLine(line)) {
        const std::vector<std::string> fields = SplitFields(line, ";");
        // A line that the reader does not treat as plain is reported instead of checked.
        std::string problem = lines.IsPlainLine() ? CheckRow(fields) : "a shot table has no sections";
        if (!problem.empty()) {
            problems.push_back({lines.LineNumber(), problem});
            continue;
        }
        // Dropping the name and class makes column 0 the class's first column, as
        // RocketShot::Configure reads its mode from Column(0).
        std::vector<std::string> row(fields.begin() + 2, fields.end());
        // CreateShot cannot return null here, because CheckRow has already accepted the class from
        // kClasses.
        std::unique_ptr<CPShot> shot = CreateShot(fields[1], row);
        shot->name = fields[0];
        shot->Configure(row);
        add(fields[0], std::move(shot));
    }
}

void ShotTable::Fill(const void* bytes, std::size_t size, CPShotSpawner& spawner, TextProblems& problems) {
    Read(
        bytes, size,
        [&spawner](const std::string& name, std::unique_ptr<CPShot> shot) {
            // Each shot is moved into the spawner's pool under its row's name.
            spawner.AddToPool(name, std::move(shot));
        },
        problems);
}

bool ShotTable::Load(const std::string& path, CPShotSpawner& spawner) {
    CPFileReader file(path, false);
    // When the file cannot be read, the spawner is left untouched.
    if (FAILED(file.Load())) {
        GetLog().Print(0, "%s could not be read: the weapons and pickups spawn nothing\n", path.c_str());
        return false;
    }
    TextProblems problems;
    const std::string_view text = file.GetText();
    Fill(text.data(), text.size(), spawner, problems);
    // Problems are logged only after the good rows are in the pools, and true is returned even
    // when every row was bad.
    LogTextProblems(path, problems);
    return true;
}
