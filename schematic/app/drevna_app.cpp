// The schematic editor's application object: the single-instance check,
// the start-up services in their order and their release in the reverse
// order, the document templates, the main frame, the command line and the
// application commands.
#include "schematic/app/app.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/appenv.h"
#include "common/frame_printer.h"
#include "common/fsquery.h"
#include "common/ipcclient.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/mvrecord.h"
#include "common/printer_info.h"
#include "common/ptrlist.h"
#include "common/settings.h"
#include "common/single_instance.h"
#include "common/suiteini.h"
#include "platform/controls/commctrl.h"
#include "platform/framework/doctemplate.h"
#include "platform/framework/frame.h"
#include "platform/framework/ids.h"
#include "platform/framework/mdi_frame.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/strings.h"
#include "platform/window/dropfiles.h"
#include "platform/window/menu.h"
#include "platform/window/window.h"
#include "schematic/app/app_contents.h"
#include "schematic/app/command_line.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/resource_ids.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/view/hier_node.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/dialogs/about_dialog.h"
#include "schematic/view/auto_pan.h"
#include "schematic/sheets/page.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/shell/zovad_setup.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

CIntSetting g_autoSaveMinutes("AUTOSAVE", 10, nullptr, 1);

namespace {

CDrevnaApp* g_app = nullptr;

// The outside library the foreign-schematic import needs.
constexpr char kTranslatorLibrary[] = "vn2kstv.dll";


// The first document of a template; null when it has none.
CDocument* FirstDocument(CDocTemplate* docTemplate) {
  if (!docTemplate) return nullptr;
  POSITION p = docTemplate->GetFirstDocPosition();
  return p ? docTemplate->GetNextDoc(p) : nullptr;
}

// Every schematic window edits its page through the schematic editing
// controller.
CEditController* MakePageController(CEditWindow* window) { return new CSchEditController(window); }

}  // namespace

// ---- the class library's part ----

// The printer information reads the application object's printer from
// the moment there is one.
CDrevnaAppBase::CDrevnaAppBase() : CWinApp(nullptr) { SetPrinterDefaultsSource(FramePrinterDefaults); }
CDrevnaAppBase::~CDrevnaAppBase() = default;

BEGIN_MESSAGE_MAP(CDrevnaAppBase, CWinApp)
  ON_COMMAND(ID_DREVNA_NEW_SCHEMATIC, OnNewSchematic)
  ON_COMMAND(ID_DREVNA_OPEN_FILE, OnOpenFile)
  ON_COMMAND(ID_DREVNA_EDIT_LIBRARY, OnEditLibrary)
  ON_COMMAND(ID_DREVNA_NEW_SYMBOL_LIBRARY, OnNewSymbolLibrary)
  ON_COMMAND(ID_DREVNA_OPEN_SYMBOL_LIBRARY, OnOpenSymbolLibrary)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTileHorizontal)
  ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
  ON_COMMAND(ID_DREVNA_CHECKPOINT, OnFileCheckpoint)
  ON_UPDATE_COMMAND_UI(ID_DREVNA_CHECKPOINT, OnUpdateFileCheckpoint)
  ON_COMMAND(ID_DREVNA_PRINT_SETUP, OnPrintSetup)
  ON_COMMAND(ID_DREVNA_SYMBOL_PRINT_SETUP, OnPrintSetup)
END_MESSAGE_MAP()

// The only application object of the program is a CDrevnaApp.
void CDrevnaAppBase::OnFileCheckpoint() { static_cast<CDrevnaApp*>(this)->OnCheckpoint(); }
void CDrevnaAppBase::OnUpdateFileCheckpoint(CCmdUI* ui) { static_cast<CDrevnaApp*>(this)->OnUpdateCheckpoint(ui); }

