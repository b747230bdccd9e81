// The symbol library document and view: the view's edit window, the
// messages it hands on and the command bracket of the symbol editor.
#include "schematic/app/symbol_documents.h"

#include "platform/controls/controls.h"
#include "platform/framework/frame.h"
#include "platform/framework/gdiobj.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/app/symbol_command_rows.h"
#include "schematic/app/symbol_command_rules.h"
#include "schematic/commands/options_commands.h"
#include "schematic/library/symbol.h"
#include "schematic/view/auto_pan.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"
#include "schematic/render/cursor_set.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_mode.h"

namespace {

// Connects the symbol editor to the framework's document and view. A command id is looked up in
// tables of rows, each pairing an enable rule with a handler; the view answers update requests
// from the rule and runs the handler inside a bracket that makes the edit window current, ends the
// running tool and restores the previous window. Mouse, key, scroll and timer messages go on to
// the edit window the view owns. The editing state sits in the context reached through the edit
// mode, and that context exists only between the view's creation and its destruction, so callers
// test it for null each time.
constexpr int kScrollRange = 100;
constexpr int kSymbolScale = 10;
// The same value as HTCLIENT, compared with the low word of WM_SETCURSOR's lParam.
constexpr LPARAM kHitClient = 1;

// The commands the view runs itself.
constexpr UINT kCmdEscape = 32768;
constexpr UINT kCmdClose = 32877;
constexpr UINT kCmdSave = 32879;
constexpr UINT kCmdSaveAs = 32880;
constexpr UINT kCmdRepeat = 32916;
constexpr UINT kCmdViewIn = 5122;
constexpr UINT kCmdViewOut = 5123;
constexpr UINT kCmdViewArea = 5124;
constexpr UINT kCmdViewPrevious = 5125;
constexpr UINT kCmdViewPan = 5129;
constexpr UINT kCmdViewFit = 32939;
constexpr UINT kCmdViewEntireSymbol = 32944;
constexpr UINT kCmdViewMessages = 32919;
constexpr UINT kCmdDisplayOptions = 32947;
constexpr UINT kCmdAutoRepeat = 32948;
constexpr UINT kCmdPanZoom = 32950;
constexpr UINT kCmdToolbarZoomIn = 33041;
constexpr UINT kCmdToolbarZoomOut = 33042;
constexpr UINT kCmdDisplayPreferences = 33060;
constexpr UINT kCmdNewSchematicWindow = 32951;
constexpr UINT kCmdCloseWindow = 32952;
constexpr UINT kCmdPush = 32901;
constexpr UINT kCmdChange = 32897;
constexpr UINT kCmdGraphicsProperties = 33048;
// Commands that run inside another tool: they do not cancel it.
constexpr UINT kInsideTool[] = {32904, 32905, 32945, 33041, 33042};

using namespace symbol_rules;

// An empty history leaves nothing to go back to, so Zoom Previous is disabled until a view has
// been stored.
bool HasViewHistory(CSymView&, CSymEditContext* context) {
  return context && !context->GetViewHistory().empty();
}

// Display Preferences: the display-layers dialog; then the hidden-pin
// layer's two switches become the symbol editor's settings.
void RunDisplayPreferences(CSymView& view) {
  // The callback fetches the edit window at each call instead of keeping a pointer, so it does
  // nothing when the view has none.
  CDisplayPrefsRecord record;
  record.redrawView = [&view] {
    if (CEditWindow* window = view.GetEditWindow()) window->Redraw();
  };
  if (CCommandDialogs* dialogs = GetOptionsDialogs()) dialogs->RunDialog(kDisplayPrefsDialog, &record);
  const CDisplayElement& pins = GetDisplayMap().GetItem(DE_HIDDENPINS);
  // The values come from the display map, not from the record, and the dialog's result is not
  // looked at: the settings follow whatever the map holds now, even if no dialog ran.
  StoreChangedSetting(g_symedHiddenPinDisplay, static_cast<int>(pins.m_display));
  StoreChangedSetting(g_symedHiddenPinPrint, static_cast<int>(pins.m_print));
}

// Each row holds an id, the rule for update requests and the handler. A handler that wants its
// command to become the one Repeat runs sets view.repeatable to 1; RunCommand reads the mark once
// the handler returns. The toolbar zooms leave it unset, so they do not replace the last command.
const SymCommandRow kSymCommands[] = {
    {kCmdSave, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) {
       // The rule is asked only for update requests. A WM_COMMAND sent directly reaches the
       // handler without it, hence the test here.
       if (!c) return;
       commands.SaveLibrary(c);
       // The library is read from the context after the save, so the views refreshed are those of
       // the library the context holds by then.
       if (CDrevnaApp* app = CDrevnaApp::Get()) app->RefreshSymbolViews(c->symbolLibrary);
     }},
    {kCmdSaveAs, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) {
       if (c) commands.SaveLibraryAs(c, 1, nullptr);
     }},
    {kCmdRepeat, HasLastCommand,
     [](CSymView& view, CSymEditContext* c, CSymEditCommands&) {
       if (!c || !c->lastCommand) return;
       // SendMessage runs the command to its end within this handler, in a nested bracket. With
       // 5122 as the last command, the inner run calls ZoomIn with repeat 1, makes 5122 the last
       // command again and clears both marks; the outer run then finds repeatable 0 and leaves
       // 5122 in place.
       view.repeat = 1;
       view.SendMessage(WM_COMMAND, static_cast<WPARAM>(c->lastCommand), 0);
     }},
    {kCmdClose, HasContext,
     [](CSymView& view, CSymEditContext*, CSymEditCommands&) {
       CDocument* doc = view.GetDocument();
       // Closing the document can destroy the view, so nothing may use view after this call.
       if (doc && doc->SaveModified()) doc->OnCloseDocument();
     }},
    // Escape: the cancel event of the bracket is all it does.
    {kCmdEscape, Always, [](CSymView&, CSymEditContext*, CSymEditCommands&) {}},
    // The zoom and pan commands of the View menu and the symbol bar.
    {kCmdViewIn, HasContext,
     [](CSymView& view, CSymEditContext* c, CSymEditCommands& commands) {
       // view.repeat is 1 when the command comes through Repeat or a right double click;
       // RunCommand sets it back to 0 after the handler. The toolbar row passes a fixed 1 instead.
       commands.ZoomIn(c, view.repeat);
       view.repeatable = 1;
     }},
    {kCmdToolbarZoomIn, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.ZoomIn(c, 1); }},
    {kCmdViewOut, HasContext,
     [](CSymView& view, CSymEditContext* c, CSymEditCommands& commands) {
       commands.ZoomOut(c, view.repeat);
       view.repeatable = 1;
     }},
    {kCmdToolbarZoomOut, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.ZoomOut(c, 1); }},
    {kCmdViewArea, HasContext,
     [](CSymView& view, CSymEditContext* c, CSymEditCommands& commands) {
       commands.ZoomArea(c);
       view.repeatable = 1;
     }},
    {kCmdViewPrevious, HasViewHistory,
     [](CSymView& view, CSymEditContext* c, CSymEditCommands& commands) {
       commands.ZoomPrevious(c);
       view.repeatable = 1;
     }},
    {kCmdViewEntireSymbol, HasContext,
     [](CSymView& view, CSymEditContext* c, CSymEditCommands& commands) {
       commands.ZoomEntireSymbol(c);
       view.repeatable = 1;
     }},
    {kCmdViewFit, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.ZoomFit(c); }},
    {kCmdViewPan, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.PanNewCenter(c); }},
    // The option dialogs and the message viewer.
    {kCmdViewMessages, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.ViewMessages(c); }},
    {kCmdDisplayOptions, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.DisplayOptions(c); }},
    {kCmdAutoRepeat, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.AutoRepeatOptions(c); }},
    {kCmdPanZoom, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.PanZoomOptions(c); }},
    {kCmdDisplayPreferences, Always,
     [](CSymView& view, CSymEditContext*, CSymEditCommands&) { RunDisplayPreferences(view); }},
    {kCmdNewSchematicWindow, Always,
     [](CSymView&, CSymEditContext*, CSymEditCommands&) {
       if (CDrevnaApp* app = CDrevnaApp::Get()) app->OnNewSchematic();
     }},
    // Close the active window: enabled, carried out by the frame.
    {kCmdCloseWindow, HasContext, nullptr},
};

