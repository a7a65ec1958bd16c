/*
 * Shows the dialog model's dialogs as GTK top-level windows. Create builds one window per dialog:
 * a fixed container sized to the dialog's rectangle, with one widget per control at that control's
 * pixel rectangle. All of it is recorded in a GtkDialogView that the dialog's view pointer holds
 * until Destroy. Widget signals turn into model calls (Click, Select, Type, Send), while
 * ControlChanged and DialogChanged copy model state back out, and the syncing flag keeps those
 * copies from echoing back as signals. RunModal shows the window and runs a nested main loop that
 * Ended quits, watching the quit-signal descriptor meanwhile; message boxes and WebKit views
 * inside black rectangles are built here too.
 */
#include "Platform/DialogModel.h"
#include "Platform/QuitRequest.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <clocale>
#include <map>

// Dialogs as GTK windows: each control a widget placed at its pixel
// rectangle, the modal run a nested main loop that EndDialog quits.

namespace {

// The dialog font is small; the theme's spacing is trimmed to fit controls
// laid out for it.
constexpr const char* kStyle = R"(
.kv-dialog, .kv-dialog * { font-family: Sans; font-size: 7.5pt; }
.kv-dialog button { padding: 0 4px; min-height: 0; min-width: 0; }
.kv-dialog entry { padding: 0 4px; min-height: 0; }
.kv-dialog check { min-height: 12px; min-width: 12px; }
.kv-dialog checkbutton { padding: 0; }
.kv-popup { border: 1px solid #505050; }
.kv-black { background-color: black; }
)";

// The height of a combo box's edit field, in dialog units: the template's
// height includes the drop-down list.
constexpr int kComboFieldHeight = 12;

// Per-dialog widget state, allocated by Create, reached through ViewOf and deleted by Destroy;
// control pointers key its maps and are the data of its signals, so each control must outlive the
// view.
struct GtkDialogView {
    GtkWidget* window = nullptr;
    // Each control's top widget, which is the event box for a black rectangle; ControlChanged
    // looks controls up here with at(), which throws for a control Create did not place.
    std::map<const PlatControl*, GtkWidget*> widgets;
    // Black rectangles: the fixed container inside, where hosted windows go.
    std::map<const PlatControl*, GtkWidget*> hosts;
    // Non-null only while RunModal holds a loop, so Ended can tell whether there is one to quit.
    GMainLoop* loop = nullptr;
    // Set while the program changes widgets, whose signals then stay quiet.
    bool syncing = false;
};

// Valid from Create until Destroy sets dialog.view back to null.
GtkDialogView& ViewOf(PlatDialog& dialog) {
    return *static_cast<GtkDialogView*>(dialog.view);
}

void AddClass(GtkWidget* widget, const char* name) {
    gtk_style_context_add_class(gtk_widget_get_style_context(widget), name);
}

// True while ControlChanged mirrors the model, so the changed, clicked and toggled signals GTK
// raises for those programmatic edits never reach the control.
bool Quiet(const PlatControl& control) {
    return ViewOf(*control.dialog).syncing;
}

// Serves both a push button's clicked signal and a check box's toggled signal, so a toggle reaches
// the model as a Click whichever way the box turned.
void OnClicked(GtkWidget*, gpointer data) {
    auto* control = static_cast<PlatControl*>(data);
    if (!Quiet(*control))
        control->Click();
}

void OnComboChanged(GtkComboBox* combo, gpointer data) {
    auto* control = static_cast<PlatControl*>(data);
    if (Quiet(*control))
        return;
    // A pick from the list gives its row index; typing in the field leaves no active row (-1), and
    // the field's text is reported instead.
    const int active = gtk_combo_box_get_active(combo);
    if (active >= 0)
        return control->Select(active);
    GtkWidget* entry = gtk_bin_get_child(GTK_BIN(combo));
    control->Type(gtk_entry_get_text(GTK_ENTRY(entry)));
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    // The close box goes through the dialog's WM_CLOSE handling; returning TRUE stops GTK from
    // destroying the window, which stays until Destroy.
    static_cast<PlatDialog*>(data)->Send(WM_CLOSE, 0, 0);
    return TRUE;
}

// Escape is the dialog's Cancel, as in every dialog box.
gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data) {
    // Other keys go on to the focused widget.
    if (event->keyval != GDK_KEY_Escape)
        return FALSE;
    static_cast<PlatDialog*>(data)->Send(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return TRUE;
}

// A quit signal arrived: the dialog ends once the dialogs above it have.
gboolean OnQuitSignal(gint, GIOCondition, gpointer data) {
    static_cast<PlatDialog*>(data)->EndOnQuit();
    // The watch stays in place until RunModal removes it.
    return G_SOURCE_CONTINUE;
}

// A quit signal arrived while a message shows: it closes as its close box
// would.
gboolean OnQuitSignalAtMessage(gint, GIOCondition, gpointer data) {
    // A readable descriptor alone does not end the message; only a request that PlatQuitRequested
    // confirms does, and the delete-event response makes gtk_dialog_run return.
    if (PlatQuitRequested())
        gtk_dialog_response(GTK_DIALOG(data), GTK_RESPONSE_DELETE_EVENT);
    return G_SOURCE_CONTINUE;
}

// Lets the window system take closed windows down before anything else
// (the game's window) appears. Not once a quit is asked: the quit watch of
// a dialog under the one closed then stays ready until that dialog's own
// loop ends it, so events would be pending for ever; the game is ending
// anyway.
void TakeClosedWindowsDown() {
    // Each iteration handles one pending event; the pending check keeps it from blocking.
    while (!PlatQuitRequested() && gtk_events_pending())
        gtk_main_iteration();
}

// Creates the GTK widget for one control and connects its signals with the control itself as data.
// A black rectangle returns its event box but records the fixed container inside it in view.hosts,
// where CreateWebBrowser finds it.
GtkWidget* MakeWidget(PlatControl& control, GtkDialogView& view) {
    const char* caption = control.text.c_str();
    GtkWidget* widget = nullptr;
    switch (control.item.kind) {
    case PlatControlKind::PushButton:
    case PlatControlKind::DefaultPushButton:
        widget = gtk_button_new_with_label(caption);
        g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), &control);
        break;
    case PlatControlKind::CheckBox:
        widget = gtk_check_button_new_with_label(caption);
        g_signal_connect(widget, "toggled", G_CALLBACK(OnClicked), &control);
        break;
    case PlatControlKind::GroupBox:
        widget = gtk_frame_new(caption);
        break;
    case PlatControlKind::Text:
        widget = gtk_label_new(caption);
        gtk_label_set_xalign(GTK_LABEL(widget), 0.0f);
        break;
    case PlatControlKind::BlackRect: {
        widget = gtk_event_box_new();
        AddClass(widget, "kv-black");
        GtkWidget* host = gtk_fixed_new();
        gtk_container_add(GTK_CONTAINER(widget), host);
        view.hosts[&control] = host;
        break;
    }
    case PlatControlKind::ComboBox:
        // A combo with an entry, so the player can type a value as well as pick one.
        widget = gtk_combo_box_text_new_with_entry();
        // The field takes the control's width, not a width in characters.
        gtk_entry_set_width_chars(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(widget))), 1);
        g_signal_connect(widget, "changed", G_CALLBACK(OnComboChanged), &control);
        break;
    }
    return widget;
}