BOOL CDrevnaAppBase::InitInstance() {
  // 1. A running copy answers the probe with the message's own number.
  if (FindRunningCopy(TornvikMessage())) {
    // The running copy came forward: this one ends, successfully.
    m_bEndsByChoice = true;
    return FALSE;
  }

  // 2. The command line.
  CDrevnaApp* app = CDrevnaApp::Get();
  CDrevnaCommandLineInfo& commandLine = app->GetContents()->commandLine;
  ParseCommandLine(commandLine);
  // A relative file name means the directory the program was started in;
  // opening a design moves the current directory to the design's own, so
  // the name is made full now, once.
  if (!commandLine.m_strFileName.IsEmpty()) {
    char full[1024] = "";
    const DWORD n = GetFullPathName(commandLine.m_strFileName, sizeof full, full, nullptr);
    if (n > 0 && n < sizeof full) commandLine.m_strFileName = full;
  }
  symbolStart = commandLine.symbolStart;

  // 3. The services made before the main window.
  if (!app->StartUpServices(commandLine.iniFile.empty() ? nullptr : commandLine.iniFile.c_str())) return FALSE;

  // 4. The profile under the suite's key.
  char key[64] = "";
  LoadString(nullptr, IDS_DREVNA_REGISTRY_KEY, key, sizeof key);
  SetRegistryKey(key);
  LoadStdProfileSettings(static_cast<UINT>(g_mruListLength.m_value));

  // 5. The templates; the one registered first leads the Open dialog's types.
  schematicTemplate = new CSchematicDocTemplate(IDR_DREVNA_SCHEMATIC, RUNTIME_CLASS(CDrevnaDoc),
                                                RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CDrevnaView));
  symbolTemplate = new CMultiDocTemplate(IDR_DREVNA_SYMBOL_LIBRARY, RUNTIME_CLASS(CSymDoc), RUNTIME_CLASS(CChildFrame),
                                         RUNTIME_CLASS(CSymView));
  if (symbolStart) {
    AddDocTemplate(symbolTemplate);
    AddDocTemplate(schematicTemplate);
  } else {
    AddDocTemplate(schematicTemplate);
    AddDocTemplate(symbolTemplate);
  }

  // 6. The command objects over the templates' menus.
  schematicTemplate->m_hMenuShared = LoadMenu(nullptr, MAKEINTRESOURCE(IDR_DREVNA_SCHEMATIC));
  schematicCommands = new CSchematicCommands(schematicTemplate->m_hMenuShared);
  CEditWindow::SetPageControllerMaker(MakePageController);

  // 7. The main frame.
  mainFrame = new CMainFrame;
  if (!mainFrame->LoadFrame(IDR_DREVNA_MAINFRAME, WS_OVERLAPPEDWINDOW)) return FALSE;
  m_pMainWnd = mainFrame;

  // 8. The menus; files dropped on the main window are opened.
  app->SetUpMenus();
  DragAcceptFiles(m_pMainWnd->m_hWnd, TRUE);

  // 9. The services over the main window, the window, the command line.
  app->StartUpWindowServices();
  mainFrame->ShowWindow(m_nCmdShow);
  mainFrame->UpdateWindow();
  if (!app->ProcessCommandLine()) return FALSE;
  app->FinishStartUp();
  app->SetAutoSave(g_autoSaveMinutes.m_value);
  return TRUE;
}

BOOL CDrevnaAppBase::PreTranslateMessage(MSG* msg) {
  // Space and Delete typed into an edit field reach the field, not the
  // menu's shortcuts (Repeat, Delete).
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_SPACE || msg->wParam == VK_DELETE)) {
    if (HWND focus = GetFocus()) {
      char name[101] = "";
      GetClassName(focus, name, 100);
      if (strcasecmp(name, "RICHEDIT") == 0 || strcasecmp(name, RICHEDIT_CLASS) == 0 || strcasecmp(name, "Edit") == 0 ||
          strcasecmp(name, "ComboBox") == 0)
        return FALSE;
    }
  }
  // The open modeless dialogs take their messages first.
  if (CDrevnaApp::Get()->RouteModelessDialogMessage(msg)) return TRUE;
  return CWinApp::PreTranslateMessage(msg);
}

int CDrevnaAppBase::ExitInstance() {
  CDrevnaApp::Get()->ShutDownServices();
  delete schematicCommands;
  schematicCommands = nullptr;
  CDrevnaApp::Get()->DeleteProgramEnvironment();
  ForgetZovadCheckpointOptions();
  return CWinApp::ExitInstance();
}

