/*
 * A button drawn from one image window per state, chosen by `state`. The mouse handlers switch the
 * state and tell the scripts about hover changes and clicks. The page mesh reads the current
 * image's corners through GetVertices and GetIndices. Hit testing always uses the normal image's
 * area.
 */
#include "Interface/PButton.h"

#include "Interface/PInterface.h"
#include "Script/PScriptManager.h"
#include "Script/ScriptProtocol.h"

CPButton::CPButton(CPInterface* ownerPage) : CPWindow(ownerPage) {
    // Filling every slot up front means CurrentImage never meets a null image before Load runs.
    for (auto& image : images)
        image = std::make_unique<CPWindow>(ownerPage);
}

void CPButton::SetEnabled(bool flag) {
    state = kNormal;
    // Resets the button to its normal image and rebuilds the page mesh.
    owner->UpdateBuffers();
    enabled = flag;
}

bool CPButton::HitTest(float px, float py) const {
    return images[kNormal]->HitTest(px, py);
}

bool CPButton::Load(CPLineReader& lines, float textureWidth, float textureHeight) {
    state = kNormal;
    for (auto& image : images) {
        image = std::make_unique<CPWindow>(owner);
        // Each image reads the next block of lines in array order, so the file must list the
        // images in state order.
        image->Load(lines, textureWidth, textureHeight);
    }
    const CPWindow& normal = *images[kNormal];
    SetVisible(normal.visible);
    // The button takes its name, position and visibility from the normal image.
    name = normal.name;
    x = normal.x;
    y = normal.y;
    return true;
}

const CPWindow& CPButton::CurrentImage() const {
    return *images[static_cast<std::size_t>(state)];
}

const std::array<MeshVertex, 4>& CPButton::GetVertices() const {
    return CurrentImage().GetVertices();
}

const std::array<uint16_t, 6>& CPButton::GetIndices() const {
    return CurrentImage().GetIndices();
}

void CPButton::SetVisible(bool flag) {
    state = kNormal;
    visible = flag;
}

bool CPButton::OnMouseOver(float, float) {
    state = kHovered;
    SendCategoryCommand(kInterfaceCategory, "mouse_button_over", name);
    return true;
}

bool CPButton::OnMouseOut(float, float) {
    state = kNormal;
    SendCategoryCommand(kInterfaceCategory, "mouse_button_out", name);
    return true;
}

bool CPButton::OnMouseDown(int button, float, float) {
    // Only button 0 is handled. Any other button returns false and leaves the state alone.
    if (button != 0)
        return false;
    state = kPressed;
    return true;
}

bool CPButton::OnMouseUp(int button, float px, float py) {
    if (button != 0)
        return false;
    // The page's script gets the "button" command only when the release lands on the button. A
    // release elsewhere just resets the button to normal.
    if (HitTest(px, py)) {
        state = kHovered;
        owner->SendPageCommand("button", name);
    } else {
        state = kNormal;
    }
    return true;
}
