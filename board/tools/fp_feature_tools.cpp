/*
 * Runs the click-driven tools that give a footprint its template texts, origin, holes and
 * placement centre. Each tool's constructor checks that it can work, then enters state 1 to wait
 * for a click or state -1 to end; PromptState1 sets up the cursor and prompt and HandleState1
 * answers the event. The template and centre tools first look for an existing feature through
 * EndIfPresent, so the search has to come before any dialog or ghost. Holes and centres open their
 * own edit step and enter the history before they are drawn, while template texts go through
 * Commit.
 */
#include "board/tools/fp_feature_tools.h"

#include <memory>
#include <new>

#include "board/dialogs/coordinate_dialogs.h"
#include "board/model/attribute_keys.h"
#include "board/model/drag_outlines.h"
#include "board/model/environment.h"
#include "board/model/footprint_text.h"
#include "board/model/fp_centroid.h"
#include "board/model/fp_pin.h"
#include "board/model/hole.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/shape_records.h"
#include "board/tools/edit_check.h"
#include "board/tools/text_tool.h"
#include "common/msgbox.h"
#include "platform/window/wintypes_ui.h"

namespace {

// The prompts the footprint tools share with the drawing tools.
constexpr unsigned kPromptCentrePoint = 27436;     // "Select center point." (tools.kres)
constexpr unsigned kPromptPlacementPoint = 27442;  // "Select placement point." (graphic_tools.kres)

// The centre marker's radius, as the centroid item draws it.
constexpr double kCentreRadius = 0.01;

// Kept at namespace scope because GhostCircle passes its address on, and a local point would be
// gone once that function returned.
const PCBPoint kAtOrigin{0.0, 0.0};

// A click on empty board counts as a left press, since these tools place at the cursor whether or
// not an item lies there.
bool IsLeftPress(int code) { return code == PCB_TOOL_EVENT_LEFT || code == PCB_TOOL_EVENT_EMPTY_CLICK; }

// A full circle of radius about the cursor, for the track.
PCBItem* GhostCircle(double radius) {
  PCBArcShape arc;
  arc.cx = 0.0;
  arc.cy = 0.0;
  arc.r = radius;
  arc.startAngle = 0.0;
  arc.endAngle = 360.0;
  return new PCBDragArc(arc, &kAtOrigin, 1);
}

// The context borrows its pointers from the canvas and the design, so it must not outlive them. A
// null canvas gives a context with no design, layers or units.
PCBItemContext ContextOf(PCBWindowCanvas* canvas) {
  PCBItemContext ctx;
  ctx.canvas = canvas;
  ctx.design = canvas != nullptr ? canvas->design : nullptr;
  // The canvas's own layer table wins, the design's is the fallback, and with neither the pointer
  // is null.
  ctx.layers = canvas != nullptr && canvas->layerTable != nullptr ? canvas->layerTable
               : ctx.design != nullptr                            ? ctx.design->GetLayerTable()
                                                                  : nullptr;
  if (ctx.design != nullptr) ctx.units = &ctx.design->GetEnvironment();
  return ctx;
}

// The template's attribute key and placeholder.
int TemplateKey(int kind) { return kind == PCB_FEATURE_REFDES_TEMPLATE ? PCBKey::REFDES_TEMPLATE : PCBKey::CTN_TEMPLATE; }
const char* Placeholder(int kind) { return kind == PCB_FEATURE_REFDES_TEMPLATE ? "RRRR" : "CCCCCCC"; }
// The flag GetPinNumber raises in an FPPinCheck for this kind of template; AnyMarkedTemplate tests
// for it.
std::uint32_t TemplateMark(int kind) {
  return kind == PCB_FEATURE_REFDES_TEMPLATE ? FPPinCheck::REFDES_TEMPLATE_MET : FPPinCheck::TYPE_NAME_TEMPLATE_MET;
}

// An item on the screen: one the window draws, its layer displayed (an
// item without a layer shows wherever it is); a pin through the board
// shows while either of its outer layers does.
bool IsOnScreen(PCBItem* item) {
  if (item->IsShown() == 0) return false;
  PCBLayer* layer = item->GetLayer();
  if (layer == nullptr || LayerShows(layer) != 0) return true;
  // The first layer is known to be hidden here, so only a different end layer can still make the
  // item visible.
  PCBLayer* end = item->GetEndLayer();
  return end != nullptr && end != layer && LayerShows(end) != 0;
}

// When the footprint has the feature of kind already: it is shown, tool
// ends with the window drawn again and the prompt left saying so; true.
bool EndIfPresent(PCBTool* tool, int kind, unsigned prompt) {
  // Nothing is changed when the feature is absent, so a constructor can simply carry on after a
  // false answer. The message is shown last, after the tool has ended and the window is redrawn.
  if (!ShowFootprintFeature(tool->GetCanvas(), kind)) return false;
  tool->EnterState(-1);
  tool->EndEditRedraw();
  tool->KeepPrompt(1);
  tool->ShowPrompt(prompt);
  return true;
}

}  // namespace

