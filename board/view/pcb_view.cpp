#include "board/view/pcb_view.h"

#include <cctype>
#include <string>

#include "board/commands/file_commands.h"
#include "board/document/pcb_doc.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "board/view/command_table.h"
#include "board/view/view_core.h"
#include "platform/controls/controls.h"
#include "platform/framework/app.h"
#include "platform/framework/frame.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"

namespace {

// The menu's Compare to Netlist command.
constexpr UINT kCompareToNetlistCommand = 32925;

// The client coordinates of a mouse message, sign-extended from 16 bits.
int MessageX(LPARAM lParam) { return static_cast<short>(lParam & 0xFFFF); }
int MessageY(LPARAM lParam) { return static_cast<short>((lParam >> 16) & 0xFFFF); }

bool EndsWithNetlistExtension(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".nlf";
}

}  // namespace

IMPLEMENT_DYNCREATE(PCBView, CView)

BEGIN_MESSAGE_MAP(PCBView, CView)
  ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDownMessage)
  ON_MESSAGE(WM_LBUTTONUP, OnLButtonUpMessage)
  ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDblClkMessage)
  ON_MESSAGE(WM_RBUTTONDOWN, OnRButtonDownMessage)
  ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMessage)
  ON_MESSAGE(WM_SETCURSOR, OnSetCursorMessage)
  ON_MESSAGE(WM_KEYDOWN, OnKeyDownMessage)
  ON_MESSAGE(WM_HSCROLL, OnHScrollMessage)
  ON_MESSAGE(WM_VSCROLL, OnVScrollMessage)
  ON_MESSAGE(WM_TIMER, OnTimerMessage)
  ON_MESSAGE(WM_SIZE, OnSizeMessage)
  ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgndMessage)
  ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivateMessage)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

PCBView::PCBView() = default;

PCBView::~PCBView() {
  if (core != nullptr) {
    core->EndTool();
    core.reset();
  }
  canvas.reset();
}

void PCBView::OnDestroy() {
  if (core != nullptr) core->EndTool();
  CView::OnDestroy();
}

PCBDoc* PCBView::GetBoardDocument() const { return dynamic_cast<PCBDoc*>(GetDocument()); }

void PCBView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  PCBDoc* doc = GetBoardDocument();
  PCBDesign* design = doc != nullptr ? doc->GetDesign() : nullptr;
  core = std::make_unique<PCBViewCore>(m_hWnd, dynamic_cast<CFrameWnd*>(AfxGetMainWnd()));
  core->SetDocumentLink(this);
  canvas = std::make_unique<PCBWindowCanvas>(design, core.get());
  core->SetCanvas(canvas.get());
  if (CFrameWnd* frame = GetParentFrame()) {
    frame->SetScrollRange(SB_HORZ, 0, 100, FALSE);
    frame->SetScrollRange(SB_VERT, 0, 100, FALSE);
    frame->SetScrollPos(SB_HORZ, 50, FALSE);
    frame->SetScrollPos(SB_VERT, 50, FALSE);
    frame->ShowWindow(SW_SHOWMAXIMIZED);
  }
  if (doc == nullptr) return;
  const std::string path = doc->GetPathName().str();
  if (path.empty()) return;
  if (EndsWithNetlistExtension(path)) {
    // A netlist opens as a new, unnamed board.
    doc->SetPathName("");
    core->EndTool();
    return;
  }
  core->EndTool();
  // The design carries the document's path as the board file names it.
  const std::string board = design != nullptr && !design->GetPath().empty() ? design->GetPath() : path;
  PCBOpenBoardCommand open(canvas.get(), board.c_str());
  core->StartTool(&open);
  CheckNetlistIfPending();
}

void PCBView::CheckNetlistIfPending() {
  PCBDoc* doc = GetBoardDocument();
  if (doc != nullptr && doc->GetDesign() != nullptr) doc->GetDesign()->RequestCheckOnOpen(this);
}

int PCBView::IsViewBusy() { return core != nullptr && core->HasTool() != 0 ? 1 : 0; }

int PCBView::RunNetlistCompare() {
  return ::PostMessage(m_hWnd, WM_COMMAND, kCompareToNetlistCommand, 0) ? 0 : 1;
}

