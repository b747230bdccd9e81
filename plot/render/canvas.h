// The plot engine's one contact with the drawing layer. A plot window owns
// a screen canvas; printing makes a print canvas on the printer's context.
// A canvas draws in window coordinates (y downwards) through drawing
// levels: every drawing operation opens an automatic level when no context
// is held, so single operations work outside a paint pass.
//
// Colours: pen 0 is the background, pen 1 the foreground (frame, axes,
// texts), pens 2 and up the trace colours. Draw modes: 0 copy, 1 black,
// 2 invert (what is drawn twice in mode 2 disappears again).
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "plot/render/plot_font.h"

struct PlotColorSet;

// The number of colours of a colour set: the device's colour count, or the
// table's count when the device reports none (a negative count) or more
// colours than the table holds; at least 2, since the two brushes take the
// colours 0 and 1 even on a device without colours of its own.
int ColorSetColorCount(int deviceColors, int tableCount);

// The drawing resources of one canvas made from a section's colour keys
// (PlotColorSet): a palette, one solid pen per colour, the background brush
// (colour 0) and the foreground brush (colour 1).
class ColorSet {
 public:
  // Pens of penWidth, colour values, the two brushes and the palette for
  // the colours of the set, as many as ColorSetColorCount gives for the
  // device (the print job's context when print is given).
  ColorSet(HDC dc, const PlotColorSet& colors, int penWidth, const PlotPrintInfo* print);
  ~ColorSet();
  ColorSet(const ColorSet&) = delete;
  ColorSet& operator=(const ColorSet&) = delete;

  // Both brushes were made.
  bool ok() const { return backgroundBrush && foregroundBrush; }

  std::int32_t currentPen = 1;
  std::int32_t penCount = 0;
  std::int32_t colorCount = 0;
  const PlotColorSet* definitions;
  HPEN* pens = nullptr;               // colorCount solid pens
  COLORREF* colorValues = nullptr;    // palette-relative colours
  HBRUSH backgroundBrush = nullptr;   // colour 0
  HBRUSH foregroundBrush = nullptr;   // colour 1
  HPALETTE palette = nullptr;
};

// Test hook: the next colour set cannot make its brushes.
void ColorSetFailBrushes();

// An 8x8 dot pattern and its brush (both null on devices that cannot
// transfer bitmaps).
struct PlotPattern {
  HBITMAP bitmap;
  HBRUSH brush;
};

class PlotCanvas {
 public:
  // Screen canvas (screen 1) of window hwnd with the colours of the set, or
  // a print canvas (screen 0) on print->dc sharing the program's print
  // colours, font and pens. ok() is false when the colours could not be
  // made; such a canvas is deleted by its maker without drawing.
  PlotCanvas(int screen, HWND hwnd, const PlotColorSet& colors, const PlotPrintInfo* print,
             const PlotFontSpec* printFont, int printerLineWidth);
  virtual ~PlotCanvas();
  PlotCanvas(const PlotCanvas&) = delete;
  PlotCanvas& operator=(const PlotCanvas&) = delete;

  bool ok() const { return colors && colors->ok() && font; }

  // Fills the device fields from the context (the printer's when print is
  // given).
  void ReadDeviceCaps(const PlotPrintInfo* print);
  // Gives back what the canvas made: a screen canvas its colour set and
  // font; a print canvas its use of the program's print resources, which
  // the last print canvas that ends deletes. Run by the destructor; a
  // second run does nothing.
  void ReleaseResources();

  // --- drawing levels ---
  void BeginPaint(HDC paintContext);
  void EndPaint(int force);
  void SelectObjects();

  // --- drawing (window coordinates) ---
  // Line, Point, Dot, Text and FillBackground are virtual so that a test can
  // put a canvas in place that records what the engine draws; the program
  // itself has no other kind of canvas.
  virtual void Line(int x1, int y1, int x2, int y2);
  // selector 0 background, 1 foreground, else the current colour.
  virtual void Point(int x, int y, int selector);
  virtual void Dot(int x, int y, int diameter);
  void DashedHLine(int x1, int x2, int y, int offset, const int* pattern);
  void DashedVLine(int x, int y1, int y2, int offset, const int* pattern);
  virtual void Text(int x, int y, const char* text, int length);
  void ClearWindow();
  virtual void FillBackground(int left, int top, int right, int bottom);
  void EraseBackground(HDC dc, const RECT& rect);
  PlotPattern* CreateDotPattern();
  void FillPattern(int left, int bottom, int right, int top, const PlotPattern* pattern);
  static void FreePattern(PlotPattern* pattern);
  void SetPen(int index);
  int SetDrawMode(int mode);
  int SetTextBackground(int mode);
  // 0 done, 1 the copy failed, 2 the clipboard could not be opened, 3 the
  // device cannot copy bitmaps.
  int CopyToClipboard(int x, int y, int width, int height);

  ColorSet* colors = nullptr;
  PlotFont* font = nullptr;
  std::int32_t deviceClass = 1;
  std::uint32_t rasterCaps = 0;
  std::int32_t horzRes = 0, vertRes = 0;    // pixels
  std::int32_t horzSize = 0, vertSize = 0;  // millimetres
  std::int32_t printDpi = 0;                // 0 for the screen
  std::int32_t isPrint = 0;
  std::int32_t drawMode = 1;
  std::int32_t bkMode = OPAQUE;
  std::int32_t nesting = 0;
  HDC hdc = nullptr;
  HWND hwnd = nullptr;
  HPEN dotPen = nullptr, dashPen = nullptr;
  HDC paintContext = nullptr;

  // A painting level around drawing done outside a paint: begun when the
  // canvas has no device context, ended when the level goes; nothing for a
  // canvas that has one, or none.
  class AutoLevel {
   public:
    explicit AutoLevel(PlotCanvas* c) : canvas_(c && !c->hdc ? c : nullptr) {
      if (canvas_) canvas_->BeginPaint(nullptr);
    }
    ~AutoLevel() {
      if (canvas_) canvas_->EndPaint(0);
    }
    AutoLevel(const AutoLevel&) = delete;
    AutoLevel& operator=(const AutoLevel&) = delete;

   private:
    PlotCanvas* canvas_;
  };

 private:
  COLORREF SelectorColor(int selector) const;
  void SetPoint(int x, int y, int selector);
  bool InClipBox(int x, int y) const;
};
