// Drawing primitives in device coordinates on the current plot window.
#include "plot/render/primitives.h"

#include <cmath>
#include <cstring>

#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/render/bitmap_font.h"
#include "plot/render/canvas.h"
#include "plot/window/plot_window.h"

namespace {

int WindowX(int x) { return x + CurrentDevice().originX; }
// Flips the axis. With originY 10 and height 400, y 0 becomes window row 409 and y 399 becomes row
// 10.
int WindowY(int y) {
  const PlotDevice& d = CurrentDevice();
  return d.originY + d.height - y - 1;
}

// An index out of range or an empty slot falls back to the first plot, which may itself be null.
Plot* CurrentPlot() {
  PlotWindowData* w = CurrentPlotData();
  if (!w) return nullptr;
  Plot* p = w->currentPlot >= 0 && w->currentPlot < kMaxPlots ? w->plots[w->currentPlot] : nullptr;
  return p ? p : w->plots[0];
}

// The characters of the unit signs that the bitmap font draws with their
// own glyphs (0: none). Until the program sets them: the code page 1252
// character the OEM degree sign becomes; the capital omega has no place in
// code page 1252.
unsigned char g_degreeSign = 0xB0;
unsigned char g_ohmSign = 0;

// Goes through unsigned char because plain char may be signed, and a high character would then
// compare as negative.
unsigned char HighCharacterOrNone(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x80 ? b : 0;
}

}  // namespace

PlotCanvas* CurrentCanvas() {
  Plot* p = CurrentPlot();
  return p && p->window ? p->window->canvas : nullptr;
}

void PlotLine(int x1, int y1, int x2, int y2) {
  if (PlotCanvas* c = CurrentCanvas()) c->Line(WindowX(x1), WindowY(y1), WindowX(x2), WindowY(y2));
}

void PlotPoint(int x, int y, int selector) {
  if (PlotCanvas* c = CurrentCanvas()) c->Point(WindowX(x), WindowY(y), selector);
}

void PlotGridDot(int x, int y, int selector) {
  PlotCanvas* c = CurrentCanvas();
  Plot* p = CurrentPlot();
  // A current plot implies plot window data, so markUnit can be read below without another test.
  if (!c || !p) return;
  if (p->xAxis && (x == p->xAxis->deviceStart || x == p->xAxis->deviceEnd)) return;
  if (p->yAxes[0] && (y == p->yAxes[0]->deviceStart || y == p->yAxes[0]->deviceEnd)) return;
  if (c->printDpi >= 200)
    c->Dot(WindowX(x), WindowY(y), static_cast<int>(std::lround(3 * CurrentPlotData()->markUnit)));
  else
    c->Point(WindowX(x), WindowY(y), selector);
}

void PlotSetColor(int c) {
  PlotWindowData* w = CurrentPlotData();
  if (!w) return;
  if (c > 0) {
    int colors = w->device->colorCount;
    // Colour 0 is kept out of the wrap. With 16 colours, 15 stays 15 and 16 becomes 1; a device
    // with a single colour draws everything in 0.
    c = colors > 1 ? ((c - 1) % (colors - 1)) + 1 : 0;
  }
  // Pens are numbered one above the colours, so -1 selects pen 0. Without a canvas the colour is
  // still remembered.
  if (PlotCanvas* canvas = CurrentCanvas()) canvas->SetPen(c + 1);
  w->currentColor = c;
}