// The toolbar's zoom in (33041) is listed and the View menu's (5122) is not: the first can run in
// the middle of a drawing tool, while the second ends the tool.
bool RunsInsideTool(UINT id) {
  for (UINT inside : kInsideTool)
    if (inside == id) return true;
  return false;
}

}  // namespace

std::span<const SymCommandRow> SymViewCommandRows() { return kSymCommands; }

// The groups are searched in the order given and the first match wins, so an id in this file's
// table hides the same id in a later group. Null tells OnCmdMsg to leave the command to the
// framework's own routing.
const SymCommandRow* FindSymCommand(UINT id) {
  for (std::span<const SymCommandRow> group :
       {SymViewCommandRows(), SymLibraryCommandRows(), SymEditingCommandRows(), SymPropertyCommandRows()})
    for (const SymCommandRow& row : group)
      if (row.id == id) return &row;
  return nullptr;
}

IMPLEMENT_DYNCREATE(CSymDoc, CDocument)
IMPLEMENT_DYNCREATE(CSymView, CView)

CSymView* CSymDoc::GetSymbolView() const {
  POSITION p = GetFirstViewPosition();
  // Only the first view is examined; a document without views gives a null position and so a null
  // result.
  return p ? dynamic_cast<CSymView*>(GetNextView(p)) : nullptr;
}