bool ShowFootprintFeature(PCBWindowCanvas* canvas, int kind) {
  if (canvas == nullptr || canvas->design == nullptr) return false;
  PCBItemContext ctx = ContextOf(canvas);
  PCBItem* shown = nullptr;
  if (!canvas->design->SelectFootprintFeature(&ctx, kind, canvas->selection, &shown)) return false;
  // The feature can be found with shown still null; the view then stays where it is and the answer
  // is still true.
  if (shown != nullptr) {
    PCBItemList one;
    one.AddTail(shown);
    PCBRect box;
    // Zero means box was filled. The centre is the midpoint of each side: left 2 and right 6 give
    // 2 + 4 * 0.5 = 4.
    if (canvas->ListExtents(&one, &box) == 0)
      canvas->CentreOn(box.left + (box.right - box.left) * 0.5, box.bottom + (box.top - box.bottom) * 0.5);
    one.RemoveAll();
  }
  return true;
}

// --- the template texts -------------------------------------------------------------

PCBTemplateTextTool::PCBTemplateTextTool(PCBWindowCanvas* canvasIn, int kind) : PCBGraphicTool(canvasIn), m_kind(kind) {
  if (canvas == nullptr || GetDesign() == nullptr) {
    EnterState(-1);
    return;
  }
  if (EndIfPresent(this, m_kind,
                   m_kind == PCB_FEATURE_REFDES_TEMPLATE ? PCB_TEXT_REFDES_TEMPLATE_EXISTS
                                                         : PCB_TEXT_TYPE_NAME_TEMPLATE_EXISTS)) {
    alreadyPresent = 1;
    return;
  }
  // The layer says why it refuses.
  if (!LayerAccepts(kTextObjectKind)) {
    EnterState(-1);
    return;
  }
  // A second check, for a template that the feature search above did not report but whose
  // attribute carrier still raises the mark. Here the user gets a warning box instead of a view of
  // the item.
  if (AnyMarkedTemplate()) {
    MsgBoxWarningId(m_kind == PCB_FEATURE_REFDES_TEMPLATE ? PCB_TEXT_REFDES_TEMPLATE_WARNING
                                                          : PCB_TEXT_TYPE_NAME_TEMPLATE_WARNING,
                    nullptr);
    EnterState(-1);
    return;
  }
  SetStyleKind(3);
  EnterState(1);
}

bool PCBTemplateTextTool::AnyMarkedTemplate() {
  PCBDesign* design = GetDesign();
  PCBItemList carriers;
  design->CollectItemsWithAttribute(&carriers, TemplateKey(m_kind));
  PCBItemContext ctx = ContextOf(canvas);
  bool marked = false;
  for (CPtrDListNode* node = carriers.GetHead(); node != nullptr && !marked; node = node->next) {
    // A fresh check for each carrier keeps one item's flags from being read as the next one's.
    // GetPinNumber is called for the flags it leaves here; its result is not used.
    FPPinCheck check;
    static_cast<PCBItem*>(node->data)->GetPinNumber(&check, &ctx);
    marked = (check.flags & TemplateMark(m_kind)) != 0;
  }
  carriers.RemoveAll();
  return marked;
}

// Builds both the ghost and the final text, so the two look alike. The caller owns the result.
PCBItem* PCBTemplateTextTool::MakeTemplate(double x, double y) {
  PCBDesign* design = GetDesign();
  PCBLayerTable* layers = Layers();
  const TextStyle* style = design != nullptr ? design->GetEnvironment().GetCurrentTextStyle() : nullptr;
  if (style == nullptr || layers == nullptr || layers->GetCurrent() == nullptr) return nullptr;
  auto* text = new (std::nothrow) PCBFootprintText(x, y, Placeholder(m_kind), style, layers->GetCurrent(), design);
  // This is the same key AnyMarkedTemplate collects carriers by.
  if (text != nullptr) text->SetTemplateCode(TemplateKey(m_kind));
  return text;
}

