// The preview canvas of the dialogs.
#include "board/output/preview_canvas.h"

#include "platform/window/window.h"

namespace {

// The world window a preview shows across from the origin (inches).
constexpr double kPreviewWidth = 3.2;

}  // namespace

PCBPreviewCanvas::PCBPreviewCanvas(PCBDesign* owner, HWND previewWindow) : PCBWindowCanvas(owner, nullptr) {
  // The window canvas has read the paint settings; a preview keeps its
  // own colours whatever the display colours say.
  window = previewWindow;
  backgroundColour = {0, 0, 0};
  highlightColour = {192, 192, 192};
  selectColour = {255, 255, 255};
  gridColour = {255, 255, 255};
  xorColour = highlightColour;
  RECT rc{0, 0, 0, 0};
  if (window != nullptr) GetClientRect(window, &rc);
  clientLeft = rc.left;
  clientTop = rc.top;
  clientRight = rc.right;
  clientBottom = rc.bottom;
  const int across = clientRight - clientLeft + 1;
  const int down = clientBottom - clientTop + 1;
  xmin = 0.0;
  ymin = 0.0;
  xmax = kPreviewWidth;
  ymax = across > 0 ? kPreviewWidth * down / across : kPreviewWidth;
  UpdateScale();
}

PCBPreviewCanvas::~PCBPreviewCanvas() = default;

void PCBPreviewCanvas::Paint() { Repaint(nullptr); }
