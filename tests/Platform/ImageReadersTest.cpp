/*
 * Checks the image decoder against a small 3 x 2 picture that the fixtures write as BMP, PNG, JPEG
 * and TGA, and against copies patched byte by byte. Put32 writes a 32-bit field in either byte
 * order, Crc32 recomputes a PNG chunk checksum, and the other helpers each build one malformed or
 * hand-laid file. Every hostile file must make PlatDecodeImage return false; valid BMP and TGA
 * layouts must yield the expected texels and format.
 */
#include "ImageFixtures.h"
#include "Platform/Graphics/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

const TestPicture kPicture{3, 2, {0xff102030, 0xff405060, 0xff708090, 0xffa0b0c0, 0xffd0e0f0, 0xff010203}};

// Little-endian puts the low byte first; big-endian shifts by 24, 16, 8, 0, so 0x12345678 is
// written as 12 34 56 78.
void Put32(TestBytes& bytes, size_t at, uint32_t value, bool bigEndian = false) {
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (bigEndian ? 24 - 8 * i : 8 * i));
}

// Reflected CRC-32 with polynomial 0xEDB88320, as PNG uses; 0u - (crc & 1) is all ones only when
// the low bit is set, so the polynomial is XORed in just then.
uint32_t Crc32(const uint8_t* bytes, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// A PNG whose header claims the given size (its checksum made to match).
TestBytes PngClaiming(uint32_t width, uint32_t height) {
    TestBytes png = WritePng(kPicture);
    // Signature (8), chunk length (4), "IHDR" (4), then width and height.
    Put32(png, 16, width, true);
    Put32(png, 20, height, true);
    // The checksum covers "IHDR" and its 13 data bytes, 17 bytes from offset 12, and sits right
    // after them at 8 + 4 + 4 + 13 = 29.
    Put32(png, 29, Crc32(png.data() + 12, 17), true);
    return png;
}

// A JPEG whose first Huffman table declares more codes than a table holds.
TestBytes JpegWithOverfullHuffmanTable() {
    TestBytes jpeg = WriteJpeg(kPicture);
    const std::array<uint8_t, 2> marker = {0xFF, 0xC4};
    const auto table = std::search(jpeg.begin(), jpeg.end(), marker.begin(), marker.end());
    EXPECT_NE(table, jpeg.end());
    // Marker (2), length (2), class and id (1), then 16 code counts.
    std::fill(table + 5, table + 21, uint8_t(255));
    return jpeg;
}

// Offsets used with it are BMP header fields: 10 pixel-data offset, 18 width, 22 height, 30
// compression.
TestBytes BmpWith(size_t at, uint32_t value) {
    TestBytes bmp = WriteBmp(kPicture);
    Put32(bmp, at, value);
    return bmp;
}

// An 8-bit BMP of 2 x 1 with a two-entry palette and the given indices.
TestBytes PalettedBmp(uint8_t first, uint8_t second) {
    // 14-byte file header, 40-byte info header, two 4-byte palette entries, and one row of two
    // index bytes padded to 4.
    TestBytes bmp(14 + 40 + 8 + 4, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    Put32(bmp, 2, uint32_t(bmp.size()));
    Put32(bmp, 10, 14 + 40 + 8);
    Put32(bmp, 14, 40);
    Put32(bmp, 18, 2);
    Put32(bmp, 22, 1);
    // One plane at 26, 8 bits per texel at 28, two palette entries declared at 46; the palette
    // starts at 54 and the row at 62.
    bmp[26] = 1;
    bmp[28] = 8;
    Put32(bmp, 46, 2);
    Put32(bmp, 54, 0x00112233);
    Put32(bmp, 58, 0x00445566);
    bmp[62] = first;
    bmp[63] = second;
    return bmp;
}

TEST(ImageReaders, HostileFilesAreRefusedWithoutHarm) {
    struct Case {
        const char* name;
        TestBytes bytes;
    };
    const TestBytes bmp = WriteBmp(kPicture);
    const std::vector<Case> cases = {
        {"JPEG with an overfull Huffman table", JpegWithOverfullHuffmanTable()},
        {"PNG claiming 8192 x 8192", PngClaiming(8192, 8192)},
        {"PNG claiming 100000 x 1", PngClaiming(100000, 1)},
        {"BMP of the lowest height", BmpWith(22, 0x80000000u)},
        {"BMP of negative width", BmpWith(18, uint32_t(-3))},
        {"BMP of 5000 x 5000", BmpWith(18, 5000)},
        {"BMP pixels past the end", BmpWith(10, uint32_t(bmp.size()) - 4)},
        {"BMP pixels offset far away", BmpWith(10, 0xFFFFFFF0u)},
        {"BMP compressed", BmpWith(30, 1)},
        {"BMP cut short", TestBytes(bmp.begin(), bmp.end() - 3)},
        {"BMP palette index past the palette", PalettedBmp(0, 7)},
        {"JPEG cut short",
         [] {
             TestBytes jpeg = WriteJpeg(kPicture);
             jpeg.resize(jpeg.size() / 2);
             return jpeg;
         }()},
    };
    // SCOPED_TRACE puts the case name into any failure message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatImage image;
        EXPECT_FALSE(PlatDecodeImage(c.bytes.data(), c.bytes.size(), &image));
    }
}

TEST(ImageReaders, BmpVariantsDecode) {
    PlatImage image;
    const TestBytes paletted = PalettedBmp(1, 0);
    ASSERT_TRUE(PlatDecodeImage(paletted.data(), paletted.size(), &image));
    // Indices 1 then 0 pick 0x00445566 then 0x00112233, which come out with alpha forced to 0xFF.
    EXPECT_EQ(image.Surface(0, 0).texels, (std::vector<uint32_t>{0xff445566, 0xff112233}));
    EXPECT_EQ(image.format, D3DFMT_X8R8G8B8);

    // Top-down rows: a negative height flips the picture.
    const TestBytes bottomUp = WriteBmp(kPicture);
    TestBytes topDown = bottomUp;
    // Height -2 marks rows stored top row first; the fixture writes bottom-up, so the two rows
    // come out swapped.
    Put32(topDown, 22, uint32_t(-2));
    ASSERT_TRUE(PlatDecodeImage(topDown.data(), topDown.size(), &image));
    const std::vector<uint32_t> flipped = {kPicture.texels[3], kPicture.texels[4], kPicture.texels[5],
                                           kPicture.texels[0], kPicture.texels[1], kPicture.texels[2]};
    EXPECT_EQ(image.Surface(0, 0).texels, flipped);
    EXPECT_TRUE(PlatImageSizeAllowed(4096, 4096));
    EXPECT_FALSE(PlatImageSizeAllowed(8192, 8192));
    EXPECT_FALSE(PlatImageSizeAllowed(0, 1));
}

// Every depth, plain and run-length, either row order: the texels come out
// top row first, opaque unless the file has alpha, grey from the blue byte.
TEST(ImageReaders, TgaLayoutsGiveTheSameTexels) {
    // Runs of equal texels give the run-length writer packets to repeat, and the alpha bytes range
    // from 0x00 to 0xff.
    const TestPicture picture{5,
                              3,
                              {0x80102030, 0x80102030, 0x80102030, 0x00405060, 0xff708090, 0x7fa0b0c0,
                               0x7fa0b0c0, 0x01d0e0f0, 0xfe010203, 0xfe010203, 0xfe010203, 0x10203040,
                               0x50607080, 0x90a0b0c0, 0x90a0b0c0}};
    for (const int bits : {8, 24, 32})
        for (const bool runLength : {false, true})
            for (const bool topFirst : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << bits << " bits, run-length " << runLength << ", top first " << topFirst);
                std::vector<uint32_t> expected;
                // 32 bits keeps the texel, 24 forces alpha to 0xFF, and 8 repeats the blue byte
                // into all three channels: 0x80102030 gives 0xFF303030.
                for (const uint32_t texel : picture.texels)
                    expected.push_back(bits == 32   ? texel
                                       : bits == 24 ? texel | 0xFF000000u
                                                    : 0xFF000000u | (texel & 0xFF) * 0x010101u);
                const TestBytes tga = WriteTga(picture, bits, runLength, topFirst);
                PlatImage image;
                ASSERT_TRUE(PlatDecodeImage(tga.data(), tga.size(), &image));
                EXPECT_EQ(image.GetWidth(), picture.width);
                EXPECT_EQ(image.GetHeight(), picture.height);
                EXPECT_EQ(image.Surface(0, 0).texels, expected);
                EXPECT_EQ(image.format, bits == 32 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8);
            }
}

} // namespace
