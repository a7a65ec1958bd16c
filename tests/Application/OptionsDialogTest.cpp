/*
 * Tests the options dialog under a scripted dialog driver. Each case sets the screen and effect
 * globals and the display mode list, then plays clicks, selections, typed text and inspections
 * against the dialog's controls. Afterwards it checks the returned code, the globals and the
 * relevant lines of config.cfg. Settings, Current and SetCurrent mirror the seven globals, so a
 * whole state compares in one expectation and prints as its config lines on failure. The fixture
 * restores every global it touches, because later tests in the same process save settings.
 */
#include "Application/OptionsDialog.h"
#include "Application/DialogResources.h"
#include "Application/DisplayModes.h"
#include "Core/PSettings.h"
#include "Platform/Scripted/DialogScript.h"
#include "Support/DialogChecks.h"
#include "Support/ScopedGlobal.h"
#include "Support/TempGameRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Field order matches Current, SetCurrent and ConfigLines, and all four have to change together.
struct Settings {
    int width, height, bpp, bloom, lensFlare, dust, blur;
    bool operator==(const Settings&) const = default;
};

Settings Current() {
    return {g_ScreenWidth, g_ScreenHeight, g_ScreenBPP, g_Bloom, g_LensFlare, g_Dust, g_Blur};
}

void SetCurrent(const Settings& s) {
    g_ScreenWidth = s.width;
    g_ScreenHeight = s.height;
    g_ScreenBPP = s.bpp;
    g_Bloom = s.bloom;
    g_LensFlare = s.lensFlare;
    g_Dust = s.dust;
    g_Blur = s.blur;
}

// Builds "key = value" lines joined by "|", e.g. "screenWidth = 1280|screenHeight = 1024|...";
// ConfigLinesOfFile produces the same shape from the saved file.
std::string ConfigLines(const Settings& s) {
    const auto line = [](const char* key, int value) {
        return std::string(key) + " = " + std::to_string(value);
    };
    return line("screenWidth", s.width) + "|" + line("screenHeight", s.height) + "|" +
           line("screenBPP", s.bpp) + "|" + line("bloom", s.bloom) + "|" + line("lensflare", s.lensFlare) +
           "|" + line("dust", s.dust) + "|" + line("blur", s.blur);
}

// gtest finds PrintTo by argument lookup in this namespace and uses it to print Settings in failed
// comparisons.
void PrintTo(const Settings& s, std::ostream* out) {
    *out << ConfigLines(s);
}

// The seven lines of config.cfg the dialog is about, in the order above.
std::string ConfigLinesOfFile() {
    const std::string text = TempGameRoot::ReadFile("config.cfg");
    std::string out;
    for (const char* key :
         {"screenWidth", "screenHeight", "screenBPP", "bloom", "lensflare", "dust", "blur"}) {
        const std::string prefix = std::string("\n") + key + " = ";
        // Padding the text with a newline lets the first line match too; the index found in the
        // padded text is then the key's first character in the original.
        const std::size_t at = ("\n" + text).find(prefix);
        // A missing key yields text that cannot equal the expected lines and names the key in the
        // failure.
        if (at == std::string::npos)
            return "missing " + std::string(key);
        // Lines end in CR LF; with none after the key, end is npos and substr takes the rest of
        // the file.
        const std::size_t end = text.find("\r\n", at);
        out += (out.empty() ? "" : "|") + text.substr(at, end - at);
    }
    return out;
}

// Reads the resolution entries in list order; 64 bytes holds texts such as "1920 x 1080 x 32".
std::vector<std::string> Entries(HWND dialog) {
    std::vector<std::string> texts;
    const LRESULT count = SendDlgItemMessage(dialog, IDC_RESOLUTION, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[64] = {};
        SendDlgItemMessage(dialog, IDC_RESOLUTION, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

std::string SelectedText(HWND dialog) {
    const LRESULT selected = SendDlgItemMessage(dialog, IDC_RESOLUTION, CB_GETCURSEL, 0, 0);
    // "(none)" marks no selection, which the cases with an unlisted size expect.
    if (selected == CB_ERR)
        return "(none)";
    char text[64] = {};
    SendDlgItemMessage(dialog, IDC_RESOLUTION, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text));
    return text;
}

std::string FieldText(HWND dialog) {
    char text[64] = {};
    // The combo box's window text is its edit field, which shows the current size even when no
    // entry is selected.
    GetWindowText(GetDlgItem(dialog, IDC_RESOLUTION), text, sizeof text);
    return text;
}

// What the dialog shows when it opens: the resolution entries, the one
// selected and the text of the combo box's edit field.
struct Shown {
    std::vector<std::string> entries;
    std::string selected;
    std::string field;
    bool motionBlurChecked;
    bool motionBlurEnabled;
};

PlatDialogAction ExpectShown(const Shown& expected) {
    // The checks run as an action between other actions while the dialog is open; the lambda keeps
    // its own copy of the expectations.
    return PlatInspect([expected](HWND dialog) {
        EXPECT_EQ(Entries(dialog), expected.entries);
        EXPECT_EQ(SelectedText(dialog), expected.selected);
        EXPECT_EQ(FieldText(dialog), expected.field);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_MOTION_BLUR) == BST_CHECKED, expected.motionBlurChecked);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, IDC_MOTION_BLUR)) != FALSE, expected.motionBlurEnabled);
    });
}

