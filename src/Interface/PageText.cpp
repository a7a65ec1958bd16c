/*
 * Keeps and draws one page text through the font manager. SetText stores the shown part and
 * redraws, Rebuild redraws the stored text, and ShowInFont does the drawing for both. ShowInFont
 * chooses the font and logs each kind of problem at most once per element. Without a font manager
 * nothing is drawn.
 */
#include "Interface/PageText.h"

#include "Core/Log.h"
#include "Interface/SPFontManager.h"
#include "Interface/SpareCapacity.h"

void PageText::SetText(std::string_view newText) {
    text.assign(ShownText(newText));
    GiveBackSpare(text, 1);
    ShowInFont(font, newText);
}

void PageText::Rebuild() {
    ShowInFont(font, text);
}

void PageText::ShowInFont(const std::string& fontName, std::string_view characters) {
    if (!g_FontManager)
        return;
    const std::string* shownFont = &fontName;
    if (!g_FontManager->FindFont(fontName)) {
        // The fallback applies only when the requested font is not the element's own font and that
        // own font exists. Otherwise BuildText still gets the missing name.
        const bool ownFont = fontName != font && g_FontManager->FindFont(font);
        if (ownFont)
            shownFont = &font;
        if (!fontLogged)
            Log(fontLogged,
                "there is no font \"" + fontName + "\": " +
                    (ownFont ? "the text is shown in its own font " + font : "the text shows nothing"));
    }
    if (!cutLogged && ShownText(characters).size() < characters.size())
        Log(cutLogged, "a text of " + std::to_string(characters.size()) + " bytes is cut to its first " +
                           std::to_string(kTextGlyphLimit) + " glyphs on at most " +
                           std::to_string(kTextGlyphLimit) + " lines (longer texts set on it later are cut " +
                           "without a line)");
    g_FontManager->BuildText(textObject, x, y, *shownFont, characters);
}

void PageText::Log(bool& logged, const std::string& problem) {
    GetLog().Print(0, "Page %s, text %s: %s\n", pageName.c_str(), name.c_str(), problem.c_str());
    logged = true;
}
