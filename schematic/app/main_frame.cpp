// The schematic editor's main frame, its status bar and the child frames.
#include "schematic/app/main_frame.h"

#include <cstdio>
#include <string>

#include "common/appenv.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/ids.h"
#include "platform/kernel/strings.h"
#include "platform/window/dropfiles.h"
#include "platform/window/menu.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/auto_save_window.h"
#include "schematic/app/resource_ids.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/schematic.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/view/close_page_window.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {

// Runs the editor's main window: its status bar, its help and menu prompts, and the toolbar set
// that matches the kind of child window in front. The frame builds the status bar and the toolbars
// while it is being created, and refuses to open if either fails. The child frames then drive the
// toolbars through SwitchToolbars, as a window is loaded, when activation passes between two
// windows, and when the last window is destroyed. The status bar keeps its own copy of each text,
// so a setter can paint at once and the regular command update can write the same panes again. An
// in-place frame and access to the marker colour box complete it.
UINT g_tornvikMessage = 0;

// The Help menu's topics (context numbers of the program's help file).
constexpr DWORD kTopicKeys = 1241;
constexpr DWORD kTopicKeysSymbolEditor = 1242;
constexpr DWORD kTopicSupport = 1249;
constexpr DWORD kTopicGuide = 1000;
// Unlike the topics above, this number counts in kLibraryHelpFile and not in the program's own
// help file.
constexpr DWORD kTopicLibraries = 1;
constexpr char kLibraryHelpFile[] = "libref.hlp";

constexpr int kPositionWidth = 80;
constexpr int kCommandWidth = 175;

std::string LoadText(UINT id) {
  // The buffer starts empty, so an id without a string yields an empty text. Texts longer than 511
  // characters are cut.
  char text[512] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

// The item text of id in menu or one of its popups ("" when none).
std::string FindItemText(HMENU menu, UINT id) {
  // For an invalid menu the count is -1, so the loop does not run and the answer is empty.
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      std::string text = FindItemText(sub, id);
      // An empty answer means "not in this popup", so the search goes on with the next item. An
      // item found with an empty label is therefore treated as not found.
      if (!text.empty()) return text;
    } else if (GetMenuItemID(menu, i) == id) {
      char text[256] = "";
      GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      return text;
    }
  }
  return {};
}

}  // namespace

// Besides returning the number, this stores it in g_tornvikMessage, the variable that the frame's
// message map entry refers to.
UINT TornvikMessage() {
  // The number is the desktop's: asked every time (the same name gets the
  // same number there), so a frame made on another desktop answers that
  // desktop's probe.
  g_tornvikMessage = RegisterWindowMessage("WM_TORNVIK");
  return g_tornvikMessage;
}

// ---- status bar ----

BEGIN_MESSAGE_MAP(CMainStatusBar, CStatusBar)
  ON_MESSAGE(WM_SETTEXT, OnSetTextMessage)
END_MESSAGE_MAP()

namespace {
// Takes hundredths and prints two decimals: x = 1234, y = 50 gives "12.34" and " 0.50". Callers
// must pass no negative value, because quotient and remainder would each carry a sign: -150 would
// print as "-1.-50".
std::string PositionText(long x, long y) {
  char text[64];
  std::snprintf(text, sizeof text, "  %2ld.%2.2ld, %2ld.%2.2ld", x / 100, x % 100, y / 100, y % 100);
  return text;
}
}  // namespace

CMainStatusBar::CMainStatusBar()
    : coordinates(PositionText(0, 0)),
      idleText(LoadText(IDS_DREVNA_IDLE_MESSAGE)),
      commandFormat(LoadText(IDS_DREVNA_COMMAND_FORMAT)) {}

// The order of this array fixes the pane numbers used throughout the class: 0 position, 1 prompt,
// 2 command. The outer panes have fixed widths and the prompt takes what is left.
BOOL CMainStatusBar::CreatePanes(CWnd* parent) {
  const UINT panes[] = {ID_DREVNA_PANE_POSITION, ID_DREVNA_PANE_PROMPT, ID_DREVNA_PANE_COMMAND};
  if (!Create(parent) || !SetIndicators(panes, 3)) return FALSE;
  SetPaneInfo(0, ID_DREVNA_PANE_POSITION, SBPS_NORMAL, kPositionWidth);
  SetPaneInfo(1, ID_DREVNA_PANE_PROMPT, SBPS_STRETCH, 0);
  SetPaneInfo(2, ID_DREVNA_PANE_COMMAND, SBPS_NORMAL, kCommandWidth);
  SetCoordinates(0, 0);
  return TRUE;
}