CSymbolLibrary* CSymDoc::GetSymbolLibrary() const {
  CSymView* view = GetSymbolView();
  CSymEditContext* context = view ? view->GetContext() : nullptr;
  // Nothing is cached: the library is looked up through view and context at every call, because
  // the context can replace it at any time.
  return context ? context->symbolLibrary : nullptr;
}

BOOL CSymDoc::OnOpenDocument(const char* path) {
  // The base class's OnOpenDocument is not called, so emptying the document and clearing its
  // modified flag happen here, before the view loads the file.
  DeleteContents();
  SetModifiedFlag(FALSE);
  CSymView* view = GetSymbolView();
  // OpenLibrary answers 0 for success, the reverse of the BOOL returned here. A view without a
  // context answers 1 and so gives FALSE; with no view at all nothing is loaded and the result is
  // TRUE.
  return view && view->OpenLibrary(path) != 0 ? FALSE : TRUE;
}

BOOL CSymDoc::SaveModified() {
  CSymView* view = GetSymbolView();
  // The base class's own question is not asked; whether something needs saving is decided from the
  // view's context, not from the document's modified flag.
  return !view || view->AskToClose() ? TRUE : FALSE;
}

BEGIN_MESSAGE_MAP(CSymView, CView)
  ON_MESSAGE(WM_DESTROY, OnDestroyView)
  ON_MESSAGE(WM_MOUSEMOVE, OnMouseMessage)
  ON_MESSAGE(WM_LBUTTONDBLCLK, OnLeftDoubleClick)
  ON_MESSAGE(WM_LBUTTONUP, OnLeftUp)
  ON_MESSAGE(WM_LBUTTONDOWN, OnLeftDown)
  ON_MESSAGE(WM_RBUTTONDBLCLK, OnRightDoubleClick)
  ON_MESSAGE(WM_RBUTTONDOWN, OnRightDown)
  ON_MESSAGE(WM_RBUTTONUP, OnRightUp)
  ON_MESSAGE(WM_KEYDOWN, OnKey)
  ON_MESSAGE(WM_VSCROLL, OnVerticalScroll)
  ON_MESSAGE(WM_HSCROLL, OnHorizontalScroll)
  ON_MESSAGE(WM_SETCURSOR, OnSetPointer)
  ON_MESSAGE(WM_TIMER, OnTick)
  ON_MESSAGE(WM_MOUSEACTIVATE, OnActivateByMouse)
END_MESSAGE_MAP()

CSymView::CSymView() = default;

// Normally WM_DESTROY has already deleted the edit window and cleared the pointer, which makes
// this a no-op.
CSymView::~CSymView() { delete m_editWindow; }

BOOL CSymView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_HSCROLL | WS_VSCROLL;
  return CView::PreCreateWindow(cs);
}

