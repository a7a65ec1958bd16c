/*
 * Loads the bitmap fonts named in fonts.dat and builds text meshes from them. Each .fnt file gives
 * a four-line header and then up to 10 x 16 glyph lines, read row by row into the font's
 * rectangles and widths. Every SPFont is created here, kept as a raw pointer in ownedFonts for
 * deletion and entered in the name map that FindFont reads. BuildText clears a game object's mesh
 * and appends one white quad per byte of the shown text. It then copies sourceVertices into
 * vertices and gives back spare capacity. The constructor publishes the manager through
 * g_FontManager.
 */
#include "Interface/SPFontManager.h"

#include "Core/CallRecorder.h"
#include "Core/Log.h"
#include "Core/PFileReader.h"
#include "Core/PLineReader.h"
#include "Core/PTokenizer.h"
#include "Game/ObjectDescription.h"
#include "Game/PGameObject.h"
#include "Interface/ScreenScale.h"
#include "Interface/SpareCapacity.h"
#include "Render/PMaterialManager.h"
#include "Render/PRenderObject.h"
#include "Render/RenderPriority.h"

#include <array>
#include <vector>

SPFontManager* g_FontManager = nullptr;

namespace {

// ReadGlyphs reads at most kRows * kColumns = 160 glyph lines; any lines after that are ignored.
constexpr int kRows = 10;
constexpr int kColumns = 16;
// Subtracted from every pen advance whatever the font's spacing.
constexpr float kPenOverlap = 2.0f;

// The four header lines of a .fnt file: texture width and height, cell width
// and height, under exactly these keys in this order.
struct FontHeader {
    std::array<int, 4> values{};
    int TextureWidth() const { return values[0]; }
    int TextureHeight() const { return values[1]; }
    int CellWidth() const { return values[2]; }
    int CellHeight() const { return values[3]; }
};

// Reads exactly four lines and fails on the first wrong key or on a value of 0 or less; the lines
// read so far stay consumed.
bool ReadHeader(CPLineReader& lines, FontHeader& header) {
    static constexpr std::array<const char*, 4> kKeys = {"width", "height", "x", "y"};
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        std::string line;
        if (!lines.ReadLine(line))
            return false;
        const std::vector<std::string> fields = SplitFields(line, "\t");
        if (FieldAt(fields, 0) != kKeys[i])
            return false;
        header.values[i] = TextToInt(FieldAt(fields, 1));
        // A size of zero or less would make every glyph rectangle infinite.
        if (header.values[i] <= 0)
            return false;
    }
    return true;
}

// The character code of a glyph line's first field, as an unsigned byte.
unsigned char GlyphCode(const std::string& field) {
    // The word "space" stands for the blank character, because a bare blank could not be told
    // apart in a TAB-separated field. Any other field gives its first byte, so "ab" gives 'a', and
    // an empty field gives code 0.
    if (field == "space")
        return ' ';
    return field.empty() ? 0 : static_cast<unsigned char>(field[0]);
}

// Cells are laid out row-major, with column steps of uStep. A glyph's u range spans only its
// advance plus spacing, while its v range spans the full cell. For a 256 x 256 texture with 16 x
// 16 cells, a glyph at row 2, column 3 with advance 8 and spacing 2 gets width 10. Its rectangle
// is left 0.1875, right 0.1875 + 10/256, top 0.125 and bottom 0.1875.
void ReadGlyphs(CPLineReader& lines, const FontHeader& header, float spacing, SPFont& font) {
    const float textureWidth = static_cast<float>(header.TextureWidth());
    const float uStep = static_cast<float>(header.CellWidth()) / textureWidth;
    const float vStep = static_cast<float>(header.CellHeight()) / static_cast<float>(header.TextureHeight());
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            std::string line;
            // A short file stops here, and the glyphs not reached keep the values they already
            // had.
            if (!lines.ReadLine(line))
                return;
            CPTokenizer fields(line, "\t", false);
            std::string character;
            std::string advance;
            fields.NextToken(character);
            fields.NextToken(advance);
            const unsigned char code = GlyphCode(character);
            const float width = TextToFloat(advance) + spacing;
            // A repeated character code overwrites the earlier line's glyph and width.
            GlyphRect& glyph = font.glyphs[code];
            glyph.left = static_cast<float>(column) * uStep;
            glyph.top = static_cast<float>(row) * vStep;
            glyph.right = glyph.left + width / textureWidth;
            glyph.bottom = glyph.top + vStep;
            font.widths[code] = width;
        }
    }
}

void AppendGlyphQuad(CPRenderObject& mesh, const GlyphRect& glyph, float x, float y, float w, float h) {
    // BuildText keeps at most kTextGlyphLimit quads, so 4 * 4096 = 16384 vertices fit the 16-bit
    // index base.
    const auto base = static_cast<uint16_t>(mesh.sourceVertices.size());
    const auto corner = [](float cx, float cy, float u, float v) {
        MeshVertex vertex{};
        vertex.x = cx;
        vertex.y = cy;
        vertex.diffuse = 0xffffffff;
        vertex.u0 = u;
        vertex.v0 = v;
        return vertex;
    };
    mesh.sourceVertices.push_back(corner(x, y, glyph.left, glyph.top));
    mesh.sourceVertices.push_back(corner(x + w, y, glyph.right, glyph.top));
    mesh.sourceVertices.push_back(corner(x + w, y + h, glyph.right, glyph.bottom));
    mesh.sourceVertices.push_back(corner(x, y + h, glyph.left, glyph.bottom));
    // The quad is two triangles over the corners top-left, top-right, bottom-right and
    // bottom-left: (0, 1, 2) and (0, 2, 3).
    for (const int k : {0, 1, 2, 0, 2, 3})
        mesh.indices.push_back(static_cast<uint16_t>(base + k));
}