// Paints the pending area immediately instead of waiting for the message loop, so a prompt set
// just before a long operation is visible while that operation runs. Before the window exists this
// does nothing.
void CMainStatusBar::Repaint() {
  if (m_hWnd) ::UpdateWindow(m_hWnd);
}

void CMainStatusBar::SetCoordinates(int x, int y) {
  // Negative positions are shown as zero, which also keeps PositionText within the range it can
  // print.
  coordinates = PositionText(x < 0 ? 0 : x, y < 0 ? 0 : y);
  SetPaneText(0, coordinates.c_str());
  Repaint();
}

// Writes the pane even while a frame message is showing. If messageShown is still set, the next
// OnUpdateCmdUI puts that message back, and the prompt stays stored until the message ends.
void CMainStatusBar::SetPrompt(const char* text) {
  prompt = text ? text : "";
  SetPaneText(1, prompt.c_str());
  Repaint();
}

void CMainStatusBar::SetPromptId(UINT id) { SetPrompt(LoadText(id).c_str()); }

void CMainStatusBar::SetCommandText(const char* text) {
  command = text ? text : "";
  SetPaneText(2, CommandPaneText().c_str());
  Repaint();
}

// The string resource itself is the format and receives one string argument, so it may hold a
// single %s and no other conversion. The result is cut at 255 characters.
std::string CMainStatusBar::CommandPaneText() const {
  char shown[256];
  std::snprintf(shown, sizeof shown, commandFormat.c_str(), command.c_str());
  return shown;
}

int CMainStatusBar::OnSetText(const char* text) {
  // The frame's idle text counts as "no message", as does a null pointer. Any other text takes
  // over the prompt pane until one of those two arrives.
  if (text && idleText != text) {
    message = text;
    messageShown = 1;
    SetPaneText(1, message.c_str());
    Repaint();
  } else {
    // Back to the idle text: the prompt returns at the next update.
    messageShown = 0;
  }
  return 0;
}

LRESULT CMainStatusBar::OnSetTextMessage(WPARAM, LPARAM lParam) {
  return OnSetText(reinterpret_cast<const char*>(lParam));
}

// Rewrites all the panes from the stored texts, so these fields decide what stays visible, not the
// last SetPaneText. Switching the coordinates off blanks their pane but keeps the value for when
// they are switched on again.
void CMainStatusBar::OnUpdateCmdUI(CCmdTarget*, BOOL) {
  EnablePane(0, coordinatesOn != 0);
  SetPaneText(0, coordinatesOn ? coordinates.c_str() : "");
  EnablePane(1, true);
  SetPaneText(1, messageShown ? message.c_str() : prompt.c_str());
  EnablePane(2, true);
  SetPaneText(2, CommandPaneText().c_str());
}

// Returns the earlier state so that a caller can restore it. The flag is kept even when there is
// no window yet, and the frame is laid out again because the bar's space is gained or lost.
int CMainStatusBar::ShowBar(int show) {
  const int before = visible;
  visible = show ? 1 : 0;
  if (m_hWnd) ShowWindow(visible ? SW_SHOW : SW_HIDE);
  if (CFrameWnd* frame = dynamic_cast<CFrameWnd*>(GetParent())) frame->RecalcLayout();
  return before;
}

// ---- main frame ----

IMPLEMENT_DYNCREATE(CMainFrame, CKstvFrame)

