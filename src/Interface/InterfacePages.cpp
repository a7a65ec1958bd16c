/*
 * Holds the registry of live interface pages and fans input and menu events out to them. Each
 * broadcast walks g_InterfacePages from the back and calls one CPInterface handler on each page.
 * The pointer move also goes to the scripts first.
 */
#include "Interface/InterfacePages.h"

#include "Core/PSettings.h"
#include "Interface/PInterface.h"
#include "Interface/PointText.h"
#include "Script/PScriptManager.h"
#include "Script/ScriptProtocol.h"

std::vector<CPInterface*> g_InterfacePages;

namespace {

// Newest page first. The index is checked on every step: a page may be
// removed by what the call does.
template <class Visit>
void ForEachPage(Visit&& visit) {
    // The test-then-decrement form visits size-1 down to 0 and ends cleanly on an empty vector,
    // with no unsigned wrap.
    for (std::size_t i = g_InterfacePages.size(); i-- > 0;) {
        // If a handler deleted pages, indices past the shrunken end are skipped rather than read
        // out of bounds.
        if (i < g_InterfacePages.size())
            visit(*g_InterfacePages[i]);
    }
}

} // namespace

CPInterface* CreatePageForScripts(const std::string& pageName, int priorityOffset) {
    auto* page = new CPInterface();
    page->Load(pageName, priorityOffset);
    // The page's deletion is handed to the script manager. Without a manager, the page is never
    // deleted.
    if (g_ScriptManager)
        g_ScriptManager->KeepModel([page] { delete page; });
    return page;
}

void BroadcastMouseMove(float x, float y) {
    // For example, a pointer at x = 400 on an 800-pixel screen is sent as 0.5. The scripts hear
    // the move before any page handles it.
    SendCategoryCommand(
        kInterfaceCategory, "mouse_move",
        PointText(x / static_cast<float>(g_ScreenWidth), y / static_cast<float>(g_ScreenHeight)));
    ForEachPage([&](CPInterface& page) { page.OnMouseMove(x, y); });
}

void BroadcastMouseDown(int button, float x, float y) {
    ForEachPage([&](CPInterface& page) { page.OnMouseDown(button, x, y); });
}

void BroadcastMouseUp(int button, float x, float y) {
    ForEachPage([&](CPInterface& page) { page.OnMouseUp(button, x, y); });
}

void BroadcastEnterPress() {
    ForEachPage([](CPInterface& page) { page.PressFocused(); });
}

void BroadcastEnterRelease() {
    ForEachPage([](CPInterface& page) { page.ReleaseFocused(); });
}

void BroadcastKeyUp() {
    ForEachPage([](CPInterface& page) { page.SendMenuDown(); });
}

void BroadcastKeyDown() {
    ForEachPage([](CPInterface& page) { page.SendMenuUp(); });
}

void BroadcastKeyLeft() {
    ForEachPage([](CPInterface& page) { page.SendMenuLeft(); });
}

void BroadcastKeyRight() {
    ForEachPage([](CPInterface& page) { page.SendMenuRight(); });
}

void BroadcastMenuRight() {
    ForEachPage([](CPInterface& page) { page.FocusNext(); });
}

void BroadcastMenuLeft() {
    ForEachPage([](CPInterface& page) { page.FocusPrevious(); });
}
