// The one state of the label and selection mouse tools.
#include "plot/model/label_tool_state.h"

LabelToolState g_labelTool;

void LabelToolStateReset() {
  g_labelTool.figure = {};
  g_labelTool.placedLabel = nullptr;
  g_labelTool.figureAngle = 0;
}