void PCBTemplateTextTool::PromptState1() {
  ClearTrack();
  // The ghost's figures, held at the board origin, follow the cursor.
  std::unique_ptr<PCBItem> ghost(MakeTemplate(0.0, 0.0));
  // A null ghost also makes this cast null, so without a text style or layer the track stays empty
  // and the prompt still appears.
  if (auto* text = dynamic_cast<PCBTextItem*>(ghost.get())) {
    PCBPlacement at;
    PCBShapeList shapes;
    text->CollectShapes(&shapes, &at);
    // Each outline is released to the track because the ghost item and the shape list both end
    // with this function.
    for (auto& outline : shapes.outlines) AddTrackItem(outline.release());
    shapes.outlines.clear();
  }
  RefreshTrack(1);
  SetCursor(PCB_CURSOR_CROSSHAIR);
  ShowPrompt(m_kind == PCB_FEATURE_REFDES_TEMPLATE ? PCB_TEXT_REFDES_TEMPLATE_POSITION
                                                   : PCB_TEXT_TYPE_NAME_TEMPLATE_POSITION);
}

void PCBTemplateTextTool::HandleState1() {
  ClearTrack();
  if (!IsLeftPress(Event())) {
    EnterState(-1);
    return;
  }
  // The current layer can have changed since the constructor tested it. A refusal returns to state
  // 1, which builds the ghost again, so the user can choose another layer and click once more.
  if (!LayerAccepts(kTextObjectKind)) {
    EnterState(1);
    return;
  }
  const PCBPoint at = Current();
  PCBItem* text = MakeTemplate(at.x, at.y);
  if (text != nullptr) Commit({text});
  EnterState(-1);
}

PCBRefdesTemplateTool::PCBRefdesTemplateTool(PCBWindowCanvas* canvasIn)
    : PCBTemplateTextTool(canvasIn, PCB_FEATURE_REFDES_TEMPLATE) {}

PCBTypeNameTemplateTool::PCBTypeNameTemplateTool(PCBWindowCanvas* canvasIn)
    : PCBTemplateTextTool(canvasIn, PCB_FEATURE_TYPE_NAME_TEMPLATE) {}

// --- the footprint's origin ---------------------------------------------------------

PCBFootprintOriginTool::PCBFootprintOriginTool(PCBWindowCanvas* canvasIn) : PCBGraphicTool(canvasIn) {
  // The selection list is required up front because HandleState1 adds items to it without testing
  // it.
  EnterState(canvas != nullptr && GetDesign() != nullptr && canvas->selection != nullptr ? 1 : -1);
}

void PCBFootprintOriginTool::PromptState1() {
  SetCursor(PCB_CURSOR_CROSSHAIR);
  ShowPromptText("Select footprint origin");
}

void PCBFootprintOriginTool::HandleState1() {
  if (!IsLeftPress(Event())) {
    EnterState(-1);
    return;
  }
  // Read once, before the view moves, so that the view and the items are shifted by the same
  // amount.
  const PCBPoint p = Current();
  double gx = 0.0;
  double gy = 0.0;
  // With the view centred on (10, 10) and a click at (3, 2), the new centre is (7, 8).
  canvas->GetCentre(&gx, &gy);
  // The view follows the items, so the picture stays on the screen.
  canvas->CentreOn(gx - p.x, gy - p.y);
  // Only what is on the screen moves; the selection holds each item once.
  canvas->EmptySelection();
  PCBLiveWalk walk(*GetDesign());
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (item->IsFlagged() || !IsOnScreen(item)) continue;
    // An item's own mark and the selection list are set together, so the two records agree while
    // the selection is transformed.
    item->SetSelected(1);
    canvas->selection->AddTail(item);
  }
  PCBPlacement shift;
  shift.dx = p.x;
  shift.dy = p.y;
  canvas->TransformSelection(&shift);
  canvas->EmptySelection();
  EndEditRedraw();
  EnterState(-1);
}

// --- holes --------------------------------------------------------------------------

PCBHoleTool::PCBHoleTool(PCBWindowCanvas* canvasIn) : PCBGraphicTool(canvasIn) {
  if (canvas == nullptr || GetDesign() == nullptr) {
    EnterState(-1);
    return;
  }
  AddHoleDialog dialog(Units());
  // Cancelling and a diameter of 0 or less end the tool alike, so state 1 always has a positive
  // diameter to draw.
  if (dialog.DoModal(Window()) != IDOK || dialog.values[0] <= 0.0) {
    EnterState(-1);
    return;
  }
  diameter = dialog.values[0];
  clearance = dialog.values[1];
  AddCrosshair(nullptr, 1);
  EnterState(1);
}

