#pragma once

#include "Core/PRefPtr.h"
#include "Game/PGameObject.h"

#include <string>
#include <string_view>

// A text element of an interface page: the child object whose mesh shows the
// text, the element's font, the position of the first character in screen
// pixels and the part of the text last set on it that the element shows
// (ShownText). A text cut to that part, and a font that does not exist, are
// logged once for the element: a script setting them every frame leaves one
// line.
class PageText {
public:
    // Keeps the shown part of the text, giving back the memory of a much
    // longer one, and shows it in the element's font.
    void SetText(std::string_view newText);
    // Shows the kept text again, at the element's position.
    void Rebuild();
    // Shows the text in the font, keeping neither. A font that does not
    // exist shows the text in the element's own font instead.
    void ShowInFont(const std::string& fontName, std::string_view shownText);
    const std::string& Text() const { return text; }

    CPRefPtr<CPGameObject> textObject;
    // The element's and its page's names, for the log.
    std::string name;
    std::string pageName;
    std::string font;
    float x = 0;
    float y = 0;

private:
    // Logs the element's problem and sets its flag, which tells that it was
    // logged.
    void Log(bool& logged, const std::string& problem);

    std::string text;
    bool cutLogged = false;
    bool fontLogged = false;
};
