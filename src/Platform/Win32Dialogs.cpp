/*
 * Emulates Win32 modal dialog boxes over a model of PlatDialog and PlatControl objects.
 * DialogBoxIndirectParam builds the model from a template, registers it in g_OpenDialogs, sends
 * WM_INITDIALOG and lets the chosen backend run it until EndDialog marks it ended. Handles are the
 * model objects' own addresses, and every call that takes one looks it up among the open dialogs,
 * so the handle of a closed dialog finds nothing. Changes made by the procedure reach the backend
 * through ControlChanged or DialogChanged, while Click, Select and Type act for the user and
 * report to the procedure with WM_COMMAND.
 */
#include "Platform/DialogModel.h"

#include "Platform/DialogBackends.h"
#include "Platform/ErrorSink.h"
#include "Platform/FileSystem.h"
#include "Platform/QuitRequest.h"

#include <algorithm>
#include <cstring>

namespace {

// The dialogs open now, the innermost modal one last.
std::vector<PlatDialog*> g_OpenDialogs;

int RoundedRatio(int value, int numerator, int denominator) {
    const long long scaled = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / denominator : (scaled - half) / denominator);
}

// Position and size are scaled separately, so the width does not depend on where the item sits:
// x=1, cx=1 gives left 2 and right 2+2=4.
RECT PixelRect(int x, int y, int cx, int cy) {
    RECT rect;
    rect.left = PlatDialogUnitsToPixelsX(x);
    rect.top = PlatDialogUnitsToPixelsY(y);
    rect.right = rect.left + PlatDialogUnitsToPixelsX(cx);
    rect.bottom = rect.top + PlatDialogUnitsToPixelsY(cy);
    return rect;
}

// The dialog keeps a pointer to the template, which must outlive it. Each control is
// heap-allocated so its address, which is its handle, stays put as the vector grows.
void BuildModel(PlatDialog& dialog, const PlatDialogTemplate& source) {
    dialog.source = &source;
    dialog.title = source.title ? source.title : "";
    dialog.rect = PixelRect(0, 0, source.cx, source.cy);
    for (const PlatDialogItem& item : source.items) {
        auto control = std::make_unique<PlatControl>();
        control->dialog = &dialog;
        control->item = item;
        control->rect = PixelRect(item.x, item.y, item.cx, item.cy);
        // A combo box's text starts empty and follows its selection or typing, not the caption.
        if (item.kind != PlatControlKind::ComboBox)
            control->text = item.caption ? item.caption : "";
        dialog.controls.push_back(std::move(control));
    }
}

// Byte order with the letters A-Z folded to a-z, whatever the locale.
bool CaselessLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Compared as unsigned bytes, so bytes of 0x80 and above sort after all ASCII.
        return static_cast<unsigned char>(PlatFoldCase(x)) < static_cast<unsigned char>(PlatFoldCase(y));
    });
}

// Serves the combo box messages on the model alone; the caller tells the backend when the visible
// list changed.
LRESULT ComboMessage(PlatControl& combo, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto count = static_cast<WPARAM>(combo.entries.size());
    switch (message) {
    case CB_ADDSTRING:
        return lParam ? combo.AddEntry(reinterpret_cast<const char*>(lParam)) : CB_ERR;
    case CB_GETCOUNT:
        return static_cast<LRESULT>(count);
    case CB_GETCURSEL:
        return combo.selection;
    case CB_SETCURSEL:
        // A WPARAM of -1 is far above any count, so it clears the selection and the text and
        // returns CB_ERR.
        combo.selection = wParam < count ? static_cast<int>(wParam) : -1;
        combo.text = combo.selection >= 0 ? combo.entries[wParam].text : "";
        return combo.selection >= 0 ? combo.selection : CB_ERR;
    case CB_GETLBTEXT:
        if (wParam >= count || !lParam)
            return CB_ERR;
        std::strcpy(reinterpret_cast<char*>(lParam), combo.entries[wParam].text.c_str());
        return static_cast<LRESULT>(combo.entries[wParam].text.size());
    case CB_GETITEMDATA:
        return wParam < count ? combo.entries[wParam].data : CB_ERR;
    case CB_SETITEMDATA:
        if (wParam >= count)
            return CB_ERR;
        combo.entries[wParam].data = lParam;
        return TRUE;
    default:
        // Messages not handled here answer 0.
        return 0;
    }
}

// Only a run that watches the quit signals ends its dialogs on a request:
// a test that plays dialogs by themselves never does.
bool QuitAsked() {
    return PlatQuitSignalFd() >= 0 && PlatQuitRequested();
}

bool ChangesTheList(UINT message) {
    // Only these alter what the backend shows; item data is never displayed.
    return message == CB_ADDSTRING || message == CB_SETCURSEL;
}

} // namespace

int PlatDialogUnitsToPixelsX(int units) {
    // Six pixels per four units, as for a font whose average character is 6 pixels wide.
    return RoundedRatio(units, 6, 4);
}