BEGIN_MESSAGE_MAP(CMainFrame, CKstvFrame)
  ON_WM_CREATE()
  ON_REGISTERED_MESSAGE(g_tornvikMessage, OnTornvik)
  ON_MESSAGE(WM_ACTIVATEAPP, OnActivateApp)
  ON_MESSAGE(WM_DROPFILES, OnDropFiles)
  ON_COMMAND(ID_VIEW_STATUS_BAR, OnViewStatusBar)
  ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateViewStatusBar)
  ON_COMMAND_RANGE(ID_DREVNA_HELP_KEYS, ID_DREVNA_HELP_KEYS, OnHelpTopic)
  ON_COMMAND_RANGE(ID_DREVNA_HELP_SUPPORT, ID_DREVNA_HELP_SUPPORT, OnHelpTopic)
  ON_COMMAND_RANGE(ID_DREVNA_HELP_GUIDE, ID_DREVNA_HELP_GUIDE, OnHelpTopic)
  ON_COMMAND_RANGE(ID_DREVNA_HELP_LIBRARIES, ID_DREVNA_HELP_LIBRARIES, OnHelpTopic)
  ON_COMMAND_RANGE(ID_HELP_FINDER, ID_HELP_FINDER, OnHelpTopic)
  ON_COMMAND_RANGE(ID_DEFAULT_HELP, ID_DEFAULT_HELP, OnHelpTopic)
  ON_COMMAND_RANGE(ID_HELP_USING, ID_HELP_USING, OnHelpTopic)
  // F1 and Shift+F1 of the symbol editor's keys.
  ON_COMMAND_RANGE(ID_HELP, ID_HELP, OnHelpTopic)
  ON_COMMAND_RANGE(ID_CONTEXT_HELP, ID_CONTEXT_HELP, OnHelpTopic)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_COMMAND(ID_DREVNA_RECENT_PART, OnRecentPart)
  ON_UPDATE_COMMAND_UI(ID_DREVNA_RECENT_PART, OnUpdateRecentPart)
  ON_COMMAND(ID_DREVNA_MARKER_COLOR, OnMarkerColor)
  ON_UPDATE_COMMAND_UI(ID_DREVNA_MARKER_COLOR, OnUpdateMarkerColor)
  ON_COMMAND(ID_VIEW_TOOLBAR, OnViewToolbars)
  ON_COMMAND(ID_DREVNA_SYMBOL_TOOLBAR, OnSymbolToolbar)
  ON_UPDATE_COMMAND_UI(ID_DREVNA_SYMBOL_TOOLBAR, OnUpdateSymbolToolbar)
END_MESSAGE_MAP()

CMainFrame::~CMainFrame() {
  CDrevnaApp* app = CDrevnaApp::Get();
  // Each shared pointer is cleared only if it still refers to this frame, so destroying an old
  // frame does not disconnect one that has taken its place.
  if (app && app->mainFrame == this) app->mainFrame = nullptr;
  if (CPartBrowser::GetPartBar() == &m_partBar) CPartBrowser::SetPartBar(nullptr);
}

int CMainFrame::OnCreate(CREATESTRUCT* cs) {
  // Comes first so that the message map has a registered number, not 0, by the time the window can
  // be sent the probe.
  TornvikMessage();
  if (CKstvFrame::OnCreate(cs) == -1) return -1;
  if (!m_statusBar.CreatePanes(this)) return -1;
  if (!CreateToolbars()) return -1;
  m_ownAutoSaveWindow = std::make_unique<CAutoSaveWindow>();
  // Only a borrowed pointer: m_ownAutoSaveWindow owns the object and must outlive every use of
  // this one.
  m_autoSaveWindow = m_ownAutoSaveWindow.get();
  return 0;
}

void CMainFrame::OnDestroy() {
  // The child windows go with the frame: no toolbar set is shown for them.
  m_closing = true;
  CKstvFrame::OnDestroy();
}

LRESULT CMainFrame::OnTornvik(WPARAM, LPARAM) {
  if (IsIconic(m_hWnd)) ShowWindow(SW_RESTORE);
  SetForegroundWindow(m_hWnd);
  // Answering with the message's own number lets the sender recognise this program, since a window
  // that does not know the message returns 0 by default.
  return static_cast<LRESULT>(TornvikMessage());
}

LRESULT CMainFrame::OnDropFiles(WPARAM wParam, LPARAM) {
  CDrevnaApp* app = CDrevnaApp::Get();
  for (const std::string& path : TakeDroppedFiles(reinterpret_cast<HDROP>(wParam)))
    if (app) app->OpenDocumentFile(path.c_str());
  return 0;
}

LRESULT CMainFrame::OnActivateApp(WPARAM wParam, LPARAM) {
  const LRESULT result = Default();
  // wParam is nonzero when the program is being activated. The check waits for a later activation
  // if no edit window is current or an edit is in progress.
  if (wParam && CEditWindow::GetCurrent() && g_schEditBusyState == 0)
    if (CDrevnaApp* app = CDrevnaApp::Get()) app->CheckBackAnnotation();
  return result;
}

std::string CMainFrame::MenuText(UINT id) const {
  HMENU menu = m_hWnd ? ::GetMenu(m_hWnd) : nullptr;
  return menu ? FindItemText(menu, id) : std::string();
}

void CMainFrame::ShowMenuPrompt(UINT id) {
  std::string text = MenuText(id);
  // A command without menu text leaves the previous command text in the pane.
  if (text.empty()) return;
  std::string plain;
  for (char c : text) {
    // The label ends at the shortcut separator and loses its mnemonic marks: "&Open\tCtrl+O"
    // becomes "Open".
    if (c == '\t' || c == '\a') break;
    if (c != '&') plain += c;
  }
  m_statusBar.SetCommandText(plain.c_str());
}

