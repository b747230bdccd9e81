// The window canvas's drawing operations: the whole window (Repaint), one
// item drawn or erased, the selection, the highlight list, the silent pass
// and the tools' exclusive-or images. Each takes the window's device
// context for its own run (unless a run is already going), saves it, and
// restores and releases it before it returns; all go through the same
// layer passes, so the current layer can lie on top.
#include "board/model/drc_rules.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/snap_grids.h"
#include "board/render/window_canvas.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"

namespace {

// Holds the window's device context for one drawing operation, unless one
// is held already (a repaint draws its selection inside its own run).
class CanvasDrawingRun {
 public:
  CanvasDrawingRun(PCBWindowCanvas* canvas, HDC given) : m_canvas(canvas) {
    if (canvas->dc != nullptr) return;
    HDC dc = given;
    if (dc == nullptr && canvas->window != nullptr) {
      dc = GetDC(canvas->window);
      m_released = dc;
    }
    if (dc == nullptr) return;
    canvas->dc = dc;
    m_saved = SaveDC(dc);
    m_owner = true;
    // The canvas's current pen and brush are what the primitives expect
    // to draw with.
    if (canvas->penHandle != nullptr) SelectObject(dc, canvas->penHandle);
    if (canvas->brushHandle != nullptr) SelectObject(dc, canvas->brushHandle);
  }
  ~CanvasDrawingRun() { End(); }
  CanvasDrawingRun(const CanvasDrawingRun&) = delete;
  CanvasDrawingRun& operator=(const CanvasDrawingRun&) = delete;

  bool Holds() const { return m_canvas->dc != nullptr; }
  void End() {
    if (!m_owner) return;
    m_owner = false;
    RestoreDC(m_canvas->dc, m_saved);
    if (m_released != nullptr) ReleaseDC(m_canvas->window, m_released);
    m_canvas->dc = nullptr;
    // The restored context no longer has the background colour the
    // highlight pens set.
    m_canvas->backgroundChanged = 0;
  }

 private:
  PCBWindowCanvas* m_canvas;
  HDC m_released = nullptr;
  int m_saved = 0;
  bool m_owner = false;
};

}  // namespace

int PCBWindowCanvas::IsCurrentItem(PCBItem* item) const {
  if (item == nullptr || design == nullptr) return 0;
  return item->GetEditLevel() <= design->GetEditLevel() && !item->IsFlagged() ? 1 : 0;
}

void PCBWindowCanvas::PaintOneItem(PCBItem* item, PaintWhat what, const PCBPickFilter* context) {
  if (what == PAINT_SELECTION) {
    if (item->SelectPen(&pen, &brush) != 0) CreatePen();
    item->DrawPlain(this);
    return;
  }
  item->Draw(this, context);
}

void PCBWindowCanvas::PaintOnce(PCBItem* item, PaintWhat what, const PCBPickFilter* context) {
  if (item != nullptr) {
    PaintOneItem(item, what, context);
    return;
  }
  if (what == PAINT_SELECTION) {
    if (selection == nullptr) return;
    for (CPtrDListNode* node = selection->GetHead(); node != nullptr; node = node->next)
      PaintOneItem(static_cast<PCBItem*>(node->data), what, context);
    return;
  }
  if (items == nullptr || design == nullptr) return;
  // The list is ordered by edit level: the first item above the design's
  // level starts the undone steps, none of which may show.
  const std::int32_t level = design->GetEditLevel();
  for (CPtrDListNode* node = items->GetHead(); node != nullptr; node = node->next) {
    PCBItem* each = static_cast<PCBItem*>(node->data);
    if (each->GetEditLevel() > level) break;
    if (!each->IsFlagged()) each->Draw(this, context);
  }
}

void PCBWindowCanvas::PaintLayerAlone(PCBLayer* layer, PCBItem* item, PaintWhat what) {
  PCBLayerTable* table = layerTable;
  if (layer == nullptr || table == nullptr) return;
  table->SaveAllStates();
  table->ClearFlag7All();
  layer->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
  table->RebuildDisplayOrder(1);
  PaintOnce(item, what, nullptr);
  table->RestoreAllStates();
  table->RebuildDisplayOrder(1);
}

