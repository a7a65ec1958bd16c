/*
 * Loads and keeps the player's long-lived game data: the text table, the item catalogues, a
 * level's missions and sources, the starting equipment, the difficulty coefficients and the record
 * tables with their scores file. Each text file goes through ReadDataFile, which reads the file,
 * hands its bytes to a format reader and then logs the problems that reader collected. The
 * constructor publishes the object as g_GameData. Callers number record tables and races from 1,
 * and they are stored from index 0. The bonus list is emptied by Clear and pruned by
 * EraseHeldObject and ForgetHeldObject.
 */
#include "Game/PGameData.h"

#include "Core/CallRecorder.h"
#include "Core/Log.h"
#include "Core/PFileReader.h"
#include "Core/PFileWriter.h"
#include "Core/PSettings.h"
#include "Core/PlayerFiles.h"
#include "Core/StringFunctions.h"
#include "Game/ItemsFileReader.h"
#include "Game/LevelSourcePoints.h"
#include "Game/ProfileFileReader.h"
#include "Script/ScriptCall.h"

#include <algorithm>

CPGameData* g_GameData = nullptr;

namespace {

constexpr const char* kStringsFile = "Data\\strings.txt";
constexpr const char* kItemsFile = "Data\\items.txt";
constexpr const char* kPlayerFile = "DATA\\player.dat";
constexpr const char* kCoefficientsFile = "DATA\\coeff.dat";
constexpr const char* kLevelsFolder = "Data\\Levels\\";

// A lap's time as a line of the record tables.
ScoreLine LapLine(const std::string& name, float seconds) {
    const ScriptClock clock = ToScriptClock(seconds);
    return ScoreLine{name, clock.minutes, clock.seconds, clock.hundredths};
}

// Reads a game-data text file (loose or packed, not scrambled) and hands its
// bytes to `read`, then logs what `read` found wrong. False when the file
// cannot be read.
template <class Read>
bool ReadDataFile(const std::string& path, Read read) {
    CPFileReader file(path, false);
    if (FAILED(file.Load()))
        return false;
    TextProblems problems;
    const std::string_view text = file.GetText();
    read(text.data(), text.size(), problems);
    LogTextProblems(path, problems);
    return true;
}

enum class ScoreFileState { Unread, Whole, Damaged };

// Decodes Data\scores.dat into `records`; Unread when there is no file to
// read (missing, or not a regular file), Damaged with `error` set when only
// the records before the damage could be read.
ScoreFileState ReadScoreRecords(std::vector<ScoreRecord>& records, std::string& error) {
    CPFileReader file(kScoresFile, true);
    if (FAILED(file.Load()))
        return ScoreFileState::Unread;
    const bool whole =
        DecodeScoreRecords(file.GetData(), static_cast<std::size_t>(file.GetSize()), records, error);
    return whole ? ScoreFileState::Whole : ScoreFileState::Damaged;
}

} // namespace

CPGameData::CPGameData() {
    g_GameData = this;
    RecordCall("CPGameData()");
}

CPGameData::~CPGameData() {
    RecordCall("~CPGameData()");
    // The global is cleared only while it still names this object, so destroying an older instance
    // after a newer one was built keeps the newer one published.
    if (g_GameData == this)
        g_GameData = nullptr;
}

void CPGameData::LoadStrings() {
    RecordCall("CPGameData::LoadStrings");
    // The best-run records are reset before the texts are read, so they are reset even when the
    // strings file is missing.
    for (RaceProgress& race : raceProgress) {
        race.bestTime = 0;
        race.value = 4;
        race.carModel.clear();
    }
    const bool read =
        ReadDataFile(kStringsFile, [this](const void* bytes, std::size_t size, TextProblems& problems) {
            ReadTextTable(bytes, size, textTable, problems);
        });
    if (!read)
        GetLog().Print(0, "%s could not be read (missing or cut short): the game's texts are empty\n",
                       kStringsFile);
}

void CPGameData::LoadItems() {
    RecordCall("CPGameData::LoadItems");
    // The inherited catalogues go back to their defaults first, so an unreadable items file leaves
    // empty catalogues rather than the previous ones.
    static_cast<ItemCatalogues&>(*this) = ItemCatalogues();
    const bool read =
        ReadDataFile(kItemsFile, [this](const void* bytes, std::size_t size, TextProblems& problems) {
            ReadItemsFile(bytes, size, *this, problems);
        });
    if (!read)
        GetLog().Print(0, "%s could not be read: the shop and the weapons have no items\n", kItemsFile);
}

const std::string& CPGameData::GetText(const std::string& key) const {
    static const std::string kNoText;
    const std::string* text = textTable.Find(key);
    return text ? *text : kNoText;
}

void CPGameData::LoadMissionInfo(const std::string& name) {
    // Missions are cleared before the name is checked, so a refused name or an unread file leaves
    // no missions; sources are reset only inside the reader, so in those cases the previous
    // sources stay.
    missions.clear();
    // A mission name must name a file directly inside the levels folder.
    if (!IsPlainFileName(name)) {
        GetLog().Print(0, "The mission file name \"%s\" is refused: it must name a file in %s\n",
                       name.c_str(), kLevelsFolder);
        return;
    }
    ReadDataFile(kLevelsFolder + name, [this](const void* bytes, std::size_t size, TextProblems& problems) {
        sources = SourceGroups();
        const SourcePoints points = GetLevelSourcePoints();
        ReadMissionFile(bytes, size, &points, missions, sources, problems);
    });
}

