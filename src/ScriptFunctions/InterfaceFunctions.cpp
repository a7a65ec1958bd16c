/*
 * Script functions that drive interface pages. They create and activate pages, move and size
 * windows, set texts, fonts and the cursor, and feed edit boxes. Argument 1 is the page, and for a
 * window, text entry or edit box argument 2 is its name. Page, Window, Text and EditBox resolve
 * these and return null when either is missing, and the caller then does nothing. Texts come
 * either directly or as a key looked up in the game's text table through GameText.
 */
#include "Core/AppState.h"
#include "Core/PTask.h"
#include "Game/PGameData.h"
#include "Interface/InterfacePages.h"
#include "Interface/PInterface.h"
#include "Script/ScriptCall.h"
#include "ScriptFunctions/ObjectFunctions.h"
#include "ScriptFunctions/ScriptFunctionTables.h"

#include <array>

namespace {

CPInterface* Page(const ScriptCall& call) {
    return call.ObjectAs<CPInterface>(1);
}

CPWindow* Window(const ScriptCall& call) {
    CPInterface* page = Page(call);
    // Argument 2 is read only when argument 1 is a page.
    return page ? page->FindWindow(call.LooseText(2)) : nullptr;
}

PageText* Text(const ScriptCall& call) {
    CPInterface* page = Page(call);
    return page ? page->texts.Find(call.LooseText(2)) : nullptr;
}

CPEditBox* EditBox(const ScriptCall& call) {
    CPInterface* page = Page(call);
    if (!page)
        return nullptr;
    // The edit box table holds reference pointers, so a found entry is unwrapped to its raw
    // pointer; an unknown name gives null.
    CPRefPtr<CPEditBox>* box = page->editBoxes.Find(call.LooseText(2));
    return box ? box->Get() : nullptr;
}

// Without game data every key gives empty text.
std::string GameText(const std::string& key) {
    return g_GameData ? g_GameData->GetText(key) : std::string();
}

int CreateInterface(lua_State* L) {
    ScriptCall call(L);
    // Argument 1 names the page and argument 2 is passed as an integer; the result returns to the
    // script as a handle.
    call.PushObject(CreatePageForScripts(call.LooseText(1), call.Int(2)));
    return call.Results();
}

int ActivateInterface(lua_State* L) {
    if (CPInterface* page = Page(ScriptCall(L)))
        page->Activate(PRIORITY_INTERFACE);
    return 0;
}

int SilentActivateInterface(lua_State* L) {
    if (CPInterface* page = Page(ScriptCall(L)))
        page->ActivateQuiet(PRIORITY_INTERFACE);
    return 0;
}

int UpdateInterface(lua_State* L) {
    if (CPInterface* page = Page(ScriptCall(L)))
        page->Render();
    return 0;
}

int UpdateInterfaceBuffers(lua_State* L) {
    if (CPInterface* page = Page(ScriptCall(L)))
        page->UpdateBuffers();
    return 0;
}

int IMenuRight(lua_State*) {
    // Takes no arguments and names no page.
    BroadcastMenuRight();
    return 0;
}

int IMenuLeft(lua_State*) {
    BroadcastMenuLeft();
    return 0;
}

int DeselectCurrentButton(lua_State* L) {
    if (CPInterface* page = Page(ScriptCall(L)))
        page->DeselectFocused();
    return 0;
}

int SetWindowVisible(lua_State* L) {
    const ScriptCall call(L);
    if (CPWindow* window = Window(call))
        window->SetVisible(call.Bool(3));
    return 0;
}

// Shared by both position setters: arguments 3 and 4 minus offset become x and y, e.g.
// SetWindowPositionShop(page, name, 100, 50) stores 99.5 and 49.5.
void MoveWindow(lua_State* L, float offset) {
    const ScriptCall call(L);
    if (CPWindow* window = Window(call)) {
        window->x = call.Float(3) - offset;
        window->y = call.Float(4) - offset;
    }
}

int SetWindowPosition(lua_State* L) {
    MoveWindow(L, 0);
    return 0;
}

// The page loader places windows half a pixel up and left of their layout.
int SetWindowPositionShop(lua_State* L) {
    MoveWindow(L, 0.5f);
    return 0;
}

int GetWindowPosition(lua_State* L) {
    ScriptCall call(L);
    const CPWindow* window = Window(call);
    // A missing page or window gives -1 for both, so the script gets two results either way.
    call.PushNumber(window ? window->x : -1.0);
    call.PushNumber(window ? window->y : -1.0);
    return call.Results();
}

int SetWindowSize(lua_State* L) {
    const ScriptCall call(L);
    if (CPWindow* window = Window(call))
        window->SetSize(call.Float(3), call.Float(4));
    return 0;
}

int SetCursor(lua_State* L) {
    const ScriptCall call(L);
    // The cursor name is read before the page is checked.
    const std::string name = call.StrictText(2);
    if (CPInterface* page = Page(call))
        page->SetCursor(name);
    return 0;
}

int GetCursor(lua_State* L) {
    ScriptCall call(L);
    if (const CPInterface* page = Page(call))
        call.PushText(page->cursorName);
    return call.Results();
}

// Texts keep their last state once the game is ending: the pages are going.
void SetPageText(lua_State* L, bool fromTable) {
    const ScriptCall call(L);
    CPInterface* page = Page(call);
    if (g_AppExiting || !page)
        return;
    // The views are used only within this call; the table path copies the key into a std::string
    // for GameText.
    const std::string_view name = call.LooseTextView(2);
    const std::string_view text = call.LooseTextView(3);
    // With fromTable, argument 3 is a key into the game's text table; otherwise it is the text
    // itself.
    if (fromTable)
        page->SetPageText(name, GameText(std::string(text)));
    else
        page->SetPageText(name, text);
}

int SetText(lua_State* L) {
    SetPageText(L, false);
    return 0;
}

int SetTextString(lua_State* L) {
    SetPageText(L, true);
    return 0;
}

int SetTextPosition(lua_State* L) {
    const ScriptCall call(L);
    if (PageText* entry = Text(call)) {
        entry->x = call.Float(3);
        entry->y = call.Float(4);
        // Rebuild runs once, after both coordinates are set.
        entry->Rebuild();
    }
    return 0;
}

int GetTextPosition(lua_State* L) {
    ScriptCall call(L);
    const PageText* entry = Text(call);
    call.PushNumber(entry ? entry->x : -1.0);
    call.PushNumber(entry ? entry->y : -1.0);
    return call.Results();
}

void ShowInFont(lua_State* L, bool fromTable) {
    const ScriptCall call(L);
    if (PageText* entry = Text(call)) {
        // Argument 3 is the font name, and argument 4 is the text or, for SetFontString, its key.
        const std::string text = call.LooseText(4);
        entry->ShowInFont(call.LooseText(3), fromTable ? GameText(text) : text);
    }
}

int SetFont(lua_State* L) {
    ShowInFont(L, false);
    return 0;
}

int SetFontString(lua_State* L) {
    ShowInFont(L, true);
    return 0;
}

int SetEditBoxText(lua_State* L) {
    const ScriptCall call(L);
    // Argument 3 becomes the box's text.
    if (CPEditBox* box = EditBox(call))
        box->SetText(call.LooseText(3));
    return 0;
}

int EditBoxProcessKey(lua_State* L) {
    const ScriptCall call(L);
    if (CPEditBox* box = EditBox(call))
        box->ProcessKey(call.Int(3));
    return 0;
}

int EditBoxTextLength(lua_State* L) {
    ScriptCall call(L);
    // Without a page nothing is pushed; with a page but no such box, the length is 0.
    if (Page(call)) {
        const CPEditBox* box = EditBox(call);
        call.PushNumber(box ? static_cast<double>(box->text.size()) : 0.0);
    }
    return call.Results();
}

int GetEditBoxText(lua_State* L) {
    ScriptCall call(L);
    if (Page(call)) {
        const CPEditBox* box = EditBox(call);
        // A missing box gives empty text; without a page there is no result.
        call.PushText(box ? box->text : std::string());
    }
    return call.Results();
}

// DeactivateInterface is bound to DeactivateObject, which acts only when argument 1 is a
// CPGameObject.
constexpr std::array kInterfaceFunctions = std::to_array<ScriptFunction>({
    {"CreateInterface", CreateInterface, "h"},
    {"ActivateInterface", ActivateInterface},
    {"SilentActivateInterface", SilentActivateInterface},
    {"DeactivateInterface", DeactivateObject},
    {"UpdateInterface", UpdateInterface},
    {"UpdateInterfaceBuffers", UpdateInterfaceBuffers},
    {"IMenuRight", IMenuRight},
    {"IMenuLeft", IMenuLeft},
    {"DeselectCurrentButton", DeselectCurrentButton},
    {"SetWindowVisible", SetWindowVisible},
    {"SetWindowPosition", SetWindowPosition},
    {"SetWindowPositionShop", SetWindowPositionShop},
    {"GetWindowPosition", GetWindowPosition, "mm"},
    {"SetWindowSize", SetWindowSize},
    {"SetCursor", SetCursor},
    {"GetCursor", GetCursor},
    {"SetText", SetText},
    {"SetTextString", SetTextString},
    {"SetTextPosition", SetTextPosition},
    {"GetTextPosition", GetTextPosition, "mm"},
    {"SetFont", SetFont},
    {"SetFontString", SetFontString},
    {"SetEditBoxText", SetEditBoxText},
    {"EditBoxProcessKey", EditBoxProcessKey},
    {"EditBoxTextLength", EditBoxTextLength},
    {"GetEditBoxText", GetEditBoxText},
});

} // namespace

// Exposes kInterfaceFunctions as a ScriptFunctionTable.
ScriptFunctionTable InterfaceFunctions() {
    return kInterfaceFunctions;
}
