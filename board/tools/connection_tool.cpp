/*
 * Joins two pins with a connection line and leaves both on one net, as a single edit step. The
 * pins come either from two clicks, with a rubber line in between, or from a change order that
 * names them and runs to its end inside the constructor. Both ways pass through HandleState1,
 * which records the first pin and its net, and HandleState2, which checks the second pin and calls
 * Connect. Connect settles the resulting net, replaces the old nets, and moves the pins over
 * through Rehome or the canvas. In order mode the handlers skip prompts, state changes and
 * drawing, and nothing goes to the back annotation log.
 */
#include "board/tools/connection_tool.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "board/changeorders/backward_eco_log.h"
#include "board/dialogs/choose_net_dialog.h"
#include "board/dialogs/net_name_dialog.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/component.h"
#include "board/model/connection.h"
#include "board/model/drag_outlines.h"
#include "board/model/item_iter.h"
#include "board/model/item_texts.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_diag_reporter.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "platform/window/wintypes_ui.h"

namespace {

// The pick kinds of the tool: pins and connection points.
constexpr std::uint32_t kKindBits = 0x1FFFF;
constexpr std::uint32_t kConnectionKinds = 0x1 | 0x1000;
// Room of a net name typed or proposed.
constexpr int kNameRoom = 100;

PCBItemContext ContextFor(PCBWindowCanvas* canvas) {
  PCBItemContext ctx;
  ctx.canvas = canvas;
  ctx.design = canvas != nullptr ? canvas->design : nullptr;
  ctx.layers = canvas != nullptr ? canvas->layerTable : nullptr;
  return ctx;
}

// One end of the new connection: the pin where its component places it.
PCBConnectionEnd EndAt(PCBItem* component, PCBNetTerminal* pin, PCBItemContext* ctx) {
  // A component's pin is placed through the component's own placement context; a pick that is not
  // a component has none, so its pin is placed in the caller's context.
  PCBConnectionEnd end;
  PCBPoint at;
  if (auto* part = dynamic_cast<PCBComponent*>(component)) {
    const PCBItemContext placement = part->PlacementFor(ctx);
    at = pin->PositionIn(&placement);
  } else {
    at = pin->PositionIn(ctx);
  }
  end.x = at.x;
  end.y = at.y;
  end.componentId = component != nullptr ? component->GetComponentId() : 0;
  end.pinId = pin->GetPinId();
  end.pin = pin;
  return end;
}

}  // namespace

