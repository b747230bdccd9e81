// The drawing canvas: colour tables, drawing levels and the drawing
// operations in window coordinates.
#include "plot/render/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "platform/window/window.h"

namespace {

// Implements the canvas on top of GDI: a colour set supplies pens, brushes and a palette, and the
// drawing operations use them on whichever device context is held. A screen canvas gets its
// context from BeginPaint, directly or through an AutoLevel, and SelectObjects must then load pen,
// brush, colours and font before anything is drawn. A print canvas holds the printer's context
// from construction on and takes its resources from g_print, which counts its users. Pen and
// drawing mode are kept in fields as well as on the context, so they can be set while no context
// is held.
bool g_failNextBrushes = false;

// The objects every print canvas of a run shares; made by the first print
// canvas and deleted when the last print canvas that uses them ends (a
// print canvas made while another is alive shares them).
struct SharedPrintObjects {
  ColorSet* colors = nullptr;
  PlotFont* font = nullptr;
  HPEN dotPen = nullptr;
  HPEN dashPen = nullptr;
  // Raised by the print constructor and lowered by ReleaseResources. A canvas whose ok() is false
  // is counted too, so its destructor keeps the balance.
  int users = 0;
};
SharedPrintObjects g_print;

// The canvas's own context, kept while a borrowed one is in use (one at a
// time: paint passes do not nest).
HDC g_keptCanvasDc = nullptr;

// Red is the low byte, green the next, blue the third: 0x0000FF is pure red. PALETTERGB makes GDI
// match the colour against the palette selected in the context, which is why SelectObjects selects
// and realizes the palette first.
COLORREF PaletteRelative(PlotRgb rgb) {
  return PALETTERGB(static_cast<BYTE>(rgb & 0xFF), static_cast<BYTE>((rgb >> 8) & 0xFF),
                    static_cast<BYTE>((rgb >> 16) & 0xFF));
}

// R2_NOT inverts what is already on the surface and ignores the pen's colour. Any mode other than
// 0 or 1 inverts.
int RopOfMode(int mode) {
  switch (mode) {
    case 0: return R2_COPYPEN;
    case 1: return R2_BLACK;
    default: return R2_NOT;
  }
}

int DeviceClassOf(int technology) {
  switch (technology) {
    case DT_RASDISPLAY: return 1;
    case DT_RASPRINTER:
    case DT_RASCAMERA: return 3;
    case DT_CHARSTREAM: return 5;
    default: return 4;  // plotter, metafile, display file
  }
}

}  // namespace

void ColorSetFailBrushes() { g_failNextBrushes = true; }

// With a table of 16 colours, a device reporting -1 or 256 gets 16, one reporting 8 gets 8, and
// one reporting 0 gets 2.
int ColorSetColorCount(int deviceColors, int tableCount) {
  return std::max(deviceColors < 0 || deviceColors > tableCount ? tableCount : deviceColors, 2);
}

// --- colour table -------------------------------------------------------------------

