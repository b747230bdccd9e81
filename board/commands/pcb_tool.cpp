/*
 * Runs the state machine and the temporary graphics that interactive board commands build on. A
 * state number picks one handler and one prompt hook: EnterState stores the number and calls the
 * hook, RunState calls the handler, and -1 matches neither and marks the end. The tool owns two
 * item lists, the track image and the crosshair, which are drawn by XOR, so a list must be erased
 * before its items are moved, added to or deleted. Cursor, prompt, title and redraw requests go to
 * the host. Host, canvas and design can each be null, and the methods check for that before use.
 */
#include "board/commands/pcb_tool.h"

#include "board/changeorders/backward_eco_log.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/drag_outlines.h"
#include "board/model/environment.h"
#include "board/model/item_texts.h"
#include "board/model/layer_table.h"
#include "board/model/main_layer_boxes.h"
#include "board/model/no_board_window.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "common/command_dialogs.h"

namespace {

// Room of a prompt taken from the string table.
constexpr int kPromptRoom = 256;

// Null for a null canvas and also for a view that is not a PCBToolHost, because the pointer cast
// then yields null instead of throwing.
PCBToolHost* HostOf(PCBWindowCanvas* canvas) {
  return canvas != nullptr ? dynamic_cast<PCBToolHost*>(canvas->view) : nullptr;
}

// The list holds untyped pointers, so each item is deleted as a PCBItem before RemoveAll drops the
// nodes. Reading node->next after the delete is fine: the node is separate from its item.
void DeleteItems(PCBItemList* list) {
  for (CPtrDListNode* node = list->GetHead(); node != nullptr; node = node->next)
    delete static_cast<PCBItem*>(node->data);
  list->RemoveAll();
}

}  // namespace

PCBTool::PCBTool(PCBWindowCanvas* canvasIn) : canvas(canvasIn), m_host(HostOf(canvasIn)) {
  eventMask.Set(PCB_TOOL_EVENT_RIGHT);
  eventMask.Set(PCB_TOOL_EVENT_LEFT);
  // No setting holds the prompt of the tool before, so every new tool
  // starts with an empty prompt pane.
  ClearPrompt();
  SetCursor(PCB_CURSOR_ARROW);
  SetCrosshairFlag(1);
  CopySelectionFilter();
  GetPickContext();
  // During this constructor the hook reached is PCBTool's own empty PromptState1, not an override.
  // A derived tool that wants a first prompt shows it from its own constructor.
  EnterState(1);
}

PCBTool::PCBTool(PCBToolHost* host) : m_host(host) {
  eventMask.Set(PCB_TOOL_EVENT_RIGHT);
  eventMask.Set(PCB_TOOL_EVENT_LEFT);
  GetPickContext();
  // Stored directly instead of through EnterState, so no prompt hook runs. This constructor also
  // leaves the cursor and the status text as they are.
  state = 1;
}

// Cleanup needs a live canvas, since the track and the crosshair are still erased from it here;
// without one there is nothing to undo.
PCBTool::~PCBTool() {
  if (canvas == nullptr) return;
  if (PCBDesign* design = GetDesign())
    if (BackwardEcoLog* log = design->GetBackAnnotationLog()) log->ResolveLevels();
  ClearCrosshair();
  ClearTrack();
  BoardDiagReporter().SetSubContext(0);
  if (!keepPrompt) ClearPrompt();
  PCBDesign* design = GetDesign();
  // Redraws still pending when the tool goes are settled by one full redraw, which also resets the
  // count.
  if (design != nullptr && design->GetPendingRedrawCount() != 0) EndEditRedraw();
  SetCursor(PCB_CURSOR_ARROW);
}

void PCBTool::Execute() {}

// Default for one-shot tools: state 1 does all the work and the tool ends. Execute may already
// have entered -1 itself, and the check keeps that from happening twice. Any other state Execute
// sets is replaced by -1, so a tool with several steps overrides this handler.
void PCBTool::HandleState1() {
  Execute();
  if (state != -1) EnterState(-1);
}

