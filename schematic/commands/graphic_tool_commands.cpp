// The Draw menu's graphics commands (Box, Circle, Polyline, Arc, Text Box):
// each ends what the selection was doing, empties it and starts its tool's
// first mode with the pencil and the tool's prompt; repeated with automatic
// repeat on, it copies the graphic drawn last by the repeat offset instead.
// The tools themselves are the editing controller's (tools/graphic_actions.cpp).
#include "schematic/app/edit_window.h"
#include "schematic/commands/place_commands.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/render/cursor_set.h"
#include "schematic/view/page_edit_context.h"

namespace {

// The first mode of each tool and its prompt.
struct GraphicTool {
  int mode;
  int prompt;
};
constexpr GraphicTool kBoxTool{20, 29013};
constexpr GraphicTool kCircleTool{22, 29330};
constexpr GraphicTool kPolylineTool{24, 29018};
constexpr GraphicTool kArcTool{26, 29015};
constexpr GraphicTool kTextBoxTool{30, 29013};

int StartGraphicTool(CPageEditContext* context, const GraphicTool& tool, int repeat) {
  if (!context) return 0;
  EndSelectionWork(context);
  if (CommandRepeats(repeat)) return RepeatLastGraphic(context);
  context->mode = tool.mode;
  CCursorSet::SetShape(CURSOR_PENCIL);
  if (context->window) context->window->ShowPromptId(tool.prompt);
  return 0;
}

}  // namespace

int CSchematicCommands::OnBox(CPageEditContext* context, int repeat) {
  return StartGraphicTool(context, kBoxTool, repeat);
}
int CSchematicCommands::OnCircle(CPageEditContext* context, int repeat) {
  return StartGraphicTool(context, kCircleTool, repeat);
}
int CSchematicCommands::OnPolyline(CPageEditContext* context, int repeat) {
  return StartGraphicTool(context, kPolylineTool, repeat);
}
int CSchematicCommands::OnArc(CPageEditContext* context, int repeat) {
  return StartGraphicTool(context, kArcTool, repeat);
}
int CSchematicCommands::OnTextBox(CPageEditContext* context, int repeat) {
  return StartGraphicTool(context, kTextBoxTool, repeat);
}