BOOL CSymView::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                      UINT id, CCreateContext* context) {
  // The edit window needs m_hWnd, so it can only be made after this call. Messages that arrive
  // while the window is being created find m_editWindow and m_mode null, which is one reason the
  // handlers test them.
  if (!CView::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  m_editWindow = new CEditWindow(kEditWindowSymbol, m_hWnd, this, nullptr);
  m_mode = new CSymEditMode(&m_symbolWindow);
  m_editWindow->SetController(m_mode);
  // Thumb positions run from 0 to 100 whatever the size of the drawing. FALSE leaves the bars
  // undrawn for now; OnInitialUpdate updates them.
  SetScrollRange(SB_HORZ, 0, kScrollRange, FALSE);
  SetScrollRange(SB_VERT, 0, kScrollRange, FALSE);
  return TRUE;
}

int CSymView::OpenLibrary(const char* path) {
  CSymEditContext* context = GetContext();
  // Without a context nothing is opened, and 1 makes the caller see a failure.
  if (!context) return 1;
  return m_commands.OpenSymbolLibraryForEdit(context, nullptr, path);
}

bool CSymView::AskToClose() {
  CSymEditContext* context = GetContext();
  if (!context) return true;
  // An answer of 1 stops the close. The symbol is asked about first, and if that gives 1 the
  // library question is never shown.
  return m_commands.AskSaveSymbol(context, 0) != 1 && m_commands.AskSaveLibrary(context, 0) != 1;
}

void CSymView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  auto* doc = dynamic_cast<CSymDoc*>(GetDocument());
  CSymEditContext* context = GetContext();
  // A library already in the context by now is kept; the new one below is made only when the
  // context has none.
  if (!doc || !context) return;
  // A new document starts a new library with a new symbol.
  if (!context->symbolLibrary) m_commands.NewLibrary(context, 0);
  // The window shows the editing area from the page's top left corner.
  if (m_editWindow) {
    // Drawing needs this window to be the current one. The steps are undone in reverse order:
    // EndDrawing first, then the window that was current before.
    CEditWindow* previous = m_editWindow->MakeCurrent();
    m_editWindow->BeginDrawing();
    // Symbols are drawn in tenths of an inch: the device's base extent
    // follows, which the zoom steps scale.
    m_editWindow->SetUnits(0, kSymbolScale);
    int width = 0, height = 0;
    context->GetExtent(&width, &height, nullptr, nullptr);
    const CSchRect area(0, 0, width, height);
    // This must follow SetUnits, since the zoom to the area builds on the base extent that
    // SetUnits changes.
    if (COutputDevice* device = m_editWindow->GetOutputDevice()) device->ZoomToRect(&area);
    m_editWindow->EndDrawing();
    // The bars depend on the visible area, so they are updated only after the zoom.
    m_editWindow->UpdateScrollBars();
    CEditWindow::MakeCurrent(previous);
  }
  // Comes last so that the title is built from the library and symbol that may just have been
  // created.
  if (m_mode) m_mode->UpdateCaption();
}

// Null before Create has made the mode and again once OnDestroyView has cleared it.
CSymEditContext* CSymView::GetContext() { return m_mode ? m_mode->GetSymContext() : nullptr; }

void CSymView::SetLastCommand(int id) {
  CSymEditContext* context = GetContext();
  if (!context) return;
  // Kept in the context, so each symbol window has its own command to repeat.
  context->lastCommand = id;
  if (CDrevnaApp* app = CDrevnaApp::Get()) app->ShowCommandName(id);
}

// ---- drawing and activation ----

void CSymView::OnDraw(CDC* dc) {
  if (!dc || !m_editWindow) return;
  // Printing does not go through the view: on a raster printer's device context nothing is drawn
  // here.
  if (GetDeviceCaps(dc->m_hDC, TECHNOLOGY) == DT_RASPRINTER) return;
  m_editWindow->Paint(dc->m_hDC);
}

void CSymView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  // Deactivation clears the mark as well, so it never outlives the activation that set it.
  mouseActivated = activate ? 1 : 0;
  CDrevnaApp* app = CDrevnaApp::Get();
  CSymEditContext* context = GetContext();
  // The symbol window becomes the current edit window as a schematic one
  // does: the window before it ends its tool, this one takes its library's
  // folder.
  if (activate && activated == this && m_editWindow) m_editWindow->Activate();
  // The status bar is touched only when the application's main window is its main frame. Coming
  // back to this view then shows its own last command instead of the other window's.
  if (activate && app && app->m_pMainWnd && app->m_pMainWnd == app->mainFrame && context && context->lastCommand)
    app->ShowCommandName(context->lastCommand);
  CView::OnActivateView(activate, activated, deactivated);
}

// ---- window messages ----