void PCBView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  mouseActivated = activate ? 1 : 0;
  activeView = activate ? 1 : 0;
  if (activate && core != nullptr) core->Activate();
  // A footprint window active before gave the shared button to its pins.
  if (activate)
    if (PCBToolbarLists* lists = GetToolbarLists()) lists->UseViaButton();
  CView::OnActivateView(activate, activated, deactivated);
  PCBDoc* doc = GetBoardDocument();
  if (!activate || doc == nullptr || doc->GetDesign() == nullptr) return;
  CheckNetlistIfPending();
  doc->GetDesign()->CheckOnActivate(this);
}

void PCBView::OnDraw(CDC*) {
  if (core == nullptr || canvas == nullptr) return;
  core->UpdateScrollBars();
  canvas->Repaint(nullptr);
}

BOOL PCBView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

void PCBView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void PCBView::OnEndPrinting(CDC*, CPrintInfo*) {}

BOOL PCBView::OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) {
  if (core != nullptr && DispatchBoardCommand(*core, GetDocument(), nID, nCode, pExtra, handlerInfo)) return TRUE;
  return CView::OnCmdMsg(nID, nCode, pExtra, handlerInfo);
}

int PCBView::QueryClose() {
  if (core != nullptr) core->EndTool();
  PCBDoc* doc = GetBoardDocument();
  PCBDesign* design = doc != nullptr ? doc->GetDesign() : nullptr;
  if (design == nullptr) return 1;
  return design->AskSaveLayout(this) == 0 ? 1 : 0;
}

// --- messages

LRESULT PCBView::OnLButtonDownMessage(WPARAM, LPARAM lParam) {
  if (core != nullptr) core->OnLButtonDown(MessageX(lParam), MessageY(lParam));
  return Default();
}

LRESULT PCBView::OnLButtonUpMessage(WPARAM, LPARAM lParam) {
  if (core != nullptr) core->OnLButtonUp(MessageX(lParam), MessageY(lParam));
  return Default();
}

LRESULT PCBView::OnLButtonDblClkMessage(WPARAM, LPARAM lParam) {
  if (core != nullptr) core->OnLButtonDblClk(MessageX(lParam), MessageY(lParam));
  return Default();
}

LRESULT PCBView::OnRButtonDownMessage(WPARAM, LPARAM lParam) {
  if (core != nullptr) core->OnRButtonDown(MessageX(lParam), MessageY(lParam));
  return Default();
}

LRESULT PCBView::OnMouseMoveMessage(WPARAM, LPARAM lParam) {
  mouseActivated = 0;
  if (core != nullptr) core->OnMouseMove(MessageX(lParam), MessageY(lParam));
  if (activeView != 0) CheckNetlistIfPending();
  return Default();
}

LRESULT PCBView::OnSetCursorMessage(WPARAM, LPARAM) {
  mouseActivated = 0;
  if (core != nullptr && core->OnSetCursor() != 0) return TRUE;
  return Default();
}

LRESULT PCBView::OnKeyDownMessage(WPARAM wParam, LPARAM) {
  if (core != nullptr) core->OnKeyDown(static_cast<UINT>(wParam));
  return Default();
}

LRESULT PCBView::OnHScrollMessage(WPARAM wParam, LPARAM) {
  if (core != nullptr) core->OnHScroll(static_cast<int>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF), 1);
  return Default();
}

LRESULT PCBView::OnVScrollMessage(WPARAM wParam, LPARAM) {
  if (core != nullptr) core->OnVScroll(static_cast<int>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF), 1);
  return Default();
}

LRESULT PCBView::OnTimerMessage(WPARAM, LPARAM) {
  if (core != nullptr) {
    // Where the cursor is now: a posted tick carries no point of its own.
    POINT p{};
    ::GetCursorPos(&p);
    ::ScreenToClient(m_hWnd, &p);
    core->OnTimerTick(p.x, p.y, ::GetFocus() == m_hWnd ? 1 : 0);
  }
  return Default();
}

LRESULT PCBView::OnSizeMessage(WPARAM, LPARAM) {
  const LRESULT answer = Default();
  if (canvas != nullptr) canvas->OnResize();
  return answer;
}

LRESULT PCBView::OnEraseBkgndMessage(WPARAM, LPARAM) { return 1; }

LRESULT PCBView::OnMouseActivateMessage(WPARAM, LPARAM) {
  LRESULT answer = Default();
  if (mouseActivated != 0 && answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT) answer = MA_ACTIVATEANDEAT;
  mouseActivated = 0;
  return answer;
}