// Every control but a combo box is as tall as its rectangle; a combo gets only its field's height,
// converted from dialog units to pixels.
int WidgetHeight(const PlatControl& control) {
    if (control.item.kind == PlatControlKind::ComboBox)
        return PlatDialogUnitsToPixelsY(kComboFieldHeight);
    return control.rect.bottom - control.rect.top;
}

// Rebuilds the list from scratch, then selects control.selection; a negative selection leaves no
// row active, and the field then shows control.text. Removing and selecting raise changed, so
// callers run this with syncing set.
void FillCombo(const PlatControl& control, GtkWidget* widget) {
    auto* combo = GTK_COMBO_BOX_TEXT(widget);
    gtk_combo_box_text_remove_all(combo);
    for (const PlatComboEntry& entry : control.entries)
        gtk_combo_box_text_append_text(combo, entry.text.c_str());
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), control.selection);
    if (control.selection < 0)
        gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo))), control.text.c_str());
}

// Copies enabled state, captions, check state and combo contents from the model to the widget; a
// black rectangle follows only the enabled state.
void Mirror(const PlatControl& control, GtkWidget* widget) {
    gtk_widget_set_sensitive(widget, control.enabled);
    switch (control.item.kind) {
    case PlatControlKind::CheckBox:
        // A check box is a GTK button too, so it falls through to have its label set as well.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), control.check == BST_CHECKED);
        [[fallthrough]];
    case PlatControlKind::PushButton:
    case PlatControlKind::DefaultPushButton:
        gtk_button_set_label(GTK_BUTTON(widget), control.text.c_str());
        break;
    case PlatControlKind::GroupBox:
        gtk_frame_set_label(GTK_FRAME(widget), control.text.c_str());
        break;
    case PlatControlKind::Text:
        gtk_label_set_text(GTK_LABEL(widget), control.text.c_str());
        break;
    case PlatControlKind::ComboBox:
        FillCombo(control, widget);
        break;
    case PlatControlKind::BlackRect:
        break;
    }
}

