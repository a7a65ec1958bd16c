#pragma once

#include "Core/PRefPtr.h"
#include "Core/StringHashMap.h"
#include "Interface/SPFont.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CPGameObject;
class CPRenderObject;
class CPLineReader;
class SPFontManager;
extern SPFontManager* g_FontManager;

// The most glyphs one text builds, and the most lines it builds them on:
// 50 lines of 80 characters fit, more than a 1024 x 768 page shows in a
// readable font. The rest of a longer text is left out, so that a script's
// huge string cannot take the engine's memory (a quad a byte, or the text
// kept to be built again) or a frame's time.
inline constexpr std::size_t kTextGlyphLimit = 4096;

// The part of the text a text object shows: it ends before the glyph past
// kTextGlyphLimit or the new line ('^') that would start the line past it.
std::string_view ShownText(std::string_view text);

// The bitmap fonts of Data\Fonts\fonts.dat, loaded once at start-up, and the
// text builder that turns a string into one quad per character in a text
// object's mesh.
class SPFontManager {
public:
    SPFontManager();
    virtual ~SPFontManager();
    SPFontManager(const SPFontManager&) = delete;
    SPFontManager& operator=(const SPFontManager&) = delete;

    // One font per line of fonts.dat: name, spacing (2.0 when absent) and
    // render id (0 when absent), TAB-separated. A font whose .fnt file is
    // missing or whose header is out of order or not positive is left out.
    void LoadAll();
    // Rebuilds the text object's mesh with the shown part of the text
    // (ShownText) at (x, y) in screen pixels: '^' starts a new line at x.
    // The mesh gives back the memory of a much longer text built before.
    // Null when the object's visual is not a mesh; an unknown font leaves
    // the mesh empty.
    CPRenderObject* BuildText(const CPRefPtr<CPGameObject>& textObject, float x, float y,
                              const std::string& fontName, std::string_view text);

    // The font of that name, or null.
    SPFont* FindFont(const std::string& name) const;

private:
    void LoadFont(const std::string& name, float spacing, int renderId);
    void DropFonts();

    StringHashMap<CPRefPtr<SPFont>> fonts{100};
    // The fonts the manager made; it deletes them when it goes.
    std::vector<SPFont*> ownedFonts;
};
