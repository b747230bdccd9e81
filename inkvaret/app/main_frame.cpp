// The text editor's main frame: its window class, bars, activation check,
// the single-instance answer, and the requests of other programs.
#include "inkvaret/app/main_frame.h"

#include <cstring>
#include <vector>

#include "common/appenv.h"
#include "common/ipcclient.h"
#include "inkvaret/app/inkvaret_app.h"
#include "inkvaret/app/request_words.h"
#include "inkvaret/app/resource_ids.h"
#include "inkvaret/document/inkvaret_doc.h"
#include "inkvaret/view/inkvaret_view.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/framework.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"
#include "platform/resources/resgdi.h"
#include "platform/window/window.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

namespace {

// The messaging client's registered message: the same number IpcRegister
// gets later, known as the frame is made so that its map can name it.
UINT g_nIpcMessage = 0;

// The program's help file, beside the program.
constexpr char kHelpFileName[] = "INKVARET.HLP";
constexpr char kHelpSearchKey[] = " ";
constexpr UINT ID_INDICATOR_CAPS = 59137;
constexpr UINT ID_INDICATOR_NUM = 59138;
constexpr int kVkNumLock = 0x90;
// The widest text of the line-and-column pane.
constexpr char kLineColumnWidthText[] = "Ln 00000, Col 000";
constexpr int kAtomTextRoom = 256;
// The low word of WM_ACTIVATE's wParam when the window is deactivated.
constexpr UINT kInactive = 0;
// The command of a status-bar text from another program.
constexpr int kStatusTextCommand = 34;

// The status bar's panes, in order.
constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_LINECOL, ID_INDICATOR_OVERWRITE, ID_INDICATOR_CAPS,
                                ID_INDICATOR_NUM};

CWinHelp& ProgramHelp(HWND owner) {
  static CWinHelp help(owner, kHelpFileName);
  help.m_owner = owner;
  return help;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_MESSAGE(WM_ACTIVATE, OnActivateMessage)
  ON_REGISTERED_MESSAGE(g_nInkvaretOpenMessage, OnInkvaretOpenMessage)
  ON_REGISTERED_MESSAGE(g_nIpcMessage, OnIpcMessage)
  ON_COMMAND(ID_HELP_INDEX, OnHelpContents)
  ON_COMMAND(ID_INKVARET_HELP_SEARCH, OnHelpSearch)
  ON_COMMAND(ID_INKVARET_TECH_SUPPORT, OnTechnicalSupport)
  ON_COMMAND(ID_HELP_USING, OnHelpUsing)
  ON_COMMAND(ID_VIEW_TOOLBAR, OnViewToolbar)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateViewToolbar)
  ON_COMMAND(ID_VIEW_STATUS_BAR, OnViewStatusBar)
  ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateViewStatusBar)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() { g_nIpcMessage = RegisterWindowMessage(kIpcMessageName); }

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  WNDCLASS existing{};
  if (!GetClassInfo(nullptr, kInkvaretWindowClass, &existing)) {
    // The class the class library would choose, without the redraw
    // styles, under the editor's name and with its icon.
    CREATESTRUCT chosen = cs;
    chosen.lpszClass = nullptr;
    if (!CFrameWnd::PreCreateWindow(chosen)) return FALSE;
    WNDCLASS wc{};
    if (!GetClassInfo(nullptr, chosen.lpszClass, &wc)) return FALSE;
    wc.style &= ~(CS_HREDRAW | CS_VREDRAW);
    wc.lpszClassName = kInkvaretWindowClass;
    wc.hIcon = LoadIcon(nullptr, MAKEINTRESOURCE(IDR_INKVARET_MAINFRAME));
    if (!RegisterClass(&wc)) return FALSE;
  }
  cs.lpszClass = kInkvaretWindowClass;
  return TRUE;
}

int CMainFrame::OnCreate(CREATESTRUCT* cs) {
  if (CFrameWnd::OnCreate(cs) == -1) return -1;
  if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY) ||
      !m_wndToolBar.LoadToolBar(IDR_INKVARET_TOOLBAR))
    return -1;
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_BORDER_TOP) ||
      !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
    return -1;
  // The line-and-column pane is as wide as its widest text.
  {
    CClientDC dc(&m_wndStatusBar);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(m_wndStatusBar.SendMessage(WM_GETFONT));
    HGDIOBJ old = font ? ::SelectObject(dc.m_hDC, font) : nullptr;
    SIZE extent{};
    ::GetTextExtentPoint32(dc.m_hDC, kLineColumnWidthText, static_cast<int>(std::strlen(kLineColumnWidthText)),
                           &extent);
    if (old) ::SelectObject(dc.m_hDC, old);
    m_wndStatusBar.SetPaneInfo(1, ID_INDICATOR_LINECOL, SBPS_NORMAL, extent.cx + 8);
  }
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar);
  if (CWnd* view = GetDlgItem(AFX_IDW_PANE_FIRST))
    ::SetWindowPos(view->m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return 0;
}

void CMainFrame::OnUpdateFrameTitle(BOOL addToTitle) {
  // The document's name first, then the program's: "plan.txt - Kestrava Text Editor".
  CDocument* doc = GetActiveDocument();
  if (!addToTitle || !doc) {
    SetWindowText(m_strTitle);
    return;
  }
  SetWindowText(NumberedTitle(doc) + " - " + m_strTitle);
}