// A WebKit view placed in a black rectangle's fixed container. It holds its own reference on the
// view, so Close can destroy and release it even after the dialog's window is gone; once closed,
// SetBounds and Navigate fail with E_FAIL.
class WebKitBrowser final : public PlatWebBrowser {
public:
    WebKitBrowser(GtkWidget* host, GtkWidget* view) : host(host), view(view) {}
    ~WebKitBrowser() override { Close(); }

    HRESULT SetBounds(LONG left, LONG top, LONG width, LONG height) override {
        if (!view)
            return E_FAIL;
        // Coordinates are pixels relative to the black rectangle's container, not to the dialog.
        gtk_fixed_move(GTK_FIXED(host), view, left, top);
        gtk_widget_set_size_request(view, width, height);
        return S_OK;
    }
    HRESULT Navigate(const std::string& url) override {
        if (!view)
            return E_FAIL;
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url.c_str());
        return S_OK;
    }
    // The view may already be gone with its dialog; the reference taken at
    // creation keeps the object valid until here.
    void Close() override {
        if (!view)
            return;
        gtk_widget_destroy(view);
        // Drops the reference CreateWebBrowser took with g_object_ref_sink.
        g_object_unref(view);
        view = nullptr;
    }

private:
    GtkWidget* host;
    GtkWidget* view;
};

class GtkDialogBackend final : public PlatDialogBackend {
public:
    // Builds the window and every control's widget but shows nothing; RunModal shows it.
    bool Create(PlatDialog& dialog) override {
        auto* view = new GtkDialogView;
        dialog.view = view;
        view->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        GtkWindow* window = GTK_WINDOW(view->window);
        AddClass(view->window, "kv-dialog");
        // Without a caption bar the window gets no decorations and takes the kv-popup border
        // instead.
        gtk_window_set_decorated(window, dialog.source->captionBar);
        if (!dialog.source->captionBar)
            AddClass(view->window, "kv-popup");
        gtk_window_set_resizable(window, FALSE);
        gtk_window_set_modal(window, TRUE);
        gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
        // Only an owner shown by this same backend becomes the window's parent, since ViewOf would
        // misread another backend's view.
        if (PlatDialog* owner = PlatFindDialog(dialog.owner); owner && owner->backend == this)
            gtk_window_set_transient_for(window, GTK_WINDOW(ViewOf(*owner).window));
        g_signal_connect(view->window, "delete-event", G_CALLBACK(OnDelete), &dialog);
        g_signal_connect(view->window, "key-press-event", G_CALLBACK(OnKey), &dialog);

        GtkWidget* fixed = gtk_fixed_new();
        // The container's size request, the dialog rectangle's width and height, sets the window's
        // content size, since the window cannot be resized.
        gtk_widget_set_size_request(fixed, dialog.rect.right - dialog.rect.left,
                                    dialog.rect.bottom - dialog.rect.top);
        gtk_container_add(GTK_CONTAINER(view->window), fixed);
        for (const auto& control : dialog.controls) {
            GtkWidget* widget = MakeWidget(*control, *view);
            gtk_widget_set_size_request(widget, control->rect.right - control->rect.left,
                                        WidgetHeight(*control));
            // Each control goes at its rectangle's top-left, in pixels within the container.
            gtk_fixed_put(GTK_FIXED(fixed), widget, control->rect.left, control->rect.top);
            view->widgets[control.get()] = widget;
            if (control->item.kind == PlatControlKind::DefaultPushButton) {
                gtk_widget_set_can_default(widget, TRUE);
                // The default button becomes the window's default widget; a later default button
                // takes over from an earlier one.
                gtk_window_set_default(window, widget);
            }
        }
        // Title and position come from the model through the same path later model changes take.
        DialogChanged(dialog);
        return true;
    }

    void RunModal(PlatDialog& dialog) override {
        GtkDialogView& view = ViewOf(dialog);
        gtk_widget_show_all(view.window);
        view.loop = g_main_loop_new(nullptr, FALSE);
        const int quitSignals = PlatQuitSignalFd();
        // No watch when there is no quit-signal descriptor (a negative value); 0 then marks that
        // none needs removing.
        const guint quitWatch =
            quitSignals < 0 ? 0 : g_unix_fd_add(quitSignals, G_IO_IN, OnQuitSignal, &dialog);
        // The dialog may have ended before its loop existed, when Ended found no loop to quit;
        // running the loop then would wait for an end that has already passed.
        if (!dialog.ended)
            g_main_loop_run(view.loop);
        // Removed before returning, since the watch's data is this dialog.
        if (quitWatch != 0)
            g_source_remove(quitWatch);
        g_main_loop_unref(view.loop);
        view.loop = nullptr;
    }