LRESULT CSymView::HandOn(void (CEditWindow::*handler)(int, int, unsigned), WPARAM wParam, LPARAM lParam) {
  // The shared route of the mouse handlers: they differ only in the edit window method they name.
  // Once the edit window is gone the message is swallowed and still answered with 0.
  if (m_editWindow) m_editWindow->TakeMouseMessage(handler, wParam, lParam);
  return 0;
}

LRESULT CSymView::OnMouseMessage(WPARAM wParam, LPARAM lParam) {
  mouseActivated = 0;
  return HandOn(&CEditWindow::OnMouseMove, wParam, lParam);
}

LRESULT CSymView::OnLeftDown(WPARAM wParam, LPARAM lParam) { return HandOn(&CEditWindow::OnLeftButtonDown, wParam, lParam); }
LRESULT CSymView::OnLeftUp(WPARAM wParam, LPARAM lParam) { return HandOn(&CEditWindow::OnLeftButtonUp, wParam, lParam); }
LRESULT CSymView::OnLeftDoubleClick(WPARAM wParam, LPARAM lParam) { return HandOn(&CEditWindow::OnLButtonDblClk, wParam, lParam); }
LRESULT CSymView::OnRightDown(WPARAM wParam, LPARAM lParam) { return HandOn(&CEditWindow::OnRightButtonDown, wParam, lParam); }
LRESULT CSymView::OnRightUp(WPARAM wParam, LPARAM lParam) { return HandOn(&CEditWindow::OnRightButtonUp, wParam, lParam); }

LRESULT CSymView::OnRightDoubleClick(WPARAM wParam, LPARAM lParam) {
  // The edit window handles the double click first, so the repeated command starts from the state
  // that leaves behind.
  HandOn(&CEditWindow::OnRButtonDblClk, wParam, lParam);
  // Then the last command again, as Repeat.
  CSymEditContext* context = GetContext();
  if (context && context->lastCommand) {
    // The command is sent directly and not by way of the Repeat row, so there is one bracket and
    // not two. The mark must be set before the send, because the handler reads it.
    repeat = 1;
    SendMessage(WM_COMMAND, static_cast<WPARAM>(context->lastCommand), 0);
  }
  return 0;
}

LRESULT CSymView::OnKey(WPARAM wParam, LPARAM lParam) {
  // The high word of lParam carries the scan code and key flags; the low word, the key's repeat
  // count, is dropped. An lParam of 0x00480001 passes on 0x48.
  if (m_editWindow) m_editWindow->OnKeyDown(static_cast<int>(wParam), static_cast<unsigned>((lParam >> 16) & 0xFFFF));
  return 0;
}

LRESULT CSymView::OnHorizontalScroll(WPARAM wParam, LPARAM) {
  if (m_editWindow) m_editWindow->TakeScrollMessage(false, wParam);
  return 0;
}

LRESULT CSymView::OnVerticalScroll(WPARAM wParam, LPARAM) {
  if (m_editWindow) m_editWindow->TakeScrollMessage(true, wParam);
  return 0;
}

LRESULT CSymView::OnTick(WPARAM wParam, LPARAM) {
  if (m_editWindow) m_editWindow->OnTimer(static_cast<std::uintptr_t>(wParam));
  // The base class sees the timer message too, after the edit window.
  return Default();
}

LRESULT CSymView::OnSetPointer(WPARAM, LPARAM lParam) {
  // Over the scroll bars or a border the default handling picks the pointer.
  if ((lParam & 0xFFFF) != kHitClient) return Default();
  mouseActivated = 0;
  // Sets the current shape again, as the window class's pointer would otherwise replace it on a
  // mouse move. TRUE ends the processing of the message.
  CCursorSet::SetShape(CCursorSet::GetShape());
  return TRUE;
}

LRESULT CSymView::OnActivateByMouse(WPARAM, LPARAM) {
  const LRESULT answer = Default();
  // Uses up the activation mark; the answer itself is returned unchanged.
  if (answer == MA_ACTIVATE && mouseActivated) mouseActivated = 0;
  return answer;
}

LRESULT CSymView::OnDestroyView(WPARAM, LPARAM) {
  CView::OnDestroy();
  CEditWindow* window = m_editWindow;
  // Both members are cleared before the delete, so a call that comes back into the view meanwhile
  // finds no window and no context instead of a half-destroyed one.
  m_editWindow = nullptr;
  m_mode = nullptr;
  delete window;
  return 0;
}

// ---- commands ----

