// The board editor's application object: start-up in its fixed order, the
// services and their release, the opening rule and the application's
// commands.
#include "board/app/pcb_app.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "board/app/about_box.h"
#include "board/app/child_frame.h"
#include "board/app/cursor_manager.h"
#include "board/app/main_frame.h"
#include "board/app/program_dialogs.h"
#include "board/app/suite_link.h"
#include "board/app/window_lookup.h"
#include "board/document/clipboard.h"
#include "board/document/pcb_doc.h"
#include "board/footprint/fp_child.h"
#include "board/footprint/fp_doc.h"
#include "board/footprint/fp_view.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/board_settings.h"
#include "board/model/environment.h"
#include "board/model/library_lists.h"
#include "board/model/pcb_diag_reporter.h"
#include "board/view/pcb_view.h"
#include "common/abortdlg.h"
#include "common/appenv.h"
#include "common/frame_printer.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/printer_info.h"
#include "common/settings.h"
#include "common/single_instance.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/doctemplate.h"
#include "platform/framework/ids.h"
#include "platform/kernel/strings.h"
#include "platform/window/dropfiles.h"
#include "platform/window/window.h"

namespace {

PCBApp* g_app = nullptr;

// The registry key of the program's profile ("Kestrava").
constexpr UINT kRegistryKeyText = 133;
// The recent files the File menu lists.
constexpr UINT kRecentFiles = 4;
// The Help menu's commands.
constexpr UINT kHelpSearch = 32844;
constexpr UINT kHelpKeys = 30000;
constexpr UINT kHelpSupport = 40000;
constexpr UINT kHelpGuides = 60000;
constexpr UINT kHelpUsing = 32845;
// The board menu's Library command that opens a footprint library.
constexpr UINT kFootprintEditor = 32773;

// The version's numbers: the major before the first point, the minor after
// it (left alone when nothing follows the point).
void SplitVersion(const char* text, int* major, int* minor) {
  *major = std::atoi(text);
  const char* point = std::strchr(text, '.');
  if (point && point[1]) *minor = std::atoi(point + 1);
}

}  // namespace

unsigned TrazelonMessage() {
  // Asked every time: the desktop gives the same name the same number, and
  // a frame made on another desktop answers that desktop's probe.
  return RegisterWindowMessage("WM_TRAZELON");
}

// ---- the command line ----

void PCBCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL last) {
  if (!param) return;
  if (iniPath == "i") {
    // A lone -i came before: this word is its path, flag sign taken off.
    iniPath = param;
  } else if (flag && param[0] == 'i') {
    iniPath = param[1] ? param + 1 : "i";
  } else {
    CCommandLineInfo::ParseParam(param, flag, last);
    return;
  }
  // An ini option last on the line still lets a file named before it open.
  if (last && m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
}

std::string PCBCommandLineInfo::IniFile() const { return iniPath == "i" ? std::string() : iniPath; }

// ---- the application ----

BEGIN_MESSAGE_MAP(PCBApp, CWinApp)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_COMMAND(ID_FILE_PRINT_SETUP, OnPrintSetup)
  ON_COMMAND(kHelpSearch, OnHelpSearch)
  ON_COMMAND_RANGE(kHelpKeys, kHelpKeys, OnHelpTopic)
  ON_COMMAND_RANGE(kHelpSupport, kHelpSupport, OnHelpTopic)
  ON_COMMAND_RANGE(kHelpGuides, kHelpGuides, OnHelpTopic)
  ON_COMMAND(kHelpUsing, OnHelpUsing)
  ON_COMMAND(kFootprintEditor, OnFootprintEditor)
  ON_UPDATE_COMMAND_UI(kFootprintEditor, OnUpdateFootprintEditor)
END_MESSAGE_MAP()

PCBApp::PCBApp() : CWinApp(kTrazelonName) {
  g_app = this;
  // Reports print on the printer the program's Print Setup chose.
  SetPrinterDefaultsSource(FramePrinterDefaults);
}

PCBApp::~PCBApp() {
  if (g_app == this) g_app = nullptr;
}

PCBApp* GetApp() { return g_app; }

PCBMain* PCBApp::MainFrame() const { return dynamic_cast<PCBMain*>(m_pMainWnd); }

BOOL PCBApp::InitInstance() {
  // 1, 2. A running copy answers the probe with the message's own number
  // and comes forward; this copy then ends, silently.
  if (FindRunningCopy(TrazelonMessage())) {
    m_bEndsByChoice = true;
    return FALSE;
  }

  // 3. The command line; no splash window.
  ParseCommandLine(m_commandLine);
  m_commandLine.m_bShowSplash = FALSE;

  // 4. The profile under the suite's key, with the recent files.
  char key[64] = "";
  LoadString(nullptr, kRegistryKeyText, key, sizeof key);
  SetRegistryKey(key);
  LoadStdProfileSettings(kRecentFiles);

  // 5. The board and footprint library document types.
  m_boardTemplate = new CMultiDocTemplate(kBoardTemplateId, RUNTIME_CLASS(PCBDoc), RUNTIME_CLASS(PCBChild),
                                          RUNTIME_CLASS(PCBView));
  AddDocTemplate(m_boardTemplate);
  // The footprint library type second: its menu and titles are the
  // footprint editor's.
  AddDocTemplate(new CMultiDocTemplate(kFootprintTemplateId, RUNTIME_CLASS(FPDoc), RUNTIME_CLASS(FPChild),
                                       RUNTIME_CLASS(FPView)));

  // 6, 7. The main frame, shown with the program's show command (which
  // the frame's creation may have replaced by the saved one).
  auto* frame = new PCBMain;
  if (!frame->LoadFrame(kMainFrameId, WS_OVERLAPPEDWINDOW)) return FALSE;
  m_pMainWnd = frame;
  frame->ShowWindow(m_nCmdShow);
  frame->UpdateWindow();

  // 8. The services over the frame.
  if (!StartServices(m_commandLine.IniFile().c_str())) return FALSE;

  // 9. Files dropped on the main window are opened.
  DragAcceptFiles(frame->m_hWnd, TRUE);

  // 10. The named file; without one, or when it cannot be opened, a new
  // untitled board.
  if (m_commandLine.m_nShellCommand == CCommandLineInfo::FileNew)
    m_commandLine.m_nShellCommand = CCommandLineInfo::FileNothing;
  if (m_commandLine.m_nShellCommand != CCommandLineInfo::FileNothing && !ProcessShellCommand(m_commandLine) &&
      !m_commandLine.m_strFileName.IsEmpty())
    m_commandLine.m_nShellCommand = CCommandLineInfo::FileNothing;
  if (m_commandLine.m_nShellCommand == CCommandLineInfo::FileNothing) OnFileNew();
  return TRUE;
}

int PCBApp::ExitInstance() {
  StopServices();
  return CWinApp::ExitInstance();
}

int PCBApp::StartServices(const char* iniPath) {
  if (iniPath && *iniPath) m_iniFile.assign(iniPath, 0, kIniPathLength);
  SplitVersion(kTrazelonVersion, &m_versionMajor, &m_versionMinor);
  SetCaptionName(kTrazelonName);
  LoadBoardEditorSettings(m_iniFile.c_str());

  HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  // The reporter after the settings: its entry table has MAXERRORS entries.
  m_diagnostics = CreateBoardDiagReporter();
  m_environment = std::make_unique<CAppEnv>(m_hInstance, nullptr, m_nCmdShow);
  m_printer = std::make_unique<CPrinterInfo>(main);
  m_progress = std::make_unique<CAbortDlg>(kTrazelonName, main);
  m_cursors = std::make_unique<CursorManager>();
  // The program's own settings are current until a view binds a design.
  PCBEnvironment::SetCurrent(PCBEnvironment::Application());
  m_help = std::make_unique<CWinHelp>(main, kTrazelonHelpFile);
  m_clipboard = std::make_unique<PCBClipboardService>();
  m_openBoards = std::make_unique<PCBOpenBoards>();
  SetBoardDocuments(m_openBoards.get());
  SetOpenBoardDesigns(m_openBoards.get());
  // Last: registering with the hub may pump messages, which reach the
  // frame only once every other service is there.
  m_suiteLink = std::make_unique<PCBSuiteLink>(kTrazelonName, main, 0);
  if (auto* frame = dynamic_cast<PCBMain*>(m_pMainWnd)) frame->SetSuiteLink(m_suiteLink.get());
  m_servicesUp = true;
  return 1;
}

void PCBApp::StopServices() {
  if (!m_servicesUp) return;
  m_servicesUp = false;
  CSettingRegistry::Get().Save(nullptr);
  // The package classes edited in this run, while their table is there.
  PCBLibraryLists::SaveSharedChanges();
  if (auto* frame = dynamic_cast<PCBMain*>(m_pMainWnd)) frame->SetSuiteLink(nullptr);
  m_suiteLink.reset();
  m_clipboard.reset();
  if (GetBoardDocuments() == m_openBoards.get()) SetBoardDocuments(nullptr);
  // The program is the one that lists open boards.
  SetOpenBoardDesigns(nullptr);
  m_openBoards.reset();
  if (m_help) m_help->Quit();
  m_help.reset();
  // The board settings go with the libraries every board shared (and the
  // package classes read with them).
  PCBEnvironment::SetCurrent(nullptr);
  PCBLibraryLists::ReleaseSharedLibraries();
  m_cursors.reset();
  m_progress.reset();
  m_printer.reset();
  DeleteBoardDiagReporter();
  m_diagnostics = nullptr;
  m_environment.reset();
  CSettingRegistry::Get().FreeColourNames();
  // Last, the files: the libraries that read from them are gone.
  CManagedFileTable::Destroy();
}

CDocument* PCBApp::OpenDocumentFile(const char* path) {
  if (!path) return m_boardTemplate ? GiveBoardDialogs(m_boardTemplate->OpenDocumentFile(nullptr)) : nullptr;
  if (!IsSupportedFileType(path)) {
    const std::string text = std::string("Unsupported file type: ") + path;
    MsgBoxInfo(kTrazelonName, text.c_str(), m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr);
    return nullptr;
  }
  // An open document is asked for by its own path, so the class library
  // activates it rather than opening a second copy.
  if (CDocument* open = FindOpenDocument(path)) {
    const CString own = open->GetPathName();
    return GiveBoardDialogs(CWinApp::OpenDocumentFile(own.IsEmpty() ? path : own.c_str()));
  }
  return GiveBoardDialogs(CWinApp::OpenDocumentFile(path));
}

void PCBApp::OnFileNew() {
  CDocTemplate* type = m_boardTemplate;
  if (CDocument* doc = GetActiveBoardDoc()) type = doc->GetDocTemplate();
  if (!type) {
    POSITION p = GetFirstDocTemplatePosition();
    type = p ? GetNextDocTemplate(p) : nullptr;
  }
  if (type) GiveBoardDialogs(type->OpenDocumentFile(nullptr));
}

void PCBApp::OnFileOpen() {
  CDocument* doc = GetActiveBoardDoc();
  if (!doc) {
    CWinApp::OnFileOpen();
    return;
  }
  CString path;
  if (!DoPromptFileName(path, 0, TRUE, doc->GetDocTemplate())) return;
  OpenDocumentFile(path.c_str());
}

CDocTemplate* PCBApp::FootprintTemplate() const {
  POSITION p = GetFirstDocTemplatePosition();
  if (p) GetNextDocTemplate(p);
  return p ? GetNextDocTemplate(p) : nullptr;
}

void PCBApp::OnFootprintEditor() {
  if (CDocTemplate* libraries = FootprintTemplate()) GiveBoardDialogs(libraries->OpenDocumentFile(nullptr));
}

void PCBApp::OnUpdateFootprintEditor(CCmdUI* ui) { ui->Enable(FootprintTemplate() != nullptr); }

void PCBApp::OnPrintSetup() { OnFilePrintSetup(); }

void PCBApp::OnAppAbout() { RunAboutBox(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr); }

void PCBApp::OnHelpSearch() {
  if (m_help) m_help->SearchKeyword("");
}

void PCBApp::OnHelpTopic(UINT id) {
  if (m_help) m_help->ShowContext(id);
}

void PCBApp::OnHelpUsing() {
  if (m_help) m_help->ShowHelpOnHelp();
}
