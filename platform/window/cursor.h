// Mouse pointer shapes: the system's shapes by number and the shape in use.
//
// The system shapes are answered here; LoadCursor (resgdi.h) gives them for
// a null instance and the programs' own shapes from their resources. The
// shape in use is recorded for the process and GetCursor tells it;
// headless that is all there is to it, and on a display the pointer keeps
// the display's own shape for now.
#pragma once

#include "platform/resources/resources.h"
#include "platform/window/wintypes_ui.h"

// System shape numbers.
inline const char* const IDC_ARROW = MAKEINTRESOURCE(32512);
inline const char* const IDC_WAIT = MAKEINTRESOURCE(32514);

// The system shape of that number, or null when it is none of them.
HCURSOR LoadSystemCursor(const char* name);
// Puts the shape in use (null: no pointer shown); answers the shape that
// was in use before.
HCURSOR SetCursor(HCURSOR cursor);
// The shape in use: the arrow until SetCursor changes it.
HCURSOR GetCursor();
