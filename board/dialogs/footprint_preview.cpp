#include "board/dialogs/footprint_preview.h"

#include <algorithm>
#include <memory>

#include "board/model/footprint.h"
#include "board/model/fp_pin.h"
#include "board/model/environment.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/render/window_canvas.h"

namespace {

// The control the canvas reads its size from; the preview has no tools,
// so there is no rubber-band image to take off or put back.
class PreviewView : public PCBCanvasView {
 public:
  explicit PreviewView(HWND control) : m_control(control) {}
  HWND GetCanvasWindow() override { return m_control; }
  void HideTrack() override {}
  void RedrawTrack() override {}

 private:
  HWND m_control;
};

// The carrier's items fitted into the control as the board's zoom to fit
// does (the view fit fraction within 0.1 to 100); the pins count by their
// points, as they do on the board, which the canvas's own fit leaves out
// for a footprint's editable pins.
void FitToFootprint(PCBWindowCanvas* canvas, PCBDesign* carrier) {
  PCBItemContext ctx;
  ctx.canvas = canvas;
  ctx.design = carrier;
  ctx.layers = carrier->GetLayerTable();
  for (CPtrDListNode* node = carrier->GetItems().GetHead(); node != nullptr; node = node->next) {
    auto* item = static_cast<PCBItem*>(node->data);
    if (auto* pin = dynamic_cast<FPPin*>(item))
      pin->AddExtent(&ctx);
    else
      item->GrowExtent(&ctx);
  }
  if (!ctx.hasExtent) return;
  const double dx = ctx.extent.right - ctx.extent.left;
  const double dy = ctx.extent.top - ctx.extent.bottom;
  if (!(dx + dy > 0.001)) return;
  const double ratio = std::clamp(carrier->GetEnvironment().GetViewFitFraction(), 0.1, 100.0);
  canvas->ShowAreaByAspect(ctx.extent.left, ctx.extent.bottom, dx, dy, ratio);
}

}  // namespace

int DrawFootprintPreview(PCBDesign* board, PCBFootprint* footprint, HWND control, HDC dc, const RECT& area) {
  if (dc == nullptr) return 0;
  PCBDesign carrier;
  carrier.SetName("carrier");
  PCBLayerTable* own = carrier.GetLayerTable();
  if (board != nullptr && board->GetLayerTable() != nullptr) carrier.SetLayerTable(board->GetLayerTable());
  // Without a footprint an empty one is drawn, so the control still gets
  // its background.
  std::unique_ptr<PCBFootprint> empty;
  if (footprint == nullptr) {
    empty = std::make_unique<PCBFootprint>("tmp");
    footprint = empty.get();
  }
  // The footprint's editable form goes into the carrier (the footprint
  // keeps its own items). Its pins name the board's padstacks by number:
  // they take their pads from the board.
  footprint->PutIntoDesign(&carrier);
  if (board != nullptr) {
    PCBItemContext pads;
    pads.design = board;
    pads.layers = carrier.GetLayerTable();
    for (CPtrDListNode* node = carrier.GetItems().GetHead(); node != nullptr; node = node->next)
      if (auto* pin = dynamic_cast<FPPin*>(static_cast<PCBItem*>(node->data))) pin->BindToDesign(&pads);
  }
  {
    PreviewView view(control);
    PCBWindowCanvas canvas(&carrier, &view);
    canvas.SetClientArea(area.left, area.top, area.right - 1, area.bottom - 1);
    FitToFootprint(&canvas, &carrier);
    PAINTSTRUCT paint{};
    paint.hdc = dc;
    paint.rcPaint = area;
    canvas.Repaint(&paint);
  }
  carrier.SetLayerTable(own);
  return 1;
}