void CPGameData::LoadPlayer() {
    CarInfo car;
    // If the file cannot be read, the lambda never runs and the default CarInfo is still set and
    // committed.
    ReadDataFile(kPlayerFile, [this, &car](const void* bytes, std::size_t size, TextProblems& problems) {
        car = ReadPlayerFile(bytes, size, *this, problems);
    });
    SetCarInfo(car);
    CommitCarInfo();
}

void CPGameData::LoadCoefficients() {
    // When both are set, the file is not read at all; otherwise a missing file leaves the current
    // coefficients unchanged.
    if (g_CamSpeed != 0 && difficultFlag) {
        coefficients.fill(1.0f);
        return;
    }
    ReadDataFile(kCoefficientsFile, [this](const void* bytes, std::size_t size, TextProblems& problems) {
        ReadCoefficientsFile(bytes, size, coefficients, problems);
    });
}

bool CPGameData::CheckRecord(int tableNumber, const ScoreLine& line) {
    if (tableNumber < 1 || tableNumber > kScoreTableCount)
        return false;
    std::vector<ScoreLine>& table = scoreTables[tableNumber - 1];
    // A table below its capacity takes the line at its end without comparing it to the others, and
    // the offer always succeeds.
    if (table.size() < kScoreTableLines) {
        table.push_back(line);
        return true;
    }
    // Stable, so that among equal results the older line keeps the better place.
    std::stable_sort(table.begin(), table.end(),
                     [](const ScoreLine& a, const ScoreLine& b) { return a.Beats(b); });
    // The first old line the new one beats marks its place. For example, in a full seven-line
    // table where the new line beats the fourth line but not the third, the new line goes in at
    // index 3 and the seventh line is popped, so the size stays at kScoreTableLines.
    const auto beaten =
        std::find_if(table.begin(), table.end(), [&](const ScoreLine& old) { return line.Beats(old); });
    if (beaten == table.end())
        return false;
    table.insert(beaten, line);
    table.pop_back();
    return true;
}

bool CPGameData::CheckBestLapRecord(int tableNumber, const std::vector<float>& lapTimes) {
    if (lapTimes.empty())
        return false;
    // Only the first laps are compared. For example, with five times and roundCount 3, laps 0 to 2
    // are compared; with roundCount 0 only lap 0 counts. The strict Beats keeps the earlier lap
    // among equal ones.
    const std::size_t laps = std::min(lapTimes.size(), static_cast<std::size_t>(std::max(roundCount, 1)));
    ScoreLine best = LapLine(profileName, lapTimes[0]);
    for (std::size_t lap = 1; lap < laps; ++lap) {
        const ScoreLine line = LapLine(profileName, lapTimes[lap]);
        if (line.Beats(best))
            best = line;
    }
    return CheckRecord(tableNumber, best);
}

const std::vector<ScoreLine>* CPGameData::ScoreTable(int tableNumber) const {
    if (tableNumber < 1 || tableNumber > kScoreTableCount)
        return nullptr;
    return &scoreTables[static_cast<std::size_t>(tableNumber - 1)];
}

HRESULT CPGameData::SaveScores() const {
    // The new tables are built in memory before the old file is inspected, and a damaged file is
    // moved aside before Save writes over its path, so the damaged bytes survive. A whole or
    // unread file is simply overwritten.
    CPFileWriter writer(kScoresFile, true);
    WriteScoreTables(writer, scoreTables);
    std::vector<ScoreRecord> records;
    std::string error;
    if (ReadScoreRecords(records, error) == ScoreFileState::Damaged)
        MoveDamagedFileAside(kScoresFile, "score table");
    return writer.Save();
}

void CPGameData::LoadScores() {
    std::vector<ScoreRecord> records;
    std::string error;
    const ScoreFileState state = ReadScoreRecords(records, error);
    if (state == ScoreFileState::Unread)
        return;
    if (state == ScoreFileState::Damaged)
        GetLog().Print(0,
                       "%s: %s; its whole records are kept, and the file is moved aside when the tables are "
                       "next saved\n",
                       kScoresFile, error.c_str());
    // Lines are gathered into fresh tables in file order, at most kScoreTableLines per table. A
    // table with no lines in the file keeps its current contents.
    ScoreTables kept;
    for (ScoreRecord& record : records) {
        std::vector<ScoreLine>& table = kept[static_cast<std::size_t>(record.table)];
        if (table.size() < kScoreTableLines)
            table.push_back(std::move(record.line));
    }
    for (std::size_t table = 0; table < kept.size(); ++table) {
        if (!kept[table].empty())
            scoreTables[table] = std::move(kept[table]);
    }
}

RaceProgress* CPGameData::GetRaceProgress(int raceNumber) {
    // Race numbers 1 to 15 map to indices 0 to 14.
    return raceNumber >= 1 && raceNumber <= kRaceCount ? &raceProgress[raceNumber - 1] : nullptr;
}

void CPGameData::Clear() {
    raceCounter = 0;
    heldObjects.clear();
}

void CPGameData::ForgetHeldObject(const CPGameObject* object) {
    // Every entry for the object is removed, unlike EraseHeldObject, which removes only the first.
    std::erase_if(heldObjects, [object](const HeldObject& entry) { return entry.object.Get() == object; });
}

void CPGameData::EraseHeldObject(const CPGameObject* object) {
    const auto found =
        std::find_if(heldObjects.begin(), heldObjects.end(),
                     [object](const HeldObject& entry) { return entry.object.Get() == object; });
    if (found != heldObjects.end())
        heldObjects.erase(found);
}
