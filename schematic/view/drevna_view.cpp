// The schematic view: its edit window, the window messages it hands on, the
// command bracket and the menu states of the command table.
#include "schematic/view/drevna_view.h"

#include "platform/framework/frame.h"
#include "platform/framework/gdiobj.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/main_frame.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/render/cursor_set.h"
#include "schematic/render/window_device.h"
#include "schematic/sheets/page.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/auto_pan.h"
#include "schematic/view/command_table.h"
#include "schematic/view/text_box_editor.h"

namespace {

// Both scroll bars run from 0 to 100 whatever the size of the page, so a bar's position is a
// proportion, not a page coordinate.
constexpr int kScrollRange = 100;
// Same value as HTCLIENT, the hit-test code that WM_SETCURSOR carries in the low word of lParam.
constexpr LPARAM kHitClient = 1;
constexpr UINT kPageChangedHere = 0x40;  // the page changed in one window; the others follow

}  // namespace

IMPLEMENT_DYNCREATE(CDrevnaView, CView)

BEGIN_MESSAGE_MAP(CDrevnaView, CView)
  ON_MESSAGE(WM_MOUSEMOVE, OnMouseMessage)
  ON_MESSAGE(WM_LBUTTONDOWN, OnLeftDown)
  ON_MESSAGE(WM_LBUTTONUP, OnLeftUp)
  ON_MESSAGE(WM_LBUTTONDBLCLK, OnLeftDoubleClick)
  ON_MESSAGE(WM_RBUTTONDOWN, OnRightDown)
  ON_MESSAGE(WM_RBUTTONUP, OnRightUp)
  ON_MESSAGE(WM_RBUTTONDBLCLK, OnRightDoubleClick)
  ON_MESSAGE(WM_KEYDOWN, OnKey)
  ON_MESSAGE(WM_HSCROLL, OnHorizontalScroll)
  ON_MESSAGE(WM_VSCROLL, OnVerticalScroll)
  ON_MESSAGE(WM_TIMER, OnTick)
  ON_MESSAGE(WM_SETCURSOR, OnSetPointer)
  ON_MESSAGE(WM_MOUSEACTIVATE, OnActivateByMouse)
  ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
  ON_MESSAGE(WM_DESTROY, OnDestroyView)
END_MESSAGE_MAP()

CDrevnaView::CDrevnaView() = default;

// OnDestroyView has already deleted the edit window and nulled the member when WM_DESTROY was
// handled, so this delete only does work for a view whose window never got that far.
CDrevnaView::~CDrevnaView() { delete m_editWindow; }

BOOL CDrevnaView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_HSCROLL | WS_VSCROLL;
  return CView::PreCreateWindow(cs);
}

