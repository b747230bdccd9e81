#include "board/view/view_core.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "board/commands/edit_commands.h"
#include "board/commands/footprint_problem_tools.h"
#include "board/commands/move_commands.h"
#include "board/commands/pcb_tool.h"
#include "board/commands/rule_check_commands.h"
#include "board/model/component.h"
#include "board/model/environment.h"
#include "board/model/pcb_design.h"
#include "board/document/pcb_doc.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/render/window_canvas.h"
#include "board/tools/drag_move_tool.h"
#include "board/view/command_table.h"
#include "board/view/select_tool.h"
#include "board/view/status_bar.h"
#include "platform/controls/controls.h"
#include "platform/framework/app.h"
#include "platform/framework/mdi_frame.h"
#include "platform/framework/view.h"
#include "platform/framework/wnd.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/strings.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"
#include "plot/window/pointer_shapes.h"

namespace {

// The leading number of string id ("250 ms" gives 250), 0 when it has none.
std::uint32_t LeadingNumber(unsigned id) {
  char text[64] = "";
  LoadString(nullptr, id, text, sizeof text);
  const long value = std::strtol(text, nullptr, 10);
  return value > 0 ? static_cast<std::uint32_t>(value) : 0;
}

// The keys as they are now, not as the queued mouse message found them: a key
// let go while the message waited no longer counts.
int ReadModifierKeys() {
  int flags = 0;
  if (GetAsyncKeyState(VK_SHIFT) < 0) flags |= kPCBShiftFlag;
  if (GetAsyncKeyState(VK_CONTROL) < 0) flags |= kPCBControlFlag;
  if (GetAsyncKeyState(VK_MENU) < 0) flags |= kPCBAltFlag;
  return flags;
}

int IsSelectOrDrag(PCBTool* tool) { return tool != nullptr && (tool->IsSelectTool() || tool->IsDragTool()); }

bool IsArrowKey(UINT key) { return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN; }

// The event code of a key, 0 for a key that gives none.
int KeyEvent(UINT key) {
  switch (key) {
    case VK_BACK: return PCB_TOOL_EVENT_BACKSPACE;
    case VK_TAB: return PCB_TOOL_EVENT_TAB;
    case VK_ESCAPE: return PCB_TOOL_EVENT_RIGHT;
    case '0': return PCB_TOOL_EVENT_KEY_0;
    case '4': return PCB_TOOL_EVENT_KEY_4;
    case '9': return PCB_TOOL_EVENT_KEY_9;
    case 'F': return PCB_TOOL_EVENT_FLIP;
    case 'R': return PCB_TOOL_EVENT_ROTATE;
    case VK_ADD: return PCB_TOOL_EVENT_KEYPAD_PLUS;
    case VK_SUBTRACT: return PCB_TOOL_EVENT_KEYPAD_MINUS;
    default: return 0;
  }
}

}  // namespace

PCBViewCore::PCBViewCore(HWND window, CFrameWnd* mainFrame)
    : statusBar(std::make_unique<PCBStatusBar>(mainFrame)), window(window), m_mainFrame(mainFrame) {
  timerPeriod = LeadingNumber(kPCBTimerPeriodText);
  ResetAutoPanDelay();
  ResetAutoSaveTimer();
}

PCBViewCore::~PCBViewCore() {
  // The tools go first: their destructors still write to the status line
  // and read the canvas.
  while (!tools.empty()) tools.pop_back();
  PCBEnvironment::SetCurrent(nullptr);
}

// --- binding

void PCBViewCore::SetCanvas(PCBWindowCanvas* c) {
  canvas = c;
  PCBDesign* design = GetDesign();
  PCBEnvironment::SetCurrent(design != nullptr ? &design->GetEnvironment() : nullptr);
}

PCBDesign* PCBViewCore::GetDesign() const { return canvas != nullptr ? canvas->design : nullptr; }

