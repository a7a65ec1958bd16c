#pragma once

#include <string>

// An error the game tells a player in a dialog of its own: the message in
// bold, what to do under it, one OK button.
struct PlatMessage {
    std::string title;
    std::string text;
    std::string detail;
};

// Shows the message in a modal dialog (GTK's, or a test's dialog script)
// and returns once the player has closed it (OK, Return, Escape or its
// close box) or a quit signal ended it while quit signals are watched.
// False, at once, when no dialog can be shown: there is no display.
bool PlatShowMessage(const PlatMessage& message);