// The base class must make the window first, because the edit window is built on m_hWnd.
BOOL CDrevnaView::Create(const char* className, const char* windowName, DWORD style, const RECT& rect,
                         CWnd* parent, UINT id, CCreateContext* context) {
  if (!CView::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  m_editWindow = new CEditWindow(kEditWindowSchematicPage, m_hWnd, this, nullptr);
  m_editWindow->SetDocument(&m_document);
  CDrevnaApp* app = CDrevnaApp::Get();
  m_commands = app ? app->schematicCommands : nullptr;
  // Creation also fails when there is no application object or it has no schematic commands. The
  // edit window exists by then and is freed by OnDestroyView or the destructor.
  return m_commands != nullptr;
}

void CDrevnaView::OnInitialUpdate() {
  SetScrollRange(SB_HORZ, 0, kScrollRange, FALSE);
  SetScrollRange(SB_VERT, 0, kScrollRange, FALSE);
  // What the window shows is loaded by whoever made it: Window > New with
  // the window it was chosen in, a page window with its page.
}

// Null when the view has no document or one of another type; callers test for it.
CDrevnaDoc* CDrevnaView::GetDrevnaDocument() const { return dynamic_cast<CDrevnaDoc*>(GetDocument()); }

// The context is looked up on first need and then kept. ShowContext replaces it, and
// TakeBackContext and OnDestroyView clear it. While it is null, each call asks the edit window
// again, so callers must expect null.
CPageEditContext* CDrevnaView::GetPageContext() {
  if (!m_pageContext && m_editWindow) m_pageContext = m_editWindow->GetPageContext();
  return m_pageContext;
}

int CDrevnaView::GetPageNumber() {
  CPageEditContext* context = GetPageContext();
  return context ? context->pageNumber : 0;
}

// The id is kept in the page context so that OnActivateView can show the name again when the user
// returns to this view. Without a context it is neither stored nor shown.
void CDrevnaView::SetLastCommand(int id) {
  CPageEditContext* context = GetPageContext();
  if (!context) return;
  context->lastCommand = id;
  if (CDrevnaApp* app = CDrevnaApp::Get()) app->ShowCommandName(id);
}

bool CDrevnaView::IsInstanceEditing() {
  CPageEditContext* context = GetPageContext();
  return context && context->shownSchematic && context->shownSchematic->instanceView;
}

// ---- drawing and activation ----

void CDrevnaView::OnDraw(CDC* dc) {
  if (!dc || !m_editWindow) return;
  // Nothing is drawn here for a raster printer; only other devices reach the edit window.
  if (GetDeviceCaps(dc->m_hDC, TECHNOLOGY) == DT_RASPRINTER) return;
  RECT clip{};
  const int kind = GetClipBox(dc->m_hDC, &clip);
  // An empty clip box or a failed GetClipBox gives neither of these kinds, and the paint is
  // skipped.
  if (kind == SIMPLEREGION || kind == COMPLEXREGION) m_editWindow->Paint(dc->m_hDC);
}

BOOL CDrevnaView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }
void CDrevnaView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CDrevnaView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CDrevnaView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  // Stays set until a mouse move, a pointer message over the client area or OnActivateByMouse
  // clears it.
  justActivated = activate != FALSE;
  if (activate) {
    auto* view = dynamic_cast<CDrevnaView*>(activated);
    if (view && view->m_editWindow) view->m_editWindow->Activate();
    // In-place text editors open over the active schematic view (this names
    // it and installs their factory).
    if (view) SetTextEditHostView(view);
    CDrevnaApp* app = CDrevnaApp::Get();
    CPageEditContext* context = GetPageContext();
    if (app && app->m_pMainWnd && app->m_pMainWnd == app->mainFrame && context && context->lastCommand)
      app->ShowCommandName(context->lastCommand);
  }
  CView::OnActivateView(activate, activated, deactivated);
}

// ---- window messages ----

LRESULT CDrevnaView::OnMouseMessage(WPARAM wParam, LPARAM lParam) {
  justActivated = false;
  return HandOn(&CEditWindow::OnMouseMove, wParam, lParam);
}

// Shared path of the mouse messages: the edit window gets the raw message words and the handler to
// call with them. After OnDestroyView there is no edit window, and the message is dropped but
// still answered as handled.
LRESULT CDrevnaView::HandOn(void (CEditWindow::*handler)(int, int, unsigned), WPARAM wParam, LPARAM lParam) {
  if (m_editWindow) m_editWindow->TakeMouseMessage(handler, wParam, lParam);
  return 0;
}

LRESULT CDrevnaView::OnLeftDown(WPARAM wParam, LPARAM lParam) { return HandOn(&CEditWindow::OnLeftButtonDown, wParam, lParam); }

LRESULT CDrevnaView::OnLeftUp(WPARAM wParam, LPARAM lParam) { return HandOn(&CEditWindow::OnLeftButtonUp, wParam, lParam); }

LRESULT CDrevnaView::OnLeftDoubleClick(WPARAM wParam, LPARAM lParam) { return HandOn(&CEditWindow::OnLButtonDblClk, wParam, lParam); }

LRESULT CDrevnaView::OnRightDown(WPARAM wParam, LPARAM lParam) { return HandOn(&CEditWindow::OnRightButtonDown, wParam, lParam); }

LRESULT CDrevnaView::OnRightUp(WPARAM wParam, LPARAM lParam) { return HandOn(&CEditWindow::OnRightButtonUp, wParam, lParam); }

LRESULT CDrevnaView::OnRightDoubleClick(WPARAM wParam, LPARAM lParam) {
  HandOn(&CEditWindow::OnRButtonDblClk, wParam, lParam);
  // Then as Repeat.
  if (const CommandRow* repeat = FindCommandRow(ID_DREVNA_REPEAT); repeat && CommandEnabled(*repeat, *this))
    RunCommand(*repeat);
  return 0;
}

