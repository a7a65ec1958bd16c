/*
 * Drives the launcher dialog with scripted clicks and closes, then checks the dialog's result, the
 * full-screen flag, the config file and the calls made to the embedded web browser. Run installs
 * the script, shows the dialog modally and then closes the global web host and releases it. The
 * fixture's members restore the page URL and the screen mode afterwards, and it supplies a
 * temporary game root and settings.
 */
#include "Application/LauncherDialog.h"
#include "Application/DialogResources.h"
#include "Application/PWebHost.h"
#include "Core/AppState.h"
#include "Core/PSettings.h"
#include "Platform/Scripted/DialogScript.h"
#include "Support/DialogChecks.h"
#include "Support/ScopedGlobal.h"
#include "Support/TempGameRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

const char* const kPage = "file:///game/Data/launcher/index.html";

class LauncherDialogTest : public ::testing::Test {
protected:
    // Selects SDL's offscreen video driver, so the dialogs can create windows without a display.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
    // The script is a local of each test, so the pointer is cleared before that script goes out of
    // scope.
    void TearDown() override { PlatSetDialogScript(nullptr); }

    // Shows the launcher and lets its web host go, as the application does.
    INT_PTR Run(PlatDialogScript& script) {
        PlatSetDialogScript(&script);
        const INT_PTR result =
            DialogBoxIndirectParam(nullptr, &g_LauncherDialog, nullptr, LauncherDialogProc, 0);
        EXPECT_NE(g_WebHost, nullptr);
        // The release must drop the host's last reference. Clearing the global lets the next Run
        // in the same test start without a host.
        if (g_WebHost) {
            g_WebHost->CloseBrowser();
            EXPECT_EQ(g_WebHost->Release(), 0u);
            g_WebHost = nullptr;
        }
        return result;
    }

    ScopedGlobal<std::string> launcherPageUrl{g_LauncherPageUrl, kPage};
    ScopedGlobal<int> fullScreen{g_FullScreen};
    TempGameRoot root;
    CPSettings settings;
};

TEST_F(LauncherDialogTest, EachWayOutGivesItsResultAndScreenMode) {
    struct Case {
        const char* name;
        std::vector<PlatDialogAction> actions;
        int fullScreenBefore;
        INT_PTR result;
        int fullScreenAfter;
    };
    // Closing the dialog gives IDC_EXIT, just as the exit button does, and leaves the screen mode
    // unchanged. Cancelling the options discards the bloom click, and the launcher still starts
    // afterwards.
    const std::vector<Case> cases = {
        {"fullscreen", {PlatClick(IDC_START_FULLSCREEN)}, 0, IDC_START_FULLSCREEN, 1},
        {"windowed", {PlatClick(IDC_START_WINDOWED)}, 1, IDC_START_WINDOWED, 0},
        {"exit", {PlatClick(IDC_EXIT)}, 1, IDC_EXIT, 1},
        {"closed", {PlatCloseDialog()}, 0, IDC_EXIT, 0},
        {"options cancelled, then windowed",
         {PlatClick(IDC_OPTIONS), PlatClick(IDC_BLOOM), PlatClick(IDCANCEL), PlatClick(IDC_START_WINDOWED)},
         1,
         IDC_START_WINDOWED,
         0},
        {"options closed: the launcher stays open",
         {PlatClick(IDC_OPTIONS), PlatCloseDialog()},
         1,
         IDC_EXIT,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_FullScreen = c.fullScreenBefore;
        // The false field leaves a web browser available, and the last two lists start empty for
        // the script to fill.
        PlatDialogScript script{c.actions, false, {}, {}};
        EXPECT_EQ(Run(script), c.result);
        EXPECT_EQ(g_FullScreen, c.fullScreenAfter);
        EXPECT_TRUE(script.problems.empty());
        // No path through these cases writes the settings file, not even the one where the options
        // dialog is cancelled.
        EXPECT_FALSE(std::filesystem::exists("config.cfg"));
        // Every run creates the browser, sizes it, navigates to kPage and closes it, in that
        // order.
        EXPECT_EQ(script.webBrowserCalls,
                  (Calls{"create 1026", "bounds 0 0 644 484", std::string("navigate ") + kPage, "close"}));
    }
}

TEST_F(LauncherDialogTest, OptionsOkWritesTheSettingsWhileTheLauncherStaysOpen) {
    // Bloom starts at 1, so the click turns it off, and OK must save config.cfg before the
    // launcher itself is left.
    const ScopedGlobal bloom(g_Bloom, 1);
    PlatDialogScript script{{PlatClick(IDC_OPTIONS), PlatClick(IDC_BLOOM), PlatClick(IDOK),
                             PlatInspect([](HWND) { EXPECT_TRUE(std::filesystem::exists("config.cfg")); }),
                             PlatClick(IDC_EXIT)},
                            false,
                            {},
                            {}};
    EXPECT_EQ(Run(script), IDC_EXIT);
    EXPECT_EQ(g_Bloom, 0);
    EXPECT_NE(TempGameRoot::ReadFile("config.cfg").find("bloom = 0\r\n"), std::string::npos);
}

TEST_F(LauncherDialogTest, TitledAndCentred) {
    PlatDialogScript script{{PlatInspect([](HWND dialog) {
                                 char title[32] = {};
                                 GetWindowText(dialog, title, sizeof title);
                                 EXPECT_STREQ(title, "Kestrovar");
                             }),
                             ExpectCentred(665, 538), PlatClick(IDC_EXIT)},
                            false,
                            {},
                            {}};
    EXPECT_EQ(Run(script), IDC_EXIT);
}

TEST_F(LauncherDialogTest, WithoutAWebBrowserTheAreaStaysEmptyAndTheButtonsWork) {
    // With the browser unavailable, only the create call is recorded, and the start button still
    // returns its result and sets windowed mode.
    PlatDialogScript script{{PlatClick(IDC_START_WINDOWED)}, true, {}, {}};
    g_FullScreen = 1;
    EXPECT_EQ(Run(script), IDC_START_WINDOWED);
    EXPECT_EQ(g_FullScreen, 0);
    EXPECT_EQ(script.webBrowserCalls, Calls{"create 1026"});
}

} // namespace
