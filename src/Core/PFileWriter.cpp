/*
 * Appends raw and length-prefixed values to an in-memory buffer, then hands the whole buffer to
 * PlatReplacePlayerFile in one call. Save and SaveIn differ only in the replace callback they pass
 * to SaveWith. SaveWith scrambles a copy when asked, so the buffer stays plain, and turns a
 * failure's errno into a log line.
 */
#include "Core/PFileWriter.h"

#include "Core/Log.h"
#include "Core/PackFiles.h"
#include "Platform/FileSystem.h"

#include <bit>
#include <cerrno>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "files store little-endian values");

CPFileWriter::CPFileWriter(std::string fileName, bool scrambled)
    : fileName(std::move(fileName)), scrambled(scrambled) {}

void CPFileWriter::Write(const void* bytes, int count) {
    // Zero and negative counts are ignored, so a negative int never turns into a huge range.
    if (count <= 0)
        return;
    const auto* first = static_cast<const uint8_t*>(bytes);
    buffer.insert(buffer.end(), first, first + count);
}

void CPFileWriter::WriteInt(int32_t value) {
    Write(&value, sizeof(value));
}

void CPFileWriter::WriteString(const std::string& text) {
    // The layout matches CPFileReader::ReadString: an int count, then that many bytes.
    WriteInt(static_cast<int32_t>(text.size()));
    Write(text.data(), static_cast<int>(text.size()));
}

HRESULT CPFileWriter::Save() const {
    return SaveWith([this](const void* data, std::size_t size, std::string& heldFolder) {
        return PlatReplacePlayerFile(nullptr, fileName, data, size, heldFolder);
    });
}

HRESULT CPFileWriter::SaveIn(const PlatFolderLock& folder, const std::string& name) const {
    return SaveWith([&folder, &name](const void* data, std::size_t size, std::string& heldFolder) {
        return PlatReplacePlayerFile(&folder, name, data, size, heldFolder);
    });
}

HRESULT CPFileWriter::SaveWith(const Replace& replace) const {
    bool written = false;
    std::string heldFolder;
    if (scrambled) {
        std::vector<uint8_t> copy = buffer;
        ScrambleBuffer(copy.data(), copy.size());
        written = replace(copy.data(), copy.size(), heldFolder);
    } else {
        written = replace(buffer.data(), buffer.size(), heldFolder);
    }
    if (written)
        return S_OK;
    // errno is read right after replace fails. EWOULDBLOCK names the held folder through
    // heldFolder, EINVAL marks a target that is no regular file, and anything else is logged with
    // strerror.
    if (errno == EWOULDBLOCK)
        GetLog().Print(0,
                       "The file %s was not written: it leads to the folder %s, which another game holds\n",
                       fileName.c_str(), heldFolder.c_str());
    else if (errno == EINVAL)
        GetLog().Print(0,
                       "The file %s was not written: it is not a regular file (a folder, a pipe, a device or "
                       "a link loop)\n",
                       fileName.c_str());
    else
        GetLog().Print(0, "Could not write the file %s: %s\n", fileName.c_str(), std::strerror(errno));
    return E_FAIL;
}