void PCBTool::HandleState2() {}
void PCBTool::HandleState3() {}
void PCBTool::HandleState4() {}
void PCBTool::HandleState5() {}
void PCBTool::HandleState6() {}
void PCBTool::HandleState7() {}
void PCBTool::HandleState8() {}
void PCBTool::PromptState1() {}
void PCBTool::PromptState2() {}
void PCBTool::PromptState3() {}
void PCBTool::PromptState4() {}
void PCBTool::PromptState5() {}
void PCBTool::PromptState6() {}
void PCBTool::PromptState7() {}
void PCBTool::PromptState8() {}
int PCBTool::IsEditTool() { return 0; }
int PCBTool::IsViewTool() { return 0; }
int PCBTool::IsSpareKindA() { return 0; }
int PCBTool::IsSettingsCommand() { return 0; }
int PCBTool::IsSelectTool() { return 0; }
int PCBTool::IsDragTool() { return 0; }
void PCBTool::OnTimer(int interval) { (void)interval; }

void PCBTool::PreparePick() {
  if ((eventMask.flags & PCBWindowCanvas::kPickRequestBits) == 0 || canvas == nullptr) return;
  // The canvas keeps the item as the event's picked item and turns a
  // click that found nothing without a pick radius into an empty click.
  canvas->PrePick(GetPickContext());
}

// The answer is the state after the handler ran, so the caller sees a change the handler made,
// including -1.
int PCBTool::RunState() {
  switch (state) {
    case 1: HandleState1(); break;
    case 2: HandleState2(); break;
    case 3: HandleState3(); break;
    case 4: HandleState4(); break;
    case 5: HandleState5(); break;
    case 6: HandleState6(); break;
    case 7: HandleState7(); break;
    case 8: HandleState8(); break;
    default: break;
  }
  return state;
}

void PCBTool::EnterState(int n) {
  // Stored before the hook runs, so a hook that enters a further state has the last word.
  state = n;
  switch (n) {
    case 1: PromptState1(); break;
    case 2: PromptState2(); break;
    case 3: PromptState3(); break;
    case 4: PromptState4(); break;
    case 5: PromptState5(); break;
    case 6: PromptState6(); break;
    case 7: PromptState7(); break;
    case 8: PromptState8(); break;
    default: break;
  }
}

void PCBTool::AddTrackItem(PCBItem* item) {
  if (item != nullptr) trackItems.AddTail(item);
}

void PCBTool::DrawList(PCBItemList* list, int phase) {
  if (canvas == nullptr || list->GetCount() == 0) return;
  if (phase == 0) {
    // The shown items are drawn once more, which takes them off.
    canvas->XorDrawList(list);
    for (CPtrDListNode* node = list->GetHead(); node != nullptr; node = node->next)
      if (auto* outline = dynamic_cast<PCBOutlineItem*>(static_cast<PCBItem*>(node->data))) outline->ClearShown();
    return;
  }
  for (CPtrDListNode* node = list->GetHead(); node != nullptr; node = node->next) {
    if (auto* outline = dynamic_cast<PCBOutlineItem*>(static_cast<PCBItem*>(node->data))) {
      // Outlines move to the cursor only here, after phase 0 took off the old image. Moving them
      // while shown would make the next XOR draw miss the old pixels and leave them on screen.
      outline->FollowCursor(canvas);
      outline->SetShown();
    }
  }
  canvas->XorDrawList(list);
}

// Phase 0 erases and phase 1 draws. With mode 0, trackActive 0 and crosshairFlag 1 nothing is
// touched; with crosshairFlag 0 the crosshair alone is redrawn. Any other mode handles both lists.
void PCBTool::DrawTrack(int mode, int phase) {
  bool track = true;
  bool crosshair = true;
  if (mode == 0) {
    // A refresh without a new snapped point redraws only what moves with
    // the raw cursor.
    track = trackActive != 0;
    crosshair = crosshairFlag == 0;
  }
  // The erase runs in the reverse order of the draw: the crosshair is drawn last and taken off
  // first.
  if (phase == 0) {
    if (crosshair) DrawList(&crosshairItems, 0);
    if (track) DrawList(&trackItems, 0);
  } else {
    if (track) DrawList(&trackItems, 1);
    if (crosshair) DrawList(&crosshairItems, 1);
  }
}

// A negative mode erases both lists and draws nothing back.
void PCBTool::RefreshTrack(int mode) {
  DrawTrack(mode, 0);
  if (mode >= 0) DrawTrack(mode, 1);
}