void CSymView::CancelTool() {
  if (!m_mode) return;
  // The event has to carry a point, and the bracket has no pointer position to give.
  // CancelAtPointer sends the same event at the context's cursor.
  const CSchPoint origin(0, 0);
  m_mode->HandleEvent(2, &origin);
}

BOOL CSymView::OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) {
  const SymCommandRow* row = FindSymCommand(nID);
  if (!row) return CView::OnCmdMsg(nID, nCode, pExtra, handlerInfo);
  if (nCode == CN_UPDATE_COMMAND_UI) {
    auto* ui = static_cast<CCmdUI*>(pExtra);
    // The rule gets a context that may be null, so each rule has to cope with that itself.
    ui->Enable(row->enabled(*this, GetContext()) ? TRUE : FALSE);
    // The item names what the selection's properties are.
    if (nID == kCmdGraphicsProperties) ui->SetText(CSymEditCommands::GraphicsPropertiesItemText(GetContext()).c_str());
    return TRUE;
  }
  // A row without a handler is only the view's enable rule: the command
  // goes on to the frame.
  if (nCode != CN_COMMAND || !row->run) return CView::OnCmdMsg(nID, nCode, pExtra, handlerInfo);
  if (handlerInfo) {
    // Only asked whether a handler exists: nothing runs, no tool ends.
    handlerInfo->target = this;
    return TRUE;
  }
  // Close takes the view away and Push opens another window: both run
  // outside the bracket.
  if (nID == kCmdClose || nID == kCmdPush) {
    // Skipping the bracket means no cancel event, no title update and no look at repeatable for
    // these two commands.
    row->run(*this, GetContext(), m_commands);
    return TRUE;
  }
  RunCommand(nID);
  return TRUE;
}

void CSymView::RunCommand(UINT id) {
  const SymCommandRow* row = FindSymCommand(id);
  if (!row) return;
  CSymEditContext* context = GetContext();
  // Held in a local so that BeginDrawing and EndDrawing reach the same window even if the member
  // changes while the handler runs.
  CEditWindow* window = m_editWindow;
  CEditWindow* previous = window ? window->MakeCurrent() : nullptr;
  if (window) window->BeginDrawing();
  // The tool is left alone only when both hold: the command is in kInsideTool and a tool other
  // than select is active. Toolbar zoom in while drawing keeps the tool; in select mode, or for
  // any other command, the cancel event is sent.
  if (context && !(RunsInsideTool(id) && context->mode != CSymEditContext::kModeSelect)) {
    CDrevnaApp* app = CDrevnaApp::Get();
    // Automatic panning is stopped before the tool it serves is cancelled.
    if (g_autoPan.m_value && app && app->GetAutoPan()) app->GetAutoPan()->Stop();
    CancelTool();
  }
  // A mark left by an earlier handler must not count for this command.
  repeatable = 0;
  CSymEditCommands& commands = m_commands;
  row->run(*this, context, commands);
  // Cleared here: Repeat runs its command inside its own bracket, and must
  // not become the last command itself.
  const bool becomesLast = repeatable != 0;
  repeatable = 0;
  repeat = 0;
  // The handler may have changed or saved the symbol, so the title is brought up to date after it.
  if (m_mode) m_mode->UpdateCaption();
  if (becomesLast) SetLastCommand(static_cast<int>(id));
  if (window) window->EndDrawing();
  // Only after EndDrawing, which belongs to this window's drawing pass. The previous window may be
  // null.
  CEditWindow::MakeCurrent(previous);
}

// ---- what the symbol editor asks of the window ----

CSchPoint CSymView::SymbolWindow::GetOrigin() {
  CSymEditContext* context = m_view->GetContext();
  return context ? context->margin : CSchPoint();
}

char CSymView::SymbolWindow::GetPinType() {
  CSymEditContext* context = m_view->GetContext();
  // Without a context the answer is 'n'; otherwise it is the context's default pin type, narrowed
  // to a char.
  return context ? static_cast<char>(context->defaultPinType) : 'n';
}

int CSymView::SymbolWindow::GetToolMode() {
  CSymEditContext* context = m_view->GetContext();
  return context ? context->mode : CSymEditContext::kModeSelect;
}

