/*
 * Runs two interactive tools that carry outlines under the cursor and change the board on a click.
 * Each constructor does the asking, builds the track outlines and enters state 1, or state -1 when
 * there is nothing to carry; from then on PromptState1 shows the outlines and HandleState1 answers
 * the canvas's event code. Turns and flips gather in the tool's placement through
 * PCBRotateCommand, and the real items take them only at the click. The component tool then makes
 * its next copy and goes on, while the move tool ends after one move.
 */
#include "board/tools/placement_tools.h"

#include <cstring>

#include "board/commands/move_commands.h"
#include "board/commands/packaging_tool.h"
#include "board/dialogs/add_component_dialog.h"
#include "board/dialogs/choose_component_dialog.h"
#include "board/changeorders/backward_eco_log.h"
#include "board/model/component.h"
#include "board/model/drc_rules.h"
#include "board/model/environment.h"
#include "board/model/footprint_binding.h"
#include "board/model/fp_library.h"
#include "board/model/library_lists.h"
#include "board/model/main_layer_boxes.h"
#include "board/model/pcb_item_context.h"
#include "common/msgbox.h"
#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/library_list.h"
#include "board/model/drag_outlines.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_list.h"
#include "board/model/shape_records.h"
#include "board/model/suite_links.h"
#include "board/tools/rotate_command.h"

namespace {

PCBItemContext ContextFor(PCBWindowCanvas* canvas) {
  PCBItemContext ctx;
  ctx.canvas = canvas;
  ctx.design = canvas->design;
  ctx.layers = canvas->layerTable;
  return ctx;
}

// The layer kind of a component in the layer table's placement check.
constexpr int kComponentKind = 4;
// The room of a reference designator.
constexpr int kRefdesRoom = 101;

}  // namespace

// Written only when the dialog is left with OK; MakeFirstCopy looks both definitions up by these
// names, not by the dialog's fields.
std::string LastFootprintName;
std::string LastPackageName;

// ---- the component tool

