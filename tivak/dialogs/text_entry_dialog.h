// What window titles take: the one-line text entry Window Title asks for
// a window's new title with, and a file path shortened for a title.
//
// The entry:
// no prompt, the caption given, the title as the initial text, at most
// room characters. It reads nothing from a playing command source, so a
// replayed Window Title answers 0 and the title stays.
#pragma once

#include <string>

#include "platform/window/wintypes_ui.h"

// 1 (OK) with *text replaced by what was entered; 2 (Cancel) or 0 with
// *text as it was.
int askWindowTitle(HWND owner, const char* caption, std::string* text, int room);

// The part of path a window title shows, pointing into path: below
// directory when path lies in it (the separator after it left out);
// otherwise path whole when it shares not even its first character with
// directory, begins with "/" or is shorter than a drive's letter and
// colon, else path without its first two characters (the drive).
const char* shortenPathForTitle(const char* path, const char* directory);
