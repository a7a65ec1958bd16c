/*
 * A page of interface windows drawn as one mesh. Its elements are owned by the page and looked up
 * by name. UpdateBuffers merges the visible ones into the render object's lists, and Render queues
 * the page into the renderer's block. Activate marks the page active and re-sends the current
 * pointer position to every page; ActivateQuiet skips that. Text, visibility, position and cursor
 * are changed by name, and unknown names are ignored.
 */
#include "Interface/PInterface.h"

#include "Input/NInput.h"
#include "Interface/InterfacePages.h"
#include "Interface/SpareCapacity.h"
#include "Render/PMaterialManager.h"
#include "Render/PRender.h"
#include "Render/PRenderObject.h"
#include "Script/PScriptManager.h"

#include <algorithm>

CPInterface::CPInterface() : CPGameObject("Interface"), renderObject(new CPRenderObject(this)) {
    SetVisual(renderObject, VISUAL_MESH);
    // The destructor removes the page from the registry again.
    g_InterfacePages.push_back(this);
}

CPInterface::~CPInterface() {
    std::erase(g_InterfacePages, this);
    // Every reference goes before the objects it names.
    focused = nullptr;
    cursor = nullptr;
    cursors.Clear();
    texts.Clear();
    editBoxes.Clear();
    windows.Clear();
    elements.clear();
    focusList.clear();
    children.clear();
    childrenByName.Clear();
    ownedEditBoxes.clear();
    ownedElements.clear();
    ownedChildren.clear();
}

void CPInterface::Activate(int priority) {
    pageActive = true;
    int x = 0;
    int y = 0;
    // Without an input task, the pointer is taken as (0, 0).
    if (g_Input)
        g_Input->GetMousePosition(x, y);
    BroadcastMouseMove(static_cast<float>(x), static_cast<float>(y));
    CPGameObject::Activate(priority);
}

void CPInterface::ActivateQuiet(int priority) {
    pageActive = true;
    CPGameObject::Activate(priority);
}

void CPInterface::Deactivate() {
    pageActive = false;
    CPGameObject::Deactivate();
}

void CPInterface::UpdateBuffers() {
    renderObject->sourceVertices.clear();
    renderObject->vertices.clear();
    renderObject->indices.clear();
    // Each visible element adds four corners, and its indices are offset by the corners already
    // emitted. For example, the second visible element's indices 0..3 become 4..7. Indices are
    // 16-bit, so the offset wraps after 16384 visible elements.
    uint16_t base = 0;
    for (const CPRefPtr<CPWindow>& element : elements) {
        if (!element->visible)
            continue;
        for (MeshVertex corner : element->GetVertices()) {
            // Element corners are relative to the element, so its position is added here.
            corner.x += element->x;
            corner.y += element->y;
            renderObject->sourceVertices.push_back(corner);
        }
        for (const uint16_t index : element->GetIndices())
            renderObject->indices.push_back(static_cast<uint16_t>(base + index));
        base = static_cast<uint16_t>(base + 4);
    }
    // When this returns, both vertex lists hold the same merged corners.
    renderObject->vertices = renderObject->sourceVertices;
}

// A renderer not started (or stopped) has no block to draw into.
void CPInterface::Render() {
    CPRenderBlock* block = g_Render ? g_Render->GetRenderBlock().Get() : nullptr;
    if (!block)
        return;
    // The renderer drops a light beyond its thirty.
    if (lightOn)
        g_Render->QueueLight(light);
    block->AddObject(this);
}

void CPInterface::SetPageText(std::string_view elementName, std::string_view text) {
    // An element name that is not a text is ignored.
    if (PageText* entry = texts.Find(elementName))
        entry->SetText(text);
}

CPWindow* CPInterface::FindWindow(const std::string& windowName) const {
    const CPRefPtr<CPWindow>* entry = windows.Find(windowName);
    return entry ? entry->Get() : nullptr;
}

void CPInterface::ShowWindow(const std::string& windowName, bool show) {
    if (CPWindow* window = FindWindow(windowName))
        window->SetVisible(show);
}

void CPInterface::SetWindowPosition(const std::string& windowName, float px, float py) {
    if (CPWindow* window = FindWindow(windowName)) {
        window->x = px;
        window->y = py;
    }
}

// If the window is unknown, px and py are left untouched, so callers must set them first.
void CPInterface::GetWindowPosition(const std::string& windowName, float& px, float& py) const {
    if (const CPWindow* window = FindWindow(windowName)) {
        px = window->x;
        py = window->y;
    }
}

void CPInterface::SetCursor(const std::string& cursorToShow) {
    // The old cursor is hidden first. An unknown name leaves no cursor shown but still records the
    // name and calls GiveBackSpare.
    if (cursor)
        cursor->visible = false;
    const CPRefPtr<CPGameObject>* named = cursors.Find(cursorToShow);
    cursor = named ? *named : nullptr;
    cursorName.assign(cursorToShow);
    GiveBackSpare(cursorName, 1);
    if (cursor) {
        cursor->visible = true;
        // The new cursor appears at the last pointer position.
        cursor->SetPosition(D3DXVECTOR3(pointerX, pointerY, 0));
        cursor->UpdateHierarchy();
    }
}

void CPInterface::SendPageCommand(const std::string& command, const std::string& params) const {
    // Without a script or a manager, the command is dropped.
    if (script && g_ScriptManager)
        g_ScriptManager->SendCommandByObject(script, command, params);
}

void CPInterface::AddElement(CPWindow* element) {
    // The element is owned by the page, found by its name, and drawn in insertion order. A later
    // element with the same name takes over the name lookup.
    ownedElements.emplace_back(element);
    windows[element->name] = element;
    elements.emplace_back(element);
}

void CPInterface::SetPageMaterial(int priority, const std::string& effect, const std::string& texture) {
    CPRefPtr<CPMaterial> material;
    // Without a material manager, an empty material is set.
    if (g_MaterialManager)
        g_MaterialManager->GetMaterial(material, priority, effect, {texture});
    renderObject->SetMaterial(material);
}
