/*
 * Decodes uncompressed or run-length TGA files of 24- or 32-bit true colour or 8-bit grey into
 * 0xAARRGGBB texels. The header is read and checked, the ID field and any colour map are skipped,
 * and the remaining data is checked against the least the pixels need before allocating. Texels
 * are appended in file order, and the rows are flipped afterwards unless the file stores them top
 * first.
 */
#include "Platform/Graphics/TgaReader.h"

#include "Platform/Graphics/ByteReader.h"

#include <cstring>

namespace {

constexpr uint8_t kTrueColour = 2;
constexpr uint8_t kGrey = 3;
constexpr uint8_t kRleFlag = 8;
constexpr uint8_t kRightToLeft = 0x10;
constexpr uint8_t kTopToBottom = 0x20;
constexpr size_t kMaxRunLength = 128;

struct TgaHeader {
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 0;
    uint16_t colourMapLength = 0;
    uint8_t colourMapEntryBits = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t bitsPerPixel = 0;
    uint8_t descriptor = 0;
};

// Reads the 18 header bytes in file order. The colour map's first index and the image origin go
// into a throwaway, and the read fails if the data ends early.
bool ReadHeader(PlatByteReader& reader, TgaHeader* header) {
    uint16_t ignored16 = 0;
    return reader.ReadU8(&header->idLength) && reader.ReadU8(&header->colourMapType) &&
           reader.ReadU8(&header->imageType) && reader.ReadU16(&ignored16) &&
           reader.ReadU16(&header->colourMapLength) && reader.ReadU8(&header->colourMapEntryBits) &&
           reader.ReadU16(&ignored16) && reader.ReadU16(&ignored16) && reader.ReadU16(&header->width) &&
           reader.ReadU16(&header->height) && reader.ReadU8(&header->bitsPerPixel) &&
           reader.ReadU8(&header->descriptor);
}

bool IsSupported(const TgaHeader& header) {
    // Only types 2, 3, 10 and 11 pass. A colour map may be present and is only skipped, and
    // right-to-left files are refused.
    const uint8_t base = header.imageType & ~kRleFlag;
    const bool depthFits =
        base == kGrey ? header.bitsPerPixel == 8 : header.bitsPerPixel == 24 || header.bitsPerPixel == 32;
    return (base == kTrueColour || base == kGrey) && (header.imageType & ~(kRleFlag | 3)) == 0 && depthFits &&
           header.colourMapType <= 1 && (header.descriptor & kRightToLeft) == 0 && header.width > 0 &&
           header.height > 0;
}

// One pixel of the file (B, G, R[, A] or a grey level) as 0xAARRGGBB.
uint32_t ToTexel(const uint8_t* bytes, size_t bytesPerPixel) {
    switch (bytesPerPixel) {
    case 1:
        // Grey is copied into all three colour channels: 0x80 becomes 0xFF808080.
        return 0xFF000000u | (uint32_t(bytes[0]) * 0x010101u);
    case 3:
        return 0xFF000000u | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[1]) << 8) | bytes[0];
    default:
        // Only 4 bytes per pixel reaches here, since IsSupported allows only 8-, 24- and 32-bit
        // pixels.
        return (uint32_t(bytes[3]) << 24) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[1]) << 8) | bytes[0];
    }
}

// Appends `count` texels made from the file's pixels at `bytes`: one after
// the other, or the first one repeated.
void AppendTexels(const uint8_t* bytes, size_t count, size_t bytesPerPixel, bool repeated,
                  std::vector<uint32_t>& texels) {
    // A step of zero makes every texel read the same pixel, which is the repeat of a run packet.
    const size_t step = repeated ? 0 : bytesPerPixel;
    for (size_t i = 0; i < count; ++i)
        texels.push_back(ToTexel(bytes + i * step, bytesPerPixel));
}

bool ReadPlain(PlatByteReader& reader, size_t bytesPerPixel, size_t pixelCount,
               std::vector<uint32_t>& texels) {
    const uint8_t* bytes = reader.Take(pixelCount * bytesPerPixel);
    if (!bytes)
        return false;
    AppendTexels(bytes, pixelCount, bytesPerPixel, false, texels);
    return true;
}