void PlotText(const char* text, int x, int y, int vertical, int horizontal, int color) {
  PlotCanvas* canvas = CurrentCanvas();
  if (!canvas || !text) return;
  const PlotDevice& d = CurrentDevice();
  // From here on y is worked into the bottom edge of the text and x into its left edge, using the
  // fixed cell size rather than the measured width.
  if (y > d.height) return;
  int n = static_cast<int>(std::strlen(text));
  int w = n * d.charWidth, ht = d.charHeight;
  if (vertical == 2) {
    // stands on y
  } else if (vertical == 3) {
    // With a cell 16 high, y 100 moves to 93 and the text covers rows 93 to 108.
    y += (1 - ht) / 2;
    if (y < 0) y = 0;
  } else {
    // The top row lands on y: 100 with a height of 16 gives 85, covering 85 to 100. Text that
    // would reach below the device is moved up to row 0.
    y = y - ht < 0 ? 0 : y + 1 - ht;
  }
  if (horizontal == 5) {
    // The last column lands on x: 200 with a width of 40 starts at 161. Text too wide for that
    // starts at 0.
    x = x - w < 0 ? 0 : x + 1 - w;
  } else if (horizontal == 3) {
    x += (1 - w) / 2;
    if (x < 0) x = 0;
  }
  PlotWindowData* wd = CurrentPlotData();
  // The remembered colour is already wrapped, so setting it again after the text restores it
  // unchanged.
  int saved = wd->currentColor;
  PlotSetColor(color == 7 ? 0 : color);
  canvas->Text(x + d.originX, d.originY + d.height - y, text, n);
  PlotSetColor(saved);
}

void PlotTextDefault(const char* text, int x, int y, int vertical, int horizontal) {
  if (!text || !text[0]) return;
  PlotText(text, x, y, vertical, horizontal, 0);
}

void PlotTextAt(const char* text, int x, int y, int color) { PlotText(text, x, y, 2, 0, color); }

void PlotBitmapText(const char* text, int x, int y, int selector) {
  if (!text || !CurrentCanvas()) return;
  const PlotDevice& d = CurrentDevice();
  if (d.deviceClass != 1) return;
  // Enlarges the dots with the resolution: 96 per inch gives 1, 300 gives 2 and 600 gives 4,
  // making a 36 by 56 cell.
  int s = d.xPixelsPerInch <= 150 ? 1 : d.xPixelsPerInch <= 300 ? 2 : d.xPixelsPerInch <= 600 ? 4 : 8;
  // x advances in the loop header, so a character without a glyph still leaves a blank cell.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p, x += kBitmapFontColumns * s) {
    int glyph;
    // The signs are tested before the range check, which would otherwise drop them as high
    // characters. The glyph table starts at character 32.
    if (g_degreeSign && *p == g_degreeSign)
      glyph = kBitmapGlyphDegree - 32;
    else if (g_ohmSign && *p == g_ohmSign)
      glyph = kBitmapGlyphOmega - 32;
    else if (*p < 33 || *p >= 0x80)
      continue;
    else
      glyph = *p - 32;
    for (int row = 0; row < kBitmapFontRows; ++row) {
      std::uint32_t bits = kBitmapFontGlyphs[glyph][row];
      // Row 0 is the top of the glyph while y runs upwards. At scale 2 the first row starts at y +
      // 27 and the last ends on y.
      int top = y + kBitmapFontRows * s - 1 - row * s;
      for (int col = 0; col < kBitmapFontColumns; ++col) {
        // The leftmost column is the highest of the nine bits, bit 8.
        if (!(bits & (1u << (kBitmapFontColumns - 1 - col)))) continue;
        for (int dy = 0; dy < s; ++dy)
          for (int dx = 0; dx < s; ++dx) PlotPoint(x + col * s + dx, top - dy, selector);
      }
    }
  }
}

void SetPlotUnitSigns(char degree, char ohm) {
  g_degreeSign = HighCharacterOrNone(degree);
  g_ohmSign = HighCharacterOrNone(ohm);
  // When both signs became the same character, the degree sign keeps it, as PlotBitmapText could
  // not tell them apart.
  if (g_ohmSign == g_degreeSign) g_ohmSign = 0;
}

// Either pointer may be null when only one sign is wanted.
void PlotUnitSigns(unsigned char* degree, unsigned char* ohm) {
  if (degree) *degree = g_degreeSign;
  if (ohm) *ohm = g_ohmSign;
}

void PlotClearWindow() {
  if (PlotCanvas* c = CurrentCanvas()) c->ClearWindow();
}

void ShowMessage(const char* text) { Host().MessageBoxInfo("Kestrava", text, nullptr); }