bool PCBWindowCanvas::PaintInPasses(PCBItem* item, PaintWhat what, const PCBPickFilter* context) {
  PCBLayerTable* table = layerTable;
  if (table == nullptr) {
    PaintOnce(item, what, context);
    return false;
  }
  PCBLayer* current = table->GetCurrent();
  bool saved = false;
  if (repaintStyle.passes == PCB_PASSES_FORMAL) {
    table->SaveAllStates();
    saved = true;
    table->ClearFlag7All();
    PCBLayer* const last[4] = {repaintStyle.currentLayerLast ? current : nullptr, table->GetRatsnest(),
                               table->GetDrill(), table->GetDrcLayer()};
    // The states saved above say which layers the user shows.
    auto shown = [](const PCBLayer* layer) {
      return layer != nullptr && const_cast<PCBLayer*>(layer)->TestFlag(PCB_LFLAG_SAVED_DISPLAYED) != 0;
    };
    // From the last layer of the table to the first, so that the top
    // side's layers lie over the bottom side's.
    for (int i = table->GetCount() - 1; i >= 0; --i) {
      PCBLayer* layer = table->GetAt(i);
      bool later = false;
      for (PCBLayer* kept : last) later = later || (kept != nullptr && kept == layer);
      if (later || !shown(layer)) continue;
      layer->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
      table->RebuildDisplayOrder(1);
      PaintOnce(item, what, context);
      layer->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
    }
    for (PCBLayer* layer : last)
      if (shown(layer)) PaintLayerAlone(layer, item, what);
  } else if (repaintStyle.passes == PCB_PASSES_ONE_PASS) {
    if (repaintStyle.currentLayerLast && current != nullptr && current->IsDisplayed() &&
        current->GetIndex() != table->FirstDisplayed()) {
      table->SaveAllStates();
      saved = true;
      current->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
      table->RebuildDisplayOrder(1);
      PaintOnce(item, what, context);
      if (current->TestFlag(PCB_LFLAG_SAVED_DISPLAYED)) PaintLayerAlone(current, item, what);
    } else {
      PaintOnce(item, what, context);
    }
  }
  // Any other pass style draws nothing.
  if (!saved) return false;
  table->RestoreAllStates();
  table->RebuildDisplayOrder(1);
  // The items work out their device geometry again for the layers as they
  // are shown now, without drawing.
  if (item != nullptr) {
    silentPass = 1;
    PaintOnce(item, what, nullptr);
    silentPass = 0;
  }
  return true;
}

int PCBWindowCanvas::PaintItems(const PCBPickFilter* context) {
  return PaintInPasses(nullptr, PAINT_ITEMS, context) ? 1 : 0;
}

void PCBWindowCanvas::UsePenInUse() {
  if (dc != nullptr && penHandle != nullptr) SelectObject(dc, penHandle);
  wantedPen = currentPen;
  pen.width = currentPen.width;
  pen.red = static_cast<std::uint8_t>(currentPen.colour.red);
  pen.green = static_cast<std::uint8_t>(currentPen.colour.green);
  pen.blue = static_cast<std::uint8_t>(currentPen.colour.blue);
}

void PCBWindowCanvas::DrawOverlays(bool measure, HDC given) {
  if (measure) SilentPass();
  CanvasDrawingRun run(this, given);
  if (!run.Holds()) return;
  if (design != nullptr) PCBRuleCheck::DrawErrors(design, this);
  DrawHighlightList();
  DrawSelection(0);
}

void PCBWindowCanvas::DrawLayerOnly(PCBLayer* layer, int nested) {
  if (layer == nullptr) return;
  if (nested) {
    PaintLayerAlone(layer, nullptr, PAINT_ITEMS);
    return;
  }
  if (view != nullptr) view->HideTrack();
  {
    CanvasDrawingRun run(this, nullptr);
    if (run.Holds()) {
      UsePenInUse();
      PaintLayerAlone(layer, nullptr, PAINT_ITEMS);
    }
  }
  // The layer states went back as they were: the items measure themselves
  // for them, and what lies over the items is drawn again over this layer.
  DrawOverlays(true, nullptr);
  if (view != nullptr) view->RedrawTrack();
}

