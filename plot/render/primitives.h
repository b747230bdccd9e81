// Drawing primitives in device coordinates (x to the right, y upwards from
// the bottom of the device area) on the active canvas of the current plot's
// window: window x = x + originX, window y = originY + height - y - 1.
#pragma once

class PlotCanvas;

// The canvas the current plot window draws on now; null when the current
// window has no plot window yet.
PlotCanvas* CurrentCanvas();

void PlotLine(int x1, int y1, int x2, int y2);
// selector 0 background, 1 foreground, anything else the current colour.
void PlotPoint(int x, int y, int selector);
// A grid dot; never on the frame of the current plot (the device ends of
// its x axis and first y axis).
void PlotGridDot(int x, int y, int selector);
// Selects plot colour c (0 foreground, 1.. trace colours wrapped over the
// device's colours, -1 the background for erasing) and remembers it.
void PlotSetColor(int c);

// Vertical placement: 2 the text stands on y, 3 centred on y, else hangs
// below y. Horizontal: 5 ends at x, 3 centred on x, else starts at x.
// Colour 7 is the foreground.
void PlotText(const char* text, int x, int y, int vertical, int horizontal, int color);
void PlotTextDefault(const char* text, int x, int y, int vertical, int horizontal);
// Bottom edge at y, left edge at x.
void PlotTextAt(const char* text, int x, int y, int color);
// Text in the built-in 9x14 bitmap font, drawn point by point (screen only).
// Characters with the high bit set are skipped, except the degree and ohm
// signs of the unit texts, which have glyphs of their own.
void PlotBitmapText(const char* text, int x, int y, int selector);
// The characters the program's character set gives the degree sign and the
// ohm sign (the OEM characters 248 and 234 converted at start-up). A sign
// without the high bit set (the conversion found no character of its own
// for it) gets no glyph: it would take the glyph of an ordinary character.
// Before a program sets them: the code page 1252 degree sign, no ohm sign.
void SetPlotUnitSigns(char degree, char ohm);
void PlotUnitSigns(unsigned char* degree, unsigned char* ohm);
void PlotClearWindow();

// An information box captioned "Kestrava".
void ShowMessage(const char* text);