void CSymView::SymbolWindow::ForgetItem(const void* item) {
  CSymEditContext* context = m_view->GetContext();
  if (!context) return;
  // Clears the context's remembered pointers to an item that is going away. Items are compared by
  // address and not read, and the loop does not stop at a match because one item can sit in
  // several of these slots.
  for (int word : {CSymEditContext::kReshaped, CSymEditContext::kLastGraphic, CSymEditContext::kLastPin})
    if (context->drawing[word] == item) context->drawing[word] = nullptr;
}

void CSymView::SymbolWindow::SetFrameTitle(const char* title) {
  // The parent frame is looked up only while the view has a window; otherwise the title is
  // dropped.
  if (CFrameWnd* frame = m_view->m_hWnd ? m_view->GetParentFrame() : nullptr) frame->SetWindowText(title);
}

void CSymView::SymbolWindow::RunGraphicsProperties() { m_view->PostMessage(WM_COMMAND, kCmdGraphicsProperties, 0); }

void CSymView::SymbolWindow::RunChange() { m_view->PostMessage(WM_COMMAND, kCmdChange, 0); }

void CSymView::SymbolWindow::CancelAtPointer() {
  CSymEditContext* context = m_view->GetContext();
  if (m_view->m_mode && context) m_view->m_mode->HandleEvent(2, &context->cursor);
}

void CSymView::SymbolWindow::SnapToGrid(CSchPoint* point) {
  // Without an edit window the point stays as it was.
  if (m_view->m_editWindow) m_view->m_editWindow->SnapToGrid(point, nullptr);
}

void CSymView::SymbolWindow::SnapToTextGrid(CSchPoint* point) {
  if (m_view->m_editWindow) m_view->m_editWindow->SnapToTextGrid(point, nullptr);
}

void CSymView::SymbolWindow::UpdateScrollBars() {
  if (m_view->m_editWindow) m_view->m_editWindow->UpdateScrollBars();
}

void CSymView::SymbolWindow::ClearPrompt() {
  if (m_view->m_editWindow) m_view->m_editWindow->ClearPrompt();
}

void CSymView::SymbolWindow::ShowPromptId(int stringId) {
  if (m_view->m_editWindow) m_view->m_editWindow->ShowPromptId(stringId);
}

void CSymView::SymbolWindow::SetStatusPromptId(int stringId) {
  CDrevnaApp* app = CDrevnaApp::Get();
  if (CMainStatusBar* bar = app ? app->GetStatusBar() : nullptr) bar->SetPromptId(static_cast<UINT>(stringId));
}

void CSymView::SymbolWindow::ClearStatusPrompt() {
  CDrevnaApp* app = CDrevnaApp::Get();
  // A null prompt clears the text; without an application or a status bar nothing happens.
  if (CMainStatusBar* bar = app ? app->GetStatusBar() : nullptr) bar->SetPrompt(nullptr);
}

bool CSymView::SymbolWindow::GetPointerPagePoint(CSchPoint* point) {
  CEditWindow* window = m_view->m_editWindow;
  COutputDevice* device = window ? window->GetOutputDevice() : nullptr;
  // On false the point is left untouched.
  if (!device || !point) return false;
  int x = 0, y = 0;
  window->GetCursorClientPos(&x, &y);
  *point = CSchPoint(x, y);
  // Converts in place: the point first takes the pointer's client position in pixels and leaves as
  // page coordinates.
  device->DeviceToLogical(point);
  return true;
}

void CSymView::SymbolWindow::RepaintWindow() {
  if (m_view->m_mode) m_view->m_mode->RepaintAll();
  UpdateScrollBars();
}

CSymbol* CSymView::SymbolWindow::GetSymbol() {
  CSymEditContext* context = m_view->GetContext();
  return context ? context->symbol : nullptr;
}

CSymbolLibrary* CSymView::SymbolWindow::GetLibrary() {
  CSymEditContext* context = m_view->GetContext();
  return context ? context->symbolLibrary : nullptr;
}

void CSymView::SymbolWindow::AlignItems(const CSchPoint& reference, char letter) {
  if (m_view->m_mode) m_view->m_mode->DropMovedAt(&reference, letter);
}

void CSymView::SymbolWindow::RefreshModifiedMark() {
  if (m_view->m_mode) m_view->m_mode->UpdateCaption();
}

void CSymView::SymbolWindow::SetMode(int mode) {
  // Writes the mode that GetToolMode and the bracket's inside-tool test read. No cancel event is
  // sent here.
  if (CSymEditContext* context = m_view->GetContext()) context->mode = mode;
}
