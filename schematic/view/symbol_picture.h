// A symbol drawn as a picture in a dialog: fitted into the device's view
// with a margin of a tenth of its larger side (at least 2 units) all round,
// the grid off while it draws.
#pragma once

class COutputDevice;
class CSymbol;

// Draws symbol (nothing for none) through device, which becomes the
// current output device meanwhile; the grid settings and the current
// device are put back afterwards.
void DrawSymbolPicture(COutputDevice* device, CSymbol* symbol);
