// The plot font.
#include "plot/render/plot_font.h"

#include <cmath>
#include <cstring>

#include "platform/window/window.h"

namespace {

constexpr int kMinScreenFontPixels = 14;
constexpr int kScreenFontAttempts = 4;
constexpr int kDefaultPrintSize = 110;  // tenths of a point

// A positive height asks GDI for a cell height. With 1080 rows over 270 mm there are 4 pixels per
// mm, so attempt 0 asks for 16 pixels and attempt 3 (4.75 mm) for 19.
HFONT ScreenFont(HDC dc, int attempt) {
  int vertRes = GetDeviceCaps(dc, VERTRES), vertSize = GetDeviceCaps(dc, VERTSIZE);
  // A device that reports no physical height is taken as 96 pixels per inch, which also avoids
  // dividing by zero.
  double pixelsPerMm = vertSize > 0 ? static_cast<double>(vertRes) / vertSize : 96.0 / 25.4;
  int height = static_cast<int>((4.0 + 0.25 * attempt) * pixelsPerMm);
  if (height < kMinScreenFontPixels) height = kMinScreenFontPixels;
  return CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "system");
}

// Each field of spec falls back on its own, so a spec with only a face still gets the default size
// and weight.
HFONT PrinterFont(HDC dc, const PlotFontSpec* spec) {
  int size = spec && spec->size > 0 ? spec->size : kDefaultPrintSize;
  // A negative height asks for the character height without internal leading. There are 720 tenths
  // of a point to the inch, so size 110 at 600 dpi gives -(66000 / 720) = -91.
  int height = -(GetDeviceCaps(dc, LOGPIXELSY) * size / 720);
  int weight = spec && spec->weight > 0 ? spec->weight : FW_NORMAL;
  const char* face = spec && spec->face && spec->face[0] ? spec->face : "Courier New";
  int italic = spec ? spec->italic : 0;
  return CreateFont(height, 0, 0, 0, weight, static_cast<DWORD>(italic), 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

}  // namespace

// With no handle this measures the font already selected in dc, which is how the system kind gets
// its cell.
void PlotFont::Measure(HDC dc) {
  HGDIOBJ old = handle ? SelectObject(dc, handle) : nullptr;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  charHeight = tm.tmHeight;
  // The bit set means a proportional font: its cell leans towards the
  // widest character.
  if (tm.tmPitchAndFamily & TMPF_FIXED_PITCH)
    charWidth = (3 * tm.tmAveCharWidth + tm.tmMaxCharWidth) / 4;
  else
    charWidth = tm.tmAveCharWidth;
  // The font must be out of the context before Create or the destructor deletes it.
  if (old) SelectObject(dc, old);
}

// The caller owns the result and deletes it.
PlotFont* PlotFont::Create(int kind, HDC dc, const PlotPrintInfo* print, const PlotFontSpec* spec) {
  auto* font = new PlotFont;
  font->kind = kind;
  if (kind == kSystem) {
    HWND desktop = GetDesktopWindow();
    HDC d = GetDC(desktop);
    font->Measure(d);
    ReleaseDC(desktop, d);
    return font;
  }
  // Set only for a context made here, so the caller's own is never deleted.
  HDC ownDc = nullptr;
  if (!dc) dc = ownDc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HDC measureDc = PrintMeasureDc(print) ? PrintMeasureDc(print) : dc;
  if (kind == kScreen) {
    int vertRes = GetDeviceCaps(dc, VERTRES), vertSize = GetDeviceCaps(dc, VERTSIZE);
    for (int attempt = 0; attempt < kScreenFontAttempts; ++attempt) {
      // The font of the previous attempt goes before its replacement is made; the last one stays
      // even if it fails the test below.
      if (font->handle) DeleteObject(font->handle);
      font->handle = ScreenFont(dc, attempt);
      font->Measure(measureDc);
      if (vertSize <= 0 || font->charHeight * vertRes / vertSize >= 3) break;
    }
  } else {
    // Sized for the printer's resolution, also when a preview draws it.
    font->handle = PrinterFont(measureDc, spec);
    font->Measure(measureDc);
  }
  if (ownDc) DeleteDC(ownDc);
  return font;
}

PlotFont::~PlotFont() {
  if (handle) DeleteObject(handle);
}

int PlotFont::TextWidth(const char* text, int length) const {
  HWND desktop = GetDesktopWindow();
  HDC dc = kind == kSystem ? GetDC(desktop) : CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  // Measured with the context's own font, as the label layout expects.
  SIZE size{};
  GetTextExtentPoint32(dc, text, length, &size);
  // GetDC pairs with ReleaseDC and CreateDC with DeleteDC, so the release follows the same test as
  // the acquisition.
  if (kind == kSystem)
    ReleaseDC(desktop, dc);
  else
    DeleteDC(dc);
  return size.cx;
}