std::string PCBViewCore::GetDesignTitle() const {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return "";
  // Either separator: the path may be in the suite's drive form.
  const std::string& path = design->GetPath();
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void PCBViewCore::Activate() {
  PCBDesign* design = GetDesign();
  if (design != nullptr) PCBEnvironment::SetCurrent(&design->GetEnvironment());
  statusBar->ClearText();
  RecordCommand(lastCommand);
  if (design != nullptr) {
    // The main window's boxes show this design's grid, layer and style,
    // not those of the window active before.
    PCBEnvironment& env = design->GetEnvironment();
    env.SetCurrentGrid(env.GetCurrentGrid());
    env.GetLayerMode().Set(PCB_LAYER_CHOICE_CURRENT);
    env.SelectLayer(nullptr);
    env.SelectStyle(nullptr);
  }
  ResumeTool();
  if (design != nullptr && !design->GetPath().empty()) {
    const std::string& path = design->GetPath();
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos) {
      // A board in a root ("/b.tza", "C:\\b.tza") keeps the separator: the
      // bare drive would name the drive's current directory instead.
      const bool root = slash == 0 || path[slash - 1] == ':';
      SetCurrentDirectory(path.substr(0, root ? slash + 1 : slash).c_str());
    }
  }
  UpdateTitle();
}

// --- mouse and keys

void PCBViewCore::SetEventPoint(int code, int x, int y, bool readKeys) {
  canvas->eventCode = code;
  canvas->prePicked = nullptr;
  canvas->SetTrackPoint(x, y);
  if (readKeys) canvas->keyFlags = ReadModifierKeys();
}

void PCBViewCore::OnLButtonDown(int x, int y, UINT) {
  if (canvas == nullptr) return;
  SetEventPoint(PCB_TOOL_EVENT_LEFT, x, y, true);
  dragTracking = 0;
  moveCount = 0;
  if (tools.empty()) PushTool(new PCBSelectTool(canvas));
  PCBTool* top = TopTool();
  top->PreparePick();
  if (!top->eventMask.Has(PCB_TOOL_EVENT_LEFT)) return;
  if (top->IsViewTool() || top->IsDragTool()) dragTracking = 1;
  if (!top->IsSelectTool()) {
    RunTop();
    return;
  }
  dragTracking = 1;
  // A press on the selection drags it; one that grabs nothing ends the
  // drag at once and the selection tool takes the click. Shift only
  // selects.
  if ((canvas->keyFlags & kPCBShiftFlag) == 0) {
    PushTool(new PCBDragMoveTool(canvas));
    RunTop();
  }
  if (PCBTool* now = TopTool(); now != nullptr && now->IsSelectTool()) RunTop();
}

void PCBViewCore::OnLButtonUp(int x, int y, UINT) {
  if (canvas == nullptr) return;
  if (x < canvas->clientLeft || x > canvas->clientRight || y < canvas->clientTop || y > canvas->clientBottom)
    return;
  SetEventPoint(PCB_TOOL_EVENT_LEFT, x, y, true);
  PCBTool* top = TopTool();
  if (top != nullptr && dragTracking != 0 && top->eventMask.Has(PCB_TOOL_EVENT_LEFT)) {
    if (IsSelectOrDrag(top)) {
      top->EnterState(3);
      RunTop();
    } else if (moveCount != 0 && top->IsViewTool()) {
      RunTop();
    }
  }
  moveCount = 0;
  dragTracking = 0;
  canvas->keyFlags = 0;
}

void PCBViewCore::OnLButtonDblClk(int x, int y, UINT) {
  if (canvas == nullptr) return;
  PCBTool* top = TopTool();
  if (top == nullptr || !top->IsSelectTool()) return;
  // Selected items: their attributes, edited once for them all, unless a
  // single component's footprint problem is to be resolved.
  if (canvas->selection != nullptr && canvas->selection->GetCount() > 0) {
    canvas->SetTrackPoint(x, y);
    if (!ResolveFootprintProblemAtSelection()) {
      PCBAttributesCommand attributes(canvas);
      StartTool(&attributes);
    }
  }
  if (canvas->errorSelection == nullptr || canvas->errorSelection->GetCount() == 0) return;
  canvas->SetTrackPoint(x, y);
  // The selection tool stays: its end would drop the picked errors, and
  // the selection the command makes is the user's to work on.
  PCBDrcErrorInfoCommand command(canvas);
  StartTool(&command);
}

