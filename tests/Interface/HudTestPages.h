/*
 * Builds the HUD tests' pages with PageFileWriter and writes the font list for font1, the same
 * single-font list FontTest uses. FullDisplayPage adds every window and text that ShowClock and
 * ShowWeapons touch. MinimalDisplayPage leaves most of them out so the tests can see absent
 * elements passed over.
 */
#pragma once

#include "Interface/InterfaceTestSupport.h"
#include "uitool/PageFileWriter.h"

#include <string>

// The pages of the heads-up display's tests, in the test font "font1".

// A window of the page at its own place, so that moves can be told apart.
inline void AddHudWindow(PageFileWriter& page, const std::string& name, float x) {
    // Only the first value, the x, differs between windows; the other seven are the same for all.
    page.Window({name, {x, 10, 8, 8, 0, 0, 8, 8}, {}});
}

inline void AddHudLamps(PageFileWriter& page, const char* stem, int count) {
    // Lamp i sits at x = i, so each lamp of a row has its own place.
    for (int i = 1; i <= count; ++i)
        AddHudWindow(page, stem + std::to_string(i), static_cast<float>(i));
}

// Every element the display uses.
inline std::string FullDisplayPage() {
    const char* const weapons[] = {"lgun",        "lgun2x", "gauss",       "shotgun",
                                   "mgun",        "mgun2x", "hmgun",       "rlauncher",
                                   "ssrlauncher", "plasma", "firethrower", "autoshotgun"};
    const char* const equipment[] = {"analyzer", "repair", "laser",       "bullets",
                                     "firerate", "damage", "regeneration"};
    PageFileWriter page("gamemenu", "hud.tga", 256, 256, "_,off,0,0,0,0,0,0");
    for (const char* name : {"krest", "steel", "steelfibre", "titan", "energy", "engine1", "engine2",
                             "engine3", "noequipment1", "noequipment2", "mines", "no_mina", "contact",
                             "emcontact", "timer", "nocontact", "emnocontact", "cassette", "mine_icon"})
        AddHudWindow(page, name, 500);
    // Each item gets a second window. For weapons it is the _off one, which ShowWeapons shows when
    // the weapon is not the current one.
    for (const char* name : equipment) {
        AddHudWindow(page, name, 500);
        AddHudWindow(page, std::string(name) + "2", 500);
    }
    for (const char* name : weapons) {
        AddHudWindow(page, name, 600);
        AddHudWindow(page, std::string(name) + "_off", 600);
    }
    AddHudLamps(page, "slot", 3);
    AddHudLamps(page, "super", 3);
    AddHudLamps(page, "nosuper", 3);
    AddHudLamps(page, "bullet", 17);
    AddHudLamps(page, "overheat", 12);
    for (const char* cursor : {"cursor_bullet", "cursor_rocket"})
        AddHudWindow(page, cursor, 0);
    // The texts name font1, so the fonts are written and loaded before the page, as the fixture's
    // SetUp does.
    for (const char* text : {"score", "time", "kills", "life", "mines"})
        page.Text(text, "font1", 0, 0, "");
    return page.Contents();
}

// Only the four texts and a few lamps: the rest is skipped.
inline std::string MinimalDisplayPage() {
    PageFileWriter page("gamemenu", "hud.tga", 256, 256, "_,off,0,0,0,0,0,0");
    AddHudLamps(page, "bullet", 3);
    AddHudLamps(page, "overheat", 2);
    for (const char* text : {"score", "time", "kills", "life"})
        page.Text(text, "font1", 0, 0, "");
    return page.Contents();
}

inline void WriteHudTestFonts() {
    InterfaceScene::WriteFonts(FontListLine("font1", 2, 0), {{"font1", FontFileText(TestFontLayout())}});
}
