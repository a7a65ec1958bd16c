/*
 * Paints the level's pictures texel by texel into fixed-size Images of packed 32-bit colours. Each
 * function sizes its image, computes every texel from its coordinates (mostly a base colour lifted
 * by a scaled GrainAt value) and returns it. They share no state, so they can be called in any
 * order.
 */
#include "imagetool/LevelPictures.h"

#include "imagetool/EnginePictures.h"

namespace {

// Packs the channels as 0xAARRGGBB with full alpha; each channel must already fit in 8 bits, since
// nothing masks it.
uint32_t Colour(uint32_t r, uint32_t g, uint32_t b) {
    return 0xff000000 | r << 16 | g << 8 | b;
}

// Whether a texel of the road picture lies on a painted line: the
// edge lines near both borders and, on the first half of the picture's
// length, the centre line.
bool IsRoadMarking(int x, int y, const Image& image) {
    // Line widths scale with the picture: for the 64-texel road, edge is 4, so the edge lines
    // cover x 4 to 7 and 56 to 59, and the centre line covers x 30 to 33 on rows below 64 of 128.
    const int edge = image.width / 16;
    const bool edgeLine =
        (x >= edge && x < 2 * edge) || (x >= image.width - 2 * edge && x < image.width - edge);
    const bool centreLine =
        x >= image.width / 2 - edge / 2 && x < image.width / 2 + edge / 2 && y < image.height / 2;
    return edgeLine || centreLine;
}

} // namespace

Image GroundColourPicture() {
    Image image(256, 256);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // The grain lifts every channel together, blue by half, so the grass changes
            // brightness but stays green.
            const uint32_t grain = GrainAt(x, y) / 8;
            image.At(x, y) = Colour(50 + grain, 105 + grain, 35 + grain / 2);
        }
    return image;
}

Image GroundDetailPicture() {
    Image image(128, 128);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint32_t level = 96 + GrainAt(x, y) / 4;
            image.At(x, y) = Colour(level, level, level);
        }
    return image;
}

Image RoadPicture() {
    Image image(64, 128);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint32_t level = 70 + GrainAt(x, y) / 10;
            image.At(x, y) =
                IsRoadMarking(x, y, image) ? Colour(230, 230, 225) : Colour(level, level, level + 4);
        }
    return image;
}

Image BarrierPicture() {
    Image image(64, 32);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint32_t grain = GrainAt(x, y) / 16;
            const bool red = x < image.width / 2;
            // The bottom 6 rows (y 26 to 31 of 32) are kerb whatever x is; above them, the left
            // half is red and the right half white.
            image.At(x, y) = y >= image.height - 6 ? Colour(40 + grain, 40 + grain, 40 + grain)
                             : red                 ? Colour(200 + grain, 30 + grain, 25 + grain)
                                                   : Colour(225 + grain, 225 + grain, 220 + grain);
        }
    return image;
}

Image GatePicture() {
    Image image(32, 32);
    // Squares are 16 texels a side, white where x / 16 + y / 16 is even, which gives 2 by 2
    // squares in 32 x 32.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.At(x, y) = ((x / 16 + y / 16) % 2 == 0) ? Colour(240, 240, 240) : Colour(20, 20, 20);
    return image;
}

Image PadPicture() {
    Image image(64, 64);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // across mirrors x about the centre: for 64 texels, x 31 and 32 both give 0, and x 0
            // and 63 give 31. Adding y makes the bright bands (the first 12 of each 32 steps)
            // slant back from the centre on both halves.
            const int across = x < image.width / 2 ? image.width / 2 - 1 - x : x - image.width / 2;
            const int phase = (y + across) % 32;
            const uint32_t alpha = phase < 12 ? 230 : 60;
            image.At(x, y) = alpha << 24 | 0x40e0ff;
        }
    return image;
}

Image StandPicture() {
    Image image(64, 64);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint32_t grain = GrainAt(x, y) / 8;
            // Seats fill rows 4 to 11 of each 16-row band, 6 texels wide with 2-texel gaps; the
            // band index y / 16 alternates their colour.
            const bool seat = y % 16 >= 4 && y % 16 < 12 && x % 8 < 6;
            image.At(x, y) = seat ? ((y / 16) % 2 == 0 ? Colour(30 + grain, 70 + grain, 170 + grain)
                                                       : Colour(200 + grain, 170 + grain, 30))
                                  : Colour(130 + grain, 130 + grain, 125 + grain);
        }
    return image;
}

Image GuardPicture() {
    Image image(32, 32);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint32_t grain = GrainAt(x, y) / 16;
            image.At(x, y) = x < image.width / 2       ? Colour(235 + grain / 2, 105 + grain, 20 + grain)
                             : x < image.width * 3 / 4 ? Colour(30 + grain, 30 + grain, 35 + grain)
                                                       : Colour(215 + grain, 165 + grain, 125 + grain);
        }
    return image;
}