LRESULT CMainFrame::OnActivateMessage(WPARAM wParam, LPARAM lParam) {
  LRESULT result = Default();
  OnActivate(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
  return result;
}

void CMainFrame::OnActivate(UINT state, CWnd*, BOOL) {
  if (state == kInactive) return;
  auto* doc = DYNAMIC_DOWNCAST(CInkvaretDoc, GetActiveDocument());
  if (!doc || doc->GetPathName().IsEmpty()) return;
  KStat st;
  if (kstat(doc->GetPathName(), &st) != 0) return;
  if (st.mtime > doc->m_timeRecorded.GetTime()) {
    doc->m_timeRecorded = CTime(st.mtime);
    doc->m_bChangedOnDisk = true;
    // The idle handler asks once the queue is empty.
    PostMessage(WM_NULL);
  }
}

LRESULT CMainFrame::OnInkvaretOpenMessage(WPARAM, LPARAM lParam) {
  char text[kAtomTextRoom] = "";
  GlobalGetAtomName(static_cast<ATOM>(lParam), text, sizeof text);
  CDocument* doc = GetActiveDocument();
  if (!text[0] || !doc || doc->GetPathName().CompareNoCase(text) != 0) return 0;
  // The new editor asking cannot raise another process's window on this
  // desktop: the editor that shows the file comes forward itself.
  BringToFront();
  return 1;
}

LRESULT CMainFrame::OnIpcMessage(WPARAM wParam, LPARAM lParam) {
  IpcRecord record;
  int command = 0;
  if (!IpcReceive(g_nIpcMessage, wParam, lParam, &record, &command)) return 0;
  LONG result = HandleEditorRequest(command, &record);
  IpcReleaseMessage(&record);
  return result;
}

void CMainFrame::BringToFront() {
  ::SetForegroundWindow(m_hWnd);
  if (::IsIconic(m_hWnd)) ShowWindow(SW_RESTORE);
}

void CMainFrame::ShowMessageText(const char* text) {
  if (!m_wndStatusBar.m_hWnd) return;
  m_wndStatusBar.SetPaneText(0, text ? text : "");
  m_wndStatusBar.UpdateWindow();
}

LONG CMainFrame::HandleEditorRequest(int command, IpcRecord* record) {
  LONG result = 1;
  if (command == kIpcCmdAppText) {
    std::vector<EditorRequest> requests;
    // A request that cannot be read as a whole changes nothing.
    if (!ReadRequestWords(record->Text(), &requests)) {
      result = 0;
    } else {
      for (const EditorRequest& r : requests) {
        switch (r.kind) {
          case EditorRequest::kGoto:
            BringToFront();
            if (auto* view = DYNAMIC_DOWNCAST(CInkvaretView, GetActiveView())) GotoLineColumn(view, r.line, r.column);
            break;
          case EditorRequest::kFileOpen: {
            CDocument* doc = GetActiveDocument();
            CString full = InkvaretFullPath(r.path.c_str());
            if (!doc || doc->GetPathName().CompareNoCase(full) != 0)
              result = InkvaretApp().OpenDocumentFile(r.path.c_str()) ? 1 : 0;
            break;
          }
          case EditorRequest::kFileSave:
            if (CDocument* doc = GetActiveDocument(); doc && doc->IsModified()) {
              const CString& path = doc->GetPathName();
              doc->DoSave(path.IsEmpty() ? nullptr : path.c_str(), TRUE);
            }
            break;
          case EditorRequest::kFilePromptSave:
            break;
        }
      }
    }
    if (record->Capacity() >= 4) {
      // The sender copies the reply from the text's first four bytes.
      const auto value = static_cast<std::uint32_t>(result);
      unsigned char* out = reinterpret_cast<unsigned char*>(record->Text());
      for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
      record->SetReplySize(4);
    }
  } else if (command == kStatusTextCommand) {
    BringToFront();
    ShowMessageText(record->Text());
  }
  return result;
}

void CMainFrame::OnHelpContents() { ProgramHelp(m_hWnd).ShowContents(); }
void CMainFrame::OnHelpSearch() { ProgramHelp(m_hWnd).SearchKeyword(kHelpSearchKey); }
void CMainFrame::OnTechnicalSupport() { ProgramHelp(m_hWnd).ShowContext(kInkvaretTechSupportContext); }
void CMainFrame::OnHelpUsing() { ProgramHelp(m_hWnd).ShowHelpOnHelp(); }

void CMainFrame::OnUpdateKeyIndicator(CCmdUI* ui) {
  const int key = ui->m_nID == ID_INDICATOR_CAPS ? VK_CAPITAL : kVkNumLock;
  ui->Enable((::GetKeyState(key) & 1) != 0);
}

void CMainFrame::OnViewToolbar() { ShowControlBar(&m_wndToolBar, !m_wndToolBar.IsWindowVisible(), FALSE); }
void CMainFrame::OnUpdateViewToolbar(CCmdUI* ui) { ui->SetCheck(m_wndToolBar.IsWindowVisible() ? 1 : 0); }
void CMainFrame::OnViewStatusBar() { ShowControlBar(&m_wndStatusBar, !m_wndStatusBar.IsWindowVisible(), FALSE); }
void CMainFrame::OnUpdateViewStatusBar(CCmdUI* ui) { ui->SetCheck(m_wndStatusBar.IsWindowVisible() ? 1 : 0); }
