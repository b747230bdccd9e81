// The canvas seam: what answers when no board window is there, and the
// edit steps driven through the canvas's design.
#include "board/model/pcb_canvas.h"

#include "board/model/layer.h"
#include "board/model/no_board_window.h"
#include "board/model/pcb_design.h"

namespace {
PCBCanvas* g_canvas = nullptr;
}  // namespace

// Without a board window nothing can be drawn: every primitive says so,
// so that a drawing that lands here is seen rather than lost in silence.
int PCBCanvas::ShowsTextsAsPlaceholders(const PCBLayer*) {
  ReportNoBoardWindow();
  return 0;
}

int PCBCanvas::DrawPlaceholder(const PCBPlacement*, PCBItem*) {
  ReportNoBoardWindow();
  return 0;
}

int PCBCanvas::DrawLine(double, double, double, double) {
  ReportNoBoardWindow();
  return 0;
}

void PCBCanvas::BeginLines() { ReportNoBoardWindow(); }

int PCBCanvas::DrawArc(double, double, double, double, double) {
  ReportNoBoardWindow();
  return 0;
}

int PCBCanvas::DrawCircle(double, double, double) {
  ReportNoBoardWindow();
  return 0;
}

int PCBCanvas::DrawPad(const PCBPadRecord*, const PCBPoint*) {
  ReportNoBoardWindow();
  return 0;
}

// A window shows no drill hits: only the drill output takes them.
int PCBCanvas::DrawHole(double, const PCBPoint*, const PCBLayer*, const PCBLayer*) { return 0; }

int PCBCanvas::DrawThermal(const PCBPadRecord*, const PCBPoint*) {
  ReportNoBoardWindow();
  return 0;
}

void PCBCanvas::CreatePen() { ReportNoBoardWindow(); }

int PCBCanvas::DrawItem(PCBItem*) {
  ReportNoBoardWindow();
  return 0;
}

int PCBCanvas::EraseItem(PCBItem*) {
  ReportNoBoardWindow();
  return 0;
}

int PCBCanvas::RedrawAll() {
  ReportNoBoardWindow();
  return 0;
}

void PCBCanvas::CancelPending() {
  if (design) design->SetPendingRedrawCount(0);
}

// No window: nothing shows the record, and the record read stays as it is.
void PCBCanvas::ApplyViewSettings(const PCBViewSettings&) {}

int PCBCanvas::StoreViewSettings(PCBViewSettings*) { return 0; }

void PCBCanvas::BeginEditStep() {
  if (design) design->BeginEditStep();
}

void PCBCanvas::StampItem(PCBItem* item) {
  if (design) design->StampItem(item);
}

void PCBCanvas::DiscardNewerSteps() {
  if (design) design->DiscardNewerSteps();
}

PCBCanvas* SetBoardCanvas(PCBCanvas* canvas) {
  PCBCanvas* previous = g_canvas;
  g_canvas = canvas;
  return previous;
}

PCBCanvas* GetBoardCanvas() {
  static PCBCanvas noWindow;
  return g_canvas ? g_canvas : &noWindow;
}

int LayerColourChanges(const PCBLayer* layer, PCBPen* pen, int coloursOverridden) {
  if (layer == nullptr) return 0;
  PCBLayerPenState current;
  current.coloursOverridden = coloursOverridden;
  current.colour = static_cast<std::uint32_t>(pen->red) | (static_cast<std::uint32_t>(pen->green) << 8) |
                   (static_cast<std::uint32_t>(pen->blue) << 16);
  std::uint32_t colour = 0;
  if (!layer->GetDrawStyle(&current, &colour)) return 0;
  pen->red = static_cast<std::uint8_t>(colour & 0xFF);
  pen->green = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
  pen->blue = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
  return 1;
}
