// The plot engine's window object of a plot view: it holds the view's
// drawing canvases and remembers the view's records (plot window data,
// cursor state, viewer context), which it makes current for every drawing
// pass. The view's window and the view itself are given at construction.
#pragma once

#include <cstdint>

#include "platform/window/wintypes_ui.h"
#include "plot/model/color_names.h"
#include "plot/render/plot_font.h"

class CDisplayOptions;
class PlotCanvas;
struct PlotWindowData;
struct CursorState;

class PlotWindow {
 public:
  PlotWindow(HWND hwnd, void* view);
  virtual ~PlotWindow();
  PlotWindow(const PlotWindow&) = delete;
  PlotWindow& operator=(const PlotWindow&) = delete;

  // Makes the screen canvas with the display colours of options and takes
  // the device's size, resolution, colours and character cell from it;
  // remembers the current records and applies the options to them. 1, or 0
  // with creationFailed set when the canvas could not be made.
  int Create(CDisplayOptions* options, int noLetter);

  // Makes the window current and starts a drawing pass: mode 1 prints on
  // the printer of print (a print canvas swapped in), any other mode draws
  // on the screen. 1, or 0 when the print canvas could not be made (the
  // window stays current; no EndDraw follows).
  int BeginDraw(int mode, const PlotPrintInfo* print, const PlotFontSpec* printFont);
  // Ends the pass and puts the previous current records back.
  void EndDraw(int mode);

  // The first of the screen trace colours (1..numtracecolors) matching the
  // non-zero value or the name; -1 when none.
  int FindTraceColor(const char* name, PlotRgb value) const;

  // The plot device's resolution, symbol unit, colour count, character
  // cell and class from the canvas in use.
  void TakeDeviceFromCanvas();

  HWND hwnd;
  void* view;
  std::int32_t clientWidth = 0, clientHeight = 0;
  std::int32_t windowWidth = 0, windowHeight = 0;
  PlotCanvas* canvas = nullptr;        // drawn on now
  PlotCanvas* printCanvas = nullptr;
  PlotCanvas* screenCanvas = nullptr;
  PlotCanvas* savedCanvas = nullptr;
  PlotCanvas* savedPrintCanvas = nullptr;
  void* context = nullptr;             // the view's viewer context
  PlotWindowData* windowData = nullptr;
  CursorState* cursors = nullptr;
  CDisplayOptions* options = nullptr;
  std::int16_t creating = 1;
  std::int16_t destroyed = 0;
  std::int16_t creationFailed = 0;

 private:
  void MakeRecordsCurrent();
};
