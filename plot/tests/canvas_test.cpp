// The drawing canvas on a headless window: drawing levels, draw modes,
// dotted lines, dots, colour selection, text placement, the bitmap font,
// the clipboard copy, a colour set that cannot be made, the colour count
// and the print resources that two print canvases share.
#include <gtest/gtest.h>

#include <cmath>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "plot/render/bitmap_font.h"
#include "plot/model/display_options.h"
#include "plot/render/canvas.h"
#include "plot/render/primitives.h"
#include "plot/tests/test_host.h"
#include "plot/window/plot_window.h"

namespace {
namespace canvas_test {

using plottest::PlotTestWindow;
using plottest::Rgb;

constexpr unsigned kBlack = 0x000000;
constexpr unsigned kFrame = 0xAAAAAA;  // WHITE of the colour table: (170, 170, 170)

class Canvas : public ::testing::Test {
 protected:
  Canvas() : w(320, 200, {0, 1, 2, 3}) {}
  PlotCanvas& canvas() { return *w.plot().window->canvas; }
  // Window pixels (y, x from..to) that are set (differ from black).
  std::vector<int> SetAlong(int y, int from, int to) {
    std::vector<int> xs;
    for (int x = from; x <= to; ++x)
      if (w.WindowPixel(x, y) != kBlack) xs.push_back(x);
    return xs;
  }
  PlotTestWindow w;
};

TEST_F(Canvas, LinesSetTheirEndInCopyModeButNotInInvertMode) {
  PlotClearWindow();
  PlotCanvas& c = canvas();
  c.BeginPaint(nullptr);
  c.SetDrawMode(0);
  c.Line(0, 5, 10, 5);
  c.EndPaint(0);
  std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(SetAlong(5, 0, 12), all);
  EXPECT_EQ(w.WindowPixel(10, 5), kFrame);  // pen 1: the foreground

  c.BeginPaint(nullptr);
  EXPECT_EQ(c.SetDrawMode(2), 0);  // the context had copy pen
  c.Line(0, 9, 10, 9);
  std::vector<int> nine{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(SetAlong(9, 0, 12), nine);
  c.Line(0, 9, 10, 9);  // twice in invert mode: the image is back
  EXPECT_TRUE(SetAlong(9, 0, 12).empty());
  c.Line(0, 5, 10, 5);  // over the grey line: inverted but for its end
  for (int x = 0; x <= 9; ++x) EXPECT_EQ(w.WindowPixel(x, 5), 0x555555u) << x;
  EXPECT_EQ(w.WindowPixel(10, 5), kFrame);
  c.EndPaint(0);
}

TEST_F(Canvas, BlackModeAndDotPatterns) {
  PlotClearWindow();
  PlotCanvas& c = canvas();
  c.BeginPaint(nullptr);
  c.SetDrawMode(0);
  c.Line(0, 5, 10, 5);
  EXPECT_EQ(c.SetDrawMode(1), 0);
  c.Line(0, 5, 4, 5);  // black over the grey line, its end pixel too
  EXPECT_EQ(c.SetDrawMode(0), 1);
  c.EndPaint(0);
  EXPECT_EQ(SetAlong(5, 0, 12), (std::vector<int>{5, 6, 7, 8, 9, 10}));

  // The 8x8 pattern: four points in the current colour, the rest background.
  PlotSetColor(1);  // trace colour 1: BRIGHTGREEN
  PlotPattern* pattern = c.CreateDotPattern();
  ASSERT_NE(pattern->brush, nullptr);
  c.FillPattern(16, 39, 39, 24, pattern);  // window rectangle 16..39 x 24..39, origin at its corner
  PlotCanvas::FreePattern(pattern);
  std::vector<std::pair<int, int>> green;
  for (int y = 20; y < 44; ++y)
    for (int x = 12; x < 44; ++x)
      if (w.WindowPixel(x, y) == Rgb(85, 255, 85)) green.push_back({x - 16, y - 24});
  std::vector<std::pair<int, int>> expected;
  for (int ty = 0; ty < 16; ty += 8)
    for (int tx = 0; tx < 24; tx += 8)
      for (auto [px, py] : {std::pair{3, 3}, std::pair{7, 3}, std::pair{3, 7}, std::pair{7, 7}})
        expected.push_back({tx + px, ty + py});
  std::sort(green.begin(), green.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
  std::sort(expected.begin(), expected.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
  EXPECT_EQ(green, expected);
}

TEST_F(Canvas, DrawModeAndLevelsWithoutAContext) {
  PlotCanvas& c = canvas();
  ASSERT_EQ(c.hdc, nullptr);
  EXPECT_EQ(c.drawMode, 1);
  int previous = c.SetDrawMode(2);  // no context: the stored mode comes back
  EXPECT_EQ(previous, 1);
  EXPECT_EQ(c.SetDrawMode(previous), 2);
  EXPECT_EQ(c.drawMode, 1);

  c.EndPaint(0);  // at nesting 0 only the context is dropped
  EXPECT_EQ(c.nesting, 0);
  EXPECT_EQ(c.hdc, nullptr);
  c.Point(-5, -5, 1);  // outside the clip box: nothing, and the level closed again
  EXPECT_EQ(c.nesting, 0);
  EXPECT_EQ(c.hdc, nullptr);
  c.BeginPaint(nullptr);
  c.BeginPaint(nullptr);
  EXPECT_EQ(c.nesting, 2);
  c.EndPaint(0);
  EXPECT_NE(c.hdc, nullptr);
  c.EndPaint(0);
  EXPECT_EQ(c.hdc, nullptr);
}

TEST_F(Canvas, DottedLinesAndDots) {
  PlotClearWindow();
  PlotCanvas& c = canvas();
  const int pattern[2] = {2, 2};
  c.BeginPaint(nullptr);
  c.DashedHLine(0, 7, 3, 0, pattern);
  c.DashedVLine(30, 0, 7, 1, pattern);
  c.EndPaint(0);
  EXPECT_EQ(SetAlong(3, 0, 10), (std::vector<int>{0, 1, 4, 5}));
  std::vector<int> ys;
  for (int y = 0; y <= 9; ++y)
    if (w.WindowPixel(30, y) != kBlack) ys.push_back(y);
  EXPECT_EQ(ys, (std::vector<int>{1, 2, 5, 6}));  // offset 1: runs start one further

  c.Dot(50, 50, 3);  // the box from x - 1 to x + 2 (its right and bottom edges outside)
  EXPECT_EQ(SetAlong(50, 45, 55), (std::vector<int>{49, 50, 51}));
}

TEST_F(Canvas, PlotColoursWrapOverTheDeviceColours) {
  PlotDevice& d = *w.data.device;
  // 15 canvas colours less the background, at most 12 trace colours + 1.
  EXPECT_EQ(d.colorCount, 13);
  d.colorCount = 7;
  struct Case {
    int in, out;
  } cases[] = {{1, 1}, {6, 6}, {7, 1}, {8, 2}, {9, 3}, {0, 0}, {-1, -1}};
  for (const Case& k : cases) {
    PlotSetColor(k.in);
    EXPECT_EQ(w.data.currentColor, k.out) << k.in;
    EXPECT_EQ(canvas().colors->currentPen, k.out + 1) << k.in;
  }
  d.colorCount = 1;
  for (int c : {1, 2, 9}) {
    PlotSetColor(c);
    EXPECT_EQ(w.data.currentColor, 0) << c;
  }
  // The window's trace colours by name: BRIGHTRED is trace colour 2.
  EXPECT_EQ(w.plot().window->FindTraceColor("brightred", 0), 2);
  EXPECT_EQ(w.plot().window->FindTraceColor(nullptr, 85 + 256 * 255 + 65536 * 85), 1);
  // The canvas holds the fifteen colours of the screen keys.
  EXPECT_EQ(w.plot().window->canvas->colors->colorCount, 15);
}

TEST_F(Canvas, TextPlacementStaysOnTheDevice) {
  PlotDevice& d = *w.data.device;
  d.charWidth = 8;
  d.charHeight = 16;
  auto& rec = w.Record();
  PlotSetColor(3);
  PlotText("abcd", 3, 100, 2, 5, 7);  // ends at x = 3: would start at -28, starts at 0
  ASSERT_EQ(rec.texts.size(), 1u);
  EXPECT_EQ(rec.texts[0].a, 0);
  EXPECT_EQ(rec.texts[0].b, d.height - 100);  // standing on y: window top = height - y - 16 + 16
  EXPECT_EQ(w.data.currentColor, 3);          // the colour comes back after the text
  PlotText("abcd", 100, 100, 3, 3, 0);        // centred both ways
  EXPECT_EQ(rec.texts[1].a, 100 + (1 - 32) / 2);
  EXPECT_EQ(rec.texts[1].b, d.height - (100 + (1 - 16) / 2));
  PlotText("x", 10, d.height + 1, 2, 0, 0);  // above the device: nothing
  EXPECT_EQ(rec.texts.size(), 2u);
  PlotTextDefault("", 10, 10, 2, 0);
  EXPECT_EQ(rec.texts.size(), 2u);
}

TEST_F(Canvas, BitmapFontDrawsTheGlyphPointByPoint) {
  auto& rec = w.Record();
  const PlotDevice& d = *w.data.device;
  ASSERT_LE(d.xPixelsPerInch, 150);  // scale 1
  PlotBitmapText("A\x01 \xB0", 10, 20, 1);
  // 'A', then the control character and the blank are skipped but advance.
  std::set<std::pair<int, int>> drawn;
  for (const auto& p : rec.points) drawn.insert({p.a, p.b});
  std::set<std::pair<int, int>> expected;
  auto glyph = [&](int index, int left) {
    for (int row = 0; row < kBitmapFontRows; ++row)
      for (int col = 0; col < kBitmapFontColumns; ++col)
        if (kBitmapFontGlyphs[index][row] & (1u << (8 - col)))
          expected.insert({left + col + d.originX, d.originY + d.height - (20 + 13 - row) - 1});
  };
  glyph('A' - 32, 10);
  glyph(kBitmapGlyphDegree - 32, 10 + 3 * 9);
  EXPECT_EQ(drawn, expected);
  EXPECT_FALSE(expected.empty());
}

TEST_F(Canvas, TheUnitSignsTheProgramGivesTakeTheirGlyphs) {
  auto& rec = w.Record();
  const PlotDevice& d = *w.data.device;
  auto drawnOf = [&](const char* text) {
    rec.points.clear();
    PlotBitmapText(text, 0, 20, 1);
    std::set<std::pair<int, int>> drawn;
    for (const auto& p : rec.points) drawn.insert({p.a, p.b});
    return drawn;
  };
  auto glyphAt0 = [&](int index) {
    std::set<std::pair<int, int>> expected;
    for (int row = 0; row < kBitmapFontRows; ++row)
      for (int col = 0; col < kBitmapFontColumns; ++col)
        if (kBitmapFontGlyphs[index][row] & (1u << (8 - col)))
          expected.insert({col + d.originX, d.originY + d.height - (20 + 13 - row) - 1});
    return expected;
  };
  unsigned char degree = 0, ohm = 0;
  // Another character set: the degree sign at 0xF8, the ohm sign at 0xD8.
  SetPlotUnitSigns('\xF8', '\xD8');
  PlotUnitSigns(&degree, &ohm);
  EXPECT_EQ(degree, 0xF8);
  EXPECT_EQ(ohm, 0xD8);
  EXPECT_EQ(drawnOf("\xF8"), glyphAt0(kBitmapGlyphDegree - 32));
  EXPECT_EQ(drawnOf("\xD8"), glyphAt0(kBitmapGlyphOmega - 32));
  EXPECT_TRUE(drawnOf("\xB0").empty());
  // The conversion found no character for the ohm sign ('?'): '?' keeps
  // its own glyph and no character draws the omega.
  SetPlotUnitSigns('\xB0', '?');
  PlotUnitSigns(&degree, &ohm);
  EXPECT_EQ(degree, 0xB0);
  EXPECT_EQ(ohm, 0);
  EXPECT_EQ(drawnOf("?"), glyphAt0('?' - 32));
  EXPECT_EQ(drawnOf("\xB0"), glyphAt0(kBitmapGlyphDegree - 32));
  EXPECT_TRUE(drawnOf("\xD8").empty());
}

TEST_F(Canvas, CopyToTheClipboardKeepsThePixels) {
  PlotClearWindow();
  canvas().Line(5, 5, 40, 5);
  ASSERT_EQ(canvas().CopyToClipboard(0, 0, 64, 32), 0);
  ASSERT_TRUE(OpenClipboard(nullptr));
  auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  ASSERT_NE(bitmap, nullptr);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bitmap);
  EXPECT_EQ(GetPixel(mem, 20, 5), RGB(170, 170, 170));
  EXPECT_EQ(GetPixel(mem, 20, 6), RGB(0, 0, 0));
  SelectObject(mem, old);
  DeleteDC(mem);
  CloseClipboard();
}

TEST_F(Canvas, AColourTableWithoutBrushesFailsThePlotWithAMessage) {
  // A second view: its window's colours cannot be made.
  PlotWindowData other;
  CursorState cursors;
  g_plotCurrent.windowData = &other;
  g_plotCurrent.cursors = &cursors;
  other.maxTracesPerAxis = 10;
  w.host.boxes.clear();
  ColorSetFailBrushes();
  auto* x = new PlotAxis(nullptr);
  EXPECT_EQ(PlotCreate(x, nullptr, kPlotAnalog, 1, 0, "second", 0), nullptr);
  ASSERT_EQ(w.host.boxes.size(), 1u);
  EXPECT_EQ(w.host.boxes[0], "Kestrava|Not enough memory for another plot!");
  delete x;
  // The program goes on: the next plot window is made.
  Plot* p = PlotCreate(new PlotAxis(nullptr), nullptr, kPlotAnalog, 1, 0, "second", 0);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->window, nullptr);
  EXPECT_TRUE(p->window->canvas->ok());
  other.plots[0] = p;
  other.plotCount = 1;
  PlotFree(p);
  other.plots[0] = nullptr;
  other.plotCount = 0;
  g_plotCurrent.windowData = &w.data;
  g_plotCurrent.cursors = &w.cursors;
}

TEST_F(Canvas, APrintPassSwapsInAPrintCanvas) {
  struct Case {
    short quality;
    short yResolution;
    int printDpi;  // 0: the device's own, rows per inch, by the divisor
    int divisor;
  } cases[] = {
      {600, 0, 600, 1},          // the print quality, when given in dots per inch
      {DMRES_HIGH, 300, 300, 1},  // else the vertical resolution of the settings
      {DMRES_DRAFT, 0, 0, 2},     // else the device's, halved for draft
      {DMRES_DRAFT, 600, 600, 2},  // draft at 600 dpi: 300
      {DMRES_MEDIUM, 0, 0, 2},
      {DMRES_LOW, 0, 0, 4},       // and quartered for low quality
  };
  PlotWindow& window = *w.plot().window;
  PlotCanvas* screen = window.canvas;
  const double screenPpi = w.data.device->xPixelsPerInch;
  for (const Case& c : cases) {
    DEVMODE dm{};
    GetDefaultPrinterDevMode(&dm);
    dm.dmFields = DM_PRINTQUALITY | DM_YRESOLUTION;
    dm.dmPrintQuality = c.quality;
    dm.dmYResolution = c.yResolution;
    HDC printer = CreateDC(nullptr, KSTV_PRINTER_NAME, nullptr, &dm);
    ASSERT_NE(printer, nullptr);
    PlotPrintInfo info{printer, &dm};
    ASSERT_EQ(window.BeginDraw(1, &info, nullptr), 1) << c.quality;
    PlotCanvas& print = *window.canvas;
    EXPECT_NE(&print, screen);
    EXPECT_EQ(print.isPrint, 1);
    EXPECT_EQ(print.bkMode, TRANSPARENT);
    EXPECT_EQ(print.nesting, 1);
    EXPECT_EQ(print.deviceClass, 3);
    int expected = c.printDpi;
    if (!expected)
      expected = static_cast<int>(std::lround(GetDeviceCaps(printer, VERTRES) * 25.4 / GetDeviceCaps(printer, VERTSIZE)));
    EXPECT_EQ(print.printDpi, expected / c.divisor) << c.quality;
    EXPECT_EQ(w.data.device->deviceClass, 3);
    EXPECT_NEAR(w.data.device->xPixelsPerInch, GetDeviceCaps(printer, LOGPIXELSX), 2);
    EXPECT_EQ(w.data.device->colorCount, 13);  // printer numtracecolors 12, plus one
    window.EndDraw(1);
    EXPECT_EQ(window.canvas, screen);
    EXPECT_EQ(w.data.device->deviceClass, 1);
    EXPECT_EQ(w.data.device->xPixelsPerInch, screenPpi);
    DeleteDC(printer);
  }
}

TEST_F(Canvas, ColourCountFollowsTheDeviceWithinTheTable) {
  struct Case {
    int device, table, colors;
  } cases[] = {
      {256, 16, 16},  // more than the table holds: the table's 16
      {-1, 16, 16},   // no limit reported
      {8, 16, 8},     // fewer: the device's
      {16, 16, 16},
      {1, 16, 2},  // the background and foreground brushes need colours 0 and 1
      {0, 16, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorSetColorCount(c.device, c.table), c.colors) << c.device;
  // The screen canvas: a raster display without printer resolution.
  EXPECT_EQ(canvas().deviceClass, 1);
  EXPECT_EQ(canvas().printDpi, 0);
  // The screen reports no limit: one pen and palette entry per colour key.
  const ColorSet& set = *canvas().colors;
  EXPECT_EQ(set.colorCount, kColorKeyCount);
  EXPECT_EQ(set.penCount, kColorKeyCount);
  PALETTEENTRY entries[kColorKeyCount + 1] = {};
  EXPECT_EQ(GetPaletteEntries(set.palette, 0, kColorKeyCount + 1, entries), static_cast<UINT>(kColorKeyCount));
  for (int i = 0; i < kColorKeyCount; ++i) EXPECT_EQ(GetObjectType(set.pens[i]), static_cast<DWORD>(OBJ_PEN)) << i;
}

TEST_F(Canvas, TwoPrintCanvasesShareThePrintResourcesUntilTheLastEnds) {
  DEVMODE dm{};
  GetDefaultPrinterDevMode(&dm);
  HDC printer = CreateDC(nullptr, KSTV_PRINTER_NAME, nullptr, &dm);
  ASSERT_NE(printer, nullptr);
  PlotPrintInfo info{printer, &dm};
  PlotColorSet& colors = w.plot().window->options->printer;
  auto* first = new PlotCanvas(0, w.hwnd, colors, &info, nullptr, 1);
  auto* second = new PlotCanvas(0, w.hwnd, colors, &info, nullptr, 1);
  ASSERT_TRUE(first->ok());
  EXPECT_EQ(first->colors, second->colors);
  EXPECT_EQ(first->dotPen, second->dotPen);
  HPEN dot = second->dotPen, dash = second->dashPen;
  HBRUSH brush = second->colors->backgroundBrush;
  delete first;
  // The second canvas still draws with live objects.
  EXPECT_EQ(GetObjectType(dot), static_cast<DWORD>(OBJ_PEN));
  EXPECT_EQ(GetObjectType(dash), static_cast<DWORD>(OBJ_PEN));
  EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
  EXPECT_EQ(GetObjectType(second->colors->pens[1]), static_cast<DWORD>(OBJ_PEN));
  second->ReleaseResources();
  EXPECT_EQ(GetObjectType(dot), 0u);  // the last user deleted them
  EXPECT_EQ(second->colors, nullptr);
  delete second;  // a second release does nothing
  DeleteDC(printer);
}

}  // namespace canvas_test
}  // namespace
