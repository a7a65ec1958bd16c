/*
 * Loads a file's bytes into a buffer and reads them back in sequence, with bounds checks. Load
 * resets the cursor and the error, then tries the loose file. Only when no loose file exists does
 * it look up the normalised path in g_PackFiles in order, reading from the first pack that lists
 * it and can be opened. Every typed read goes through Claim. On failure Claim moves the cursor to
 * the end and sets readError, so any later read of a nonzero count fails as well.
 */
#include "Core/PFileReader.h"

#include "Core/PackFiles.h"
#include "Core/StringFunctions.h"
#include "Platform/FileSystem.h"
#include "Platform/QuitRequest.h"

#include <bit>
#include <cstring>
#include <limits>
#include <utility>

// Read copies raw bytes straight into int32_t and float, which matches the stored order only on a
// little-endian host.
static_assert(std::endian::native == std::endian::little, "files store little-endian values");

namespace {

// Larger files are refused rather than allocated.
constexpr int64_t kMaxFileLength = std::numeric_limits<int32_t>::max();

} // namespace

CPFileReader::CPFileReader(std::string name, bool scrambled)
    : fileName(std::move(name)), scrambled(scrambled) {
    ToLowerString(fileName);
}

HRESULT CPFileReader::Load() {
    buffer.clear();
    readCursor = 0;
    readError = false;
    const HRESULT loose = LoadLooseFile();
    // A file read is progress: a long load (a level, its models) is no
    // stuck game.
    PlatNoteProgress();
    // A loose file that exists but fails to read returns E_FAIL as is; the packs are searched only
    // on S_FALSE.
    return loose == S_FALSE ? LoadFromPacks() : loose;
}

void CPFileReader::SetData(std::vector<uint8_t> bytes) {
    buffer = std::move(bytes);
    readCursor = 0;
    readError = false;
}

// S_FALSE when there is no loose file to read.
HRESULT CPFileReader::LoadLooseFile() {
    const PlatFile file = PlatOpenFileForReading(fileName);
    if (!file)
        return S_FALSE;
    int64_t length = 0;
    // Lengths above the int32 maximum are refused, since GetSize and the read counts are int.
    if (!PlatFileLength(file.get(), length) || length > kMaxFileLength)
        return E_FAIL;
    if (!PlatReadAt(file.get(), 0, static_cast<std::size_t>(length), buffer))
        return E_FAIL;
    if (scrambled)
        UnscrambleBuffer(buffer.data(), buffer.size());
    return S_OK;
}

HRESULT CPFileReader::LoadFromPacks() {
    const std::string key = NormalisePackPath(fileName);
    for (const PackFile& pack : g_PackFiles) {
        const auto entry = pack.entries.find(key);
        if (entry == pack.entries.end())
            continue;
        const PlatFile file = PlatOpenFileForReading(pack.path);
        if (file)
            return ReadPackData(file.get(), entry->second, buffer);
    }
    return E_FAIL;
}

std::string_view CPFileReader::GetText() const {
    return WithoutByteOrderMark(
        std::string_view(reinterpret_cast<const char*>(buffer.data()), buffer.size()));
}

bool CPFileReader::Claim(int64_t count) {
    // The subtraction cannot wrap, because readCursor never passes the buffer size. A negative
    // count, such as a corrupt string length, fails. Example: 10 bytes with the cursor at 8 lets a
    // count of 2 pass, while 3 fails.
    if (count >= 0 && count <= static_cast<int64_t>(buffer.size() - readCursor))
        return true;
    readCursor = buffer.size();
    readError = true;
    return false;
}

HRESULT CPFileReader::Read(void* destination, int count) {
    if (!Claim(count)) {
        // The destination is zeroed so a failed read hands back zeros rather than stale memory.
        if (count > 0)
            std::memset(destination, 0, static_cast<std::size_t>(count));
        return E_FAIL;
    }
    if (count > 0)
        std::memcpy(destination, buffer.data() + readCursor, static_cast<std::size_t>(count));
    readCursor += static_cast<std::size_t>(count);
    return S_OK;
}

int32_t CPFileReader::ReadInt() {
    int32_t value = 0;
    Read(&value, sizeof(value));
    return value;
}

float CPFileReader::ReadFloat() {
    float value = 0.0f;
    Read(&value, sizeof(value));
    return value;
}

std::string CPFileReader::ReadString() {
    const int32_t count = ReadInt();
    // A count of 0 returns empty without an error. A failed Claim has already moved the cursor to
    // the end.
    if (!Claim(count) || count == 0)
        return {};
    const char* bytes = reinterpret_cast<const char*>(buffer.data()) + readCursor;
    readCursor += static_cast<std::size_t>(count);
    // strnlen stops at the first NUL within the count, while the cursor has already moved past all
    // count bytes.
    return std::string(bytes, strnlen(bytes, static_cast<std::size_t>(count)));
}
