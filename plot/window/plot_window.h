// The plot engine's window object of a plot view: it holds the view's
// drawing canvases, remembers the view's records (plot window data, cursor
// state, viewer context), which it makes current for every drawing pass and
// event, carries the window's letter and title, lays the window out and
// shows the message pane along its bottom. The view's window and the view
// itself are given at construction; the view's window procedure hands the
// window's messages to Dispatch (common/wnd_handler.h).
#pragma once

#include <cstdint>

#include "common/wnd_handler.h"
#include "platform/window/wintypes_ui.h"
#include "plot/model/color_names.h"
#include "plot/render/plot_font.h"

class CDisplayOptions;
class PlotCanvas;
class PlotMessagePane;
class PlotScrollBars;
class RubberBand;
class SizeHandle;
struct PlotWindowData;
struct CursorState;

// Answers of PlotWindow::OnMouseActivate.
constexpr int kMouseActivate = 1;
constexpr int kMouseActivateAndEat = 2;
// The hit-test code of the client area (OnMouseActivate).
constexpr int kHitClient = 1;
// Plot slots of a window (the scroll objects' array).
constexpr int kPlotSlots = 20;

// A size-handle drag: the separator line drawn in invert mode between its
// limits, all in window coordinates.
struct SizeHandleDrag {
  int savedDrawMode = 2;
  int rowBorder = 0;  // 1 the border of the digital rows, 0 the name column
  int position = 0;   // window y of the row border, window x of the name column
  int lower = 0, upper = 0;
  SizeHandle* handle = nullptr;
};

class PlotWindow : public CWndHandler {
 public:
  PlotWindow(HWND hwnd, void* view);
  // Destroy() unless done.
  ~PlotWindow() override;

  // Makes the rubber band, takes the letter, makes the screen canvas with
  // the display colours of options and takes the device's size,
  // resolution, colours and character cell from it; remembers the current
  // records, makes the scroll object of the current plot slot, applies the
  // options to them and joins the window list. 1, or 0 with creationFailed
  // set when the canvas or the scroll object could not be made.
  int Create(CDisplayOptions* options, int noLetter);
  // Leaves the list and gives up the canvases and the pane; the window's
  // own records are current afterwards (the view frees its plots through
  // them). Events are ignored from then on.
  void Destroy();

  // Makes the window current and starts a drawing pass: mode 1 prints on
  // the printer of print (a print canvas swapped in), any other mode draws
  // on the screen. 1, or 0 when the print canvas could not be made: the
  // previous current set is back then and no EndDraw follows.
  int BeginDraw(int mode, const PlotPrintInfo* print, const PlotFontSpec* printFont);
  // Ends the pass and puts the previous current records back.
  void EndDraw(int mode);

  // Mouse input (window coordinates, MK_* key flags): plot and y-axis
  // selection, the measurement cursors placed and dragged, the zoom tools
  // and their rubber band, trace selection by legend name. Ignored while
  // creating or destroyed.
  void OnLeftButtonDown(int x, int y, unsigned flags) override;
  void OnLeftButtonUp(int x, int y, unsigned flags) override;
  // The right button belongs to cursor 2: a press on a plot area drags it,
  // a press elsewhere puts it on the trace whose legend symbol or digital
  // name lies under the mouse.
  void OnRightButtonDown(int x, int y, unsigned flags) override;
  void OnRightButtonUp(int x, int y, unsigned flags) override;
  void OnMouseMove(int x, int y, unsigned flags) override;

  // Ends the label tool or drag, aborts the rubber band and gives up an
  // active tool (tool none, status line cleared, the arrow pointer): the
  // right button's release and Escape.
  void GiveUpTool();
  // A key while the cursors are off or frozen or a tool is active: Escape
  // gives up the tool; Escape and the arrow keys then set the mouse pointer
  // again, the arrows one pixel on (1); other keys are not the tools' (0).
  int ToolKeyDown(unsigned key);
  // Puts the mouse pointer at the centre of the current plot's analog area
  // (nothing for a digital-only plot).
  void CenterPointer();

  // The rubber band at device points (y upwards): started on the current
  // plot with the limits of its y axis 0 (its digital rows for hitPart 1,
  // then x only) and its x axis; moved, ended, and a finished band's drag
  // begun.
  void StartBand(int x, int y);
  void BandMove(int x, int y);
  void BandEnd(int x, int y);
  void BandBeginDrag(int x, int y);
  // The band's rectangle in device coordinates.
  void GetBandRect(int* left, int* bottom, int* right, int* top) const;
  // A shown band takes its limits again from its plot (after a relayout).
  void RefreshRubberBand();

  // Size-handle drags (window coordinates of this window): the separator
  // between the digital rows and the analog area (id % 11 == 8) or the
  // right edge of the digital name column (id % 11 == 7) of plot id / 11.
  void DragStart(int id, SizeHandle* handle, int x, int y);
  void DragMove(int x, int y);
  void DragEnd(int x, int y);

