#pragma once

#include "Platform/Win32Dialogs.h"

// The Options dialog: the fullscreen resolution (from g_DisplayModes) and
// four effect switches. It opens with the window's size selected when that
// is listed, else shown in the edit field. Its check boxes change pending
// copies of the settings; OK applies them, and the mode only when the player
// picked or typed one, and writes config.cfg at once; Cancel (result 2) and
// closing (result 1002) change nothing.
INT_PTR OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