CDocument* CDrevnaAppBase::OpenDocumentFile(const char* path) {
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!path || !*path) return nullptr;
  // 1. A file already shown brings its window forward.
  if (CEditWindow* window = app->FindEditWindowForFile(path, 0)) {
    app->ActivateEditWindow(window);
    AddToRecentFileList(path);
    if (CView* view = window->GetView()) return view->GetDocument();
  }
  CDocument* match = nullptr;
  const bool schematic = schematicTemplate && schematicTemplate->MatchDocType(path, match) >= CDocTemplate::yesAttemptNative;
  // 2. The untouched start-up schematic takes the file in place.
  if (app->IsStartupDocument() && schematic) {
    auto* doc = dynamic_cast<CDrevnaDoc*>(FirstDocument(schematicTemplate));
    CDrevnaView* view = doc ? doc->FirstSchematicView() : nullptr;
    POSITION p = doc ? doc->GetFirstViewPosition() : nullptr;
    int views = 0;
    while (p) {
      doc->GetNextView(p);
      ++views;
    }
    CPageEditContext* context = view ? view->GetPageContext() : nullptr;
    const bool untouched = views == 1 && context && (!context->currentPage || !context->currentPage->IsModified()) &&
                           !(doc->design && doc->design->NeedsSave());
    if (untouched) {
      doc->OnOpenDocument(path);
      if (doc->OpenFailed()) {
        // What went wrong was shown; the window keeps an untitled design
        // and still gives way to the next file opened.
        app->SetStartupDocument(true);
        return nullptr;
      }
      doc->SetPathName(path, TRUE);
      if (m_pMainWnd) m_pMainWnd->SendMessage(WM_COMMAND, ID_DREVNA_VIEW_FIT, 0);
      return doc;
    }
  }
  // 3. The symbol editor holds one library at a time.
  if (symbolTemplate && symbolTemplate->MatchDocType(path, match) >= CDocTemplate::yesAttemptNative) {
    CDocument* previous = FirstDocument(symbolTemplate);
    if (previous && !previous->SaveModified()) return nullptr;
    CDocument* opened = CWinApp::OpenDocumentFile(path);
    if (opened && previous && previous != opened) previous->OnCloseDocument();
    return opened;
  }
  // 4. Any other file.
  CDocument* opened = CWinApp::OpenDocumentFile(path);
  if (auto* doc = dynamic_cast<CDrevnaDoc*>(opened); doc && doc->OpenFailed()) {
    // What went wrong was shown; a window in the failed file's place would
    // only hold an untitled design under that file's name.
    doc->OnCloseDocument();
    return nullptr;
  }
  if (opened && m_pMainWnd) m_pMainWnd->SendMessage(WM_COMMAND, ID_DREVNA_VIEW_FIT, 0);
  return opened;
}

void CDrevnaAppBase::RunPrintSetup() { OnFilePrintSetup(); }

void CDrevnaAppBase::OnNewSchematic() {
  CDrevnaApp* app = CDrevnaApp::Get();
  if (schematicTemplate) schematicTemplate->OpenDocumentFile(nullptr, TRUE);
  if (app->LoadPartLibraries() != 0)
    if (CMessageViewerClient* viewer = app->GetViewerClient()) viewer->BringToTop();
  // The first schematic was made before the libraries were loaded: its
  // page gets the title block now that the symbol can be found.
  if (app->IsStartupDocument()) {
    CDrevnaView* view = app->GetActiveSchematicView();
    CPageEditContext* context = view ? view->GetPageContext() : nullptr;
    if (context && context->shownSchematic) {
      context->shownSchematic->PlaceDefaultTitleBlock(context->currentPage);
      if (m_pMainWnd) m_pMainWnd->UpdateWindow();
    }
  }
  app->SetStartupDocument(false);
}

