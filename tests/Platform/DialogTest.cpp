/*
 * Runs dialogs from an in-memory template through DialogBoxIndirectParam while a PlatDialogScript
 * drives them in place of a user. TestProc fills the combo boxes on WM_INITDIALOG and appends each
 * WM_COMMAND and WM_CLOSE it gets to g_Seen, ending the dialog with 7 unless g_IgnoreClose is set.
 * Run installs the script before showing the dialog, and the fixture clears the globals before
 * each test and removes the script after it. Each scripted test expects a final "close" once its
 * actions are used up, and checks the problems the script records. The last test checks how
 * PlatFileUrl builds file URLs.
 */
#include "Platform/FileSystem.h"
#include "Platform/Scripted/DialogScript.h"
#include "Platform/WebBrowser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Control ids, so that WM_COMMAND entries in g_Seen read "command 10 …" to "command 13 …".
constexpr int kSorted = 10;
constexpr int kUnsorted = 11;
constexpr int kCheck = 12;
constexpr int kButton = 13;

// Only the kSorted combo box carries CBS_SORT; the unsorted one is identical otherwise, so both
// show the same additions in two orders.
const PlatDialogTemplate kTemplate{
    true,
    "Test",
    200,
    100,
    {
        {PlatControlKind::ComboBox, kSorted, "", 10, 10, 80, 50, CBS_SORT},
        {PlatControlKind::ComboBox, kUnsorted, "", 100, 10, 80, 50, 0},
        {PlatControlKind::CheckBox, kCheck, "Check", 10, 30, 50, 10, 0},
        {PlatControlKind::PushButton, kButton, "Button", 10, 80, 50, 14, 0},
    },
};

// What the procedure below saw; it ends the dialog with 7 on WM_CLOSE
// unless told to ignore it.
std::vector<std::string> g_Seen;
// Set by one test to check how a dialog that refuses WM_CLOSE is ended.
bool g_IgnoreClose = false;

// Adds an entry and attaches data at the index CB_ADDSTRING reports, which in a sorted box need
// not be the last index.
void Add(HWND dialog, int id, const char* text, LPARAM data) {
    const LRESULT at = SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendDlgItemMessage(dialog, id, CB_SETITEMDATA, at, data);
}

INT_PTR TestProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        for (int id : {kSorted, kUnsorted}) {
            Add(dialog, id, "b", 1);
            Add(dialog, id, "A", 2);
            // Selects "b" before "c" and "a" arrive: in the sorted box "A" sorts ahead of "b",
            // putting it at 1, while unsorted it is at 0. The later additions move the sorted "b"
            // to 2, which the first test expects to stay selected.
            SendDlgItemMessage(dialog, id, CB_SETCURSEL, id == kSorted ? 1 : 0, 0); // "b"
            Add(dialog, id, "c", 3);
            Add(dialog, id, "a", 4);
        }
        return TRUE;
    case WM_COMMAND:
        // The lParam handle must match the control's own handle, or the entry gets " bad handle"
        // appended.
        g_Seen.push_back(
            "command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)) +
            (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, LOWORD(wParam)) ? "" : " bad handle"));
        return TRUE;
    case WM_CLOSE:
        g_Seen.push_back("close");
        if (!g_IgnoreClose)
            EndDialog(dialog, 7);
        return TRUE;
    default:
        return FALSE;
    }
}

std::string Combo(HWND dialog, int id) {
    std::string out;
    const LRESULT count = SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // Entries are single letters, so 16 bytes is ample.
        char text[16] = {};
        SendDlgItemMessage(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        out += std::string(text) + "=" +
               std::to_string(SendDlgItemMessage(dialog, id, CB_GETITEMDATA, i, 0)) + " ";
    }
    return out + "sel " + std::to_string(SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0));
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_Seen.clear();
        g_IgnoreClose = false;
    }
    void TearDown() override { PlatSetDialogScript(nullptr); }

    // Returns whatever DialogBoxIndirectParam returns: 7 from EndDialog, or -1 when the dialog
    // fails.
    INT_PTR Run(PlatDialogScript& script) {
        PlatSetDialogScript(&script);
        return DialogBoxIndirectParam(nullptr, &kTemplate, nullptr, TestProc, 0);
    }
};

TEST_F(DialogTest, SortedComboBoxesKeepTextOrderItemDataAndTheSelectedEntry) {
    PlatDialogScript script{{PlatInspect([](HWND dialog) {
                                EXPECT_EQ(Combo(dialog, kSorted), "A=2 a=4 b=1 c=3 sel 2");
                                EXPECT_EQ(Combo(dialog, kUnsorted), "b=1 A=2 c=3 a=4 sel 0");
                                // Out-of-range indexes give CB_ERR, and a failed CB_SETCURSEL
                                // leaves no entry selected.
                                EXPECT_EQ(SendDlgItemMessage(dialog, kSorted, CB_SETCURSEL, 9, 0), CB_ERR);
                                EXPECT_EQ(SendDlgItemMessage(dialog, kSorted, CB_GETCURSEL, 0, 0), CB_ERR);
                                EXPECT_EQ(SendDlgItemMessage(dialog, kSorted, CB_GETITEMDATA, 9, 0), CB_ERR);
                            })},
                            false,
                            {},
                            {}};
    EXPECT_EQ(Run(script), 7);
}

