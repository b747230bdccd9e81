// A symbol drawn as a picture in a dialog: fitted into the device's view
// with a margin of a tenth of its larger side (at least 2 units) all round,
// the grid off while it draws.
#pragma once

#include "platform/gdi/gditypes.h"

class COutputDevice;
class CPreviewDevice;
class CSymbol;
struct CSchPoint;

// One drawing request of a dialog's owner-drawn picture control: area (in
// the control's pixels) is cleared to the device's background colour, so
// that no earlier picture shows through, and a drawing pass of device
// into dc, the request's context, is begun; the caller ends it with
// EndDocument(0, 0). False, with nothing begun, without a context.
bool BeginControlPicture(CPreviewDevice* device, HDC dc, const RECT& area);

// Draws symbol (nothing for none) through device, which becomes the
// current output device meanwhile; the grid settings and the current
// device are put back afterwards.
void DrawSymbolPicture(COutputDevice* device, CSymbol* symbol);

// Draws symbol (nothing for none) placed at at in the window from topLeft
// to bottomRight of device, under the same borrowed settings.
void DrawSymbolInWindow(COutputDevice* device, CSymbol* symbol, const CSchPoint& topLeft,
                        const CSchPoint& bottomRight, const CSchPoint& at);