ColorSet::ColorSet(HDC dc, const PlotColorSet& set, int penWidth, const PlotPrintInfo* print)
    : definitions(&set) {
  // For printing, the colours are counted on the measuring context if there is one, while the
  // palette is still selected into dc.
  HDC countDc = PrintMeasureDc(print) ? PrintMeasureDc(print) : dc;
  int deviceColors = countDc ? GetDeviceCaps(countDc, NUMCOLORS) : -1;
  colorCount = ColorSetColorCount(deviceColors, kColorKeyCount);
  penCount = colorCount;
  pens = new HPEN[static_cast<std::size_t>(colorCount)]();
  colorValues = new COLORREF[static_cast<std::size_t>(colorCount)]();

  // LOGPALETTE already contains one entry, so the buffer has room for colorCount entries and one
  // to spare.
  std::vector<unsigned char> paletteBytes(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<std::size_t>(colorCount));
  auto* lp = reinterpret_cast<LOGPALETTE*>(paletteBytes.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = static_cast<WORD>(colorCount);
  for (int i = 0; i < colorCount; ++i) {
    PlotRgb rgb = set.ColorValue(i);
    lp->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(rgb & 0xFF), static_cast<BYTE>((rgb >> 8) & 0xFF),
                                      static_cast<BYTE>((rgb >> 16) & 0xFF), 0};
    colorValues[i] = PaletteRelative(rgb);
    pens[i] = CreatePen(PS_SOLID, penWidth, colorValues[i]);
  }
  palette = CreatePalette(lp);
  if (dc && palette) {
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  // The hook works once: it clears itself and leaves both brushes null, so ok() reports false.
  // Pens and palette exist by then and the destructor frees them as usual.
  if (g_failNextBrushes) {
    g_failNextBrushes = false;
    return;
  }
  backgroundBrush = CreateSolidBrush(colorValues[0]);
  foregroundBrush = CreateSolidBrush(colorValues[1]);
}

ColorSet::~ColorSet() {
  for (int i = 0; i < penCount; ++i)
    if (pens[i]) DeleteObject(pens[i]);
  if (backgroundBrush) DeleteObject(backgroundBrush);
  if (foregroundBrush) DeleteObject(foregroundBrush);
  if (palette) DeleteObject(palette);
  delete[] pens;
  delete[] colorValues;
}

// --- canvas construction ---------------------------------------------------------------

PlotCanvas::PlotCanvas(int screen, HWND window, const PlotColorSet& set, const PlotPrintInfo* print,
                       const PlotFontSpec* printFont, int printerLineWidth)
    : hwnd(window) {
  if (screen) {
    HDC dc = GetDC(hwnd);
    colors = new ColorSet(dc, set, 1, nullptr);
    font = PlotFont::Create(PlotFont::kScreen, dc, nullptr, nullptr);
    // The context is lent to hdc only while the capabilities are read. With hdc null and nesting 0
    // afterwards, the first drawing operation opens a level of its own.
    hdc = dc;
    ReadDeviceCaps(nullptr);
    hdc = nullptr;
    ReleaseDC(hwnd, dc);
    nesting = 0;
    bkMode = OPAQUE;
    drawMode = 1;
    isPrint = 0;
    return;
  }
  HDC dc = print ? print->dc : nullptr;
  // Objects that already exist are reused as they are, so the colours, font and line width passed
  // for a later print canvas have no effect while an earlier one is alive.
  if (!g_print.colors) g_print.colors = new ColorSet(dc, set, printerLineWidth, print);
  if (!g_print.font) g_print.font = PlotFont::Create(PlotFont::kPrinter, dc, print, printFont);
  colors = g_print.colors;
  font = g_print.font;
  if (!g_print.dotPen) g_print.dotPen = CreatePen(PS_DOT, printerLineWidth, colors->colorValues[1]);
  if (!g_print.dashPen) g_print.dashPen = CreatePen(PS_DASH, printerLineWidth, colors->colorValues[1]);
  dotPen = g_print.dotPen;
  dashPen = g_print.dashPen;
  ++g_print.users;
  bkMode = TRANSPARENT;
  isPrint = 1;
  // The printer's context belongs to the caller. As hdc stays set, AutoLevel does nothing on a
  // print canvas and no drawing operation releases the context.
  nesting = 1;
  hdc = dc;
  ReadDeviceCaps(print);
  if (hdc && ok()) SelectObjects();
}

PlotCanvas::~PlotCanvas() { ReleaseResources(); }

// Pointers are cleared as the objects are given up, and isPrint is reset, so a repeated call takes
// the screen branch with nothing left to delete.
void PlotCanvas::ReleaseResources() {
  if (isPrint) {
    colors = nullptr;
    font = nullptr;
    dotPen = dashPen = nullptr;
    isPrint = 0;
    if (--g_print.users > 0) return;
    if (g_print.dotPen) DeleteObject(g_print.dotPen);
    if (g_print.dashPen) DeleteObject(g_print.dashPen);
    delete g_print.font;
    delete g_print.colors;
    g_print = SharedPrintObjects{};
    return;
  }
  // Only a context obtained with GetDC is released here; one borrowed through BeginPaint belongs
  // to its lender.
  if (hdc && nesting > 0 && !paintContext) ReleaseDC(hwnd, hdc);
  hdc = nullptr;
  nesting = 0;
  delete font;
  delete colors;
  font = nullptr;
  colors = nullptr;
}

void PlotCanvas::ReadDeviceCaps(const PlotPrintInfo* print) {
  HDC dc = PrintMeasureDc(print) ? PrintMeasureDc(print) : hdc;
  HDC own = nullptr;
  if (!dc) dc = own = GetDC(hwnd);
  rasterCaps = static_cast<std::uint32_t>(GetDeviceCaps(dc, RASTERCAPS));
  // A technology beyond the known ones (0 to 6) leaves the kind as it was.
  const int technology = GetDeviceCaps(dc, TECHNOLOGY);
  if (technology >= 0 && technology <= 6) deviceClass = DeviceClassOf(technology);
  horzRes = GetDeviceCaps(dc, HORZRES);
  vertRes = GetDeviceCaps(dc, VERTRES);
  horzSize = GetDeviceCaps(dc, HORZSIZE);
  vertSize = GetDeviceCaps(dc, VERTSIZE);
  printDpi = 0;
  if (print) {
    const DEVMODE* d = print->defaults;
    int quality = d ? d->dmPrintQuality : 0;
    // The predefined DMRES qualities are negative, so only a real dots-per-inch figure passes this
    // test. The others fall back to dmYResolution, then to the page size: 6600 pixels on 279 mm
    // give 6600 / 279 * 25.4, rounded to 601.
    if (quality > 0)
      printDpi = quality;
    else if (d && d->dmYResolution > 0)
      printDpi = d->dmYResolution;
    else if (vertSize > 0)
      printDpi = static_cast<int>(std::lround(static_cast<double>(vertRes) / vertSize * 25.4));
    // Draft and medium halve the resolution and low quarters it: 600 becomes 300 or 150.
    if (quality == DMRES_DRAFT || quality == DMRES_MEDIUM) printDpi /= 2;
    if (quality == DMRES_LOW) printDpi /= 4;
  }
  if (own) ReleaseDC(hwnd, own);
}

// --- drawing levels -------------------------------------------------------------------

void PlotCanvas::BeginPaint(HDC context) {
  // A borrowed context replaces the canvas's own until EndPaint(1) puts that back. EndPaint(0)
  // would hand the borrowed context to ReleaseDC.
  if (context) {
    g_keptCanvasDc = hdc;
    paintContext = context;
    hdc = context;
    nesting = 1;
    SelectObjects();
    return;
  }
  // Only the outermost level fetches a context; inner ones just count. Two nested begin and end
  // pairs take nesting through 1, 2, 1, 0, and the context is released at the last step.
  if (nesting == 0) {
    hdc = GetDC(hwnd);
    SelectObjects();
  }
  ++nesting;
}

void PlotCanvas::EndPaint(int force) {
  if (force) {
    paintContext = nullptr;
    hdc = g_keptCanvasDc;
    g_keptCanvasDc = nullptr;
    nesting = 0;
    return;
  }
  if (nesting <= 0) {
    hdc = nullptr;
    return;
  }
  if (--nesting == 0) {
    ReleaseDC(hwnd, hdc);
    hdc = nullptr;
  }
}

// Run for each newly obtained context, since one from GetDC may arrive with default objects. This
// is also where a pen chosen while no context was held takes effect.
void PlotCanvas::SelectObjects() {
  if (!hdc || !colors) return;
  if (colors->palette) {
    SelectPalette(hdc, colors->palette, FALSE);
    RealizePalette(hdc);
  }
  // currentPen holds the index as requested; it is clamped at each use, so an index beyond the
  // device's colours draws in the last one.
  int pen = std::clamp(colors->currentPen, 0, colors->colorCount - 1);
  SelectObject(hdc, colors->pens[pen]);
  if (colors->backgroundBrush) SelectObject(hdc, colors->backgroundBrush);
  SetBkColor(hdc, colors->colorValues[0]);
  SetBkMode(hdc, bkMode);
  SetTextColor(hdc, colors->colorValues[pen]);
  if (font && font->handle) SelectObject(hdc, font->handle);
}

// --- drawing ----------------------------------------------------------------------------

COLORREF PlotCanvas::SelectorColor(int selector) const {
  if (selector == 0) return colors->colorValues[0];
  if (selector == 1) return colors->colorValues[1];
  return colors->colorValues[std::clamp(colors->currentPen, 0, colors->colorCount - 1)];
}

// The clip box is the rectangle bounding the clip region, with right and bottom edges exclusive.
// An empty region gives an empty box, so no point passes.
bool PlotCanvas::InClipBox(int x, int y) const {
  RECT box{};
  if (GetClipBox(hdc, &box) == ERROR) return false;
  return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

void PlotCanvas::SetPoint(int x, int y, int selector) {
  if (!InClipBox(x, y)) return;
  if (rasterCaps & RC_BITBLT) {
    SetPixelV(hdc, x, y, SelectorColor(selector));
    return;
  }
  // Without bitmap transfer the point is drawn as a line from y to y + 1, which covers one pixel
  // because the end is left out. The current pen is then selected again for later lines.
  int pen = selector == 0 ? 0 : selector == 1 ? 1 : std::clamp(colors->currentPen, 0, colors->colorCount - 1);
  SelectObject(hdc, colors->pens[pen]);
  MoveToEx(hdc, x, y, nullptr);
  LineTo(hdc, x, y + 1);
  SelectObject(hdc, colors->pens[std::clamp(colors->currentPen, 0, colors->colorCount - 1)]);
}

void PlotCanvas::Line(int x1, int y1, int x2, int y2) {
  AutoLevel level(this);
  MoveToEx(hdc, x1, y1, nullptr);
  LineTo(hdc, x2, y2);
  // The line call leaves its last pixel out; copy modes set it too, invert
  // mode leaves it so that drawing the line twice restores the image.
  if (drawMode != 2) LineTo(hdc, x2 + 1, y2);
}

void PlotCanvas::Point(int x, int y, int selector) {
  AutoLevel level(this);
  SetPoint(x, y, selector);
}

void PlotCanvas::Dot(int x, int y, int d) {
  AutoLevel level(this);
  HGDIOBJ old = SelectObject(hdc, colors->foregroundBrush);
  // Adding d % 2 keeps the box d wide for odd sizes too: d = 5 spans x - 2 to x + 3, d = 4 spans x
  // - 2 to x + 2.
  Ellipse(hdc, x - d / 2, y - d / 2, x + d / 2 + d % 2, y + d / 2 + d % 2);
  if (old) SelectObject(hdc, old);
}

namespace {
// Positions from..to in runs: pattern[0] set, pattern[1] skipped.
template <class SetFn>
void DashRuns(int from, int to, const int* pattern, SetFn set) {
  int on = std::max(pattern[0], 0), off = std::max(pattern[1], 0);
  // Without this return, a pattern of two zeros would never advance p. With {3, 2} from 0 to 9 the
  // positions 0, 1, 2, 5, 6 and 7 are set.
  if (on == 0) return;
  for (int p = from; p <= to;) {
    for (int k = 0; k < on && p <= to; ++k, ++p) set(p);
    p += off;
  }
}
}  // namespace

// Opens no level, so the caller must hold one or nothing is drawn. On paper, offset only chooses
// between the dotted and the dashed pen and pattern is ignored; on screen, offset moves the start
// of the first run.
void PlotCanvas::DashedHLine(int x1, int x2, int y, int offset, const int* pattern) {
  if (!hdc) return;
  if (isPrint) {
    HGDIOBJ old = SelectObject(hdc, offset <= 0 ? dotPen : dashPen);
    MoveToEx(hdc, x1, y, nullptr);
    LineTo(hdc, x2 + 1, y);
    if (old) SelectObject(hdc, old);
    return;
  }
  DashRuns(std::min(x1, x2) + offset, std::max(x1, x2), pattern, [&](int x) { SetPoint(x, y, 1); });
}

void PlotCanvas::DashedVLine(int x, int y1, int y2, int offset, const int* pattern) {
  if (!hdc) return;
  if (isPrint) {
    HGDIOBJ old = SelectObject(hdc, offset <= 0 ? dotPen : dashPen);
    MoveToEx(hdc, x, y1, nullptr);
    LineTo(hdc, x, y2 + 1);
    if (old) SelectObject(hdc, old);
    return;
  }
  DashRuns(std::min(y1, y2) + offset, std::max(y1, y2), pattern, [&](int y) { SetPoint(x, y, 1); });
}

void PlotCanvas::Text(int x, int y, const char* text, int length) {
  AutoLevel level(this);
  // y is the lower edge of the text, whereas TextOut by default places the upper edge, hence the
  // shift by the character height.
  int height = font ? font->charHeight : 0;
  TextOut(hdc, x, y - height, text, length);
}

void PlotCanvas::ClearWindow() {
  if (isPrint) return;
  AutoLevel level(this);
  RECT client{};
  GetClientRect(hwnd, &client);
  FillRect(hdc, &client, colors->backgroundBrush);
}

void PlotCanvas::FillBackground(int left, int top, int right, int bottom) {
  if (isPrint) return;
  if (CurrentPlotData() && CurrentDevice().deviceClass == 4) return;
  AutoLevel level(this);
  // FillRect leaves out the right and bottom edges; adding 1 makes the given corners inclusive.
  RECT r{left, top, right + 1, bottom + 1};
  FillRect(hdc, &r, colors->backgroundBrush);
}

void PlotCanvas::EraseBackground(HDC dc, const RECT& rect) { FillRect(dc, &rect, colors->backgroundBrush); }

// The dots take the pen colour current at creation, and a later SetPen does not change them. The
// caller frees the result with FreePattern, even when both handles are null.
PlotPattern* PlotCanvas::CreateDotPattern() {
  auto* pattern = new PlotPattern{nullptr, nullptr};
  if (!(rasterCaps & RC_BITBLT)) return pattern;
  AutoLevel level(this);
  HDC mem = CreateCompatibleDC(hdc);
  // Made compatible with hdc rather than mem, because a new memory context holds a monochrome
  // bitmap and would yield another one.
  pattern->bitmap = CreateCompatibleBitmap(hdc, 8, 8);
  HGDIOBJ old = SelectObject(mem, pattern->bitmap);
  RECT all{0, 0, 8, 8};
  FillRect(mem, &all, colors->backgroundBrush);
  COLORREF ink = SelectorColor(2);
  // Dots at 3 and 7 in both directions lie 4 pixels apart, and the spacing continues across the
  // edges of neighbouring 8x8 tiles.
  for (POINT p : {POINT{3, 3}, POINT{7, 3}, POINT{3, 7}, POINT{7, 7}}) SetPixelV(mem, p.x, p.y, ink);
  SelectObject(mem, old);
  DeleteDC(mem);
  pattern->brush = CreatePatternBrush(pattern->bitmap);
  return pattern;
}

void PlotCanvas::FillPattern(int left, int bottom, int right, int top, const PlotPattern* pattern) {
  if (!pattern || !pattern->brush) return;
  // With a current plot, the coordinates are relative to its device origin and are moved into
  // window coordinates here.
  if (CurrentPlotData()) {
    const PlotDevice& d = CurrentDevice();
    left += d.originX;
    right += d.originX;
    top += d.originY;
    bottom += d.originY;
  }
  AutoLevel level(this);
  // Anchors the pattern at the rectangle's corner, so the dots sit the same way in each filled
  // area wherever it lies. It must precede the fill, which reads the origin.
  SetBrushOrgEx(hdc, left, top, nullptr);
  RECT r{left, top, right + 1, bottom + 1};
  FillRect(hdc, &r, pattern->brush);
}

void PlotCanvas::FreePattern(PlotPattern* pattern) {
  if (!pattern) return;
  if (pattern->bitmap) DeleteObject(pattern->bitmap);
  if (pattern->brush) DeleteObject(pattern->brush);
  delete pattern;
}

void PlotCanvas::SetPen(int index) {
  if (!colors) return;
  colors->currentPen = index;
  if (!hdc) return;
  int pen = std::clamp(index, 0, colors->colorCount - 1);
  SelectObject(hdc, colors->pens[pen]);
  SetTextColor(hdc, colors->colorValues[pen]);
}

// Returns the mode in force before, read from the context when one is held and otherwise from the
// field, so a caller can pass it back to restore it.
int PlotCanvas::SetDrawMode(int mode) {
  int previous = drawMode;
  drawMode = mode;
  if (!hdc) return previous;
  int old = SetROP2(hdc, RopOfMode(mode));
  if (old == R2_BLACK) return 1;
  if (old == R2_COPYPEN) return 0;
  return 2;
}

// Changes the held context only. bkMode keeps its value, and SelectObjects applies that again to
// the next context obtained.
int PlotCanvas::SetTextBackground(int mode) {
  if (!hdc) return bkMode == OPAQUE ? 2 : 1;
  int old = SetBkMode(hdc, mode == 2 ? OPAQUE : TRANSPARENT);
  return old == OPAQUE ? 2 : 1;
}

int PlotCanvas::CopyToClipboard(int x, int y, int width, int height) {
  if (!(rasterCaps & (RC_BITBLT | RC_BITMAP64))) return 3;
  AutoLevel level(this);
  HDC mem = CreateCompatibleDC(hdc);
  HBITMAP bitmap = mem ? CreateCompatibleBitmap(hdc, width, height) : nullptr;
  bool copied = false;
  if (bitmap) {
    HGDIOBJ old = SelectObject(mem, bitmap);
    copied = BitBlt(mem, x, y, width, height, hdc, 0, 0, SRCCOPY) != FALSE;
    // The bitmap must leave the memory context before the clipboard takes it or DeleteObject frees
    // it.
    SelectObject(mem, old);
  }
  if (mem) DeleteDC(mem);
  // Opening is tried whatever the copy gave, so 2 is returned even if the copy failed as well.
  if (!OpenClipboard(hwnd)) {
    if (bitmap) DeleteObject(bitmap);
    return 2;
  }
  int result = 1;
  if (copied) {
    EmptyClipboard();
    if (SetClipboardData(CF_BITMAP, bitmap))
      result = 0;  // the clipboard owns the bitmap now
    else
      DeleteObject(bitmap);
  } else if (bitmap) {
    DeleteObject(bitmap);
  }
  CloseClipboard();
  return result;
}
