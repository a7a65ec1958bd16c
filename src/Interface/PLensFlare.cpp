/*
 * Reads a lens flare page and moves it each frame. Load reads one flare per file line, dropping
 * lines whose numbers fall outside kFlareRanges. It then gives each flare one window in the same
 * order, so flares[i] and elements[i] stay paired, and the first flare's texture becomes the page
 * material. Render moves the shared opacity toward 255 or 0 according to flareVisible. It then
 * places every element on the line from the sun through the screen centre, rebuilds the mesh and
 * draws through CPInterface::Render.
 */
#include "Interface/PLensFlare.h"

#include "Core/Log.h"
#include "Core/PFileReader.h"
#include "Core/PLineReader.h"
#include "Core/PSettings.h"
#include "Core/PTokenizer.h"
#include "Game/ObjectDescription.h"
#include "Platform/Win32Time.h"
#include "Render/RenderPriority.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

namespace {

// Texels of a 512 x 512 flare texture to layout units across and down.
constexpr float kAcross = 0.00234375f;
constexpr float kDown = 0.003125f;
// Opacity gained or lost per millisecond of the system clock.
constexpr float kFadeRate = 0.05f;

// A decimal colour that may exceed the signed 32-bit range: the low 32 bits
// of its 64-bit value.
DWORD ColourValue(const std::string& text) {
    // from_chars leaves the value at 0 when the text does not start with a number. A negative
    // value keeps its low 32 bits, so "-1" and "4294967295" both give 0xFFFFFFFF.
    long long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return static_cast<DWORD>(static_cast<unsigned long long>(value));
}

int Truncate(float value) {
    return static_cast<int>(value);
}

// A number of a flare line and the range that keeps every size and place
// computed from it within an int.
struct FlareRange {
    std::size_t field;
    const char* name;
    double low;
    double high;
};

// At the top of its range, a width of 4096 on a 1024-pixel screen gives 4096 × 1024 × 0.00234375 =
// 9830 pixels. Scale 16 makes that 157280 in AddFlareWindow, well inside an int.
constexpr FlareRange kFlareRanges[] = {
    {1, "factor", -1000, 1000}, {2, "scale across", 0, 16}, {3, "scale down", 0, 16}, {5, "width", 0, 4096},
    {6, "height", 0, 4096},     {7, "left", 0, 4096},       {8, "top", 0, 4096},
};

// The field's number; 0 for an empty field, infinity for one too large for
// a double.
double FieldNumber(const std::string& text) {
    // Parsing stops at the first character that cannot continue a number, so "12px" reads as 12.
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc::result_out_of_range ? std::numeric_limits<double>::infinity() : value;
}

// The numbers of the fields out of their range, as "width 99999999 (0 to
// 4096)", joined by ", "; empty when every number fits.
std::string OutOfRange(const std::vector<std::string>& fields) {
    std::string problems;
    for (const FlareRange& range : kFlareRanges) {
        const std::string& text = FieldAt(fields, range.field);
        const double value = FieldNumber(text);
        // NaN fails both comparisons, so a field that reads as "nan" is reported too. Infinity
        // falls outside every range.
        if (value >= range.low && value <= range.high)
            continue;
        char problem[160];
        // %.40s cuts the echoed field to 40 characters, so one problem fits the 160-byte buffer.
        std::snprintf(problem, sizeof(problem), "%s%s %.40s (%g to %g)", problems.empty() ? "" : ", ",
                      range.name, text.c_str(), range.low, range.high);
        problems += problem;
    }
    return problems;
}

std::vector<std::string> FlareFields(const std::string& line) {
    CPTokenizer tokenizer(line, "\t", false);
    std::vector<std::string> fields;
    for (std::string field; tokenizer.NextToken(field);)
        fields.push_back(field);
    return fields;
}

// The element of a line whose numbers are all within their ranges.
FlareElement ParseFlare(const std::vector<std::string>& fields) {
    // This takes field i in texels, times the screen size and the factor, truncated. A width of 64
    // on a 1024-pixel screen gives 64 × 1024 × 0.00234375 = 153.6, so 153.
    const auto texels = [&](std::size_t i, int screenSize, float scale) {
        return Truncate(static_cast<float>(TextToInt(FieldAt(fields, i))) * static_cast<float>(screenSize) *
                        scale);
    };
    FlareElement flare;
    flare.textureName = FieldAt(fields, 0);
    flare.factor = TextToInt(FieldAt(fields, 1));
    flare.scaleX = TextToFloat(FieldAt(fields, 2));
    flare.scaleY = TextToFloat(FieldAt(fields, 3));
    flare.colour = ColourValue(FieldAt(fields, 4));
    flare.width = texels(5, g_ScreenWidth, kAcross);
    flare.height = texels(6, g_ScreenHeight, kDown);
    flare.left = texels(7, g_ScreenWidth, kAcross);
    flare.top = texels(8, g_ScreenHeight, kDown);
    return flare;
}

} // namespace