// The quads of the text's glyphs, the first at (x, y).
void AppendGlyphQuads(CPRenderObject& mesh, const SPFont& font, float x, float y, std::string_view text) {
    const float height = ScaleToScreenY(font.cellHeight);
    float penX = x;
    float penY = y;
    // Every byte other than '^' gets a quad from whatever the tables hold for its code, including
    // codes that had no glyph line. For a width of 10, the quad is ScaleToScreenX(10) wide and the
    // pen moves by ScaleToScreenX(8).
    for (const char byte : text) {
        const auto code = static_cast<unsigned char>(byte);
        if (code == '^') {
            penX = x;
            penY += height;
            continue;
        }
        const float width = font.widths[code];
        AppendGlyphQuad(mesh, font.glyphs[code], penX, penY, ScaleToScreenX(width), height);
        penX += ScaleToScreenX(width - kPenOverlap);
    }
}

// Each glyph uses 4 vertices and 6 indices. After a 1000-glyph text, an index capacity of 6000
// holding 10 glyphs has size 60; since 6000 > max(240, 1536), the capacity is shrunk.
void GiveBackMeshSpare(CPRenderObject& mesh) {
    GiveBackSpare(mesh.sourceVertices, 4);
    GiveBackSpare(mesh.vertices, 4);
    GiveBackSpare(mesh.indices, 6);
}

} // namespace

SPFontManager::SPFontManager() {
    // A later manager replaces the global pointer; the destructor clears it only while it still
    // points to this one.
    g_FontManager = this;
    RecordCall("SPFontManager()");
}

SPFontManager::~SPFontManager() {
    RecordCall("~SPFontManager()");
    DropFonts();
    if (g_FontManager == this)
        g_FontManager = nullptr;
}

void SPFontManager::DropFonts() {
    // The map's references are dropped before the fonts are deleted, so no map entry is left
    // pointing at a deleted font.
    fonts.Clear();
    for (SPFont* font : ownedFonts)
        delete font;
    ownedFonts.clear();
}

void SPFontManager::LoadAll() {
    RecordCall("SPFontManager::LoadAll");
    CPFileReader file("Data\\Fonts\\fonts.dat", false);
    if (FAILED(file.Load())) {
        GetLog().Print(0, "Data\\Fonts\\fonts.dat could not be read (missing or cut short): no fonts\n");
        return;
    }
    CPLineReader lines(file.GetText());
    std::string line;
    while (lines.ReadLine(line)) {
        CPTokenizer fields(line, "\t", true);
        std::string name;
        std::string spacing;
        std::string renderId;
        fields.NextToken(name);
        const bool hasSpacing = fields.NextToken(spacing);
        fields.NextToken(renderId);
        // A line without a spacing field uses 2.0. A repeated name replaces the map entry, while
        // the earlier font stays in ownedFonts until the manager is destroyed.
        LoadFont(name, hasSpacing ? TextToFloat(spacing) : 2.0f, TextToInt(renderId));
    }
}

void SPFontManager::LoadFont(const std::string& name, float spacing, int renderId) {
    CPFileReader file("Data\\Fonts\\" + name + ".fnt", false);
    if (FAILED(file.Load())) {
        GetLog().Print(0, "Font %s: Data\\Fonts\\%s.fnt could not be read (missing or cut short)\n",
                       name.c_str(), name.c_str());
        return;
    }
    CPLineReader lines(file.GetText());
    FontHeader header;
    if (!ReadHeader(lines, header)) {
        GetLog().Print(0, "Font %s: the header needs width, height, x and y above 0, in that order\n",
                       name.c_str());
        return;
    }
    // The font is allocated only after its header is accepted, and it is owned through ownedFonts
    // from this point on.
    auto* font = new SPFont();
    ownedFonts.push_back(font);
    font->cellHeight = static_cast<float>(header.CellHeight());
    ReadGlyphs(lines, header, spacing, *font);
    // The interface effect samples without mipmaps: the font's picture is
    // loaded without them.
    if (g_MaterialManager)
        g_MaterialManager->GetMaterial(font->material, OffsetPriority(RENDER_FONT_BASE, renderId),
                                       "interface.fx", {name + ".tga,nomip"});
    fonts[name] = font;
}

SPFont* SPFontManager::FindFont(const std::string& name) const {
    const CPRefPtr<SPFont>* font = fonts.Find(name);
    return font ? font->Get() : nullptr;
}

std::string_view ShownText(std::string_view text) {
    std::size_t glyphs = 0;
    std::size_t lines = 1;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool newLine = text[at] == '^';
        if (newLine ? ++lines > kTextGlyphLimit : ++glyphs > kTextGlyphLimit)
            return text.substr(0, at);
    }
    return text;
}

CPRenderObject* SPFontManager::BuildText(const CPRefPtr<CPGameObject>& textObject, float x, float y,
                                         const std::string& fontName, std::string_view text) {
    // A null object, or one whose visual is not a mesh, gives null and changes nothing.
    CPRenderObject* mesh = textObject ? textObject->GetRenderObject() : nullptr;
    if (!mesh)
        return nullptr;
    // The mesh is cleared before the font lookup, so an unknown font leaves it empty rather than
    // showing the old text.
    mesh->sourceVertices.clear();
    mesh->indices.clear();
    if (const SPFont* font = FindFont(fontName)) {
        mesh->SetMaterial(font->material);
        AppendGlyphQuads(*mesh, *font, x, y, ShownText(text));
    }
    // vertices is only a copy of sourceVertices, made after all the quads are in place.
    mesh->vertices = mesh->sourceVertices;
    GiveBackMeshSpare(*mesh);
    return mesh;
}