LRESULT CDrevnaView::OnKey(WPARAM wParam, LPARAM lParam) {
  // The low word of lParam is the repeat count, the high word the scan code and key flags. With
  // lParam 0x00250003 the key is handed on three times, each time with 0x25. A count of 0 still
  // gives one pass, and the loop stops once m_editWindow has been nulled.
  const int count = static_cast<int>(lParam & 0xFFFF);
  for (int i = 0; i < (count > 0 ? count : 1) && m_editWindow; ++i)
    m_editWindow->OnKeyDown(static_cast<int>(wParam), static_cast<unsigned>((lParam >> 16) & 0xFFFF));
  return 0;
}

LRESULT CDrevnaView::OnHorizontalScroll(WPARAM wParam, LPARAM) {
  // False means the horizontal bar, true the vertical one. wParam goes on unsplit, with the scroll
  // code in its low word and the thumb position in its high word.
  if (m_editWindow) m_editWindow->TakeScrollMessage(false, wParam);
  return 0;
}

LRESULT CDrevnaView::OnVerticalScroll(WPARAM wParam, LPARAM) {
  if (m_editWindow) m_editWindow->TakeScrollMessage(true, wParam);
  return 0;
}

LRESULT CDrevnaView::OnTick(WPARAM wParam, LPARAM) {
  if (m_editWindow) m_editWindow->OnTimer(static_cast<std::uintptr_t>(wParam));
  return Default();
}

LRESULT CDrevnaView::OnSetPointer(WPARAM, LPARAM lParam) {
  if ((lParam & 0xFFFF) != kHitClient) return Default();
  justActivated = false;
  // Setting the shape already in force puts the editor's pointer back on screen without changing
  // the choice. Answering TRUE then keeps Windows from applying the window class's pointer.
  CCursorSet::SetShape(CCursorSet::GetShape());
  return TRUE;
}

LRESULT CDrevnaView::OnActivateByMouse(WPARAM, LPARAM) {
  // Default runs before justActivated is read, so an activation that happens during this call
  // counts too.
  LRESULT answer = Default();
  // The click that activates the window does not act on the schematic.
  if (answer == MA_ACTIVATE && justActivated) {
    // Cleared so that only this one click is swallowed and the next one acts.
    justActivated = false;
    answer = MA_ACTIVATEANDEAT;
  }
  return answer;
}

LRESULT CDrevnaView::OnEraseBackground(WPARAM wParam, LPARAM) {
  RECT client{};
  GetClientRect(&client);
  if (COutputDevice* device = m_editWindow ? m_editWindow->GetOutputDevice() : nullptr)
    device->PaintBackgroundOnDC(reinterpret_cast<HDC>(wParam),
                                  CSchRect{client.left, client.top, client.right, client.bottom});
  // Answers TRUE even when there is no device and nothing was painted, so Windows does no erasing
  // of its own.
  return TRUE;
}

LRESULT CDrevnaView::OnDestroyView(WPARAM, LPARAM) {
  CDrevnaDoc* doc = GetDrevnaDocument();
  if (doc && doc->design) {
    CPageEditContext* context = GetPageContext();
    CDrevnaApp* app = CDrevnaApp::Get();
    // Auto-pan must stop while the context and the edit window still exist.
    if (context && g_autoPan.m_value && app && app->GetAutoPan()) app->GetAutoPan()->Stop();
    CSchematic* design = doc->design;
    // Release works on a local copy of the pointer and may null it. The document forgets the
    // design only in that case; otherwise it keeps its pointer.
    GetSchematicList()->Release(&design, 0);
    if (!design) doc->design = nullptr;
  }
  // Another schematic view may have become the host since; its registration is left alone.
  if (GetTextEditHostView() == this) SetTextEditHostView(nullptr);
  CView::OnDestroy();
  // The members are nulled before the delete, so a call that comes back to the view while the edit
  // window is being destroyed finds null instead of a half-destroyed object.
  CEditWindow* window = m_editWindow;
  m_editWindow = nullptr;
  m_pageContext = nullptr;
  m_commands = nullptr;
  delete window;
  return 0;
}

// ---- commands ----

