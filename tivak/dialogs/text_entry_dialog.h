// The one-line text entry as Window Title asks for a window's new title:
// no prompt, the caption given, the title as the initial text, at most
// room characters. It reads nothing from a playing command source, so a
// replayed Window Title answers 0 and the title stays.
#pragma once

#include <string>

#include "platform/window/wintypes_ui.h"

// 1 (OK) with *text replaced by what was entered; 2 (Cancel) or 0 with
// *text as it was.
int askWindowTitle(HWND owner, const char* caption, std::string* text, int room);