bool PCBViewCore::ResolveFootprintProblemAtSelection() {
  if (canvas == nullptr || canvas->selection == nullptr || canvas->selection->GetCount() != 1) return false;
  auto* component = dynamic_cast<PCBComponent*>(static_cast<PCBItem*>(canvas->selection->GetHead()->data));
  if (component == nullptr) return false;
  std::vector<std::string> lists[4];
  if (component->CollectFootprintProblems(&lists[0], &lists[1], &lists[2], &lists[3]) == 0) return false;
  for (int kind = 1; kind <= 4; ++kind) {
    if (lists[kind - 1].empty()) continue;
    RunFootprintProblemTool(kind, lists[kind - 1].front().c_str());
    break;
  }
  return true;
}

namespace {

// One kind's resolution tool, made on the stack and run once.
template <class Tool>
bool RunProblemTool(PCBViewCore& core, const char* name) {
  Tool tool(core.GetCanvas(), name);
  core.StartTool(&tool);
  return true;
}

}  // namespace

bool PCBViewCore::RunFootprintProblemTool(int kind, const char* name) {
  switch (kind) {
    case PCB_FP_PROBLEM_NAME_MATCH: return RunProblemTool<PCBNameMatchProblemTool>(*this, name);
    case PCB_FP_PROBLEM_SYNTHESIZED: return RunProblemTool<PCBSynthesizedProblemTool>(*this, name);
    case PCB_FP_PROBLEM_PACKAGE_SYNTHESIZED: return RunProblemTool<PCBPackageSynthesizedProblemTool>(*this, name);
    case PCB_FP_PROBLEM_ALTERNATE: return RunProblemTool<PCBAlternateProblemTool>(*this, name);
    default: return false;
  }
}

void PCBViewCore::OnRButtonDown(int x, int y, UINT) {
  if (canvas == nullptr) return;
  SetEventPoint(PCB_TOOL_EVENT_RIGHT, x, y, false);
  PCBTool* top = TopTool();
  if (top != nullptr && top->eventMask.Has(PCB_TOOL_EVENT_RIGHT)) RunTop();
}

void PCBViewCore::OnMouseMove(int x, int y, UINT) {
  if (canvas == nullptr) return;
  PCBEnvironment* env = PCBEnvironment::Current();
  if ((env->GetOptions().flags & PCB_OPT_AUTOPAN) != 0 && InAutoPanBand(x, y, nullptr)) return;
  // The point has moved when the pixel of its snapped board point is not
  // the last one's.
  const int lastX = canvas->trackPixelX, lastY = canvas->trackPixelY;
  canvas->SetTrackPoint(x, y);
  const bool moved = canvas->trackPixelX != lastX || canvas->trackPixelY != lastY;
  if (moved) statusBar->ShowXY(env->ToUserUnits(canvas->snappedCursor.x), env->ToUserUnits(canvas->snappedCursor.y));
  PCBTool* top = TopTool();
  if (top != nullptr) top->RefreshTrack(moved ? 1 : 0);
  if (dragTracking != 0) {
    if (moveCount < 2)
      ++moveCount;
    else if (IsSelectOrDrag(TopTool()))
      RunTop();
  } else if (top != nullptr && top->IsSelectTool()) {
    ChooseHoverCursor();
  }
}

namespace {

// The move cursor over a selected item, as the part under the pointer
// would be dragged: the end of a net's one selected segment or via moves
// on its own (diagonal arrows); a part held to one axis shows that axis.
int HoverPartCursor(PCBItem* item, const PCBPoint& point) {
  int part = 1;
  item->NearestMember(nullptr, &part, &point);
  if (part == 4) return PCB_CURSOR_MOVE4_DIAGONAL;
  part = 1;
  item->NearestMember(nullptr, &part, nullptr);
  if (part == 3) return PCB_CURSOR_MOVE4_VERTICAL;
  if (part == 2) return PCB_CURSOR_MOVE4_HORIZONTAL;
  return PCB_CURSOR_MOVE4;
}

}  // namespace