    // Destroys the window and its widgets and frees the view, then lets GTK process the resulting
    // events so the window leaves the screen before anything else appears.
    void Destroy(PlatDialog& dialog) override {
        GtkDialogView* view = &ViewOf(dialog);
        gtk_widget_destroy(view->window);
        delete view;
        dialog.view = nullptr;
        TakeClosedWindowsDown();
    }

    void ControlChanged(PlatControl& control) override {
        GtkDialogView& view = ViewOf(*control.dialog);
        // Mirror's own widget changes fire signals; syncing makes the handlers drop them.
        view.syncing = true;
        Mirror(control, view.widgets.at(&control));
        view.syncing = false;
    }

    void DialogChanged(PlatDialog& dialog) override {
        GtkWindow* window = GTK_WINDOW(ViewOf(dialog).window);
        gtk_window_set_title(window, dialog.title.c_str());
        // Moves the window to the dialog rectangle's top-left; its size follows from the container
        // Create sized.
        gtk_window_move(window, dialog.rect.left, dialog.rect.top);
    }

    void Ended(PlatDialog& dialog) override {
        // Quits the nested loop only while RunModal holds one; otherwise RunModal checks
        // dialog.ended itself.
        GMainLoop* loop = ViewOf(dialog).loop;
        if (loop)
            g_main_loop_quit(loop);
    }

    std::unique_ptr<PlatWebBrowser> CreateWebBrowser(PlatControl& host) override {
        GtkDialogView& view = ViewOf(*host.dialog);
        // Only a black rectangle of this dialog has a host container; any other control gets no
        // browser.
        auto found = view.hosts.find(&host);
        if (found == view.hosts.end())
            return nullptr;
        GtkWidget* web = webkit_web_view_new();
        if (!web)
            return nullptr;
        // Turns the new view's floating reference into one the browser owns, so the object
        // outlives its removal from the container.
        g_object_ref_sink(web);
        // Placed at the container's origin until SetBounds moves and sizes it.
        gtk_fixed_put(GTK_FIXED(found->second), web, 0, 0);
        gtk_widget_show(web);
        return std::make_unique<WebKitBrowser>(found->second, web);
    }

    // Runs a modal error box with one OK button, centred on the screen and with no parent window.
    void ShowMessage(const PlatMessage& message) override {
        GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                                   GTK_BUTTONS_OK, "%s", message.text.c_str());
        if (!message.detail.empty())
            gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                                     message.detail.c_str());
        gtk_window_set_title(GTK_WINDOW(dialog), message.title.c_str());
        gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        const int quitSignals = PlatQuitSignalFd();
        const guint quitWatch =
            quitSignals < 0 ? 0 : g_unix_fd_add(quitSignals, G_IO_IN, OnQuitSignalAtMessage, dialog);
        // A quit that has already been asked for skips the box entirely; otherwise gtk_dialog_run
        // returns on any response: OK, Escape, the close box, or the one the quit watch sends.
        if (!PlatQuitRequested())
            gtk_dialog_run(GTK_DIALOG(dialog));
        if (quitWatch != 0)
            g_source_remove(quitWatch);
        gtk_widget_destroy(dialog);
        // As in Destroy, lets the closed box leave the screen first.
        TakeClosedWindowsDown();
    }
};

} // namespace

// The module's entry point (kPlatDialogModuleEntry), the one symbol it shows.
extern "C" [[gnu::visibility("default")]] PlatDialogBackend* PlatGtkDialogBackend() {
    // The one backend every successful call returns.
    static GtkDialogBackend backend;
    // Runs once, so GTK is initialised and styled at most once, and its result is kept for every
    // later call.
    static const bool started = [] {
        const bool ready = gtk_init_check(nullptr, nullptr);
        // GTK takes the user's locale for everything; numbers in files,
        // commands and scripts must stay in the C form ("1.5", never "1,5").
        std::setlocale(LC_NUMERIC, "C");
        // When GTK cannot start (no display), every call returns null; the numeric locale is reset
        // either way.
        if (!ready)
            return false;
        GtkCssProvider* style = gtk_css_provider_new();
        gtk_css_provider_load_from_data(style, kStyle, -1, nullptr);
        // The style applies to every window on the default screen, at application priority so that
        // it overrides the theme.
        gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(style),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        // The screen holds its own reference to the provider, so this one can be dropped.
        g_object_unref(style);
        return true;
    }();
    return started ? &backend : nullptr;
}
