// The state of the label and selection mouse tools, one per program: the
// tool in use, the label being made and its rubber figure, the last press
// and the result of the last pick. The drawing and the selection read the
// tool in use (a selected polyline is not redrawn while a tool runs; the
// outlines of pasted labels follow the mouse while tool 13 runs).
#pragma once

#include <cstdint>

#include "plot/render/label_drawing.h"

class PlotWindow;
struct PlotLabel;
struct SelectionOutline;

// Tool codes.
constexpr int kToolNone = 0;
constexpr int kToolPointMark = 8;
constexpr int kToolMovePasted = 13;

struct LabelToolState {
  std::int32_t toolCode = kToolNone;
  std::int32_t activeTool = kToolNone;
  PlotWindow* window = nullptr;
  PlotLabel* pendingLabel = nullptr;  // owned until pushed onto the list
  PlotLabel* placedLabel = nullptr;
  std::int32_t savedCursor = 0;
  std::int32_t dragDistance = 0;
  std::int32_t forceMove = 0;
  std::int16_t anchorX = 0, anchorY = 0;
  std::int16_t lastX = 0, lastY = 0;
  struct {
    LabelDeviceDraw draw = nullptr;
    void* data = nullptr;
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int32_t kind = 0;
  } figure;
  double figureAngle = 0;
  PlotLabel* pickLabel = nullptr;
  SelectionOutline* pickOutline = nullptr;
  std::int32_t pickInBand = 0;
};

extern LabelToolState g_labelTool;

// Clears the rubber figure, the placed label and the figure's inclination
// (at program start).
void LabelToolStateReset();
