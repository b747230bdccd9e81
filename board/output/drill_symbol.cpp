// The drill drawing's mark of a hole.
#include "board/output/drill_symbol.h"

#include <vector>

#include "board/model/attribute_display.h"
#include "board/model/cam_settings.h"
#include "board/model/drill_tool.h"
#include "board/model/environment.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/style_lists.h"

namespace {

// Where the symbol text stands from the hole, in half mark sizes, by the
// text style's position code (0 .. 8): across from the corner or side the
// text is justified at, so that it clears the cross.
struct Offset {
  int dx;
  int dy;
};
// Code 0 moves the text right and down, code 8 left and up; code 4 leaves it centred on the hole.
constexpr Offset kTextOffsets[9] = {{1, -1}, {0, -1}, {-1, -1}, {1, 0}, {0, 0}, {-1, 0}, {1, 1}, {0, 1}, {-1, 1}};

// text drawn as strokes in style with its justification point at (x, y).
void DrawStyledText(PCBCanvas* canvas, const TextStyle& style, const char* text, double x, double y) {
  PCBAttributeDisplay display;
  display.x = x;
  display.y = y;
  display.height = style.height;
  display.lineWidth = style.lineWidth;
  display.rotation = style.angle;
  display.justification = style.justification;
  PCBDisplayBox box;
  display.Geometry(nullptr, text, &box, 0);
  // Called twice: without a buffer it returns the number of strokes, then it fills a buffer of
  // exactly that size.
  const int count = PCBAttributeDisplay::StrokesOf(box, text, nullptr, 0);
  if (count <= 0) return;
  std::vector<PCBStroke> strokes(static_cast<std::size_t>(count));
  PCBAttributeDisplay::StrokesOf(box, text, strokes.data(), count);
  canvas->BeginLines();
  for (const PCBStroke& s : strokes) canvas->DrawLine(s.from.x, s.from.y, s.to.x, s.to.y);
}

}  // namespace

int DrawDrillSymbol(const PCBDrillTool* tool, PCBCanvas* canvas, double x, double y, int noArcs) {
  if (tool == nullptr || canvas == nullptr || canvas->design == nullptr) return 0;
  PCBDesign* design = canvas->design;
  const PCBLayerTable* table = design->GetLayerTable();
  const PCBLayer* drawing = table != nullptr ? table->GetDrill() : nullptr;
  if (!LayerShows(drawing)) return 0;
  const PCBCamSettings& cam = design->GetCamSettings();
  // The symbol style of the CAM settings comes first, then the environment's current text style,
  // then a default one, so style is never null below.
  const TextStyle* style = cam.symbolStyle.get();
  if (style == nullptr) style = design->GetEnvironment().GetTextStyles().GetCurrent();
  const TextStyle fallback;
  if (style == nullptr) style = &fallback;

  // Half the mark's extent, with symbolSize as a factor on the diameter: a tool of 0.04 at size 2
  // gives h = 0.04, a cross 0.08 across.
  const double h = cam.symbolSize * tool->diameter * 0.5;
  // Colour and width changes are gathered first so that the pen is set at most once, and not at
  // all when the previous mark left it right.
  int changed = LayerColourChanges(drawing, &canvas->pen, canvas->fixedColours);
  if (canvas->pen.width != style->lineWidth) {
    canvas->pen.width = style->lineWidth;
    changed = 1;
  }
  if (changed) canvas->SetPen();

  canvas->DrawLine(x, y - h, x, y + h);
  canvas->DrawLine(x - h, y, x + h, y);
  if (noArcs == 0) {
    const int position = style->justification;
    // The arcs take the two quadrants the text does not use. Code 0 puts the text at the lower
    // right, so they span 0 to 90 and 180 to 270 degrees; code 2 puts it at the lower left, so
    // they span 90 to 180 and 270 to 360.
    const double a = position != 0 && position != 8 ? 90.0 : 0.0;
    canvas->DrawArc(x, y, h, a, a + 90.0);
    canvas->DrawArc(x, y, h, a + 180.0, a + 270.0);
  }
  const char* symbol = tool->GetSymbol();
  // A symbol starting with a plus sign gets no text; the cross already shows it.
  if (symbol != nullptr && symbol[0] != '+') {
    const int p = style->justification;
    // A justification outside 0 to 8 must not index the table; its text goes on the hole's centre.
    const Offset offset = p >= 0 && p <= 8 ? kTextOffsets[p] : Offset{0, 0};
    DrawStyledText(canvas, *style, symbol, x + offset.dx * h / 2.0, y + offset.dy * h / 2.0);
  }
  return 1;
}