void PCBViewCore::ChooseHoverCursor() {
  PCBTool* top = TopTool();
  int cursor = PCB_CURSOR_ARROW;
  PCBItem* item = canvas->PickNearest(canvas->cursor.x, canvas->cursor.y, 1, top->GetPickContext());
  if (item != nullptr) {
    PCBItemContext ctx;
    ctx.canvas = canvas;
    ctx.design = canvas->design;
    ctx.layers = canvas->layerTable;
    // The window's own board's tolerance, as its click uses: the pointer
    // may be over a window that is not the active one.
    const double tolerance = (canvas->design != nullptr ? canvas->design->GetEnvironment() : *PCBEnvironment::Current())
                                 .GetPinSnapThreshold();
    const PCBPoint point = canvas->cursor;
    // Over an item whose group's main item is selected, the pointer says
    // a press would move the selection.
    PCBSelectionGroup* group = item->PickDistance(&point, &ctx) <= tolerance ? item->GetSelectionGroup() : nullptr;
    if (group != nullptr && group->main != nullptr && group->main->IsSelected()) cursor = HoverPartCursor(item, point);
  }
  top->SetCursor(cursor);
}

void PCBViewCore::OnKeyDown(UINT key) {
  if (canvas == nullptr) return;
  if (key == VK_SPACE) {
    if (lastCommand != 0) {
      CWnd* main = AfxGetMainWnd();
      HWND target = main != nullptr ? main->m_hWnd : (m_mainFrame != nullptr ? m_mainFrame->m_hWnd : nullptr);
      if (target != nullptr) ::PostMessage(target, WM_COMMAND, lastCommand, 0);
    }
    return;
  }
  const int code = KeyEvent(key);
  if (code != 0) {
    canvas->eventCode = code;
    canvas->prePicked = nullptr;
  }
  PCBTool* top = TopTool();
  if (top == nullptr) return;
  if (code != 0 && top->eventMask.Has(code)) {
    RunTop();
    canvas->eventCode = 0;
    canvas->prePicked = nullptr;
  } else if (IsArrowKey(key) && top->IsSelectTool()) {
    // The arrows step the selection by one grid spacing, run once here.
    PCBMoveDeltaCommand step(canvas, static_cast<int>(key));
    step.RunState();
  }
}

int PCBViewCore::OnSetCursor() {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(window, &p);
  RECT inner{};
  PCBEnvironment* env = PCBEnvironment::Current();
  if ((env->GetOptions().flags & PCB_OPT_AUTOPAN) != 0 && InAutoPanBand(p.x, p.y, &inner)) {
    int cursor = PCB_CURSOR_ARROW;
    const bool right = p.x >= inner.right, left = p.x <= inner.left;
    if (p.y <= inner.top)
      cursor = right ? PCB_CURSOR_ARROW_NORTHEAST : left ? PCB_CURSOR_ARROW_NORTHWEST : PCB_CURSOR_ARROW_NORTH;
    else if (p.y >= inner.bottom)
      cursor = right ? PCB_CURSOR_ARROW_SOUTHEAST : left ? PCB_CURSOR_ARROW_SOUTHWEST : PCB_CURSOR_ARROW_SOUTH;
    else
      cursor = right ? PCB_CURSOR_ARROW_EAST : left ? PCB_CURSOR_ARROW_WEST : PCB_CURSOR_ARROW;
    SetCursor(cursor);
    return 1;
  }
  PCBTool* top = TopTool();
  if (top == nullptr) return 0;
  top->ReapplyCursor();
  return 1;
}

// --- scrolling