double PCBTool::PinSnapThreshold() const {
  PCBDesign* design = GetDesign();
  return design != nullptr ? design->GetEnvironment().GetPinSnapThreshold() : 0.0;
}

void PCBTool::AddSnapRing() {
  if (canvas == nullptr) return;
  PCBArcShape ring;
  ring.cx = canvas->cursor.x;
  ring.cy = canvas->cursor.y;
  ring.r = PinSnapThreshold();
  ring.startAngle = 0.0;
  ring.endAngle = 360.0;
  AddTrackItem(new PCBDragArc(ring, nullptr, 0));
}

void PCBTool::TrackSelectionImage(const PCBPoint& origin) {
  ClearTrack();
  if (canvas == nullptr || canvas->selection == nullptr) return;
  PCBPlacement at;
  at.orgx = origin.x;
  at.orgy = origin.y;
  PCBShapeList shapes;
  for (CPtrDListNode* node = canvas->selection->GetHead(); node != nullptr; node = node->next) {
    auto* selected = static_cast<PCBItem*>(node->data);
    // Tells whether the item handed over any parts. If the count was 3 and is 5 afterwards, the
    // parts stand for the item; if it is still 3, the item adds its own shapes.
    const std::size_t before = shapes.outlines.size();
    // Containers hand over their selected parts; a plain item its own.
    selected->CollectSelectedShapes(&shapes, &at);
    if (shapes.outlines.size() == before) selected->AddSelectedShapes(0, &shapes, &at);
  }
  if (PCBDesign* design = GetDesign()) design->SelectionConnectionLines(canvas->selection, &origin, &shapes);
  // The image stands as the turns and flips taken so far.
  if (placement.a != 0.0 || placement.m != 0) {
    PCBPlacement turn;
    turn.a = placement.a;
    turn.m = placement.m;
    TransformAllOutlines(&shapes, &turn);
  }
  // Ownership passes to trackItems. The emptied holders left behind are then cleared.
  for (auto& outline : shapes.outlines) AddTrackItem(outline.release());
  shapes.outlines.clear();
}

void PCBTool::ClearTrack() {
  EraseBoth();
  DeleteItems(&trackItems);
}

// Removes from the tail and stops at an empty list, so n = 5 with two items deletes two.
void PCBTool::RemoveLastTrackItems(int n) {
  EraseBoth();
  for (int i = 0; i < n && trackItems.GetCount() > 0; ++i) {
    CPtrDListNode* tail = trackItems.GetTail();
    delete static_cast<PCBItem*>(tail->data);
    CPtrDListCursor cursor{tail};
    trackItems.RemoveAt(cursor);
  }
}

void PCBTool::ClearCrosshair() {
  EraseBoth();
  DeleteItems(&crosshairItems);
}

// Takes ownership of item on every path: it is deleted when crosshairs are switched off or there
// is no canvas. A null item asks for the standard crosshair.
void PCBTool::AddCrosshair(PCBItem* item, int clearFirst) {
  if (clearFirst) {
    ClearCrosshair();
  } else {
    EraseBoth();
  }
  PCBDesign* design = GetDesign();
  const PCBEnvironment& env = design != nullptr ? design->GetEnvironment() : *PCBEnvironment::Current();
  if ((env.GetOptions().flags & PCB_OPT_CROSSHAIR) == 0 || canvas == nullptr) {
    delete item;
    return;
  }
  if (item == nullptr) item = new PCBCrosshair(canvas, crosshairFlag);
  crosshairItems.AddTail(item);
}

void PCBTool::SetCrosshairFlag(int flag) {
  crosshairFlag = flag ? 1 : 0;
  // Crosshairs already in the list take the new flag too; otherwise only later ones would follow
  // it.
  for (CPtrDListNode* node = crosshairItems.GetHead(); node != nullptr; node = node->next)
    if (auto* crosshair = dynamic_cast<PCBCrosshair*>(static_cast<PCBItem*>(node->data)))
      crosshair->followSnapped = crosshairFlag;
}

void PCBTool::SetCursor(int index) {
  // Remembered even without a host, so that ReapplyCursor can set the same cursor again.
  cursorIndex = index;
  if (m_host) m_host->SetCursor(index);
}