int PlatDialogUnitsToPixelsY(int units) {
    // Thirteen pixels per eight units, as for a font 13 pixels high.
    return RoundedRatio(units, 13, 8);
}

// Compares addresses only, never dereferencing the handle, so any value, even a stale one, can be
// passed.
PlatDialog* PlatFindDialog(HWND window) {
    for (PlatDialog* dialog : g_OpenDialogs)
        if (dialog == window)
            return dialog;
    return nullptr;
}

PlatControl* PlatFindControl(HWND window) {
    for (PlatDialog* dialog : g_OpenDialogs)
        for (const auto& control : dialog->controls)
            if (control.get() == window)
                return control.get();
    return nullptr;
}

PlatControl* PlatDialog::Find(int id) const {
    // Many items share the id -1, so that id names none of them; with duplicate ids the first
    // control wins.
    if (id == -1)
        return nullptr;
    for (const auto& control : controls)
        if (control->item.id == id)
            return control.get();
    return nullptr;
}

bool PlatDialog::EndOnQuit() {
    // Acts only on the innermost open dialog, since an outer one cannot close while an inner one
    // runs.
    if (ended || !QuitAsked() || g_OpenDialogs.empty() || g_OpenDialogs.back() != this)
        return ended;
    Send(WM_CLOSE, 0, 0);
    // The procedure may have ignored WM_CLOSE; the dialog is then ended as if cancelled, so a quit
    // request always ends it.
    if (!ended)
        EndDialog(this, IDCANCEL);
    return true;
}

LRESULT PlatDialog::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    return proc(this, message, wParam, lParam);
}

void PlatDialog::Command(const PlatControl& control, WORD notification) {
    // The control id goes in the low word and the notification in the high one: id 1000 with
    // BN_CLICKED gives wParam 1000.
    Send(WM_COMMAND, MAKEWPARAM(control.item.id, notification),
         reinterpret_cast<LPARAM>(static_cast<const PlatWindow*>(&control)));
}

void PlatControl::Click() {
    if (!enabled)
        return;
    // The check box toggles before the notification, so the procedure reads the new state.
    if (item.kind == PlatControlKind::CheckBox)
        check = check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    dialog->Command(*this, BN_CLICKED);
}

void PlatControl::Select(int index) {
    if (!enabled || index < 0 || static_cast<std::size_t>(index) >= entries.size())
        return;
    // Set before the notification so the procedure sees the chosen entry.
    selection = index;
    text = entries[index].text;
    dialog->Command(*this, CBN_SELCHANGE);
}

void PlatControl::Type(const std::string& typed) {
    if (!enabled)
        return;
    text = typed;
    // The first entry equal to the typed text, ignoring case, becomes the selection: typing "abc"
    // over an entry "ABC" selects it; with no match the selection is cleared.
    auto match = std::find_if(entries.begin(), entries.end(), [&](const PlatComboEntry& entry) {
        return PlatNamesEqualNoCase(entry.text, typed);
    });
    selection = match == entries.end() ? -1 : static_cast<int>(match - entries.begin());
    dialog->Command(*this, CBN_EDITCHANGE);
}

int PlatControl::AddEntry(const std::string& entryText) {
    auto at = entries.end();
    // upper_bound places a new entry after existing ones that compare equal, so duplicates keep
    // their order of adding.
    if (item.style & CBS_SORT)
        at = std::upper_bound(
            entries.begin(), entries.end(), entryText,
            [](const std::string& a, const PlatComboEntry& b) { return CaselessLess(a, b.text); });
    const auto index = at - entries.begin();
    entries.insert(at, PlatComboEntry{entryText, 0});
    // Keeps the selection on the same entry: with "b", "d" and "d" selected at 1, adding "c" at 1
    // moves the selection to 2; -1 stays -1.
    if (selection >= index)
        ++selection;
    return static_cast<int>(index);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE, const PlatDialogTemplate* dialogTemplate, HWND owner, DLGPROC proc,
                               LPARAM param) {
    if (!dialogTemplate || !proc)
        return -1;
    PlatDialogBackend* backend = PlatChooseDialogBackend();
    if (!backend) {
        PlatReportError("A dialog cannot be shown: there is no display\n");
        return -1;
    }
    // The dialog lives on this stack frame; nested dialogs opened during RunModal push and pop
    // above it, so g_OpenDialogs stays a stack.
    PlatDialog dialog;
    dialog.proc = proc;
    dialog.owner = owner;
    dialog.backend = backend;
    BuildModel(dialog, *dialogTemplate);
    if (!backend->Create(dialog))
        return -1;
    // Registered only after Create succeeds, so a failed dialog is never found by handle.
    g_OpenDialogs.push_back(&dialog);
    HWND firstControl = dialog.controls.empty() ? nullptr : dialog.controls.front().get();
    dialog.Send(WM_INITDIALOG, reinterpret_cast<WPARAM>(firstControl), param);
    // Skips the modal run when the procedure already ended the dialog during WM_INITDIALOG or a
    // quit is pending.
    if (!dialog.EndOnQuit())
        backend->RunModal(dialog);
    backend->Destroy(dialog);
    // Popped after Destroy, so the backend can still look the dialog up while tearing it down.
    g_OpenDialogs.pop_back();
    return dialog.result;
}