void PCBViewCore::OnHScroll(int code, int position, int redraw) {
  if (canvas == nullptr) return;
  PCBEnvironment* env = PCBEnvironment::Current();
  switch (code) {
    case PCB_SCROLL_LINE_BACK: canvas->PanX(-env->GetFinePanStep()); break;
    case PCB_SCROLL_LINE_ON: canvas->PanX(env->GetFinePanStep()); break;
    case PCB_SCROLL_PAGE_BACK: canvas->PanX(-env->GetCoarsePanStep()); break;
    case PCB_SCROLL_PAGE_ON: canvas->PanX(env->GetCoarsePanStep()); break;
    case PCB_SCROLL_THUMB: {
      double cx = 0, cy = 0;
      canvas->GetCentre(&cx, &cy);
      canvas->CentreOn(xmin + position * 0.01 * (xmax - xmin), cy);
      break;
    }
    default: return;
  }
  if (redraw == 1) RedrawActiveWindow();
}

void PCBViewCore::OnVScroll(int code, int position, int redraw) {
  if (canvas == nullptr) return;
  PCBEnvironment* env = PCBEnvironment::Current();
  switch (code) {
    case PCB_SCROLL_LINE_BACK: canvas->PanY(env->GetFinePanStep()); break;
    case PCB_SCROLL_LINE_ON: canvas->PanY(-env->GetFinePanStep()); break;
    case PCB_SCROLL_PAGE_BACK: canvas->PanY(env->GetCoarsePanStep()); break;
    case PCB_SCROLL_PAGE_ON: canvas->PanY(-env->GetCoarsePanStep()); break;
    case PCB_SCROLL_THUMB: {
      double cx = 0, cy = 0;
      canvas->GetCentre(&cx, &cy);
      canvas->CentreOn(cx, ymax - position * 0.01 * (ymax - ymin));
      break;
    }
    default: return;
  }
  if (redraw == 1) RedrawActiveWindow();
}

int PCBViewCore::HorizontalPosition(double cx) const {
  if (cx >= xmax) return 100;
  if (cx <= xmin) return 0;
  return static_cast<int>((cx - xmin) / (xmax - xmin) * 100);
}

int PCBViewCore::VerticalPosition(double cy) const {
  if (cy >= ymax) return 0;
  if (cy <= ymin) return 100;
  return static_cast<int>(100 - (cy - ymin) / (ymax - ymin) * 100);
}

namespace {

// The active child window of the main frame, else the window's own frame.
HWND ActiveChild(CFrameWnd* mainFrame, HWND window) {
  if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(mainFrame)) {
    if (CMDIChildWnd* child = mdi->MDIGetActive()) return child->m_hWnd;
  }
  return window != nullptr ? ::GetParent(window) : nullptr;
}

}  // namespace

void PCBViewCore::UpdateScrollBars() {
  if (canvas == nullptr) return;
  double cx = 0, cy = 0;
  canvas->GetCentre(&cx, &cy);
  HWND child = ActiveChild(m_mainFrame, window);
  CWnd* frame = CWnd::FromHandlePermanent(child);
  if (frame == nullptr) return;
  // Only a position that changes is set: setting one repaints the frame,
  // and this runs while the view paints.
  const int horizontal = HorizontalPosition(cx), vertical = VerticalPosition(cy);
  if (frame->GetScrollPos(SB_HORZ) != horizontal) frame->SetScrollPos(SB_HORZ, horizontal);
  if (frame->GetScrollPos(SB_VERT) != vertical) frame->SetScrollPos(SB_VERT, vertical);
}

// --- the repeatable command

void PCBViewCore::RecordCommand(std::uint16_t id) {
  lastCommand = id;
  statusBar->SetAuxText(nullptr);
  if (id == 0) return;
  // The command's short name, as its menu prompt ends ("...\nDraw Trace").
  const char* name = BoardCommandRecordedName(id);
  if (name != nullptr && *name != '\0') statusBar->SetAuxText(name);
}

void PCBViewCore::RecordCurrentCommand() {
  const MSG* message = AfxGetCurrentMessage();
  if (message != nullptr && message->message == WM_COMMAND)
    RecordCommand(static_cast<std::uint16_t>(message->wParam & 0xFFFF));
}

// --- queries

int PCBViewCore::HasSelection() const {
  PCBTool* top = TopTool();
  return top != nullptr && top->IsSelectTool() && canvas != nullptr && canvas->selection != nullptr &&
                 canvas->selection->GetCount() > 0
             ? 1
             : 0;
}

