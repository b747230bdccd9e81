// The one state of the label and selection mouse tools.
#include "plot/model/label_tool_state.h"

LabelToolState g_labelTool;
