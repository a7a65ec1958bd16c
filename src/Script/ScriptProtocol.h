#pragma once

// The words of the engine's side of the script protocol: the scripts and the
// categories (of Data\Scripts\list.dat) that it sends commands to, and the
// commands it sends from more than one place.

// Scripts, by name.
inline constexpr const char* kMainScript = "main";
inline constexpr const char* kJeepScript = "jeep";
inline constexpr const char* kGameInterfaceScript = "game_interface";
inline constexpr const char* kGameMenuScript = "gamemenu";

// Categories of scripts.
inline constexpr const char* kMainCategory = "main";
inline constexpr const char* kLevelCategory = "level";
inline constexpr const char* kInterfaceCategory = "interface";
inline constexpr const char* kActionListenerCategory = "action_listener";

// Commands.
inline constexpr const char* kShowMessageCommand = "show_message";
inline constexpr const char* kGameOverCommand = "game_over";
inline constexpr const char* kUpdateGameInterfaceCommand = "update_game_interface";
inline constexpr const char* kChangeMoneyCommand = "change_money";
