// A small canvas over a design in a dialog's child window: the window
// canvas's drawing, a world window from the origin 3.2 inches wide (as
// high as the window's client area allows), black background, grey
// highlight, white selection and grid, and the paint settings of the
// program's ini section.
#pragma once

#include "board/render/window_canvas.h"
#include "platform/gdi/gditypes.h"

class PCBDesign;

class PCBPreviewCanvas : public PCBWindowCanvas {
 public:
  // The client rectangle of window is the pixel area; the world window is
  // 3.2 wide and 3.2 * (client height + 1) / (client width + 1) high.
  PCBPreviewCanvas(PCBDesign* design, HWND window);
  ~PCBPreviewCanvas() override;

  // The whole client area in the background colour, then the design.
  void Paint();
};