// The ghost takes a radius, so a diameter of 0.5 is drawn with 0.25.
void PCBHoleTool::PromptState1() { ShowState(kPromptPlacementPoint, {GhostCircle(diameter * 0.5)}); }

void PCBHoleTool::HandleState1() {
  ClearTrack();
  const int code = Event();
  if (!IsLeftPress(code)) {
    // Only the right button ends the tool. Other events re-enter state 1, which puts back the
    // ghost that ClearTrack has just removed.
    EnterState(code == PCB_TOOL_EVENT_RIGHT ? -1 : 1);
    return;
  }
  PCBDesign* design = GetDesign();
  PCBLayerTable* layers = Layers();
  const PCBPoint at = Current();
  auto* hole = layers != nullptr ? new (std::nothrow) PCBHole(at.x, at.y, 0.0, diameter, clearance, layers->GetTop(),
                                                              layers->GetBottom())
                                 : nullptr;
  // Without a layer table or memory nothing has been recorded yet, so the tool can wait for
  // another click.
  if (hole == nullptr) {
    EnterState(1);
    return;
  }
  SetCursor(PCB_CURSOR_HOURGLASS);
  // The hole is in the design before the nets pour their fills around it.
  canvas->DiscardNewerSteps();
  canvas->BeginEditStep();
  canvas->StampItem(hole);
  design->AddToHistory(hole);
  canvas->EmptySelection();
  // The hole is the sole selected item while the connections are refreshed, and is deselected
  // again right after.
  hole->SetSelected(1);
  if (canvas->selection != nullptr) canvas->selection->AddTail(hole);
  // A positive count means other items changed too and the whole window needs drawing; otherwise
  // drawing the hole alone is enough.
  const int changed = design->RefreshConnections(canvas);
  canvas->EmptySelection();
  if (changed > 0)
    canvas->RedrawAll();
  else
    canvas->DrawItem(hole);
  CheckMadeItem(this, hole);
  EnterState(1);
}

// --- the machine placement centre ---------------------------------------------------

namespace {

// The centre at point, one step; false when it could not be made.
bool PlaceCentre(PCBWindowCanvas* canvas, const PCBPoint& point) {
  // Shared by the click tool and the coordinate command. Both test the canvas and the design
  // first, as neither is tested here.
  PCBItemContext ctx = ContextOf(canvas);
  auto* centre = new (std::nothrow) FPCentroid(&ctx, &point);
  if (centre == nullptr) return false;
  // The edit step is opened only once the centre exists, so a failed allocation leaves no empty
  // step behind.
  canvas->DiscardNewerSteps();
  canvas->BeginEditStep();
  canvas->StampItem(centre);
  canvas->design->AddToHistory(centre);
  canvas->DrawItem(centre);
  return true;
}

}  // namespace

PCBMachineCenterTool::PCBMachineCenterTool(PCBWindowCanvas* canvasIn) : PCBGraphicTool(canvasIn) {
  if (canvas == nullptr || GetDesign() == nullptr) {
    EnterState(-1);
    return;
  }
  if (EndIfPresent(this, PCB_FEATURE_PLACEMENT_CENTRE, PCB_TEXT_CENTRE_EXISTS)) {
    alreadyPresent = 1;
    return;
  }
  AddCrosshair(nullptr, 1);
  EnterState(1);
}

void PCBMachineCenterTool::PromptState1() { ShowState(kPromptCentrePoint, {GhostCircle(kCentreRadius)}); }

void PCBMachineCenterTool::HandleState1() {
  ClearTrack();
  // A centre that cannot be made leaves the click unanswered.
  if (IsLeftPress(Event()) && !PlaceCentre(canvas, Current())) {
    EnterState(1);
    return;
  }
  EnterState(-1);
}

PCBMachineCenterByCoordCommand::PCBMachineCenterByCoordCommand(PCBWindowCanvas* canvasIn)
    : PCBGraphicTool(canvasIn) {}

// The constructor enters no state, so the canvas and design are tested here. The presence test
// precedes the dialog, so no coordinates are asked for when a centre exists.
void PCBMachineCenterByCoordCommand::Execute() {
  if (canvas == nullptr || GetDesign() == nullptr) return;
  if (EndIfPresent(this, PCB_FEATURE_PLACEMENT_CENTRE, PCB_TEXT_CENTRE_EXISTS)) {
    alreadyPresent = 1;
    return;
  }
  PlacementCenterDialog dialog(Units());
  if (dialog.DoModal(Window()) != IDOK) return;
  PlaceCentre(canvas, PCBPoint{dialog.values[0], dialog.values[1]});
}