PCBConnectionTool::PCBConnectionTool(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {
  askName = 1;
  eventMask.Set(PCB_TOOL_EVENT_PICK);
  eventMask.Set(PCB_TOOL_EVENT_BACKSPACE);
  // Only the low 17 bits are replaced; the filter's higher bits keep what they held. A word of
  // 0x60002 becomes 0x60000 once masked, then 0x61001.
  selectionFilter.word = (selectionFilter.word & ~kKindBits) | kConnectionKinds;
  EnterState(1);
}

// The net name counts only when neither pin has a net yet: Connect then names the new net with it.
// Otherwise the nets already on the pins decide. A pin that is not found is reported, sets errorId
// and stops the order before RunOrder, so the board is unchanged.
PCBConnectionTool::PCBConnectionTool(PCBWindowCanvas* canvasIn, const char* refdes1, const char* pin1,
                                     const char* refdes2, const char* pin2, const char* netName)
    : PCBTool(canvasIn) {
  orderNetName = netName != nullptr ? netName : "";
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  orderFirst = design->FindPin(refdes1, pin1, &orderFirstPick);
  if (orderFirst == nullptr) {
    ReportMissingPin(BOARD_MSG_ECO_ADD_NET_PIN_NOT_FOUND, refdes1, pin1, netName);
    errorId = BOARD_MSG_ECO_ADD_NET_PIN_NOT_FOUND;
    return;
  }
  orderSecond = design->FindPin(refdes2, pin2, &orderSecondPick);
  if (orderSecond == nullptr) {
    ReportMissingPin(BOARD_MSG_ECO_ADD_NET_PIN_NOT_FOUND, refdes2, pin2, netName);
    errorId = BOARD_MSG_ECO_ADD_NET_PIN_NOT_FOUND;
    orderFirst = nullptr;
    return;
  }
  RunOrder();
}

// Joins a pin to a net by connecting it to the net's first pin, so a net without pins fails with
// the same error as an unknown one. A pin already on that net ends quietly in HandleState2.
PCBConnectionTool::PCBConnectionTool(PCBWindowCanvas* canvasIn, const char* refdes, const char* pin,
                                     const char* netName)
    : PCBTool(canvasIn) {
  orderNetName = netName != nullptr ? netName : "";
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  orderFirst = design->FindPin(refdes, pin, &orderFirstPick);
  if (orderFirst == nullptr) {
    ReportMissingPin(BOARD_MSG_ECO_PIN_TO_NET_NOT_FOUND, refdes, pin, netName);
    errorId = BOARD_MSG_ECO_PIN_TO_NET_NOT_FOUND;
    return;
  }
  auto* net = dynamic_cast<PCBNet*>(design->FindNetByName(netName));
  PCBItemContext ctx = ContextFor(canvas);
  orderSecond = net != nullptr ? net->FirstPin(&ctx) : nullptr;
  if (orderSecond == nullptr) {
    errorId = BOARD_MSG_ECO_NET_NOT_FOUND;
    orderFirst = nullptr;
    return;
  }
  // The component of that pin.
  PCBLiveWalk walk(*design);
  // FirstPin gives no component, so the owner is searched for by pin pointer. Flagged components
  // are passed over because Rehome flags the versions it replaces. If no owner turns up,
  // orderSecondPick stays null and HandleState2 returns without connecting.
  for (PCBItem* item = walk.First(); item != nullptr && orderSecondPick == nullptr; item = walk.Next()) {
    auto* component = dynamic_cast<PCBComponent*>(item);
    if (component == nullptr || component->IsFlagged() || component->Pins() == nullptr) continue;
    for (PCBNetTerminal* p = component->Pins()->First(); p != nullptr; p = component->Pins()->Next())
      if (p == orderSecond) orderSecondPick = component;
  }
  RunOrder();
}

PCBConnectionTool::~PCBConnectionTool() { ClearSelection(); }

void PCBConnectionTool::RunOrder() {
  HandleState1();
  // HandleState1 returns early when the first pin came without a component, and firstTerminal is
  // then not set; Connect must not run without it.
  if (errorId == 0 && firstTerminal != nullptr) HandleState2();
  if (GetDesign() != nullptr) GetDesign()->SetPendingRedrawCount(0);
}

void PCBConnectionTool::ReportMissingPin(unsigned messageId, const char* refdes, const char* pin,
                                         const char* netName) {
  const std::string format = StringTableText(BOARD_TEXT_ECO_PIN_ON_NET, 64);
  // The buffer is sized for the longest result: each %s gives up two characters for its text. With
  // names of 2, 1 and 3 characters and a format of 12, the text is 12 characters and the buffer
  // 26.
  std::vector<char> text(std::strlen(refdes != nullptr ? refdes : "") + std::strlen(pin != nullptr ? pin : "") +
                         std::strlen(netName != nullptr ? netName : "") + format.size() + 8);
  std::snprintf(text.data(), text.size(), format.c_str(), refdes != nullptr ? refdes : "", pin != nullptr ? pin : "",
                netName != nullptr ? netName : "");
  // The message's own text ends in its blank: the pin follows it directly,
  // with no second blank between.
  const std::string message = StringTableText(messageId, 128) + text.data();
  constexpr double kNoPosition = std::numeric_limits<double>::max();
  BoardDiagReporter().Report(messageId, message.c_str(), nullptr, -1, kNoPosition, kNoPosition, kNoPosition,
                             kNoPosition, nullptr, 0, nullptr);
}

PCBNetTerminal* PCBConnectionTool::TerminalOf(PCBItem* pick) {
  PCBSelectionGroup* group = pick != nullptr ? pick->GetSelectionGroup() : nullptr;
  return group != nullptr ? dynamic_cast<PCBNetTerminal*>(group->part) : nullptr;
}

// The order matters: the canvas draws from the selection list, so the list is emptied last. The
// track is cleared even when there is no canvas.
void PCBConnectionTool::ClearSelection() {
  ClearTrack();
  if (canvas == nullptr || canvas->selection == nullptr) return;
  canvas->DrawSelection(2);
  for (CPtrDListNode* n = canvas->selection->GetHead(); n != nullptr; n = n->next)
    static_cast<PCBItem*>(n->data)->KeepsGroupSelection();
  canvas->selection->RemoveAll();
}

// The first prompt starts from an empty selection and track, so a pin and rubber line left from an
// earlier round are gone before a new first pin is asked for.
void PCBConnectionTool::PromptState1() {
  if (OrderMode()) return;
  ClearSelection();
  ShowPrompt(BOARD_TEXT_SELECT_FIRST_PIN);
  SetCursor(PCB_CURSOR_PENCIL);
}

void PCBConnectionTool::PromptState2() {
  if (OrderMode()) return;
  ShowPrompt(BOARD_TEXT_SELECT_SECOND_PIN);
}

void PCBConnectionTool::HandleState1() {
  PCBDesign* design = GetDesign();
  PCBItem* pick = nullptr;
  PCBNetTerminal* terminal = nullptr;
  if (OrderMode()) {
    pick = orderFirstPick;
    terminal = orderFirst;
    if (pick == nullptr) return;
  } else {
    // A missing canvas counts as a right click, which ends the tool. A left click without a pick
    // only waits on, while a pick that yields no pin ends the tool.
    const int code = canvas != nullptr ? canvas->eventCode : PCB_TOOL_EVENT_RIGHT;
    // Backspace, and a click that picked nothing, are passed over.
    if (code == PCB_TOOL_EVENT_BACKSPACE || code == PCB_TOOL_EVENT_EMPTY_CLICK) return;
    if (code != PCB_TOOL_EVENT_LEFT || design == nullptr) {
      EnterState(-1);
      return;
    }
    pick = canvas->prePicked;
    if (pick == nullptr) return;
    terminal = TerminalOf(pick);
    if (terminal == nullptr) {
      EnterState(-1);
      return;
    }
  }
  firstPick = pick;
  firstTerminal = terminal;
  firstNet = design->FindOwnerNet(terminal);
  if (OrderMode()) return;
  // The highlight moves from the picked item to the pin alone, but the list holds the item,
  // because the pin is reached through its selection group.
  pick->SetSelected(0);
  terminal->SetSelected(1);
  canvas->selection->AddTail(pick);
  canvas->DrawSelection(0);
  PCBItemContext ctx = ContextFor(canvas);
  const PCBConnectionEnd from = EndAt(pick, terminal, &ctx);
  AddTrackItem(new PCBRubberLine(PCBPoint{from.x, from.y}));
  trackActive = 1;
  RefreshTrack(0);
  EnterState(2);
}

void PCBConnectionTool::HandleState2() {
  PCBItem* pick = nullptr;
  PCBNetTerminal* second = nullptr;
  if (OrderMode()) {
    pick = orderSecondPick;
    second = orderSecond;
    if (pick == nullptr) return;
  } else {
    // Unlike the first click, a second click that picks nothing ends the tool; Backspace goes back
    // to choosing the first pin.
    ClearPrompt();
    SetCursor(PCB_CURSOR_ARROW);
    const int code = canvas != nullptr ? canvas->eventCode : PCB_TOOL_EVENT_RIGHT;
    if (code == PCB_TOOL_EVENT_BACKSPACE) {
      EnterState(1);
      return;
    }
    pick = code == PCB_TOOL_EVENT_LEFT ? canvas->prePicked : nullptr;
    if (pick == nullptr || pick->GetSelectionGroup() == nullptr) {
      EnterState(-1);
      return;
    }
    second = TerminalOf(pick);
    if (second == nullptr) {
      EnterState(-1);
      return;
    }
  }
  // The same pin twice, or two pins already on one net, needs no connection: the user is asked for
  // another second pin, and an order ends with errorId still 0.
  if (second == firstTerminal) {
    if (!OrderMode()) EnterState(2);
    return;
  }
  PCBNet* secondNet = GetDesign()->FindOwnerNet(second);
  // The null test matters: two pins without nets would otherwise compare equal and be refused,
  // though they are the case that makes a new net.
  if (firstNet != nullptr && firstNet == secondNet) {
    if (!OrderMode()) EnterState(2);
    return;
  }
  const int next = Connect(pick, second);
  if (!OrderMode()) EnterState(next);
}

// Gives the component a new version whose listed pins carry netId, and returns that version in
// copyOut and its pins in moved. The edit step must already be open, since the copy is stamped
// into it. Returns -1, with nothing flagged or stamped, when the item is not a component or the
// copy fails.
int PCBConnectionTool::Rehome(PCBItem* component, const std::vector<PCBNetTerminal*>& pins, std::int32_t netId,
                              std::vector<PCBNetTerminal*>* moved, PCBItem** copyOut) {
  auto* part = dynamic_cast<PCBComponent*>(component);
  if (part == nullptr) return -1;
  PCBItemList list;
  for (PCBNetTerminal* pin : pins) list.AddTail(static_cast<PCBItem*>(pin));
  PCBComponent* copy = nullptr;
  if (part->CopyWithPinsMoved(&copy, nullptr, &list) != 0 || copy == nullptr) return -1;
  PCBDesign* design = GetDesign();
  // The pins are read back from the list after the copy call, not from the argument. They went in
  // as PCBItem pointers, so the void pointer must go back through that type before the cast to the
  // pin.
  for (CPtrDListNode* n = list.GetHead(); n != nullptr; n = n->next) {
    auto* pin = static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(n->data));
    design->SetPinNet(pin, netId);
    moved->push_back(pin);
  }
  if (!OrderMode()) canvas->EraseItem(part);
  // The old version is only flagged, not deleted; the copy takes its place in the step and the
  // history.
  part->SetFlagged();
  canvas->StampItem(copy);
  design->AddToHistory(copy);
  *copyOut = copy;
  return 0;
}