bool CMainFrame::IsSymbolViewActive() const {
  CMDIChildWnd* child = MDIGetActive();
  CView* view = child ? child->GetActiveView() : nullptr;
  return view && view->IsKindOf(RUNTIME_CLASS(CSymView));
}

void CMainFrame::OnViewStatusBar() { m_statusBar.ShowBar(!m_statusBar.visible); }

void CMainFrame::OnUpdateViewStatusBar(CCmdUI* ui) { ui->SetCheck(m_statusBar.visible ? 1 : 0); }

void CMainFrame::OnHelpTopic(UINT id) {
  CDrevnaApp* app = CDrevnaApp::Get();
  CWinHelp* help = app ? app->GetHelpObject() : nullptr;
  if (!help) return;
  switch (id) {
    case ID_DREVNA_HELP_KEYS:
      help->ShowContext(IsSymbolViewActive() ? kTopicKeysSymbolEditor : kTopicKeys);
      break;
    case ID_DREVNA_HELP_SUPPORT: help->ShowContext(kTopicSupport); break;
    case ID_DREVNA_HELP_GUIDE: help->ShowContext(kTopicGuide); break;
    case ID_DREVNA_HELP_LIBRARIES: {
      // The library list is a help file of its own beside the program's.
      CWinHelp libraries(m_hWnd, kLibraryHelpFile);
      libraries.ShowContext(kTopicLibraries);
      break;
    }
    case ID_HELP_USING: help->ShowHelpOnHelp(); break;
    // Takes the remaining mapped commands: ID_HELP_FINDER, ID_DEFAULT_HELP, ID_HELP and
    // ID_CONTEXT_HELP.
    default: help->SearchKeyword(""); break;
  }
}

// ---- child frames ----

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_MDIACTIVATE, OnMDIActivate)
END_MESSAGE_MAP()

BOOL CChildFrame::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) {
  if (auto* frame = dynamic_cast<CMainFrame*>(parent ? parent : AfxGetMainWnd())) {
    BOOL maximized = FALSE;
    // The active child and its maximized state must be read before the base LoadFrame below, which
    // creates the new window and can change both.
    CMDIChildWnd* active = frame->MDIGetActive(&maximized);
    // The first window of a kind (none of either kind active) brings its set.
    if (CMainFrame::ToolbarKindOf(active) < 0) {
      const CDocTemplate* type = context ? context->m_pNewDocTemplate : nullptr;
      // The kind is recognised by comparing the template's document string with the two string
      // resources. Without a template, the string of idResource is compared instead.
      const std::string typeText = type ? static_cast<const char*>(type->m_strDocStrings) : LoadText(idResource);
      if (typeText == LoadText(IDR_DREVNA_SCHEMATIC))
        frame->SwitchToolbars(CMainFrame::kSchematicSet, TRUE, TRUE);
      else if (typeText == LoadText(IDR_DREVNA_SYMBOL_LIBRARY))
        frame->SwitchToolbars(CMainFrame::kSymbolSet, TRUE, TRUE);
    }
    // The first window opens maximized; a later one follows the window that was active before it.
    m_openMaximized = !active || maximized;
  }
  if (!CMDIChildWnd::LoadFrame(idResource, style, parent, context)) return FALSE;
  CDrevnaApp* app = CDrevnaApp::Get();
  // The menu handle is shared by the windows of a kind. Once the item has been deleted, a further
  // call finds nothing to remove.
  if (idResource == IDR_DREVNA_SCHEMATIC && app && !app->IsImportAvailable() && m_hMenuShared)
    DeleteMenu(m_hMenuShared, ID_DREVNA_IMPORT, MF_BYCOMMAND);
  return TRUE;
}

