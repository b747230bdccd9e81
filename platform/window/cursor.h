// Mouse pointer shapes: the system's shapes by number, the shape in use and
// the pointer's show counter.
//
// The system shapes are answered here; LoadCursor (resgdi.h) gives them for
// a null instance and the programs' own shapes from their resources. The
// shape in use is recorded for the process and GetCursor tells it; the
// pointer is shown while the show counter is not negative. Headless that is
// all there is to it; on a display the screen backend shows the shape in
// use over the program's windows (it listens through SetPointerObserver).
#pragma once

#include "platform/resources/resources.h"
#include "platform/window/wintypes_ui.h"

// System shape numbers.
inline const char* const IDC_ARROW = MAKEINTRESOURCE(32512);
inline const char* const IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const char* const IDC_WAIT = MAKEINTRESOURCE(32514);
inline const char* const IDC_CROSS = MAKEINTRESOURCE(32515);
inline const char* const IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline const char* const IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline const char* const IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline const char* const IDC_SIZENS = MAKEINTRESOURCE(32645);
inline const char* const IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline const char* const IDC_NO = MAKEINTRESOURCE(32648);
inline const char* const IDC_HAND = MAKEINTRESOURCE(32649);
inline const char* const IDC_APPSTARTING = MAKEINTRESOURCE(32650);

// The system shape of that number, or null when it is none of them.
HCURSOR LoadSystemCursor(const char* name);
// The number of a system shape's handle (32512 for the arrow); 0 for any
// other handle.
unsigned SystemCursorId(HCURSOR cursor);
// Puts the shape in use (null: no pointer shown); answers the shape that
// was in use before.
HCURSOR SetCursor(HCURSOR cursor);
// The shape in use: the arrow until SetCursor changes it.
HCURSOR GetCursor();
// Raises (show TRUE) or lowers the pointer's show counter by one and
// answers the new count. The counter starts at 0 (a mouse is present,
// GetSystemMetrics(SM_MOUSEPRESENT)); the pointer is shown while it is not
// negative.
int ShowCursor(BOOL show);

// The pointer's position in screen coordinates: where the last mouse
// input of this program was, or where SetCursorPos put it.
BOOL GetCursorPos(POINT* point);
// Moves the pointer to the screen point. On a screen the screen's pointer
// moves (and its move comes as input); headless, the window of this
// program that had the last mouse input hears of it as a mouse move when
// the point lies in its client area.
BOOL SetCursorPos(int x, int y);
// Confines the pointer to the screen rectangle (null: no confinement).
// Headless the rectangle is kept and SetCursorPos stays inside it.
BOOL ClipCursor(const RECT* rect);
// The rectangle the pointer is confined to (the whole screen when none).
BOOL GetClipCursor(RECT* rect);

namespace kstv::window {
// Notes a mouse input at the screen point for window hwnd (called for all
// mouse input).
void NotePointer(HWND hwnd, POINT screen);
// Moves the screen's pointer to a screen point; set by a screen backend.
using PointerWarp = void (*)(int x, int y);
void SetPointerWarp(PointerWarp warp);
// Called with the shape to show over the program's windows whenever the
// shape in use or the pointer's visibility changes: the shape in use, or
// null while the pointer is hidden. Null: nobody listens.
using PointerObserver = void (*)(HCURSOR shown);
void SetPointerObserver(PointerObserver observer);
}  // namespace kstv::window