void PCBTool::ReapplyCursor() {
  if (m_host) m_host->SetCursor(cursorIndex);
}

void PCBTool::ShowPrompt(unsigned stringId) { SetStatusText(StringTableText(stringId, kPromptRoom).c_str()); }

void PCBTool::ShowPromptText(const char* text) { SetStatusText(text); }

void PCBTool::ClearPrompt() {
  // Only a tool of a window has a prompt to clear; a tool of no window
  // says nothing about it.
  if (m_host) m_host->SetStatusText("");
}

void PCBTool::SetStatusText(const char* text) {
  if (m_host) {
    m_host->SetStatusText(text ? text : "");
  } else {
    // A tool of no window has no status bar: that is said.
    ReportNoBoardWindow();
  }
}

void PCBTool::SetStyleKind(int kind) {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  PCBEnvironment& env = design->GetEnvironment();
  // A kind outside the range from PCB_STYLE_TRACE to PCB_STYLE_PADSTACK is stored as 0.
  env.GetStyleMode().Set(kind >= PCB_STYLE_TRACE && kind <= PCB_STYLE_PADSTACK ? kind : 0);
  env.SelectStyle(nullptr);
}

void PCBTool::SetLayerListKind(int kind) {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  PCBEnvironment& env = design->GetEnvironment();
  env.GetLayerMode().Set(kind == PCB_LAYER_CHOICE_CURRENT || kind == PCB_LAYER_CHOICE_PAIRS ? kind : 0);
  env.SelectLayer(nullptr);
}

PCBDesign* PCBTool::GetDesign() const { return canvas != nullptr ? canvas->design : nullptr; }

void PCBTool::UpdateTitle() {
  if (m_host) m_host->UpdateTitle();
}

void PCBTool::EndEditRedraw() {
  if (PCBDesign* design = GetDesign()) design->SetPendingRedrawCount(0);
  RedrawBoard();
}

void PCBTool::RedrawBoard() {
  if (m_host) {
    m_host->RedrawBoard();
  } else {
    ReportNoBoardWindow();
  }
}

int PCBTool::EnsureSaved() {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return 0;
  return design->EnsureSaved(m_host != nullptr ? m_host->GetDocumentLink() : nullptr);
}

// The mask and filter pointers show later changes, but maskWord and pickRadius are copies, so call
// this again after changing eventMask. The result points into the tool and must not outlive it.
PCBPickContext* PCBTool::GetPickContext() {
  pickContext.mask = &eventMask;
  pickContext.maskWord = eventMask.flags;
  pickContext.pickRadius = eventMask.distanceLimit;
  pickContext.filter = &selectionFilter;
  return &pickContext;
}

// Starts from a fresh copy of the filter, so the toggle of an earlier click does not carry over.
// Control flips the current-layer bit in the tool's copy only; Alt inverts the extend answer. With
// auto-extend set, keys 4 gives 0 and keys 0 gives 1. An inactive filter answers 0 whatever the
// keys.
int PCBTool::CopySelectionFilterForClick(int keys) {
  constexpr int kControl = 2;
  constexpr int kAlt = 4;
  CopySelectionFilter();
  if ((selectionFilter.word & PCB_PICK_ACTIVE) == 0) return 0;
  int extend = (selectionFilter.word & PCB_SELECT_AUTO_EXTEND) ? 1 : 0;
  if (keys & kControl) selectionFilter.word ^= PCB_PICK_CURRENT_LAYER_IF_ACTIVE;
  if (keys & kAlt) extend = !extend;
  return extend;
}

void PCBTool::CopySelectionFilter() {
  PCBDesign* design = GetDesign();
  selectionFilter.word = design != nullptr ? design->GetEnvironment().GetSelectionFilter() : 0;
  // The canvas's own layer table comes before the design's. With neither, the current layer is
  // null.
  PCBLayerTable* layers = canvas != nullptr && canvas->layerTable != nullptr ? canvas->layerTable
                          : design != nullptr                                 ? design->GetLayerTable()
                                                                              : nullptr;
  selectionFilter.currentLayer = layers != nullptr ? layers->GetCurrent() : nullptr;
}

CCommandDialogs* PCBTool::Dialogs() const { return m_host ? m_host->GetDialogs() : nullptr; }