BOOL CDrevnaView::OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) {
  const CommandRow* row = FindCommandRow(nID);
  if (!row) return CView::OnCmdMsg(nID, nCode, pExtra, handlerInfo);
  // Answered before row->run is tested, so a row that has nothing to run still gets its menu state
  // from the table.
  if (nCode == CN_UPDATE_COMMAND_UI) {
    UpdateCommand(*row, static_cast<CCmdUI*>(pExtra));
    return TRUE;
  }
  if (nCode != CN_COMMAND || !row->run) return CView::OnCmdMsg(nID, nCode, pExtra, handlerInfo);
  if (handlerInfo) {
    // Only asked whether a handler exists: nothing runs, no tool ends.
    handlerInfo->target = this;
    return TRUE;
  }
  if (CommandSkipsBracket(nID)) {
    row->run(*this, GetPageContext());
    return TRUE;
  }
  RunCommand(*row);
  return TRUE;
}

// row.run must be set. BeginCommand and EndCommand enclose the run, and the page is synchronised
// with other windows only after the bracket has closed.
void CDrevnaView::RunCommand(const CommandRow& row) {
  CPageEditContext* context = GetPageContext();
  CEditWindow* window = m_editWindow;
  // A local copy, because OnDestroyView nulls m_commands; EndCommand is still called if the
  // command closes the window.
  CSchematicCommands* commands = m_commands;
  // Rotate, Flip, Redraw and the toolbar zooms run inside another tool.
  const bool cancel = !(CommandRunsInsideTool(row.id) && context && context->GetToolMode() != kToolModeSelect);
  // Rotate during a selection drag (mode 12) passes 0 and the drag goes on. In select mode (1), or
  // without a context, the same command passes 1.
  if (commands) commands->BeginCommand(window, context, cancel ? 1 : 0);
  // Cleared before the run, so a value left from the previous command cannot count for this one; a
  // row flagged repeatable sets it afterwards in any case.
  repeatable = false;
  row.run(*this, context);
  if (row.flags & kCommandRepeatable) repeatable = true;
  // The command may have closed this view's window, or read a design
  // afresh into it (File > Import), which gives the window a new context
  // and frees the old one: only the bracket's own objects and the window's
  // context of now are touched afterwards.
  CDrevnaApp* app = CDrevnaApp::Get();
  // The old pointer is only compared with the open windows until it is known to be valid. If the
  // window is gone, EndCommand gets null for both window and context.
  if (app && !app->IsOpenEditWindow(window)) window = nullptr;
  context = window ? window->GetPageContext() : nullptr;
  if (commands) commands->EndCommand(window, context, repeatable ? 1 : 0, static_cast<int>(row.id));
  if (app && context && context->currentPage && app->IsOpenEditWindow(window)) {
    CSchPage* page = context->currentPage;
    if (page->GetFlags() & kPageChangedHere) {
      app->SyncPageWindows(window, page);
      // The flags are read afresh after the sync, so bits changed meanwhile survive; 0x43 becomes
      // 0x03. Clearing the bit keeps the next command from passing on the same change again.
      page->SetFlags(page->GetFlags() & ~kPageChangedHere);
    }
  }
}

void CDrevnaView::UpdateCommand(const CommandRow& row, CCmdUI* ui) {
  if (row.rule == EnableRule::Own) {
    // The update function must be set for such a row, and it may be handed a null context.
    row.update(*this, GetPageContext(), ui);
    return;
  }
  ui->Enable(CommandEnabled(row, *this));
}

// ---- what the opening operations report ----

void CDrevnaView::EditDocument::ShowContext(CPageEditContext* context, int) {
  // Overwrites the cached context, so GetPageContext stops answering with the one shown before.
  m_view->m_pageContext = context;
  if (m_view->m_hWnd) m_view->Invalidate(TRUE);
}

int CDrevnaView::EditDocument::ChoosePage(CPageEditContext* context) {
  // A design without pages gets its first one.
  CSchematic* design = context ? context->shownSchematic : nullptr;
  // Only a page count of 0 adds a page; a design that has pages is left as it is. The answer is 1
  // either way, even without a context.
  if (design && design->GetPageCount() == 0) design->NewPage(1, nullptr);
  return 1;
}

void CDrevnaView::EditDocument::TakeBackContext(CPageEditContext*) { m_view->m_pageContext = nullptr; }

void CDrevnaView::EditDocument::TakeDesign(CSchematic* design) {
  // The design stored here is the one OnDestroyView later releases. Without a schematic document
  // nothing is recorded.
  if (CDrevnaDoc* doc = m_view->GetDrevnaDocument()) doc->design = design;
}
