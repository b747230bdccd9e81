// Image resources as drawing-layer objects: bitmaps, icons and cursors.
// Separate from resources.h so that what does not draw need not link the
// drawing layer.
#pragma once

#include "platform/gdi/gditypes.h"
#include "platform/resources/resources.h"

// A 32-bit bitmap of the pixels, each blended over background by its alpha
// (bitmaps have no transparency). Null for empty pixels.
HBITMAP CreateBitmapFromPixels(const ImagePixels& image, COLORREF background);

// A bitmap resource, transparent parts white; null (and the last error)
// when the resource is absent or unreadable. The caller deletes it with
// DeleteObject.
HBITMAP LoadBitmap(HINSTANCE instance, const char* name);

// Icons and cursors are shared: loading the same resource twice answers the
// same handle, which lives as long as the program (never destroyed).
// Null (and the last error) when absent. LoadCursor with a null instance
// and a system shape number (IDC_ARROW, IDC_WAIT; platform/window/cursor.h)
// gives that system shape.
HICON LoadIcon(HINSTANCE instance, const char* name);
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
// Gives a cursor back. Loaded cursors are shared, so the handle stays
// usable: TRUE for a system shape or a loaded cursor, FALSE (last error
// ERROR_INVALID_HANDLE) for anything else.
BOOL DestroyCursor(HCURSOR cursor);
// The pixels behind an icon or cursor handle; null for any other value.
const ImagePixels* GetIconPixels(HICON icon);

// Draws the icon with its top-left at (x, y): pixels at least half opaque
// are drawn, the others leave the surface alone (the icon's mask).
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