PCBComponentGetTool::PCBComponentGetTool(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {
  PCBDesign* design = GetDesign();
  if (canvas == nullptr || design == nullptr) {
    EnterState(-1);
    return;
  }
  // 1.
  canvas->EmptyHighlightList();
  // 2. The side the copies start on.
  PCBLayerTable* layers = canvas->layerTable != nullptr ? canvas->layerTable : design->GetLayerTable();
  // Copies start on the top or the bottom only. With the bottom current, pendingSide is set so
  // that the rotate command run further down mirrors instead of turning; with some inner layer
  // current, the top is made current, if there is one.
  bool bottomSide = false;
  if (layers != nullptr && layers->GetCurrent() != layers->GetTop()) {
    if (layers->GetCurrent() != nullptr && layers->GetCurrent() == layers->GetBottom()) {
      bottomSide = true;
      pendingSide = layers->GetBottom();
    } else if (layers->GetTop() != nullptr) {
      layers->SetCurrent(layers->GetTop());
    }
  }
  // 3.
  PCBEnvironment& env = design->GetEnvironment();
  // The libraries are brought in before the dialog is made, because it is handed the package and
  // footprint library lists.
  env.EnsurePackageLibraries(GetMainLayerBoxes());
  env.EnsureFootprintLibraries(GetMainLayerBoxes());
  PCBItemContext ctx = ContextFor(canvas);
  env.EnsurePadstackLibrary(&ctx);
  // 4.-5.
  ShowPrompt(PCB_TEXT_CHOOSE_COMPONENT);
  std::string editedPackage, editedLibrary, editedFootprint, footprintLibrary;
  // The lambda ends the dialog's life before its answer is acted on, so an editor opens with the
  // dialog already gone. What the editors need is copied out first.
  const int result = [&] {
    AddComponentDialog dialog(design, PCBLibraryLists::PackageLibraries(), PCBLibraryLists::FootprintLibraries());
    dialog.setCommandCursor = [this](int index) { SetCursor(index); };
    const int answer = dialog.DoModal(nullptr);
    if (answer == IDOK) {
      LastFootprintName = dialog.footprintName;
      LastPackageName = dialog.componentName;
    }
    editedPackage = dialog.componentName;
    editedLibrary = dialog.packageLibraryPath;
    editedFootprint = dialog.footprintName;
    footprintLibrary = dialog.footprintLibraryPath;
    return answer;
  }();
  ClearPrompt();
  if (result == IDCANCEL) {
    EnterState(-1);
    return;
  }
  if (result == AddComponentDialog::kEditFootprint) {
    // The footprint editor is the program's own; without the program's
    // link (a tool run alone) there is none to open. The request refuses a
    // path that is no footprint library (the layout's own footprint).
    env.EnsureFootprintLibraries(GetMainLayerBoxes());
    // The link can be null, and then the request is simply dropped; the tool ends either way,
    // since no copy was made.
    if (PCBSuiteServices* program = GetSuiteServices())
      program->EditFootprint(footprintLibrary.c_str(), editedFootprint.c_str());
    EnterState(-1);
    return;
  }
  if (result == AddComponentDialog::kEditPackage) {
    PackagingTool editor(Host());
    editor.EditLibraryPackage(editedLibrary, editedPackage);
    EnterState(-1);
    return;
  }
  // 6.-10.
  if (!MakeFirstCopy()) {
    EnterState(-1);
    return;
  }
  // 11. The bottom side mirrors the copies.
  if (bottomSide) PCBRotateCommand turn(canvas, this);
  // 12.
  eventMask.Set(PCB_TOOL_EVENT_ROTATE);
  eventMask.Set(PCB_TOOL_EVENT_FLIP);
  trackActive = 1;
  EnterState(1);
}

// A component still held here was never placed: PlaceCopy clears the pointer when it hands one to
// the design, so nothing the design owns is deleted.
PCBComponentGetTool::~PCBComponentGetTool() {
  ClearTrack();
  delete component;
  component = nullptr;
  if (PCBDesign* design = GetDesign())
    if (CFootprintLibraryList* libraries = design->GetComponentSources().footprintLibraries) libraries->SuspendFiles();
}

bool PCBComponentGetTool::MakeFirstCopy() {
  PCBDesign* design = GetDesign();
  // 6.
  int error = 0;
  // A null footprint with an error set is reported by that error's own message, and one without an
  // error as a definition not found.
  footprint = design->FindFootprint(LastFootprintName.c_str(), &error);
  if (footprint == nullptr) {
    if (error != 0)
      MsgBoxWarningIdNamed(static_cast<UINT>(error), LastFootprintName.c_str());
    else
      MsgBoxWarningIdNamed(PCB_MSG_NO_FOOTPRINT, LastFootprintName.c_str());
    return false;
  }
  // 7. The lookup reports its own errors with the name.
  error = 0;
  package = design->FindPackage(LastPackageName.c_str(), nullptr, &error);
  if (error != 0) return false;
  // No package and no error is not yet a failure: one is made from the footprint under the chosen
  // name, and only when that fails too does the tool give up.
  if (package == nullptr) package = design->MakePackageFromFootprint(LastPackageName.c_str());
  if (package == nullptr) {
    MsgBoxWarningIdNamed(PCB_MSG_NO_PACKAGE, LastPackageName.c_str());
    return false;
  }
  // 8.
  PCBBindingList& bindings = design->GetComponentSources().bindings;
  // A pair already bound is used again, so placing the same component in a later run adds no
  // second entry. The binding belongs to the design's list, and the tool only points at it.
  link = FindBinding(bindings, package, footprint);
  if (link == nullptr) {
    link = new PCBFootprintBinding(package, footprint);
    bindings.push_back(link);
  }
  // 9.-10.
  MakeCopy(0.0, 0.0);
  return component != nullptr;
}

// Overwrites component without deleting it, so the former copy must have been handed over by
// PlaceCopy before this is called again.
void PCBComponentGetTool::MakeCopy(double x, double y) {
  PCBDesign* design = GetDesign();
  char made[kRefdesRoom] = "";
  // The designator used last goes in as the starting point for the next; it is empty for the first
  // copy.
  if (design->NewReferenceDesignator(refdes.c_str(), made, sizeof made)) refdes = made;
  PCBLayerTable* layers = canvas->layerTable != nullptr ? canvas->layerTable : design->GetLayerTable();
  PCBItemContext ctx = ContextFor(canvas);
  component = new PCBComponent(x, y, link, refdes.c_str(), layers != nullptr ? layers->GetCurrent() : nullptr, &ctx);
  BuildDragImage();
}

void PCBComponentGetTool::BuildDragImage() {
  ClearTrack();
  if (component == nullptr) return;
  PCBPlacement at;
  // The component's own position is the origin of the collected shapes, so that they can follow
  // the cursor and turn about that point.
  at.orgx = component->GetX();
  at.orgy = component->GetY();
  PCBShapeList shapes;
  const std::size_t before = shapes.outlines.size();
  component->CollectSelectedShapes(&shapes, &at);
  // When the first call adds no outline, the second is tried, so that there is something to show
  // under the cursor.
  if (shapes.outlines.size() == before) component->AddSelectedShapes(0, &shapes, &at);
  // The component itself is still unturned, so a rebuilt image must be given the whole turn
  // collected so far. After two R events with a step of 90, a is 180 and the fresh outlines are
  // turned by 180 at once.
  if (placement.a != 0.0 || placement.m != 0) {
    PCBPlacement turn;
    turn.a = placement.a;
    turn.m = placement.m;
    TransformAllOutlines(&shapes, &turn);
  }
  // The track takes over each outline; release leaves empty pointers behind, and clearing the list
  // then deletes nothing.
  for (auto& outline : shapes.outlines) AddTrackItem(outline.release());
  shapes.outlines.clear();
}

void PCBComponentGetTool::PromptState1() {
  RefreshTrack(1);
  ShowPrompt(PCB_TEXT_PLACE_COMPONENT);
  SetCursor(PCB_CURSOR_CROSSHAIR);
}

void PCBComponentGetTool::HandleState1() {
  // Without a canvas the event counts as a right click, which ends the tool.
  const int code = canvas != nullptr ? canvas->eventCode : PCB_TOOL_EVENT_RIGHT;
  if (component == nullptr || canvas == nullptr) {
    EnterState(-1);
    return;
  }
  // The copy and the placing origin follow the snapped cursor.
  const PCBPoint at = canvas->snappedCursor;
  // Only the position is set on the component here; angle and mirror stay in placement until
  // PlaceCopy applies them.
  component->SetPosition(at.x, at.y);
  placement.orgx = at.x;
  placement.orgy = at.y;
  if (code == PCB_TOOL_EVENT_ROTATE || code == PCB_TOOL_EVENT_FLIP) {
    // The old image is taken off the screen before its outlines are replaced. The rebuilt ones
    // stand as placement says before this event, and the rotate command then adds just the one new
    // turn to both.
    RefreshTrack(-1);
    BuildDragImage();
    if (code == PCB_TOOL_EVENT_FLIP) {
      PCBLayerTable* layers = canvas->layerTable != nullptr ? canvas->layerTable : GetDesign()->GetLayerTable();
      // A pending side that is not null is what makes the rotate command mirror; it sets the
      // member back to null, so the next R turns again.
      pendingSide = layers != nullptr ? layers->GetCurrent() : nullptr;
    }
    PCBRotateCommand turn(canvas, this);
    EnterState(1);
    return;
  }
  if (code != PCB_TOOL_EVENT_LEFT && code != PCB_TOOL_EVENT_EMPTY_CLICK) {
    EnterState(-1);
    return;
  }
  PCBLayerTable* layers = canvas->layerTable != nullptr ? canvas->layerTable : GetDesign()->GetLayerTable();
  // The layer's own message says why it takes no component.
  if (layers != nullptr && layers->CheckPlacement(kComponentKind, 1) == 0) {
    // A refused layer places nothing but keeps the tool running with the same copy, so the user
    // can change the layer and click again.
    EnterState(1);
    return;
  }
  PlaceCopy();
  // 7. The next copy, placed the same way.
  MakeCopy(at.x, at.y);
  EnterState(1);
}

void EnterNewComponent(PCBWindowCanvas* canvas, PCBComponent* component) {
  PCBDesign* design = canvas->design;
  // One step.
  canvas->DiscardNewerSteps();
  // The step has to be open before the component is stamped and added to the history, or it would
  // not belong to this step.
  canvas->BeginEditStep();
  canvas->StampItem(component);
  design->AddToHistory(component);
  canvas->DrawItem(component);
  // The check collects into a list of its own, and the design then adopts what was found.
  CPtrDList errors;
  design->GetRuleCheck().CheckEditedItem(component, design, canvas, &errors);
  PCBRuleCheck::AdoptErrors(design, &errors);
}

void PCBComponentGetTool::PlaceCopy() {
  PCBDesign* design = GetDesign();
  // 1.-2.
  RefreshTrack(-1);
  SetCursor(PCB_CURSOR_HOURGLASS);
  // The component already stands at the cursor, which is also the origin of placement. With the
  // displacement at zero, Transform only turns and mirrors it in place. Working on a copy leaves
  // placement as it is, so the next component comes out turned the same way.
  PCBPlacement put = placement;
  put.dx = 0.0;
  put.dy = 0.0;
  component->Transform(&put);
  // 3.-5.
  PCBComponent* placed = component;
  // Let go before it is entered, because the design owns it from then on and the destructor must
  // not delete it.
  component = nullptr;
  EnterNewComponent(canvas, placed);
  // 6.
  if (BackwardEcoLog* log = design->GetBackAnnotationLog()) {
    log->Begin(design);
    log->LogComponentAdded(placed);
    log->End(0);
  }
}

// ---- Move by RefDes

void PCBMoveByRefdesTool::CollectCandidates(PCBDesign* design, PCBItemList* out) {
  if (design == nullptr || out == nullptr) return;
  // The walk stops at the first item above this level instead of skipping it, which relies on the
  // items standing in ascending order of level.
  const std::int32_t level = design->GetEditLevel();
  for (CPtrDListNode* node = design->GetItems().GetHead(); node != nullptr; node = node->next) {
    auto* item = static_cast<PCBItem*>(node->data);
    // Items above the current level belong to steps undone.
    if (item->GetEditLevel() > level) break;
    auto* part = dynamic_cast<PCBComponent*>(item);
    if (part == nullptr || item->IsFlagged() != 0 || item->IsFlag4() != 0) continue;
    if (part->GetRefdesText() == nullptr) continue;
    out->AddTail(item);
  }
}

PCBMoveByRefdesTool::PCBMoveByRefdesTool(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {
  PCBDesign* design = GetDesign();
  if (canvas == nullptr || design == nullptr || canvas->selection == nullptr) {
    EnterState(-1);
    return;
  }
  // 1.-3.
  canvas->EmptyHighlightList();
  PCBItemList candidates;
  CollectCandidates(design, &candidates);
  ChooseComponentDialog dialog(&candidates);
  if (dialog.DoModal(nullptr) != IDOK || dialog.chosen == nullptr) {
    EnterState(-1);
    return;
  }
  chosen = dialog.chosen;
  // 4.
  if (!canvas->selection->Contains(chosen)) {
    // The flag and the list are set together, and only for a component not yet in the selection,
    // so it does not stand there twice. Items selected earlier stay and are carried along.
    chosen->SetSelected(1);
    canvas->selection->AddTail(chosen);
  }
  // 5.
  int fixed = 0;
  // A result of 0 means nothing movable is left; the prompt about fixed items appears only if some
  // were turned away for that reason.
  if (design->KeepMovableSelection(canvas, canvas->selection, &fixed) == 0) {
    if (fixed > 0) ShowPrompt(PCB_TEXT_ALL_FIXED);
    EnterState(-1);
    return;
  }
  // 6.
  const PCBPoint origin{chosen->GetX(), chosen->GetY()};
  // The chosen component's origin is the reference point here as well as for the drag image and
  // the final move.
  design->AttachSelectionConnections(canvas->selection, &origin, nullptr);
  // 7.-8.
  BuildDragImage();
  eventMask.Set(PCB_TOOL_EVENT_ROTATE);
  eventMask.Set(PCB_TOOL_EVENT_FLIP);
  trackActive = 1;
  EnterState(1);
}

void PCBMoveByRefdesTool::BuildDragImage() {
  if (chosen == nullptr) {
    ClearTrack();
    return;
  }
  TrackSelectionImage(PCBPoint{chosen->GetX(), chosen->GetY()});
}

void PCBMoveByRefdesTool::PromptState1() {
  RefreshTrack(1);
  SetCursor(PCB_CURSOR_CROSSHAIR);
}

void PCBMoveByRefdesTool::HandleState1() {
  const int code = canvas != nullptr ? canvas->eventCode : PCB_TOOL_EVENT_RIGHT;
  if (code == PCB_TOOL_EVENT_ROTATE || code == PCB_TOOL_EVENT_FLIP) {
    RefreshTrack(-1);
    // A net turned or flipped shows its connection lines with it.
    for (CPtrDListNode* node = canvas->selection->GetHead(); node != nullptr; node = node->next)
      if (PCBNet* net = static_cast<PCBItem*>(node->data)->GetNet()) net->SelectConnections();
    // Rebuilt after the connections are selected, so that their lines are part of the image the
    // command turns.
    BuildDragImage();
    if (code == PCB_TOOL_EVENT_FLIP) {
      PCBLayerTable* layers = canvas->layerTable != nullptr ? canvas->layerTable : GetDesign()->GetLayerTable();
      pendingSide = layers != nullptr ? layers->GetCurrent() : nullptr;
    }
    PCBRotateCommand turn(canvas, this);
    EnterState(1);
    return;
  }
  // Whatever is neither a turn, a flip nor a click ends the tool with the selection unmoved.
  if (code != PCB_TOOL_EVENT_LEFT && code != PCB_TOOL_EVENT_EMPTY_CLICK) {
    Finish();
    return;
  }
  // 1.-3. The chosen component's origin lands on the cursor point, turned
  // and flipped as collected, whatever the displacement.
  RefreshTrack(-1);
  PCBPlacement move = placement;
  move.orgx = chosen->GetX();
  move.orgy = chosen->GetY();
  // The displacement is origin minus cursor, not the reverse: an origin at x = 100 and a cursor at
  // x = 130 give dx = -30. The turn and mirror come along in the copied placement.
  move.dx = move.orgx - canvas->snappedCursor.x;
  move.dy = move.orgy - canvas->snappedCursor.y;
  SetCursor(PCB_CURSOR_HOURGLASS);
  MoveSelectionBy(this, &move);
  // 4.
  Finish();
}

// Reached both after the move and on a cancel, so the outlines are dropped and the selection is
// drawn again in either case. The drawing is left out while the design still has redraws pending.
void PCBMoveByRefdesTool::Finish() {
  ClearTrack();
  PCBDesign* design = GetDesign();
  if (canvas != nullptr && design != nullptr && design->GetPendingRedrawCount() == 0) canvas->DrawSelection(0);
  EnterState(-1);
}