  // The scroll bars, corner squares and size handles of plot slot
  // plotIndex; 0 when they could not be made (the corner squares' class
  // could not be registered). ReleaseScrollObject destroys them.
  int AddScrollObject(int plotIndex);
  void ReleaseScrollObject(int plotIndex);

  // Draws the whole window (nothing while creating or destroyed; during a
  // print pass the screen only begins and ends a paint level).
  void Paint(HDC dc) override;
  // Ignored while minimised, creating or destroyed; else the new client
  // size is laid out and the window invalidated.
  void OnSize(int sizeType, int width, int height) override;
  // Device size, resolution, plot layout and the axes of the current
  // plot's group, with the window's records current for the time.
  void Relayout();
  // Moves the window to the head of the list and makes its records current
  // (recorded as the viewer's active plot window first).
  void MakeCurrent();
  // As MakeCurrent without the recording; sets focusClick and writes the
  // window-select line to the command log while recording.
  void OnActivateView() override;
  // The answer to a click that activates the view: kMouseActivate or
  // kMouseActivateAndEat; hit is the click's hit-test code.
  int OnMouseActivate(int hit);
  // Selects and realises the screen palette; invalidates the window when
  // colours changed. 1.
  int OnPaletteChanged() override;
  // As OnPaletteChanged, but changed colours only update the pixels drawn.
  void RealizePalette();
  // Scroll codes 0..7 of a plot's scroll bar go to the scroll object of
  // plot control id / 11; other codes are dropped.
  void OnScroll(int code, int position, int controlId) override;
  // Switches the cursors off without redrawing when they are drawn; 0.
  int CursorsRelease();
  // Brings the window to the front, restoring it when iconic.
  void Restore();
  // The smallest tracking size: 30 character widths by 9 heights.
  void GetMinTrackSize(int* width, int* height) const;

  // Stores text (null: empty) and value (0 keeps the old one) and shows the
  // text behind the letter prefix when more than one window exists.
  void SetTitle(const char* text, int value);
  // "(A) " ... or "" into buffer (room for 8 characters).
  void GetTitlePrefix(char* buffer) const;
  // Sets needsRepaint and invalidates the whole client area.
  void Invalidate();

  // The message pane along the bottom with text (kept by the caller) when
  // there is none, then the layout; RemoveMessagePane deletes it and, unless
  // the window is iconic, lays out and invalidates.
  void AddMessagePane(const char* text);
  void RemoveMessagePane();

  // The first of the screen trace colours (1..numtracecolors) matching the
  // non-zero value or the name; -1 when none.
  int FindTraceColor(const char* name, PlotRgb value) const;

  // --- measurement cursors (window/cursors.cpp) ---
  // Codes: 1 on, 0 off, 2 off without erasing (the window goes away), 3 and
  // 4 hide and show the lines of one cursor. 1 done; 0 when no trace can
  // take the cursors (they stay off).
  int CursorCommand(int code, int cursor);
  // Fills this window's read-out entry: the lines of the active cursor, or
  // of both with all, and the difference line.
  void DrawCursorReadout(int all);
  // A press or attach with cursor 0 or 1 at device point (x, y): without
  // attach the cursor moves to device x on its plot; with attach it takes
  // the trace whose legend symbol lies at the point.
  void CursorToMouse(int x, int y, int cursor, int attach);
  // Home, End (VK_HOME, VK_END), Left and Right (VK_LEFT, VK_RIGHT) by step
  // device units along the cursor's trace.
  void CursorKeyMove(unsigned key, int step, int cursor);
  // The cursor's x becomes x, its y interpolated on its trace.
  void CursorSetY(double x, int cursor);
  // Moves the cursor to device x (held within one unit beyond the x axis).
  void CursorToDeviceX(int x, int y, int digitalMode, int cursor);
  // The analog trace whose legend symbol lies near (x, y); with cursor 0 or
  // 1 (not -1) the cursor attaches to it. 1 when one was found.
  int CursorAttachBySymbol(int x, int y, int cursor, int* trace, int* plot, int* axis);
  // A drag of the cursor to device point (x, y) over plot.
  void CursorDragTo(int x, int y, int cursor, int plot);
  // Device positions of both cursors again and their marks drawn once
  // (invert mode: twice removes them).
  void CursorMarksRedraw(int plot, int erase);
  // The cursor lines over plot (or all plots for -1).
  void CursorLinesDraw(int plot, int clearValues);
  void CursorLinesToggle();
  // The box around a legend symbol in the cursor's line style.
  void CursorSymbolBox(int x, int y, int cursor);
  void CursorNextAnalogTrace(int cursor, int direction);
  // Both cursors at these x values on their traces (cursor 2 first).
  void SetCursorXs(double x1, double x2);
  // This window's read-out line texts; 0 without a read-out.
  int SetReadoutLine(int line, const char* x, const char* y, const char* value);
  // The visible point ranges of the cursors on analog traces again.
  void CursorsRefreshRanges();
  // Inverts frozen while the cursors are on.
  void ToggleFrozen();
  // A key while the cursors are on, not frozen and no tool is active:
  // cursor 1, or cursor 2 with Shift; Ctrl steps over traces; repeat is set
  // for an auto-repeated key. 1 when the key was the cursors'.
  int CursorKeyDown(unsigned key, int shift, int ctrl, int repeat);
  // A press of cursor 0 (left button) or 1 (right) at device point (x, y)
  // on plot area plot: 1 when the cursor moved and is dragged from now on.
  int CursorMousePress(int x, int y, int cursor, int plot);
  // The mouse moved to device point (x, y) while one or both cursors are
  // dragged: each follows it over the plot under the mouse (or its own),
  // then the read-out is refreshed.
  void CursorsFollowMouse(int x, int y);
  // The cursors take a mouse press: they are on, not frozen, and tool (the
  // mouse tool) is none.
  bool CursorsTakePress(int tool) const;