void CPLensFlare::Load(const std::string& pageName, int priorityOffset) {
    visualKind = VISUAL_MESH;
    transformChanged = true;
    script = nullptr;
    CPFileReader file("Data\\Interface\\" + pageName + ".int", false);
    if (SUCCEEDED(file.Load()))
        ReadFlares(file);
    else
        GetLog().Print(0, "The lens flare %s could not be read: no flare is drawn\n",
                       file.GetFileName().c_str());
    // A file without lines names no texture: the page gets no material.
    if (!flares.empty())
        SetPageMaterial(OffsetPriority(RENDER_INTERFACE, priorityOffset), "lensflare.fx",
                        flares.front().textureName);
    // Windows are named by index, "0", "1" and so on, and are added in flare order so that Render
    // can pair them by position.
    for (std::size_t i = 0; i < flares.size(); ++i)
        AddFlareWindow(flares[i], static_cast<int>(i));
    UpdateBuffers();
}

void CPLensFlare::ReadFlares(const CPFileReader& file) {
    CPLineReader lines(file.GetText());
    for (std::string line; lines.ReadLine(line);) {
        const std::vector<std::string> fields = FlareFields(line);
        if (const std::string problems = OutOfRange(fields); !problems.empty())
            GetLog().Print(0, "%s line %d: %s: the flare is dropped\n", file.GetFileName().c_str(),
                           lines.LineNumber(), problems.c_str());
        else
            flares.push_back(ParseFlare(fields));
    }
}

void CPLensFlare::AddFlareWindow(FlareElement& flare, int index) {
    const int w = Truncate(static_cast<float>(flare.width) * flare.scaleX);
    const int h = Truncate(static_cast<float>(flare.height) * flare.scaleY);
    const int u = Truncate(static_cast<float>(flare.left) * flare.scaleX);
    const int v = Truncate(static_cast<float>(flare.top) * flare.scaleY);
    // The integer halves centre the element on its computed point. A width of 153 gives 76.
    flare.halfWidth = w / 2;
    flare.halfHeight = h / 2;
    auto* window = new CPWindow(this);
    const float textureWidth = static_cast<float>(g_ScreenWidth) * flare.scaleX * 1.2f;
    const float textureHeight = static_cast<float>(g_ScreenHeight) * flare.scaleY * 1.6f;
    window->Create(std::to_string(index), textureWidth, textureHeight, 0, 0, static_cast<float>(w),
                   static_cast<float>(h), static_cast<float>(u), static_cast<float>(v), static_cast<float>(w),
                   static_cast<float>(h));
    window->SetColour(flare.colour);
    // Zeroing drops the place that SetLayout gave the window. Render sets the real place every
    // frame.
    window->x = 0;
    window->y = 0;
    AddElement(window);
}

void CPLensFlare::Render() {
    const float step = kFadeRate * static_cast<float>(timeGetTime());
    alpha = flareVisible ? std::min(alpha + step, 255.0f) : std::max(alpha - step, 0.0f);
    // For example, with a 1024 x 768 screen and the sun at (212, 184), dx is 300 and dy is 200. A
    // factor of 50 puts the element's centre at the screen centre (512, 384), a factor of 0 puts
    // it on the sun, and a factor of 100 puts it mirrored past the centre.
    const int dx = g_ScreenWidth / 2 - sunX;
    const int dy = g_ScreenHeight / 2 - sunY;
    // The clamps above keep alpha within 0 to 255, so its truncated value fits the top byte.
    const DWORD alphaByte = static_cast<DWORD>(Truncate(alpha)) << 24;
    for (std::size_t i = 0; i < flares.size() && i < elements.size(); ++i) {
        const FlareElement& flare = flares[i];
        CPWindow& element = *elements[i];
        element.x = static_cast<float>(flare.factor * dx / 50 - flare.halfWidth + sunX);
        element.y = static_cast<float>(flare.factor * dy / 50 - flare.halfHeight + sunY);
        // Only the top byte changes. The red, green and blue stay as SetColour last stored them,
        // first with the file's colour.
        element.SetColour(alphaByte | (element.colour & 0x00ffffff));
    }
    // The positions change every frame, so the mesh is rebuilt before the base class draws it.
    UpdateBuffers();
    CPInterface::Render();
}