void CChildFrame::ActivateFrame(int cmdShow) {
  CMDIChildWnd::ActivateFrame(cmdShow);
  CMDIFrameWnd* frame = GetMDIFrame();
  // Done after the base activation, and only if the window is not already maximized.
  if (m_openMaximized && frame && frame->m_hWndMDIClient && !IsZoomed(m_hWnd))
    ::SendMessage(frame->m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

LRESULT CChildFrame::OnMDIActivate(WPARAM deactivated, LPARAM activated) {
  const LRESULT result = CMDIChildWnd::OnMDIActivate(deactivated, activated);
  HWND from = reinterpret_cast<HWND>(deactivated), to = reinterpret_cast<HWND>(activated);
  // Between two windows: the one left hides its set, the one entered shows its own.
  auto* frame = dynamic_cast<CMainFrame*>(GetMDIFrame());
  // Both windows receive this message, the one being left first. Going from a schematic to a
  // symbol window, the first call hides the schematic set and the second shows the symbol set. A
  // null handle means a first or last window, which LoadFrame and OnDestroy deal with.
  if (frame && from && to && from != to) {
    const int kind = CMainFrame::ToolbarKindOf(this);
    if (kind >= 0) frame->SwitchToolbars(kind, to == m_hWnd, FALSE);
  }
  return result;
}

void CChildFrame::OnClose() {
  // A page window of a design that other windows still show settles its
  // own page: the page's save question, or the page left to the window
  // that shows it too. The last window of a design closes the design, with
  // the design's questions, as the document's close asks them.
  auto* view = dynamic_cast<CDrevnaView*>(GetActiveView());
  CPageEditContext* context = view ? view->GetPageContext() : nullptr;
  CDrevnaApp* app = CDrevnaApp::Get();
  // With three windows on one design, the first two closes go to ClosePageWindow and the third, at
  // a count of 1, to the base class. A window without a page context also takes the base path.
  if (context && context->shownSchematic && context->window && app && app->CountViews(context->shownSchematic) > 1) {
    ClosePageWindow(context);
    return;
  }
  CMDIChildWnd::OnClose();
}

void CChildFrame::OnDestroy() {
  auto* frame = dynamic_cast<CMainFrame*>(GetMDIFrame());
  // Worked out once, before the base call, and used on both sides of it. It is false while the
  // main frame is closing, so no toolbars are switched during its teardown.
  const bool live = frame && frame->m_hWnd && !frame->IsClosing();
  // Must run before the base OnDestroy, while this window can still be the active one. A window
  // destroyed in the background leaves the toolbar sets alone.
  if (live && frame->MDIGetActive() == this) {
    const int kind = CMainFrame::ToolbarKindOf(this);
    if (kind >= 0) frame->TakeSetVisibility(kind, true);
  }
  CMDIChildWnd::OnDestroy();
  // The last window gone, the frame shows the schematic set.
  if (live && !frame->MDIGetActive()) frame->SwitchToolbars(CMainFrame::kSchematicSet, TRUE, TRUE);
}

// ---- the in-place frame ----

IMPLEMENT_DYNCREATE(CInPlaceFrame, COleIPFrameWnd)

BEGIN_MESSAGE_MAP(CInPlaceFrame, COleIPFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

int CInPlaceFrame::OnCreate(CREATESTRUCT* cs) {
  if (COleIPFrameWnd::OnCreate(cs) == -1) return -1;
  if (!m_resizeBar.Create(this)) return -1;
  m_dropTarget.Register(this);
  return 0;
}

// The toolbar is created in the frame passed first, the container's, and not in this in-place
// frame. Returning FALSE reports that it could not be built.
BOOL CInPlaceFrame::OnCreateControlBars(CFrameWnd* frame, CFrameWnd*) {
  constexpr UINT kInPlaceToolbar = 4;
  if (!frame || !m_toolBar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, ID_DREVNA_STANDARD_BAR) ||
      !m_toolBar.LoadToolBar(kInPlaceToolbar))
    return FALSE;
  m_toolBar.SetBarStyle(m_toolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  // Docking has to be enabled on both the bar and the receiving frame before DockControlBar is
  // called.
  m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
  frame->EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(&m_toolBar);
  return TRUE;
}

// ---- the marker colour box ----

namespace {

// The simulation bar's box while the bar shows, else null.
CTraceColorCombo* ShownMarkerColorBox() {
  CDrevnaApp* app = CDrevnaApp::Get();
  CMainFrame* frame = app ? app->mainFrame : nullptr;
  if (!frame || !frame->m_simBar.IsBarVisible() || !frame->m_simBar.combo.m_hWnd) return nullptr;
  return &frame->m_simBar.combo;
}

}  // namespace

int CMarkerColorBox::GetColor(std::int32_t* value, char* name, int length) {
  // While the box is hidden the outputs are still set: colour 0, an empty name and a result of 0.
  // The name is written only if there is room for its terminator.
  if (CTraceColorCombo* box = ShownMarkerColorBox()) return box->GetCurrentColor(value, name, length);
  if (value) *value = 0;
  if (name && length > 0) *name = '\0';
  return 0;
}

// Does nothing while the simulation bar is hidden, so the selected colour then stays as it is.
void CMarkerColorBox::Advance() {
  if (CTraceColorCombo* box = ShownMarkerColorBox()) box->SelectNextColor();
}