DisplayMode Mode(int width, int height) {
    // DisplayMode takes the height before the width; Mode takes width first, as the entry texts
    // show it.
    return DisplayMode{height, width, 32};
}

class OptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
    // The script is a local of the finished test, so the driver must not keep pointing at it.
    void TearDown() override { PlatSetDialogScript(nullptr); }

    // The settings go back to what the program had: the cases after this
    // one in the same process save them.
    ScopedGlobal<int> screenWidth{g_ScreenWidth}, screenHeight{g_ScreenHeight}, screenBPP{g_ScreenBPP};
    ScopedGlobal<int> bloom{g_Bloom}, lensFlare{g_LensFlare}, dust{g_Dust}, blur{g_Blur};
    // Cases replace the mode list, so it is restored with the settings.
    ScopedGlobal<std::vector<DisplayMode>> displayModes{g_DisplayModes};
    TempGameRoot root;
    CPSettings settings;
};

TEST_F(OptionsDialogTest, ControlActionsGiveTheSettingsAndTheSavedFile) {
    const Settings allOn{1280, 1024, 32, 1, 1, 1, 1};
    // allOn's size is one of threeModes; defaults is 640 x 480 x 16, which no mode in these cases
    // matches.
    const Settings defaults{640, 480, 16, 1, 1, 1, 1};
    const std::vector<DisplayMode> threeModes{Mode(1920, 1080), Mode(1280, 1024), Mode(1024, 768)};
    // Entries are listed in text order, not mode-list order: index 2 is 1920 x 1080 although it
    // comes first in threeModes.
    const std::vector<std::string> threeTexts{"1024 x 768 x 32", "1280 x 1024 x 32", "1920 x 1080 x 32"};
    struct Case {
        const char* name;
        std::vector<DisplayMode> modes;
        Settings before;
        std::vector<PlatDialogAction> actions;
        INT_PTR result;
        Settings after;
        bool saved;
    };
    // OK saves config.cfg with the resulting globals; Cancel returns IDCANCEL and closing returns
    // IDC_EXIT, both keeping the globals and saving nothing. Unchecking bloom disables motion blur
    // without clearing its mark, so clicking it then changes nothing. A typed size selects a
    // matching entry regardless of letter case, and otherwise keeps the resolution.
    const std::vector<Case> cases = {
        {"OK keeps the current mode and switches",
         threeModes,
         allOn,
         {ExpectShown({threeTexts, "1280 x 1024 x 32", "1280 x 1024 x 32", true, true}), PlatClick(IDOK)},
         IDOK,
         allOn,
         true},
        {"another mode chosen",
         threeModes,
         allOn,
         {PlatSelect(IDC_RESOLUTION, 2), PlatClick(IDOK)},
         IDOK,
         {1920, 1080, 32, 1, 1, 1, 1},
         true},
        {"bloom unchecked disables motion blur and keeps its mark",
         threeModes,
         allOn,
         {PlatClick(IDC_BLOOM),
          ExpectShown({threeTexts, "1280 x 1024 x 32", "1280 x 1024 x 32", true, false}),
          PlatClick(IDC_MOTION_BLUR), PlatClick(IDOK)},
         IDOK,
         {1280, 1024, 32, 0, 1, 1, 1},
         true},
        {"bloom off at opening, then checked: motion blur can be checked again",
         threeModes,
         {1280, 1024, 32, 0, 1, 1, 0},
         {ExpectShown({threeTexts, "1280 x 1024 x 32", "1280 x 1024 x 32", false, false}),
          PlatClick(IDC_BLOOM), PlatClick(IDC_MOTION_BLUR), PlatClick(IDOK)},
         IDOK,
         {1280, 1024, 32, 1, 1, 1, 1},
         true},
        {"lens flare and smoke switched off",
         threeModes,
         allOn,
         {PlatClick(IDC_LENS_FLARE), PlatClick(IDC_SMOKE), PlatClick(IDOK)},
         IDOK,
         {1280, 1024, 32, 1, 0, 0, 1},
         true},
        {"Cancel after changing every control",
         threeModes,
         allOn,
         {PlatSelect(IDC_RESOLUTION, 0), PlatClick(IDC_MOTION_BLUR), PlatClick(IDC_LENS_FLARE),
          PlatClick(IDC_SMOKE), PlatClick(IDC_BLOOM), PlatClick(IDCANCEL)},
         IDCANCEL,
         allOn,
         false},
        {"closed after changes",
         threeModes,
         allOn,
         {PlatClick(IDC_BLOOM), PlatCloseDialog()},
         IDC_EXIT,
         allOn,
         false},
        // The window's size is below the listed modes: it shows in the edit
        // field with nothing selected, and OK pressed for an effect keeps it.
        {"size not listed, only an effect changed",
         threeModes,
         defaults,
         {ExpectShown({threeTexts, "(none)", "640 x 480 x 16", true, true}), PlatClick(IDC_SMOKE),
          PlatClick(IDOK)},
         IDOK,
         {640, 480, 16, 1, 1, 0, 1},
         true},
        // Text order puts "1280 x 1024" before "1280 x 960": the first entry
        // is not the display's first mode.
        {"size not listed, the player chose the first entry in text order",
         {Mode(1280, 960), Mode(1280, 1024)},
         defaults,
         {PlatSelect(IDC_RESOLUTION, 0), PlatClick(IDOK)},
         IDOK,
         {1280, 1024, 32, 1, 1, 1, 1},
         true},
        // The size is listed though its bits are not: it shows selected, and
        // OK without another choice keeps the bits too.
        {"listed size of other bits, only an effect changed",
         threeModes,
         {1024, 768, 16, 1, 1, 1, 1},
         {ExpectShown({threeTexts, "1024 x 768 x 32", "1024 x 768 x 32", true, true}),
          PlatClick(IDC_LENS_FLARE), PlatClick(IDOK)},
         IDOK,
         {1024, 768, 16, 1, 0, 1, 1},
         true},
        {"empty mode list keeps the resolution and still saves the switches",
         {},
         defaults,
         {ExpectShown({{}, "(none)", "640 x 480 x 16", true, true}), PlatClick(IDC_LENS_FLARE),
          PlatClick(IDOK)},
         IDOK,
         {640, 480, 16, 1, 0, 1, 1},
         true},
        {"typed resolution matching no entry keeps the resolution",
         threeModes,
         allOn,
         {PlatType(IDC_RESOLUTION, "1600 x 1200 x 32"), PlatClick(IDOK)},
         IDOK,
         allOn,
         true},
        {"typed resolution of an entry selects it",
         threeModes,
         allOn,
         {PlatType(IDC_RESOLUTION, "1920 X 1080 X 32"), PlatClick(IDOK)},
         IDOK,
         {1920, 1080, 32, 1, 1, 1, 1},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first makes the saved check tell this case's save apart from an
        // earlier one.
        std::filesystem::remove("config.cfg");
        g_DisplayModes = c.modes;
        SetCurrent(c.before);
        PlatDialogScript script{c.actions, false, {}, {}};
        // Installed before the dialog opens, so the driver plays this case's actions in order once
        // it is shown.
        PlatSetDialogScript(&script);

        // The dialog runs until a scripted click or close ends it, and the code it ends with is
        // the result.
        EXPECT_EQ(DialogBoxIndirectParam(nullptr, &g_OptionsDialog, nullptr, OptionsDialogProc, 0), c.result);

        EXPECT_EQ(Current(), c.after);
        EXPECT_TRUE(script.problems.empty());
        EXPECT_EQ(std::filesystem::exists("config.cfg"), c.saved);
        // Only a saved file is compared line by line with the expected settings.
        if (c.saved) {
            EXPECT_EQ(ConfigLinesOfFile(), ConfigLines(c.after));
        }
    }
}

TEST_F(OptionsDialogTest, OpensInTheMiddleOfTheScreen) {
    // The centring check runs while the dialog is open, before Cancel ends it.
    PlatDialogScript script{{ExpectCentred(279, 171), PlatClick(IDCANCEL)}, false, {}, {}};
    PlatSetDialogScript(&script);
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, &g_OptionsDialog, nullptr, OptionsDialogProc, 0), IDCANCEL);
}

TEST(DisplayModes, TheHeadlessDisplayGivesItsLargeModesOnceEach) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const ScopedGlobal displayModes(g_DisplayModes);
    // The offscreen display's modes come back largest first, each listed once and all at 32 bits.
    EnumDisplayModes();
    EXPECT_EQ(g_DisplayModes, (std::vector<DisplayMode>{Mode(1920, 1080), Mode(1680, 1050), Mode(1280, 1024),
                                                        Mode(1024, 768)}));
}

} // namespace