void PCBWindowCanvas::Repaint(PAINTSTRUCT* paint) {
  silentPass = 0;
  // The edits that waited for a whole-window repaint are shown by this one.
  if (design != nullptr) design->SetPendingRedrawCount(0);
  HCURSOR previousCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  if (view != nullptr) view->HideTrack();
  bool layersChanged = false;
  {
    CanvasDrawingRun run(this, paint != nullptr ? paint->hdc : nullptr);
    if (run.Holds()) {
      HPEN backgroundPen = ::CreatePen(PS_SOLID, 0, backgroundColour.Ref());
      HBRUSH backgroundBrush = CreateSolidBrush(backgroundColour.Ref());
      SelectObject(dc, backgroundPen);
      SelectObject(dc, backgroundBrush);
      Rectangle(dc, clientLeft, clientTop, clientRight + 1, clientBottom + 1);
      SelectObject(dc, penHandle);
      SelectObject(dc, brushHandle);
      DeleteObject(backgroundPen);
      DeleteObject(backgroundBrush);
      const SnapGridSettings* grids = Grids();
      if (grids != nullptr && (grids->flags & PCB_GRID_DISPLAYED)) DrawGrid();
      UsePenInUse();
      layersChanged = PaintItems(nullptr) != 0;
    }
  }
  DrawOverlays(layersChanged, paint != nullptr ? paint->hdc : nullptr);
  SetCursor(previousCursor);
  if (view != nullptr) view->RedrawTrack();
}

int PCBWindowCanvas::DrawItem(PCBItem* item) {
  if (item == nullptr) return 0;
  CanvasDrawingRun run(this, nullptr);
  if (!run.Holds()) return 0;
  PaintInPasses(item, PAINT_ITEMS, nullptr);
  return 1;
}

int PCBWindowCanvas::RedrawAll() {
  if (window == nullptr) return 0;
  Repaint(nullptr);
  return 1;
}

void PCBWindowCanvas::CancelPending() {
  PCBCanvas::CancelPending();
  prePicked = nullptr;
}

int PCBWindowCanvas::EraseItem(PCBItem* item) {
  if (item == nullptr) return 0;
  CanvasDrawingRun run(this, nullptr);
  if (!run.Holds()) return 0;
  fixedColours = 1;
  brushErase = 1;
  const double width = wantedPen.width;
  wantedPen.width = 0.0;
  pen.width = 0.0;
  if (wantedPen.colour.red != backgroundColour.red || wantedPen.colour.green != backgroundColour.green ||
      wantedPen.colour.blue != backgroundColour.blue || width != 0.0) {
    wantedPen.colour = backgroundColour;
    SelectPen();
  }
  if (wantedBrush.red != backgroundColour.red || wantedBrush.green != backgroundColour.green ||
      wantedBrush.blue != backgroundColour.blue) {
    wantedBrush = backgroundColour;
    SelectBrush();
  }
  pen.red = static_cast<std::uint8_t>(backgroundColour.red);
  pen.green = static_cast<std::uint8_t>(backgroundColour.green);
  pen.blue = static_cast<std::uint8_t>(backgroundColour.blue);
  brush.red = pen.red;
  brush.green = pen.green;
  brush.blue = pen.blue;
  PaintInPasses(item, PAINT_ITEMS, nullptr);
  fixedColours = 0;
  brushErase = 0;
  return 1;
}

void PCBWindowCanvas::EmptySelection() {
  if (selection == nullptr) return;
  for (CPtrDListNode* node = selection->GetHead(); node != nullptr; node = node->next)
    static_cast<PCBItem*>(node->data)->SetSelected(0);
  selection->RemoveAll();
}

void PCBWindowCanvas::EmptyHighlightList() {
  if (highlightList == nullptr) return;
  for (CPtrDListNode* node = highlightList->GetHead(); node != nullptr; node = node->next)
    delete static_cast<PCBItem*>(node->data);
  highlightList->RemoveAll();
  highlightCursor = nullptr;
}