  // --- cursors on digital traces (window/digital_cursors.cpp) ---
  // The box around digital trace trace's name in the name column of the
  // cursor's digital plot, in the cursor's line style.
  void CursorDigitalNameBox(int cursor, int trace);
  // The shown digital trace whose name lies under device point (x, y):
  // 1 with its index and plot; with cursor 0 or 1 (not -1) the cursor
  // attaches to it.
  int CursorAttachDigital(int x, int y, int cursor, int* trace, int* plot);
  // The lines of cursor which (0, 1; 2 both) over the digital rows of plot
  // and their name boxes there, for cursors on plots sharing its x
  // variable (after the rows were drawn again).
  void CursorDigitalLines(int plot, int which);
  // Ctrl+Up (-1) / Ctrl+Down (+1): the cursor to the previous or next
  // digital trace of its digital plot.
  void CursorNextDigitalTrace(int cursor, int direction);
  // "Tools Cursor_Next" (+1) / "Tools Cursor_Previous" (-1): the active
  // cursor to the next or previous transition of its digital trace; 1 when
  // it moved.
  int CursorStepTransition(int direction);

  // The plot device's resolution, symbol unit, colour count, character
  // cell and class from the canvas in use.
  void TakeDeviceFromCanvas();
  // The window's context, plot window data and cursor state current.
  void MakeRecordsCurrent();

  PlotMessagePane* messagePane = nullptr;
  std::int32_t clientWidth = 0, clientHeight = 0;
  std::int32_t windowWidth = 0, windowHeight = 0;
  std::int16_t cursorsDrawn = 0;  // cursor marks and lines are drawn
  std::int16_t hitPart = 0;       // 0 analog, 1 digital, 2 none at the last press
  char* titleText = nullptr;      // without the letter prefix
  std::int32_t titleValue = 0;
  std::int16_t letter = 0;        // 1 A .. 26 Z, 27 AA ...; -1 none
  PlotCanvas* canvas = nullptr;   // drawn on now
  PlotCanvas* printCanvas = nullptr;
  PlotCanvas* screenCanvas = nullptr;
  PlotCanvas* savedCanvas = nullptr;
  PlotCanvas* savedPrintCanvas = nullptr;
  void* context = nullptr;        // the view's viewer context
  PlotWindowData* windowData = nullptr;
  CursorState* cursors = nullptr;
  CDisplayOptions* options = nullptr;
  std::int16_t cursorMode = 0;    // 0 off, 1 on, 3 on with one cursor's lines hidden
  std::int16_t frozen = 0;
  std::int16_t activeCursor = 0;
  struct CursorReadoutValues {
    double x = 0, y = 0;  // world values of the active cursor as last shown
    std::int32_t axis = 0;
  } readout;
  std::int32_t moveDirection = 1;
  std::int32_t axisDirection = 1;
  std::int16_t layoutDone = 1;
  std::int16_t needsRepaint = 0;
  std::int16_t focusClick = 0;
  std::int16_t creating = 1;
  std::int16_t destroyed = 0;
  std::int16_t creationFailed = 0;
  RubberBand* rubberBand = nullptr;
  PlotScrollBars* scrollObjects[kPlotSlots] = {};
  SizeHandleDrag drag;
  std::int16_t dragPlot = 0;

 protected:
  // Makes the canvas of a print pass; null when it cannot be made. A test
  // window overrides it to make the print pass fail.
  virtual PlotCanvas* MakePrintCanvas(const PlotPrintInfo* print, const PlotFontSpec* printFont);

 private:
  void RestoreSavedSet();
  int RealizeScreenPalette();
};

// The letter text of letter number n (1 "A", 26 "Z", 27 "AA", 53 "BA");
// "" for n <= 0. buffer holds at least 3 characters and the end.
void PlotWindowLetterText(int n, char* buffer);
