// A plot window of the plot engine shown as an MDI child of the window
// layer: an engine PlotWindow (plot/window/plot_window.h: records, letter
// and "(A) " titles, drawing, mouse, cursors, zoom tools) that is also a
// wlWindow, whose MDI child procedure hands it the messages. Both editors'
// plot windows derive from it and replace only what their program does
// differently (the model editor's data-sheet points, the stimulus editor's
// title, selection and read-out). A window owns its plot records; the last
// of its plots deletes the window object (PlotFree), as in the engine.
#pragma once

#include "plot/window/plot_window.h"
#include "winlayer/wl_window.h"

class CDisplayOptions;
struct CursorState;
struct PlotWindowData;

class wlPlotWindow : public PlotWindow, public wlWindow {
 public:
  // Registers className for plot windows once per process, with the icon
  // "PlotWindow" and double clicks: 1, or 0 when it cannot be.
  static int registerPlotWindowClass(const char* className);
  // The MDI child of className in mdiClient, with an empty title; maximised
  // as the first, when no plot window is active, when the active one is
  // maximised, or with creationFlag. Null when it could not be made.
  static HWND makeChild(HWND mdiClient, const char* className, int creationFlag);
  // The engine's window created on the child made for window (options,
  // creationFlag: no letter), shown and given the focus; a window whose
  // canvas failed keeps creationFailed set, for its creator to free.
  static void createOn(wlPlotWindow* window, HWND child, CDisplayOptions* options, int creationFlag);

  ~wlPlotWindow() override;

  // --- window layer operations, handed to the engine ---
  void lButtonDown(int x, int y, UINT keys) override;
  void rButtonDown(int x, int y, UINT keys) override;
  void lButtonUp(int x, int y, UINT keys) override;
  // Ends the engine's drags and band; an armed view tool is given up.
  void rButtonUp(int x, int y, UINT keys) override;
  void mouseMove(int x, int y, UINT keys) override;
  void keyDown(UINT virtualKey, LPARAM keyData) override;
  // The engine's paint.
  void paint() override;
  // The paint clears the window itself.
  int eraseBackground(HDC) override { return 1; }
  void size(int state, int& width, int& height) override;
  // A plot's scroll bar: its code and position to the engine's scroll
  // object of the bar's control id.
  void scroll(WPARAM codeAndPosition, HWND bar, int vertical) override;
  void mdiActivate(HWND deactivated, HWND activated) override;
  // The engine's destroy step; the window's plots and records go with it.
  void destroy() override;
  void getMinMaxInfo(MINMAXINFO* info) override;
  int closing() override { return 1; }

  // The window's own records (made before the window, freed after it).
  PlotWindowData* ownedData = nullptr;
  CursorState* ownedCursors = nullptr;

 protected:
  explicit wlPlotWindow(HWND window);
};

// The plots of records data freed, the last one first: the first plot's
// free deletes the window object that shows them. True when it did.
bool freePlotWindowRecords(PlotWindowData* data);