// Returns the next state: 1 when done or when a dialog was cancelled, -1 when the pins could not
// be moved. All the early returns come before the edit step is opened, so a cancel leaves no step
// behind.
int PCBConnectionTool::Connect(PCBItem* secondPick, PCBNetTerminal* second) {
  PCBDesign* design = GetDesign();
  PCBItemContext ctx = ContextFor(canvas);
  ClearSelection();
  PCBNet* netA = design->FindOwnerNet(firstTerminal);
  PCBNet* netB = design->FindOwnerNet(second);
  // 4. The resulting net.
  PCBNet* result = nullptr;
  PCBNet* kept = nullptr;
  PCBNet* absorbed = nullptr;
  if (netA == nullptr && netB == nullptr) {
    char name[kNameRoom] = "";
    const std::string proposal = design->NewNetName();
    std::snprintf(name, sizeof name, "%s", proposal.c_str());
    const std::int32_t id = design->NewItemId();
    if (!orderNetName.empty()) {
      // The order's name replaces the proposal and is cut to 99 characters by the buffer of 100.
      // Without one, the dialog may change askName through the pointer; once it is 0, the proposal
      // is taken unasked.
      std::snprintf(name, sizeof name, "%s", orderNetName.c_str());
    } else if (askName != 0) {
      NetNameDialog dialog(name, sizeof name, design, &askName);
      if (dialog.DoModal(canvas->view != nullptr ? canvas->view->GetCanvasWindow() : nullptr) != IDOK) return 1;
    }
    result = new PCBNet;
    result->SetName(name);
    result->SetNetId(id);
  } else if (netA != nullptr && netB != nullptr) {
    PCBItemList candidates;
    candidates.AddTail(static_cast<PCBItem*>(netA));
    candidates.AddTail(static_cast<PCBItem*>(netB));
    ItemIter cursor(&candidates);
    ChooseNetDialog dialog(&cursor, nullptr);
    if (dialog.DoModal(canvas->view != nullptr ? canvas->view->GetCanvasWindow() : nullptr) != IDOK ||
        cursor.GetCursor() == nullptr)
      return 1;
    kept = static_cast<PCBNet*>(static_cast<PCBItem*>(cursor.GetCursor()->data));
    absorbed = kept == netA ? netB : netA;
    result = kept->MergeWith(absorbed, 0);
  } else {
    // Merging with an empty net yields a separate net object for the new step, so the old one can
    // be flagged and kept as it was.
    PCBNet empty;
    result = (netA != nullptr ? netA : netB)->MergeWith(&empty, 1);
  }
  if (result == nullptr) return 1;
  // 5. The connection line.
  const PCBConnectionEnd a = EndAt(firstPick, firstTerminal, &ctx);
  const PCBConnectionEnd b = EndAt(secondPick, second, &ctx);
  auto* line = new PCBConnection(&a, &b, &ctx);
  result->AddConnection(line);
  // 6. One step; the old nets give way to the result.
  canvas->DiscardNewerSteps();
  canvas->BeginEditStep();
  canvas->StampItem(result);
  for (PCBNet* old : {netA, netB}) {
    if (old == nullptr) continue;
    if (!OrderMode()) canvas->EraseItem(old);
    old->SetFlagged();
    result->SetLink(old);
  }
  design->AddToHistory(result);
  // 7. The schematic learns of the change (not while a change order is
  // carried out).
  BackwardEcoLog* log = OrderMode() ? nullptr : design->GetBackAnnotationLog();
  if (log != nullptr) log->Begin(design);
  // 8. The pins come home to the result.
  const std::int32_t resultId = result->GetNetId();
  bool failed = false;
  if (netA != nullptr && netB != nullptr) {
    if (log != nullptr) log->BeginNetMerge(result, kept, absorbed);
    // Every component with pins on the absorbed net takes a version whose
    // pins carry the result's id, in the step opened above.
    const std::int32_t absorbedId = absorbed->GetNetId();
    // Only pins on the absorbed net are revised, which relies on the merged net having the kept
    // net's id. If 12 is kept and 30 absorbed, pins on 30 move to 12 and those on 12 stay
    // untouched.
    failed = canvas->ReviseAllItems(resultId, absorbedId, absorbedId, 1, OrderMode() ? 1 : 0) != 0;
    if (log != nullptr) log->EndNetMerge();
  } else {
    if (netA == nullptr && netB == nullptr && log != nullptr) log->LogNetAdded(result);
    // The pins without a net, by component.
    std::vector<std::pair<PCBItem*, PCBNetTerminal*>> loose;
    if (netA == nullptr) loose.push_back({firstPick, firstTerminal});
    if (netB == nullptr) loose.push_back({secondPick, second});
    // Two loose pins of one component must move in a single call. A second call would copy the
    // original again, which the first had already flagged, giving two versions with one moved pin
    // each.
    if (loose.size() == 2 && loose[0].first == loose[1].first) {
      std::vector<PCBNetTerminal*> moved;
      PCBItem* copy = nullptr;
      failed = Rehome(loose[0].first, {loose[0].second, loose[1].second}, resultId, &moved, &copy) != 0;
      if (!failed && log != nullptr)
        for (PCBNetTerminal* pin : moved) log->LogPinAdded(result, dynamic_cast<PCBComponent*>(copy), pin);
    } else {
      for (auto& [pick, pin] : loose) {
        std::vector<PCBNetTerminal*> moved;
        PCBItem* copy = nullptr;
        if (Rehome(pick, {pin}, resultId, &moved, &copy) != 0) {
          failed = true;
          break;
        }
        if (log != nullptr) log->LogPinAdded(result, dynamic_cast<PCBComponent*>(copy), moved.front());
      }
    }
  }
  // 9.
  if (log != nullptr) log->End(0);
  // 10. The result is drawn as the design processed it.
  if (canvas->selection != nullptr) {
    // The result is the selection only for the length of FinishMove, which takes a list; it is
    // unselected and removed again before drawing.
    canvas->selection->RemoveAll();
    result->SetSelected(1);
    canvas->selection->AddTail(static_cast<PCBItem*>(result));
    design->FinishMove(canvas, canvas->selection);
    result->SetSelected(0);
    canvas->selection->RemoveAll();
  }
  if (OrderMode()) {
    design->SetPendingRedrawCount(0);
  } else if (NeedsFullRepaint() == 0) {
    canvas->DrawItem(result);
  } else {
    EndEditRedraw();
  }
  if (failed) return -1;
  return 1;
}

// Drawing the result alone is enough only when no redraw is pending and the design collects no
// items of kind 1; either one calls for the full redraw.
int PCBConnectionTool::NeedsFullRepaint() {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return 0;
  if (design->GetPendingRedrawCount() != 0) return 1;
  PCBItemList stale;
  design->CollectByKind(&stale, 1);
  return stale.GetCount() > 0 ? 1 : 0;
}