BOOL EndDialog(HWND window, INT_PTR result) {
    PlatDialog* dialog = PlatFindDialog(window);
    if (!dialog)
        return FALSE;
    // Only records the result and tells the backend; the procedure keeps running until it returns.
    dialog->result = result;
    dialog->ended = true;
    dialog->backend->Ended(*dialog);
    return TRUE;
}

HWND GetDlgItem(HWND window, int id) {
    PlatDialog* dialog = PlatFindDialog(window);
    return dialog ? dialog->Find(id) : nullptr;
}

BOOL CheckDlgButton(HWND window, int id, UINT check) {
    PlatControl* control = PlatFindControl(GetDlgItem(window, id));
    if (!control)
        return FALSE;
    // Any value other than BST_CHECKED unchecks; no notification reaches the procedure.
    control->check = check == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
    control->dialog->backend->ControlChanged(*control);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND window, int id) {
    PlatControl* control = PlatFindControl(GetDlgItem(window, id));
    return control ? control->check : BST_UNCHECKED;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    PlatControl* control = PlatFindControl(window);
    if (!control)
        return FALSE;
    // Reports the previous state, not the new one; a dialog handle is not a control and gives
    // FALSE.
    const BOOL wasDisabled = control->enabled ? FALSE : TRUE;
    control->enabled = enable != FALSE;
    control->dialog->backend->ControlChanged(*control);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
    PlatControl* control = PlatFindControl(window);
    if (control)
        return control->enabled ? TRUE : FALSE;
    // A dialog itself is always enabled; an unknown handle gives FALSE.
    return PlatFindDialog(window) ? TRUE : FALSE;
}

LRESULT SendDlgItemMessage(HWND window, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    PlatControl* control = PlatFindControl(GetDlgItem(window, id));
    if (!control || control->item.kind != PlatControlKind::ComboBox)
        return 0;
    const LRESULT result = ComboMessage(*control, message, wParam, lParam);
    // The backend redraws only after adding an entry or changing the selection.
    if (ChangesTheList(message))
        control->dialog->backend->ControlChanged(*control);
    return result;
}

BOOL SetWindowText(HWND window, const char* text) {
    // A null text sets an empty string; dialogs are checked first, then controls.
    const std::string value = text ? text : "";
    if (PlatDialog* dialog = PlatFindDialog(window)) {
        dialog->title = value;
        dialog->backend->DialogChanged(*dialog);
        return TRUE;
    }
    PlatControl* control = PlatFindControl(window);
    if (!control)
        return FALSE;
    control->text = value;
    control->dialog->backend->ControlChanged(*control);
    return TRUE;
}

int GetWindowText(HWND window, char* buffer, int size) {
    const PlatDialog* dialog = PlatFindDialog(window);
    const PlatControl* control = PlatFindControl(window);
    if ((!dialog && !control) || !buffer || size <= 0)
        return 0;
    const std::string& text = dialog ? dialog->title : control->text;
    // Truncates to fit with the terminator: "Hello" into 4 bytes copies "Hel" and returns 3.
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    const PlatDialog* dialog = PlatFindDialog(window);
    const PlatControl* control = PlatFindControl(window);
    if ((!dialog && !control) || !rect)
        return FALSE;
    *rect = dialog ? dialog->rect : control->rect;
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    RECT outer;
    if (!rect || !GetWindowRect(window, &outer))
        return FALSE;
    *rect = RECT{0, 0, outer.right - outer.left, outer.bottom - outer.top};
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) {
    PlatDialog* dialog = PlatFindDialog(window);
    if (!dialog)
        return FALSE;
    RECT& rect = dialog->rect;
    // With SWP_NOSIZE the old width and height move with the corner: (0,0,300,200) moved to
    // (50,40) becomes (50,40,350,240).
    const LONG width = (flags & SWP_NOSIZE) ? rect.right - rect.left : cx;
    const LONG height = (flags & SWP_NOSIZE) ? rect.bottom - rect.top : cy;
    if (!(flags & SWP_NOMOVE)) {
        rect.left = x;
        rect.top = y;
    }
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    dialog->backend->DialogChanged(*dialog);
    return TRUE;
}

std::unique_ptr<PlatWebBrowser> PlatCreateWebBrowser(HWND host) {
    PlatControl* control = PlatFindControl(host);
    // Only a control of an open dialog can host the browser; any other handle gives null.
    return control ? control->dialog->backend->CreateWebBrowser(*control) : nullptr;
}