// Packets may run across rows but never past the last pixel.
bool ReadRunLength(PlatByteReader& reader, size_t bytesPerPixel, size_t pixelCount,
                   std::vector<uint32_t>& texels) {
    while (texels.size() < pixelCount) {
        uint8_t packet = 0;
        if (!reader.ReadU8(&packet))
            return false;
        // The low seven bits hold the count minus one, so a packet covers 1 to 128 pixels. The top
        // bit marks one pixel repeated rather than raw pixels; for example, 0x83 repeats the next
        // pixel 4 times.
        const size_t count = size_t(packet & 0x7F) + 1;
        const bool repeated = (packet & 0x80) != 0;
        // A packet reaching past the last pixel fails the whole read instead of being cut short.
        if (count > pixelCount - texels.size())
            return false;
        const uint8_t* bytes = reader.Take(repeated ? bytesPerPixel : count * bytesPerPixel);
        if (!bytes)
            return false;
        AppendTexels(bytes, count, bytesPerPixel, repeated, texels);
    }
    return true;
}

void FlipRows(PlatPixels& pixels) {
    std::vector<uint32_t> row(pixels.width);
    // Swaps rows from the outside in and leaves the middle row of an odd height in place. The
    // height is at least 1, so bottom never wraps.
    for (UINT top = 0, bottom = pixels.height - 1; top < bottom; ++top, --bottom) {
        uint32_t* a = pixels.texels.data() + size_t(top) * pixels.width;
        uint32_t* b = pixels.texels.data() + size_t(bottom) * pixels.width;
        std::memcpy(row.data(), a, pixels.width * sizeof(uint32_t));
        std::memcpy(a, b, pixels.width * sizeof(uint32_t));
        std::memcpy(b, row.data(), pixels.width * sizeof(uint32_t));
    }
}

} // namespace

bool PlatReadTga(const uint8_t* data, size_t size, PlatImage* image) {
    PlatByteReader reader(data, size);
    TgaHeader header;
    // Run-length files can claim far more texels than they hold bytes.
    if (!ReadHeader(reader, &header) || !IsSupported(header) ||
        !PlatImageSizeAllowed(header.width, header.height))
        return false;
    // The map's size rounds its total bits up to whole bytes: 3 entries of 15 bits take (45 + 7) /
    // 8 = 6 bytes.
    const size_t colourMapBytes =
        header.colourMapType ? (size_t(header.colourMapLength) * header.colourMapEntryBits + 7) / 8 : 0;
    if (!reader.Skip(header.idLength) || !reader.Skip(colourMapBytes))
        return false;

    const size_t bytesPerPixel = header.bitsPerPixel / 8;
    const size_t pixelCount = size_t(header.width) * header.height;
    const bool runLength = (header.imageType & kRleFlag) != 0;
    // The least data the pixels can come from, checked before allocating.
    const size_t leastBytes = runLength
                                  ? (pixelCount + kMaxRunLength - 1) / kMaxRunLength * (1 + bytesPerPixel)
                                  : pixelCount * bytesPerPixel;
    // Each packet holds at most 128 pixels behind one header byte. For example, 300 pixels of 3
    // bytes need at least 3 packets, or 12 bytes.
    if (leastBytes > reader.Remaining())
        return false;

    // Every texel is appended as it is read, so none is filled twice.
    PlatPixels pixels = PlatPixels::Unfilled(header.width, header.height);
    if (!(runLength ? ReadRunLength(reader, bytesPerPixel, pixelCount, pixels.texels)
                    : ReadPlain(reader, bytesPerPixel, pixelCount, pixels.texels)))
        return false;
    // Rows run bottom-up unless the descriptor's top-to-bottom bit is set, while PlatPixels keeps
    // the top row first.
    if ((header.descriptor & kTopToBottom) == 0)
        FlipRows(pixels);

    PlatSetSinglePicture(image, D3DXIFF_TGA, bytesPerPixel == 4 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8,
                         std::move(pixels));
    return true;
}
