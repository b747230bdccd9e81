// A symbol drawn as a picture in a dialog: fitted into the device's view
// with a margin of a tenth of its larger side (at least 2 units) all round,
// the grid off while it draws.
#pragma once

class COutputDevice;
class CSymbol;
struct CSchPoint;

// Draws symbol (nothing for none) through device, which becomes the
// current output device meanwhile; the grid settings and the current
// device are put back afterwards.
void DrawSymbolPicture(COutputDevice* device, CSymbol* symbol);

// Draws symbol (nothing for none) placed at at in the window from topLeft
// to bottomRight of device, under the same borrowed settings.
void DrawSymbolInWindow(COutputDevice* device, CSymbol* symbol, const CSchPoint& topLeft,
                        const CSchPoint& bottomRight, const CSchPoint& at);