void CDrevnaAppBase::OnOpenFile() {
  CString name;
  if (!DoPromptFileName(name, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) return;
  OpenDocumentFile(name);
}

void CDrevnaAppBase::OnEditLibrary() { OnNewSymbolLibrary(); }

void CDrevnaAppBase::OnNewSymbolLibrary() {
  CDocument* previous = FirstDocument(symbolTemplate);
  if (previous && !previous->SaveModified()) return;
  CDocument* opened = symbolTemplate ? symbolTemplate->OpenDocumentFile(nullptr, TRUE) : nullptr;
  if (opened && previous && previous != opened) previous->OnCloseDocument();
}

void CDrevnaAppBase::OnOpenSymbolLibrary() {
  CString name = "*.slb";
  if (!DoPromptFileName(name, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, symbolTemplate)) return;
  OpenDocumentFile(name);
}

void CDrevnaAppBase::OnAppAbout() {
  // The box's caption is "Kestrava Tornvik" (29097), its text "About
  // Tornvik" (29098).
  CAboutDlg about(DialogText(IDS_DREVNA_ABOUT_TITLE).c_str(), DialogText(IDS_DREVNA_ABOUT_TEXT).c_str(),
                  kDrevnaIconName);
  about.Run(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr);
}


void CDrevnaAppBase::OnWindowTileHorizontal() {
  if (mainFrame) mainFrame->MDITile(MDITILE_HORIZONTAL);
}

void CDrevnaAppBase::OnWindowNew() {
  if (mainFrame) mainFrame->OnWindowNew();
}

void CDrevnaAppBase::OnPrintSetup() { RunPrintSetup(); }

// ---- the application object ----

CDrevnaApp::CDrevnaApp() : m_contents(new Contents) { g_app = this; }

CDrevnaApp::~CDrevnaApp() {
  if (g_app == this) g_app = nullptr;
  // The window tree's nodes, with the nodes below them.
  navigation::DeleteNodeList(&m_contents->windowTree);
  delete m_contents;
}

CDrevnaApp* CDrevnaApp::Get() { return g_app; }

BOOL CDrevnaApp::ProcessCommandLine() {
  if (!m_pMainWnd) return FALSE;
  CDrevnaCommandLineInfo& commandLine = m_contents->commandLine;
  const bool fileNamed = commandLine.m_nShellCommand != CCommandLineInfo::FileNew;
  if (fileNamed) {
    if (ProcessShellCommand(commandLine)) return TRUE;
    // A design that could not be opened was reported where it failed; the
    // editor then starts as it does without a file rather than ending.
    if (commandLine.m_nShellCommand != CCommandLineInfo::FileOpen || FirstDocument(schematicTemplate) ||
        FirstDocument(symbolTemplate))
      return FALSE;
  }
  if (symbolStart) {
    OnNewSymbolLibrary();
  } else {
    // The untouched empty schematic gives way to the first file opened.
    OnNewSchematic();
    SetStartupDocument(true);
  }
  return TRUE;
}

void CDrevnaApp::UpdateAllDocuments() {
  for (POSITION t = GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* docTemplate = GetNextDocTemplate(t);
    for (POSITION d = docTemplate->GetFirstDocPosition(); d;) docTemplate->GetNextDoc(d)->UpdateAllViews(nullptr);
  }
}

CView* CDrevnaApp::GetSymbolView(int which) {
  if (!symbolTemplate) return nullptr;
  POSITION d = symbolTemplate->GetFirstDocPosition();
  // which 0: the documents after the first.
  if (which == 0 && d) symbolTemplate->GetNextDoc(d);
  while (d) {
    CDocument* doc = symbolTemplate->GetNextDoc(d);
    POSITION v = doc->GetFirstViewPosition();
    if (v) return doc->GetNextView(v);
  }
  return nullptr;
}

CDocument* CDrevnaApp::OpenFileInSchematicWindow(const char* path, CDrevnaView* view, bool asNewDesign) {
  if (!view) {
    OnNewSchematic();
    view = GetActiveSchematicView();
    if (!view) return nullptr;
  }
  if (path && *path && schematicCommands) {
    CEditWindow* window = view->GetEditWindow();
    CPageEditContext* context = view->GetPageContext();
    schematicCommands->BeginCommand(window, context, 0);
    if (asNewDesign && window)
      window->OpenSchematicView(context, path, nullptr, nullptr);
    else if (window)
      schematicCommands->OpenSchematicFile(window, context, path, window);
    view->RefreshPageContext();
    schematicCommands->EndCommand(window, view->GetPageContext(), 0, 0);
  }
  return view->GetDocument();
}

int CDrevnaApp::SetAutoSave(int minutes) {
  CAutoSaveTimer* timer = mainFrame ? mainFrame->m_autoSaveWindow : nullptr;
  if (!timer) {
    m_contents->autoSaveInterval = minutes;
    return 0;
  }
  const int rc = timer->Start(minutes);
  m_contents->autoSaveInterval = rc == 0 ? minutes : 0;
  return rc;
}

int CDrevnaApp::GetAutoSaveInterval() const { return m_contents->autoSaveInterval; }

std::string CDrevnaApp::FindTranslatorLibrary() const {
  // The current directory is left out on purpose: it follows the designs,
  // and a library placed beside a design must not be loaded.
  std::string own = GetProgramDirectory();
  char windows[MAX_PATH] = "";
  if (GetWindowsDirectory(windows, sizeof windows) > 0) own += std::string(";") + windows;
  // PATH holds host directories joined by ':'; an empty or relative entry
  // would mean the current directory and is skipped. Every entry counts,
  // however long PATH is.
  std::string onPath;
  if (const char* path = std::getenv("PATH")) {
    const std::string host = path;
    for (std::size_t start = 0; start <= host.size();) {
      std::size_t end = host.find(':', start);
      if (end == std::string::npos) end = host.size();
      const std::string dir = host.substr(start, end - start);
      start = end + 1;
      if (!dir.empty() && dir[0] == '/') onPath += ";" + dir;
    }
  }
  CPathName found;
  return FindFileOnPath(own.c_str(), onPath.c_str(), kTranslatorLibrary, nullptr, found)
             ? std::string(found.GetFullPath())
             : std::string();
}

void CDrevnaApp::SetUpMenus() {
  m_contents->importAvailable = !FindTranslatorLibrary().empty();
  if (!m_contents->importAvailable && schematicTemplate && schematicTemplate->m_hMenuShared)
    DeleteMenu(schematicTemplate->m_hMenuShared, ID_DREVNA_IMPORT, MF_BYCOMMAND);
  if (m_pMainWnd) DrawMenuBar(m_pMainWnd->m_hWnd);
}

const char* CDrevnaApp::GetIniFile() const { return m_contents->iniFile.c_str(); }
const char* CDrevnaApp::GetIniArgument() const { return m_contents->iniArgument.c_str(); }

std::string CDrevnaApp::GetProgramDirectory() const {
  char path[MAX_PATH] = "";
  GetModuleFileName(nullptr, path, sizeof path);
  std::string directory = path;
  const std::size_t slash = directory.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : directory.substr(0, slash + 1);
}

CDrevnaView* CDrevnaApp::GetActiveSchematicView() {
  CMDIChildWnd* child = mainFrame ? mainFrame->MDIGetActive() : nullptr;
  return child ? dynamic_cast<CDrevnaView*>(child->GetActiveView()) : nullptr;
}

CMainStatusBar* CDrevnaApp::GetStatusBar() { return mainFrame ? &mainFrame->m_statusBar : nullptr; }

HWND CDrevnaApp::GetMainWindowHandle() { return m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr; }

void CDrevnaApp::ActivateEditWindow(CEditWindow* window) {
  CView* view = window ? window->GetView() : nullptr;
  CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
  if (auto* child = dynamic_cast<CMDIChildWnd*>(frame)) child->MDIActivate();
}

void CDrevnaApp::ShowCommandName(int commandId) {
  if (mainFrame) mainFrame->ShowMenuPrompt(static_cast<UINT>(commandId));
}

void CDrevnaApp::PostCommand(int commandId) {
  if (commandId && m_pMainWnd) m_pMainWnd->PostMessage(WM_COMMAND, static_cast<WPARAM>(commandId), 0);
}

CAutoPan* CDrevnaApp::GetAutoPan() { return m_contents->autoPan; }

const char* CDrevnaApp::GetLibrarySearchPath() { return m_contents->librarySearchPath.c_str(); }

void CDrevnaApp::GetDesignName(CSchematic* design, char* out, int size) {
  if (size <= 0) return;
  // A design without a file of its own is known by its document's title.
  const std::string name = !design                    ? std::string()
                           : DesignHasFileName(design) ? DesignFileName(design)
                                                       : DefaultDesignName(design);
  std::snprintf(out, static_cast<size_t>(size), "%s", name.c_str());
}

int CDrevnaApp::GetFileHolderName(const char*, char* out, int size) {
  if (size > 0) out[0] = '\0';
  return 0;
}

CWinHelp* CDrevnaApp::GetHelpObject() { return m_contents->help; }

bool CDrevnaApp::IsImportAvailable() const { return m_contents->importAvailable; }

bool CDrevnaApp::IsStartupDocument() const { return m_contents->startupDocument; }
void CDrevnaApp::SetStartupDocument(bool replaceable) { m_contents->startupDocument = replaceable; }

CPtrDList* CDrevnaApp::GetHierRoots() { return &m_contents->windowTree; }