int PCBViewCore::HasPasteData() const { return PCBEnvironment::Current()->GetClipboardItems().GetCount() > 0 ? 1 : 0; }

void PCBViewCore::RedrawActiveWindow() {
  HWND child = ActiveChild(m_mainFrame, window);
  if (child != nullptr) ::RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// --- the tool stack

void PCBViewCore::PushTool(PCBTool* tool) {
  HideTrack();
  if (tool != nullptr) tools.emplace_back(tool);
}

int PCBViewCore::PushToolChecked(PCBTool* tool) {
  if (tool != nullptr && CanPush(tool) == 0) {
    PushTool(tool);
    return 1;
  }
  delete tool;
  ResumeTool();
  return 0;
}

int PCBViewCore::CanPush(PCBTool* tool) const {
  for (const auto& stacked : tools) {
    if (stacked->IsEditTool() && tool->IsEditTool()) return 1;
    if (stacked->IsSpareKindA() && tool->IsSpareKindA()) return 1;
    if (stacked->IsSettingsCommand() && tool->IsSettingsCommand()) return 1;
    if (stacked->IsViewTool() && tool->IsViewTool()) return 1;
  }
  return 0;
}

void PCBViewCore::RunTop() {
  PCBTool* top = TopTool();
  if (top == nullptr) return;
  if (top->RunState() < 0) {
    // The handler may have pushed tools above itself: the ended one is
    // taken out wherever it is.
    for (auto it = tools.begin(); it != tools.end(); ++it)
      if (it->get() == top) {
        tools.erase(it);
        break;
      }
    if (PCBTool* next = TopTool()) next->EnterState(next->GetState());
  }
}

int PCBViewCore::EndTool() {
  HideTrack();
  while (!tools.empty()) tools.pop_back();
  return 0;
}

void PCBViewCore::StartTool(PCBTool* tool) {
  HideTrack();
  if (tool != nullptr) tool->RunState();
  ResumeTool();
}

int PCBViewCore::RunOverSelection(PCBTool* tool) {
  PCBTool* top = TopTool();
  if (top == nullptr || !top->IsSelectTool()) return 0;
  HideTrack();
  if (tool != nullptr) tool->RunState();
  ResumeTool();
  return 1;
}

void PCBViewCore::ResumeTool() {
  if (PCBTool* top = TopTool()) top->EnterState(top->GetState());
}

void PCBViewCore::RedrawTrack() {
  if (PCBTool* top = TopTool()) top->RefreshTrack(1);
}

void PCBViewCore::HideTrack() {
  if (PCBTool* top = TopTool()) top->RefreshTrack(-1);
}

// --- the host of the tools

HWND PCBViewCore::GetCanvasWindow() { return window; }

void PCBViewCore::SetStatusText(const char* text) {
  if (text == nullptr || *text == '\0')
    statusBar->ClearText();
  else
    statusBar->SetText(text);
}

CCommandDialogs* PCBViewCore::GetDialogs() { return m_dialogs; }

void PCBViewCore::SetCursor(int index) { SetPointerShape(index); }

void PCBViewCore::RedrawBoard() { RedrawActiveWindow(); }

PCBDocumentLink* PCBViewCore::GetDocumentLink() { return m_documentLink; }

// --- titles

void PCBViewCore::UpdateTitle() {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  // The board document that holds the design is the one this window shows.
  CDocument* document = nullptr;
  if (auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(window))) document = view->GetDocument();
  auto* board = dynamic_cast<PCBDoc*>(document);
  // Its own kind names the titles: a board's or a footprint library's.
  std::string mainTitle;
  if (board != nullptr && board->GetDesign() == design) mainTitle = board->SetDesignTitle(GetDesignTitle());
  CWnd* main = m_mainFrame != nullptr ? m_mainFrame : AfxGetMainWnd();
  if (main != nullptr && main->m_hWnd != nullptr) main->SetWindowText(mainTitle.c_str());
}
