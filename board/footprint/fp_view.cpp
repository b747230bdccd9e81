#include "board/footprint/fp_view.h"

#include <string>

#include "board/commands/padstack_library_commands.h"
#include "board/footprint/fp_doc.h"
#include "board/model/environment.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "board/view/status_bar.h"
#include "board/view/view_core.h"
#include "platform/controls/controls.h"
#include "platform/framework/app.h"
#include "platform/framework/frame.h"
#include "platform/kernel/strings.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"

namespace {

FPToolbarButtons* g_toolbarButtons = nullptr;

// The client coordinates of a mouse message, sign-extended from 16 bits.
int MessageX(LPARAM lParam) { return static_cast<short>(lParam & 0xFFFF); }
int MessageY(LPARAM lParam) { return static_cast<short>((lParam >> 16) & 0xFFFF); }

}  // namespace

FPToolbarButtons* SetFootprintToolbarButtons(FPToolbarButtons* buttons) {
  FPToolbarButtons* before = g_toolbarButtons;
  g_toolbarButtons = buttons;
  return before;
}

FPToolbarButtons* GetFootprintToolbarButtons() { return g_toolbarButtons; }

IMPLEMENT_DYNCREATE(FPView, CView)

BEGIN_MESSAGE_MAP(FPView, CView)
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

FPView::FPView() = default;

FPView::~FPView() {
  if (core != nullptr) core->EndTool();
  canvas.reset();
  core.reset();
}

void FPView::OnDestroy() {
  if (core != nullptr) core->EndTool();
  CView::OnDestroy();
}

FPDoc* FPView::GetFootprintDocument() const { return dynamic_cast<FPDoc*>(GetDocument()); }

PCBDesign* FPView::GetDesign() const {
  FPDoc* doc = GetFootprintDocument();
  return doc != nullptr ? doc->GetDesign() : nullptr;
}

void FPView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  PCBDesign* design = GetDesign();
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
  if (design == nullptr) return;
  if (PCBLayerTable* layers = design->GetLayerTable()) {
    if (PCBLayer* silk = layers->GetSilkTop()) layers->SetCurrent(silk);
  }
  design->GetEnvironment().SelectStyle(nullptr);
  // A library that is not yet a file starts empty and gets its file at the
  // first save.
  design->OpenFootprintLibrary();
  core->UpdateTitle();
}

void FPView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  activating = activate ? 1 : 0;
  if (activate) {
    if (core != nullptr) core->Activate();
    if (FPToolbarButtons* buttons = GetFootprintToolbarButtons()) buttons->UsePinButton();
  }
  CView::OnActivateView(activate, activated, deactivated);
}

void FPView::OnDraw(CDC*) {
  if (core == nullptr || canvas == nullptr) return;
  core->UpdateScrollBars();
  canvas->Repaint(nullptr);
}

int FPView::EndToolChecked() {
  core->EndTool();
  return core->HasTool() ? 0 : 1;
}

int FPView::CanClose() {
  if (core == nullptr || canvas == nullptr || !EndToolChecked()) return 0;
  PCBDesign* design = GetDesign();
  if (design == nullptr) return 1;
  if (design->AskSaveFootprint(this) != 0) return 0;
  return design->AskSavePadstacks(this) == 0 ? 1 : 0;
}

int FPView::CanSwitchFootprint() {
  if (core == nullptr || canvas == nullptr || !EndToolChecked()) return 0;
  PCBDesign* design = GetDesign();
  return design == nullptr || design->AskSaveFootprint(this) == 0 ? 1 : 0;
}

void FPView::ShowCommandPrompt() {
  const MSG* message = AfxGetCurrentMessage();
  if (core == nullptr || message == nullptr || message->message != WM_COMMAND) return;
  char text[512] = "";
  LoadString(nullptr, static_cast<UINT>(message->wParam & 0xFFFF), text, sizeof text);
  std::string prompt = text;
  const std::size_t end = prompt.find('\n');
  if (end != std::string::npos) prompt.resize(end);
  core->GetStatusBar()->SetText(prompt.c_str());
}

int FPView::IsViewBusy() { return core != nullptr && core->HasTool() != 0 ? 1 : 0; }

int FPView::RunPadstackSave() {
  if (core == nullptr || canvas == nullptr) return PCBDocumentLink::RunPadstackSave();
  PCBItemContext context;
  context.design = GetDesign();
  context.canvas = canvas.get();
  ExportPadstackLibrary exporter(core.get(), &context);
  core->StartTool(&exporter);
  return 0;
}

// --- messages

LRESULT FPView::OnLButtonDownMessage(WPARAM, LPARAM lParam) {
  if (core != nullptr) core->OnLButtonDown(MessageX(lParam), MessageY(lParam));
  return Default();
}

LRESULT FPView::OnLButtonUpMessage(WPARAM, LPARAM lParam) {
  if (core != nullptr) core->OnLButtonUp(MessageX(lParam), MessageY(lParam));
  return Default();
}

LRESULT FPView::OnLButtonDblClkMessage(WPARAM, LPARAM lParam) {
  if (core != nullptr) core->OnLButtonDblClk(MessageX(lParam), MessageY(lParam));
  return Default();
}

LRESULT FPView::OnRButtonDownMessage(WPARAM, LPARAM lParam) {
  if (core != nullptr) core->OnRButtonDown(MessageX(lParam), MessageY(lParam));
  return Default();
}

LRESULT FPView::OnMouseMoveMessage(WPARAM, LPARAM lParam) {
  activating = 0;
  if (core != nullptr) core->OnMouseMove(MessageX(lParam), MessageY(lParam));
  return Default();
}

LRESULT FPView::OnSetCursorMessage(WPARAM, LPARAM) {
  activating = 0;
  if (core != nullptr && core->OnSetCursor() != 0) return TRUE;
  return Default();
}

LRESULT FPView::OnKeyDownMessage(WPARAM wParam, LPARAM) {
  if (core != nullptr) core->OnKeyDown(static_cast<UINT>(wParam));
  return Default();
}

LRESULT FPView::OnHScrollMessage(WPARAM wParam, LPARAM) {
  if (core != nullptr) core->OnHScroll(static_cast<int>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF), 1);
  return Default();
}

LRESULT FPView::OnVScrollMessage(WPARAM wParam, LPARAM) {
  if (core != nullptr) core->OnVScroll(static_cast<int>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF), 1);
  return Default();
}

LRESULT FPView::OnTimerMessage(WPARAM, LPARAM) {
  if (core != nullptr) {
    // Where the cursor is now: a posted tick carries no point of its own.
    POINT p{};
    ::GetCursorPos(&p);
    ::ScreenToClient(m_hWnd, &p);
    core->OnTimerTick(p.x, p.y, ::GetFocus() == m_hWnd ? 1 : 0);
  }
  return Default();
}

LRESULT FPView::OnSizeMessage(WPARAM, LPARAM) {
  const LRESULT answer = Default();
  if (canvas != nullptr) canvas->OnResize();
  return answer;
}

LRESULT FPView::OnEraseBkgndMessage(WPARAM, LPARAM) { return 1; }

LRESULT FPView::OnMouseActivateMessage(WPARAM, LPARAM) {
  LRESULT answer = Default();
  if (activating != 0 && answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT) answer = MA_ACTIVATEANDEAT;
  activating = 0;
  return answer;
}