void PCBWindowCanvas::DrawSelection(int mode) {
  CanvasDrawingRun run(this, nullptr);
  if (!run.Holds()) return;
  const int wasHighlight = highlightOnly;
  // Mode 0 draws the select look, mode 1 the background's colours; any
  // other mode forces neither, so each item shows its own colours again.
  if (mode == 0) {
    highlightOnly = 1;
  } else if (mode == 1) {
    fixedColours = 1;
    brushErase = 1;
    wantedPen.colour = backgroundColour;
    wantedBrush = backgroundColour;
    pen.red = static_cast<std::uint8_t>(backgroundColour.red);
    pen.green = static_cast<std::uint8_t>(backgroundColour.green);
    pen.blue = static_cast<std::uint8_t>(backgroundColour.blue);
    brush.red = pen.red;
    brush.green = pen.green;
    brush.blue = pen.blue;
  }
  // The selected look is made by the pens: the current ones are made anew
  // for it.
  SelectPen();
  SelectBrush();
  if (selection != nullptr && selection->GetCount() > 0) PaintInPasses(nullptr, PAINT_SELECTION, nullptr);
  if (errorSelection != nullptr)
    for (CPtrDListNode* node = errorSelection->GetHead(); node != nullptr; node = node->next)
      static_cast<PCBItem*>(node->data)->DrawPlain(this);
  highlightOnly = wasHighlight;
  fixedColours = 0;
  brushErase = 0;
  SelectPen();
  SelectBrush();
}

void PCBWindowCanvas::DrawHighlightList() {
  if (highlightList == nullptr || highlightList->GetCount() == 0) return;
  CanvasDrawingRun run(this, nullptr);
  if (!run.Holds()) return;
  for (highlightCursor = highlightList->GetHead(); highlightCursor != nullptr; highlightCursor = highlightCursor->next)
    static_cast<PCBItem*>(highlightCursor->data)->Draw(this, nullptr);
}

void PCBWindowCanvas::SilentPass() {
  silentPass = 1;
  PaintOnce(nullptr, PAINT_ITEMS, nullptr);
  silentPass = 0;
}

void PCBWindowCanvas::SetXorColour(PCBColour* colour) {
  const PCBColour wanted = colour != nullptr ? *colour : highlightColour;
  HDC screen = window != nullptr ? GetDC(window) : nullptr;
  HDC probe = CreateCompatibleDC(screen);
  HBITMAP cell = CreateCompatibleBitmap(screen != nullptr ? screen : probe, 3, 3);
  HGDIOBJ oldBitmap = SelectObject(probe, cell);
  SetPixel(probe, 1, 1, backgroundColour.Ref());
  HPEN xorPen = ::CreatePen(PS_SOLID, 0, wanted.Ref());
  HGDIOBJ oldPen = SelectObject(probe, xorPen);
  SetROP2(probe, R2_XORPEN);
  MoveToEx(probe, 1, 1, nullptr);
  LineTo(probe, 2, 1);
  const COLORREF seen = GetPixel(probe, 1, 1);
  SelectObject(probe, oldPen);
  DeleteObject(xorPen);
  SelectObject(probe, oldBitmap);
  DeleteObject(cell);
  DeleteDC(probe);
  if (screen != nullptr) ReleaseDC(window, screen);
  xorColour = {GetRValue(seen), GetGValue(seen), GetBValue(seen)};
  if (colour != nullptr) *colour = xorColour;
}

void PCBWindowCanvas::UseXorPen() {
  wantedPen.colour = xorColour;
  wantedPen.width = 0.0;
  // The items compare their colours with the pen they see: it is the one
  // drawn with now, not the last item's.
  pen.width = 0.0;
  pen.red = static_cast<std::uint8_t>(xorColour.red);
  pen.green = static_cast<std::uint8_t>(xorColour.green);
  pen.blue = static_cast<std::uint8_t>(xorColour.blue);
  SelectPen();
}

void PCBWindowCanvas::XorDrawList(PCBItemList* list) {
  if (list == nullptr) return;
  CanvasDrawingRun run(this, nullptr);
  if (!run.Holds()) return;
  SetXorColour(nullptr);
  UseXorPen();
  const int previous = SetROP2(dc, R2_XORPEN);
  for (CPtrDListNode* node = list->GetHead(); node != nullptr; node = node->next) {
    PCBItem* item = static_cast<PCBItem*>(node->data);
    if (item->IsShown()) item->Draw(this, nullptr);
  }
  SetROP2(dc, previous);
}

void PCBWindowCanvas::XorDrawAll(PCBItemList* list) {
  if (list == nullptr) return;
  CanvasDrawingRun run(this, nullptr);
  if (!run.Holds()) return;
  SetXorColour(nullptr);
  UseXorPen();
  const int previous = SetROP2(dc, R2_XORPEN);
  for (CPtrDListNode* node = list->GetHead(); node != nullptr; node = node->next)
    static_cast<PCBItem*>(node->data)->Draw(this, nullptr);
  SetROP2(dc, previous);
}