TEST_F(DialogTest, ScriptedActionsReachTheProcedureAsTheUserWould) {
    PlatDialogScript script{
        {PlatClick(kCheck), PlatInspect([](HWND dialog) {
             EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_CHECKED);
             EXPECT_EQ(EnableWindow(GetDlgItem(dialog, kCheck), FALSE), FALSE);
             // EnableWindow returns the previous disabled state, so the second call reports TRUE.
             EXPECT_EQ(EnableWindow(GetDlgItem(dialog, kCheck), FALSE), TRUE);
         }),
         PlatClick(kCheck), // disabled: nothing happens
         PlatInspect([](HWND dialog) { EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_CHECKED); }),
         PlatClick(kButton), PlatSelect(kSorted, 3), PlatSelect(kSorted, 4), // no entry 4
         PlatType(kSorted, "B"),
         PlatInspect([](HWND dialog) { EXPECT_EQ(Combo(dialog, kSorted).substr(16), "sel 2"); }),
         PlatType(kSorted, "bb"),
         PlatInspect([](HWND dialog) { EXPECT_EQ(Combo(dialog, kSorted).substr(16), "sel -1"); }),
         PlatClick(99)},
        false,
        {},
        {}};
    EXPECT_EQ(Run(script), 7);
    // Notification codes in the high word: 0 for a button click, 1 for a selection change, 5 for
    // typed text. Selecting the missing entry 4 sends nothing, and "close" comes once the script
    // is used up.
    EXPECT_EQ(g_Seen, (std::vector<std::string>{"command 12 0", "command 13 0", "command 10 1",
                                                "command 10 5", "command 10 5", "close"}));
    EXPECT_EQ(script.problems, std::vector<std::string>{"no control 99"});
}

TEST_F(DialogTest, ADialogThatIgnoresClosingEndsWhenTheScriptRunsOut) {
    g_IgnoreClose = true;
    PlatDialogScript script{{PlatCloseDialog()}, false, {}, {}};
    // The procedure refuses WM_CLOSE twice, so the dialog is ended with -1 and a problem is
    // recorded.
    EXPECT_EQ(Run(script), -1);
    EXPECT_EQ(g_Seen, (std::vector<std::string>{"close", "close"}));
    EXPECT_EQ(script.problems, std::vector<std::string>{"a dialog stayed open after WM_CLOSE"});
}

TEST_F(DialogTest, HandlesOfClosedOrForeignWindowsAreRefused) {
    HWND dialogSeen = nullptr;
    HWND checkSeen = nullptr;
    PlatDialogScript script{{PlatInspect([&](HWND dialog) {
                                dialogSeen = dialog;
                                checkSeen = GetDlgItem(dialog, kCheck);
                                RECT rect;
                                ASSERT_TRUE(GetClientRect(checkSeen, &rect));
                                // A 50 by 10 template control maps to 75 by 16 pixels, scaling x
                                // by 1.5 and y by 1.6.
                                EXPECT_EQ(rect.right, 75);
                                EXPECT_EQ(rect.bottom, 16);
                                EXPECT_EQ(GetDlgItem(dialog, -1), nullptr);
                            })},
                            false,
                            {},
                            {}};
    EXPECT_EQ(Run(script), 7);
    ASSERT_NE(checkSeen, nullptr);
    RECT rect;
    // Once Run returns, both windows are gone, so each call on their handles fails.
    EXPECT_EQ(GetDlgItem(dialogSeen, kCheck), nullptr);
    EXPECT_EQ(EnableWindow(checkSeen, TRUE), FALSE);
    EXPECT_EQ(GetWindowRect(dialogSeen, &rect), FALSE);
    EXPECT_EQ(EndDialog(dialogSeen, 1), FALSE);
    EXPECT_EQ(SetWindowText(nullptr, "x"), FALSE);
    EXPECT_EQ(PlatCreateWebBrowser(checkSeen), nullptr);
}

// No script and no display: nothing can show the dialog, which fails at once.
TEST_F(DialogTest, WithoutAScriptOrADisplayNoDialogCanBeShown) {
    // With both display variables removed and no script installed, nothing can show the dialog.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, &kTemplate, nullptr, TestProc, 0), -1);
    EXPECT_TRUE(g_Seen.empty());
}

TEST(FileUrl, AbsoluteAndEscaped) {
    EXPECT_EQ(PlatFileUrl("/game/Data/launcher/index.html"), "file:///game/Data/launcher/index.html");
    // The space, '#' and '%' are escaped, and every byte above ASCII is escaped on its own.
    EXPECT_EQ(PlatFileUrl("/my game/a#b%c\xC3\xA9.html"), "file:///my%20game/a%23b%25c%C3%A9.html");
    const std::string relative = PlatFileUrl("Data/x.html");
    // A relative path is made absolute against some folder, so only the prefix and the tail are
    // checked.
    EXPECT_EQ(relative.rfind("file:///", 0), 0u);
    EXPECT_EQ(relative.substr(relative.size() - 12), "/Data/x.html");
}

} // namespace
