#include "Application/OptionsDialog.h"

#include "Application/DialogResources.h"
#include "Application/DisplayModes.h"
#include "Core/PSettings.h"
#include "Core/PlayerFiles.h"

#include <cstdio>
#include <string>

namespace {

// What OK applies: the four switches as the player left them, and whether
// the player chose a resolution (picked or typed one), without which OK
// keeps the current one.
struct Pending {
    int bloom = 0;
    int lensFlare = 0;
    int dust = 0;
    int blur = 0;
    bool resolutionChosen = false;
};

Pending g_Pending;

UINT CheckState(int value) {
    return value ? BST_CHECKED : BST_UNCHECKED;
}

int IsChecked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
}

// The mode an entry's item data names; null for data naming none.
const DisplayMode* EntryMode(HWND dialog, LRESULT entry) {
    const LRESULT index = SendDlgItemMessage(dialog, IDC_RESOLUTION, CB_GETITEMDATA, entry, 0);
    if (index < 0 || static_cast<std::size_t>(index) >= g_DisplayModes.size())
        return nullptr;
    return &g_DisplayModes[index];
}

std::string ModeText(int width, int height, int bits) {
    char text[48];
    std::snprintf(text, sizeof text, "%d x %d x %d", width, height, bits);
    return text;
}

// The first entry, in display order, of the current window size (whatever
// its bits); CB_ERR when none is.
LRESULT EntryOfCurrentSize(HWND dialog) {
    const LRESULT count = SendDlgItemMessage(dialog, IDC_RESOLUTION, CB_GETCOUNT, 0, 0);
    for (LRESULT entry = 0; entry < count; ++entry) {
        const DisplayMode* mode = EntryMode(dialog, entry);
        if (mode && mode->width == g_ScreenWidth && mode->height == g_ScreenHeight)
            return entry;
    }
    return CB_ERR;
}

// One entry per mode, kept in text order by the combo box. The current size
// is selected when it is listed; otherwise nothing is, and the edit field
// shows the current mode, which OK then keeps.
void FillResolutions(HWND dialog) {
    for (std::size_t i = 0; i < g_DisplayModes.size(); ++i) {
        const DisplayMode& mode = g_DisplayModes[i];
        const std::string text = ModeText(mode.width, mode.height, mode.bits);
        const LRESULT entry = SendDlgItemMessage(dialog, IDC_RESOLUTION, CB_ADDSTRING, 0,
                                                 reinterpret_cast<LPARAM>(text.c_str()));
        SendDlgItemMessage(dialog, IDC_RESOLUTION, CB_SETITEMDATA, entry, static_cast<LPARAM>(i));
    }
    const LRESULT current = EntryOfCurrentSize(dialog);
    if (current != CB_ERR) {
        SendDlgItemMessage(dialog, IDC_RESOLUTION, CB_SETCURSEL, static_cast<WPARAM>(current), 0);
        return;
    }
    SetWindowText(GetDlgItem(dialog, IDC_RESOLUTION),
                  ModeText(g_ScreenWidth, g_ScreenHeight, g_ScreenBPP).c_str());
}

void Initialise(HWND dialog) {
    g_Pending = Pending{g_Bloom, g_LensFlare, g_Dust, g_Blur};
    CheckDlgButton(dialog, IDC_MOTION_BLUR, CheckState(g_Blur));
    CheckDlgButton(dialog, IDC_BLOOM, CheckState(g_Bloom));
    CheckDlgButton(dialog, IDC_LENS_FLARE, CheckState(g_LensFlare));
    CheckDlgButton(dialog, IDC_SMOKE, CheckState(g_Dust));
    EnableWindow(GetDlgItem(dialog, IDC_MOTION_BLUR), g_Bloom != 0);
    FillResolutions(dialog);
    CentreDialogOnScreen(dialog);
}

void Apply(HWND dialog) {
    const LRESULT entry = SendDlgItemMessage(dialog, IDC_RESOLUTION, CB_GETCURSEL, 0, 0);
    const bool chosen = g_Pending.resolutionChosen && entry != CB_ERR;
    if (const DisplayMode* mode = chosen ? EntryMode(dialog, entry) : nullptr) {
        g_ScreenBPP = mode->bits;
        g_ScreenWidth = mode->width;
        g_ScreenHeight = mode->height;
    }
    g_Bloom = g_Pending.bloom;
    g_LensFlare = g_Pending.lensFlare;
    g_Dust = g_Pending.dust;
    g_Blur = g_Pending.blur;
    // A failed write is logged by the writer.
    if (g_Settings)
        g_Settings->Save(kSettingsFile);
}

void Command(HWND dialog, int id, WORD notification) {
    switch (id) {
    case IDC_RESOLUTION:
        if (notification == CBN_SELCHANGE || notification == CBN_EDITCHANGE)
            g_Pending.resolutionChosen = true;
        break;
    case IDC_MOTION_BLUR:
        g_Pending.blur = IsChecked(dialog, id);
        break;
    case IDC_LENS_FLARE:
        g_Pending.lensFlare = IsChecked(dialog, id);
        break;
    case IDC_SMOKE:
        g_Pending.dust = IsChecked(dialog, id);
        break;
    case IDC_BLOOM:
        g_Pending.bloom = IsChecked(dialog, id);
        EnableWindow(GetDlgItem(dialog, IDC_MOTION_BLUR), g_Pending.bloom);
        break;
    case IDOK:
        Apply(dialog);
        EndDialog(dialog, IDOK);
        break;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        break;
    default:
        break;
    }
}

} // namespace

INT_PTR OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        Initialise(dialog);
        return TRUE;
    case WM_COMMAND:
        Command(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, IDC_EXIT);
        return TRUE;
    default:
        return FALSE;
    }
}
