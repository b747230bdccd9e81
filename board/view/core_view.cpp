/*
 * Routes a board window's messages into its core and canvas, and keeps the two alive in the right
 * order. Messages can arrive before the pair exists, so handlers test the pointers first. Most
 * then end in Default(), so the class library still sees the message; erasing, and a cursor the
 * core has set, stop here. The canvas is built on the core while the core keeps a plain pointer
 * back to it, which fixes the order of setup and teardown.
 */
#include "board/view/core_view.h"

#include "board/render/window_canvas.h"
#include "board/view/view_core.h"
#include "platform/controls/controls.h"
#include "platform/framework/app.h"
#include "platform/framework/frame.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"

namespace {

// The client coordinates of a mouse message, sign-extended from 16 bits.
int MessageX(LPARAM lParam) { return static_cast<short>(lParam & 0xFFFF); }
// The cast to short keeps points left of or above the client area negative: a high word of 0xFFF6
// gives -10, not 65526.
int MessageY(LPARAM lParam) { return static_cast<short>((lParam >> 16) & 0xFFFF); }

}  // namespace

IMPLEMENT_DYNAMIC(PCBCoreView, CView)

BEGIN_MESSAGE_MAP(PCBCoreView, CView)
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

PCBCoreView::PCBCoreView() = default;

// The explicit resets matter: members die in reverse order of declaration, which would delete the
// canvas while the core still points to it. After OnDestroy this is a second EndTool on the same
// core, so EndTool must tolerate an empty tool stack.
PCBCoreView::~PCBCoreView() {
  if (core != nullptr) {
    core->EndTool();
    core.reset();
  }
  canvas.reset();
}

int PCBCoreView::HasPendingEditSteps() const { return canvas != nullptr && canvas->CanUndo() != 0 ? 1 : 0; }

void PCBCoreView::OnDestroy() {
  if (core != nullptr) core->EndTool();
  CView::OnDestroy();
}

// Needs an existing window, since the core takes m_hWnd. The link is set before the canvas is
// constructed with the core.
void PCBCoreView::MakeCoreAndCanvas(PCBDesign* design, PCBDocumentLink* link) {
  core = std::make_unique<PCBViewCore>(m_hWnd, dynamic_cast<CFrameWnd*>(AfxGetMainWnd()));
  core->SetDocumentLink(link);
  canvas = std::make_unique<PCBWindowCanvas>(design, core.get());
  core->SetCanvas(canvas.get());
  if (CFrameWnd* frame = GetParentFrame()) {
    frame->SetScrollRange(SB_HORZ, 0, 100, FALSE);
    frame->SetScrollRange(SB_VERT, 0, 100, FALSE);
    frame->SetScrollPos(SB_HORZ, 50, FALSE);
    frame->SetScrollPos(SB_VERT, 50, FALSE);
    frame->ShowWindow(SW_SHOWMAXIMIZED);
  }
}

void PCBCoreView::OnDraw(CDC*) {
  if (core == nullptr || canvas == nullptr) return;
  core->UpdateScrollBars();
  canvas->Repaint(nullptr);
}

// --- messages

LRESULT PCBCoreView::OnLButtonDownMessage(WPARAM, LPARAM lParam) {
  if (core != nullptr) core->OnLButtonDown(MessageX(lParam), MessageY(lParam));
  return Default();
}

LRESULT PCBCoreView::OnLButtonUpMessage(WPARAM, LPARAM lParam) {
  if (core != nullptr) core->OnLButtonUp(MessageX(lParam), MessageY(lParam));
  return Default();
}

LRESULT PCBCoreView::OnLButtonDblClkMessage(WPARAM, LPARAM lParam) {
  if (core != nullptr) core->OnLButtonDblClk(MessageX(lParam), MessageY(lParam));
  return Default();
}

LRESULT PCBCoreView::OnRButtonDownMessage(WPARAM, LPARAM lParam) {
  if (core != nullptr) core->OnRButtonDown(MessageX(lParam), MessageY(lParam));
  return Default();
}

LRESULT PCBCoreView::OnMouseMoveMessage(WPARAM, LPARAM lParam) {
  mouseActivated = 0;
  if (core != nullptr) core->OnMouseMove(MessageX(lParam), MessageY(lParam));
  AfterMouseMove();
  return Default();
}

LRESULT PCBCoreView::OnSetCursorMessage(WPARAM, LPARAM) {
  mouseActivated = 0;
  if (core != nullptr && core->OnSetCursor() != 0) return TRUE;
  return Default();
}

LRESULT PCBCoreView::OnKeyDownMessage(WPARAM wParam, LPARAM) {
  if (core != nullptr) core->OnKeyDown(static_cast<UINT>(wParam));
  return Default();
}

LRESULT PCBCoreView::OnHScrollMessage(WPARAM wParam, LPARAM) {
  // The low word is the scroll code, the high word the thumb position: 0x00320005 gives code 5
  // (SB_THUMBTRACK) at position 50.
  if (core != nullptr) core->OnHScroll(static_cast<int>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF), 1);
  return Default();
}

LRESULT PCBCoreView::OnVScrollMessage(WPARAM wParam, LPARAM) {
  if (core != nullptr) core->OnVScroll(static_cast<int>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF), 1);
  return Default();
}

LRESULT PCBCoreView::OnTimerMessage(WPARAM, LPARAM) {
  if (core != nullptr) {
    // Where the cursor is now: a posted tick carries no point of its own.
    POINT p{};
    ::GetCursorPos(&p);
    ::ScreenToClient(m_hWnd, &p);
    core->OnTimerTick(p.x, p.y, ::GetFocus() == m_hWnd ? 1 : 0);
  }
  return Default();
}

LRESULT PCBCoreView::OnSizeMessage(WPARAM, LPARAM) {
  // The library handles the new size first, then the canvas adapts to it.
  const LRESULT answer = Default();
  if (canvas != nullptr) canvas->OnResize();
  return answer;
}

// Nonzero tells Windows the background is done, so no erase flashes before the canvas paints.
LRESULT PCBCoreView::OnEraseBkgndMessage(WPARAM, LPARAM) { return 1; }

LRESULT PCBCoreView::OnMouseActivateMessage(WPARAM, LPARAM) {
  LRESULT answer = Default();
  // Read after Default(), because the activation that sets the flag can happen inside it.
  // MA_ACTIVATEANDEAT discards the click, so no button-down reaches the tool; answers that refuse
  // activation stay as they are.
  if (mouseActivated != 0 && answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT) answer = MA_ACTIVATEANDEAT;
  mouseActivated = 0;
  return answer;
}

// --- the frame

IMPLEMENT_DYNAMIC(PCBCoreFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(PCBCoreFrame, CMDIChildWnd)
  ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivateMessage)
END_MESSAGE_MAP()

BOOL PCBCoreFrame::PreCreateWindow(CREATESTRUCT& cs) {
  // Must precede the base call, so that the window is created with these styles.
  cs.style |= WS_HSCROLL | WS_VSCROLL;
  return CMDIChildWnd::PreCreateWindow(cs);
}

LRESULT PCBCoreFrame::OnMouseActivateMessage(WPARAM, LPARAM) {
  const LRESULT answer = Default();
  SetFocus();
  return answer;
}
