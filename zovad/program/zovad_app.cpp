// The viewer's application object: start-up, application commands, end.
#include "zovad/program/zovad_app.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/appenv.h"
#include "common/msgbox.h"
#include "common/settings.h"
#include "common/suiteini.h"
#include "platform/framework/ids.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/strings.h"
#include "platform/window/dropfiles.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/page_printer.h"
#include "zovad/program/print_dialog.h"
#include "plot/window/plot_clipboard.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "platform/framework/mdi_frame.h"
#include "plot/window/pointer_shapes.h"
#include "zovad/app/hub_requests.h"
#include "zovad/app/usage_text.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/commands/command_language.h"
#include "zovad/commands/plot_menu_routines.h"
#include "zovad/commands/trace_menu_routines.h"
#include "zovad/context/viewer_context.h"
#include "zovad/data/data_file_names.h"
#include "zovad/dialogs/file_select_dialog.h"
#include "zovad/live/live_update.h"
#include "zovad/program/frames.h"
#include "zovad/program/ipc_client.h"
#include "zovad/program/live_windows.h"
#include "zovad/program/plot_view.h"
#include "zovad/program/resource_ids.h"
#include "zovad/program/viewer_doc.h"
#include "zovad/settings/viewer_settings.h"

namespace {

// Asks for an existing data file to open ("Open", ".dat" files and the
// data-file filters); false when the user cancelled.
bool AskDataFile(std::string* path) {
  CFileSelectDialog dialog(".dat", nullptr, "Open", kFilterDataFiles, 1);
  CWnd* main = AfxGetMainWnd();
  if (dialog.DoModal(main ? main->m_hWnd : nullptr) != 1) return false;
  char chosen[kFilePathRoom] = "";
  // A failure here looks like a cancel to the caller, and *path keeps its old value.
  if (!dialog.GetPathBuffer(chosen, sizeof chosen)) return false;
  *path = chosen;
  return true;
}

constexpr char kProfileKey[] = "Kestrava";
// The exit code of a run that could not write a file whole (a full disk), as
// the conversion step's.
constexpr int kExitFileNotWritten = 2;
constexpr char kSchematicEditor[] = "Tornvik";
constexpr char kOutOfSync[] = "Command file has gotten out of sync on: ";
constexpr char kCommandFileMissing[] = "Unable to open the command file: '%s'\n";
// ReportMissingCommandFile numbers these from 1 in a loop of fixed length 3, so a change to the
// list needs a change there.
constexpr const char* kCommandFileReasons[] = {"  %d) the file-name is misspelled,\n",
                                               "  %d) the file doesn't exist, or\n",
                                               "  %d) is in a different directory.\n"};

// Help topics of the Help menu.
constexpr DWORD kHelpKeyboard = 49177;
constexpr DWORD kHelpSupport = 49479;
// This is a topic of the simulator's help file, while the two above belong to the viewer's own.
constexpr DWORD kHelpGuides = 1;

constexpr int kCursorArrow = 0;
constexpr int kCursorBusy = 1;

// Null and all-blank lines both give an empty string.
std::string Trimmed(const char* line) {
  std::string s(line ? line : "");
  const char* blanks = " \t\n\r";
  const std::size_t a = s.find_first_not_of(blanks);
  if (a == std::string::npos) return {};
  const std::size_t b = s.find_last_not_of(blanks);
  return s.substr(a, b - a + 1);
}

// Case is ignored, so "ok" in a command text counts as "OK".
bool IsWord(const std::string& line, const char* word) { return CString(line.c_str()).CompareNoCase(word) == 0; }

// Sends the probe to a top-level window: a running viewer answers the
// message's own number.
BOOL ProbeWindow(HWND window, LPARAM found) {
  // found carries the address of the caller's HWND. A window that does not know the message
  // normally answers 0 rather than the probe's number. The first match is stored, and FALSE then
  // ends the enumeration.
  const UINT probe = ProbeMessage();
  if (static_cast<UINT>(SendMessage(window, probe, 0, 0)) == probe) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

// Single commands are mapped as ranges from a number to itself because only range handlers are
// passed the id, which OnHelpTopic needs to choose its topic.
BEGIN_MESSAGE_MAP(CZovadApp, CWinApp)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_COMMAND(ID_ZOVAD_OPEN_FROM_TEXT, OnOpenFromText)
  ON_COMMAND(ID_ZOVAD_APPEND_OR_OPEN, OnAppendOrOpen)
  ON_COMMAND_RANGE(ID_ZOVAD_HELP_KEYS, ID_ZOVAD_HELP_KEYS, OnHelpTopic)
  ON_COMMAND_RANGE(ID_ZOVAD_HELP_SUPPORT, ID_ZOVAD_HELP_GUIDES, OnHelpTopic)
  ON_COMMAND_RANGE(ID_ZOVAD_HELP_SEARCH, ID_ZOVAD_HELP_SEARCH, OnHelpTopic)
  ON_COMMAND_RANGE(ID_HELP, ID_HELP, OnHelpTopic)
  ON_COMMAND_RANGE(ID_HELP_USING, ID_HELP_USING, OnHelpTopic)
  ON_COMMAND_RANGE(kCmdLogCommands, kCmdRunCommands, OnLanguageCommand)
  ON_COMMAND_RANGE(kCmdSelectPlotWindow, kCmdSelectPlotWindow, OnLanguageCommand)
  ON_COMMAND_RANGE(kCmdSelectWindowByFile, kCmdSelectWindowByFile, OnSelectWindowByFileCommand)
  ON_UPDATE_COMMAND_UI_RANGE(kCmdLogCommands, kCmdRunCommands, OnUpdateLanguageCommand)
  ON_COMMAND(ID_ZOVAD_LIVE_STEP, OnLiveStep)
END_MESSAGE_MAP()

CZovadApp::CZovadApp() : CWinApp(kZovadName) {}
CZovadApp::~CZovadApp() = default;

// Needs the application object to exist already and to be a CZovadApp; neither is checked.
CZovadApp& ZovadApp() { return *static_cast<CZovadApp*>(AfxGetApp()); }

BOOL CZovadApp::InitInstance() {
  RegisterViewerMessages();
  HWND running = nullptr;
  // The result is not read, since EnumWindows also returns FALSE when the callback stops it on a
  // match; running alone tells whether a viewer answered.
  EnumWindows(ProbeWindow, reinterpret_cast<LPARAM>(&running));
  if (running) {
    // The running viewer was brought forward: this one ends, successfully.
    m_bEndsByChoice = true;
    return FALSE;
  }

  // The key has to be in place before LoadStdProfileSettings, which reads the recent-file list,
  // here of up to four names, from under it.
  m_strRegistryKey = kProfileKey;
  LoadStdProfileSettings(4);
  // The application takes ownership of the template. It must be registered before
  // ProcessShellCommand below, which needs a document type to open a file with.
  AddDocTemplate(new ZovadDocTemplate(IDR_ZOVAD_DOCTYPE, RUNTIME_CLASS(ZovadDocument), RUNTIME_CLASS(CChildFrame),
                                      RUNTIME_CLASS(ZAzizeVode)));
  // PreStart creates host_, which is used a few lines down, and fills the option table that the
  // command-line parser needs.
  if (!PreStart()) return FALSE;

  auto* frame = new CMainFrame;
  if (!frame->LoadFrame(IDR_ZOVAD_MAINFRAME)) return FALSE;
  m_pMainWnd = frame;
  host_->mainWindow = frame->m_hWnd;
  DragAcceptFiles(frame->m_hWnd, TRUE);

  // This is the full word list, options included, because ZovadCommandLineInfo steps through it by
  // one word per ParseParam call. An empty m_args gives an empty list.
  const std::vector<std::string> words(m_args.size() > 1 ? m_args.begin() + 1 : m_args.end(), m_args.end());
  ZovadCommandLineInfo commandLine(&options, &words);
  ParseCommandLine(commandLine);
  // A run started for embedding or automation ends its start-up here: the frame is not shown and
  // PostStart does not run, so the services made there stay null.
  if (commandLine.m_bRunEmbedded || commandLine.m_bRunAutomated) return TRUE;

  frame->RecalcLayout();
  // A data file named on the command line opens before the services and
  // the options that act on the main window; no file, no empty document.
  // The main window shows only then: a file that cannot be opened ends the
  // program without it.
  if (commandLine.m_nShellCommand != CCommandLineInfo::FileNew && !ProcessShellCommand(commandLine)) return FALSE;
  frame->ShowWindow(m_nCmdShow);
  PostStart();
  // The client exists only once PostStart has run. The frame gets a plain pointer, and client_
  // stays the owner.
  frame->m_pIpcClient = client_.get();
  frame->UpdateWindow();
  return TRUE;
}

int CZovadApp::PreStart() {
  // Nothing has been set up yet, so this way out needs no ShutdownServices.
  if (HWND previous = FindWindow("RederUvu", nullptr)) {
    ::ShowWindow(previous, SW_RESTORE);
    SetForegroundWindow(previous);
    return 0;
  }
  host_ = std::make_unique<ViewerPlotHost>();
  SetPlotHost(host_.get());
  SetCaptionName(kZovadName);
  appEnv_ = std::make_unique<CAppEnv>(m_hInstance, nullptr, m_nCmdShow);
  SetCommandLanguageHost(&languageHost_);
  // Trace Report_goal answers the program whose text plays.
  // File Append from a text of the optimizer ("Devuzerev...") offers no
  // new .prb file; one from another program tells the schematic editor.
  static const TraceMenuProgram kTraceMenuProgram{
      [](const char* text) { return ZovadIpcClient() ? ZovadIpcClient()->Reply(text) : 0; },
      []() {
        const CZovadIpcClient* client = ZovadIpcClient();
        return client && client->Playing() && HubProgramName(client->PlayingSender()).rfind("Devuzerev", 0) == 0;
      },
      [](const char* text) {
        if (DWORD editor = IpcFindProgram(kSchematicEditor)) IpcNotify(kIpcCmdAppText, text, HwndFromId(editor));
      }};
  // The table is passed by address and is static, so it stays valid after PreStart returns. Its
  // functions look the client up at every call, because the client is made only later, in
  // PostStart.
  SetTraceMenuProgram(&kTraceMenuProgram);
  InstallPlotViewHooks(true);
  // Set before the options are parsed, so that the ShutdownServices call for a bad command line
  // also takes back the host and the hooks installed above.
  servicesUp_ = true;

  // ParseOptions takes the option words out of the list it is given, so it works on a copy;
  // InitInstance still needs m_args whole.
  std::vector<std::string> words;
  for (std::size_t i = 1; i < m_args.size(); ++i) words.push_back(m_args[i]);
  if (ParseOptions(&words, &options) != 0) {
    UsageTextShow();
    ShutdownServices();
    return 0;
  }
  TakeUnitSignsFromOem();
  SetStartupSwitchN(options[kOptionN].given);
  // The read-in buffers are set before any document opens, so that the
  // data file named on the command line reads through them too.
  ReadInBuffers buffers;
  ApplyBufferOptions(options, &buffers);
  UseReadInBuffers(buffers);

  std::string ini;
  if (options[kOptionI].given && !options[kOptionI].arguments.empty() && !options[kOptionI].arguments[0].empty())
    ini = options[kOptionI].arguments[0];
  else
    ini = static_cast<const char*>(GetSuiteIniName());
  CSettingRegistry::Get().Load(ini.c_str(), kZovadName, -1, nullptr, nullptr);
  // From here to the end of the method this local hides the member option table of the same name,
  // so command-line options have to be read above this line.
  auto options = std::make_unique<ViewerDisplayOptions>();
  SetViewerOptions(options.get());
  displayOptions_ = std::move(options);
  host_->options = displayOptions_.get();
  g_viewerContextSlot = nullptr;
  // The plot engine gets the address of the slot, not its value, so later changes to the slot
  // reach it without another call.
  g_plotCurrent.viewerContextSlot = reinterpret_cast<void**>(&g_viewerContextSlot);
  InstallLiveUpdateAndQuestions();
  return 1;
}

int CZovadApp::PostStart() {
  HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  cursorTable_ = std::make_unique<CursorShapeTable>();
  modelessDialogs_ = std::make_unique<CAppUiState>();
  viewerHelp_ = std::make_unique<CWinHelp>(main, "zovad.hlp");
  // The simulator's help: the plain simulator's when the suite names it.
  const char* simulator = ViewerOptions() ? ViewerOptions()->simulator.m_value : "SorvanAD";
  simulatorHelp_ = std::make_unique<CWinHelp>(main, CString(simulator).CompareNoCase("SORVAN") == 0 ? "sorvan.hlp"
                                                                                                  : "sorvanad.hlp");
  client_ = std::make_unique<CZovadIpcClient>(main);
  SetZovadIpcClient(client_.get());
  pagePrinter_ = std::make_unique<PagePrinter>();
  printDialog_ = std::make_unique<ZovadPrintDialog>();
  SetViewerPrintDialog(printDialog_.get());
  clipboard_ = std::make_unique<ClipboardOwner>(main);
  g_plotWindowCounters.viewerStarted = 1;

  cursorTable_->Set(kCursorBusy);
  // The options are applied before the command file runs, so a log started by -l also records that
  // file's commands.
  const std::string commandFile = ApplyOptions();
  // Only the given flags survive start-up; the values have been used by now, and later code finds
  // no arguments.
  for (ZovadOption& o : options) o.arguments.clear();
  if (!commandFile.empty()) RunCommandFile(commandFile.c_str());
  cursorTable_->Set(kCursorArrow);
  // Queued requests wait until the command file has been started and the arrow cursor is back.
  client_->RunQueued();
  return 1;
}

void ReportMissingCommandFile(const char* path) {
  char text[600];
  std::snprintf(text, sizeof text, kCommandFileMissing, path);
  Host().MessageBoxInfo(kZovadName, text, nullptr);
  std::string reasons = "Either:\n";
  for (int i = 0; i < 3; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, kCommandFileReasons[i], i + 1);
    reasons += line;
  }
  Host().MessageBoxInfo(kZovadName, reasons.c_str(), nullptr);
}

std::string CZovadApp::ApplyOptions() {
  std::string commandFile;
  int found = 0;
  if (options[kOptionC].given && !options[kOptionC].arguments.empty()) {
    // The 0 makes a missing command file count as not found, while -l and -p pass 1 and accept a
    // file that does not exist yet. "-c run" tries run, then run.cmd, then run.CMD, because the
    // name ends in a lower-case letter.
    const std::string path = ResolveOptionFile(options[kOptionC].arguments[0].c_str(), "cmd", 0, &found);
    if (found) commandFile = path;
    else ReportMissingCommandFile(path.c_str());
  }
  if (options[kOptionL].given && !options[kOptionL].arguments.empty()) {
    const std::string path = ResolveOptionFile(options[kOptionL].arguments[0].c_str(), "log", 1, &found);
    StartCommandLog(path.c_str());
  }
  if (options[kOptionP].given && !options[kOptionP].arguments.empty())
    extraPrbPath = ResolveOptionFile(options[kOptionP].arguments[0].c_str(), "prb", 1, &found);
  return commandFile;
}

// Serves both a start that failed on its options and the normal end, so each step copes with
// services that were never made. A second call finds the pointers empty and servicesUp_ false.
void CZovadApp::ShutdownServices() {
  clipboard_.reset();
  // The shared pointer is cleared before its object is destroyed, so no caller can fetch a dead
  // dialog; the client and the display options below follow the same order.
  SetViewerPrintDialog(nullptr);
  printDialog_.reset();
  pagePrinter_.reset();
  SetZovadIpcClient(nullptr);
  client_.reset();
  cursorTable_.reset();
  modelessDialogs_.reset();
  // The keys that changed during the run go back into the ini file.
  if (displayOptions_) CSettingRegistry::Get().Save(nullptr);
  SetViewerOptions(nullptr);
  displayOptions_.reset();
  if (viewerHelp_) viewerHelp_->Quit();
  if (simulatorHelp_) simulatorHelp_->Quit();
  viewerHelp_.reset();
  simulatorHelp_.reset();
  appEnv_.reset();
  if (host_) host_->options = nullptr;
  StopCommandLog();
  // The count is forced to 0 because no document's claim matters any more. The loop ends only
  // because DataFileEntryFree takes the entry off the list.
  while (DataFileEntry* e = DataFileListHead()) {
    e->referenceCount = 0;
    DataFileEntryFree(e, true);
  }
  if (servicesUp_) {
    // The hooks are withdrawn before host_ is destroyed, so that nothing is left pointing to it.
    SetCommandLanguageHost(nullptr);
    SetTraceMenuProgram(nullptr);
    InstallPlotViewHooks(false);
    SetPlotHost(nullptr);
    host_.reset();
    servicesUp_ = false;
  }
}

int CZovadApp::ExitInstance() {
  // Must come before StopCommandLog, or the log would lack its last command.
  CommandLogPrintf("File Exit\n");
  // A log the disk did not take whole is said while the windows are up, and
  // the program ends as one that could not write its file.
  const bool logWritten = StopCommandLog();
  ShutdownServices();
  const int code = CWinApp::ExitInstance();
  // Only a 0 is turned into 2; an error code from the class library is passed on even when the log
  // failed as well.
  return code == 0 && !logWritten ? kExitFileNotWritten : code;
}

void CZovadApp::CloseOnRequest() {
  // WM_CLOSE takes the same way as a user closing the window; without a main window, the quit
  // message ends the loop.
  if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
  else PostQuitMessage(0);
}

BOOL CZovadApp::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd == nullptr && msg->message == kCloseRequestMessage && msg->wParam == 2) {
    // The message is used up even when TakeCloseRequest answers no, so it goes no further in
    // either case.
    if (TakeCloseRequest()) CloseOnRequest();
    return TRUE;
  }
  // The open modeless dialogs take their keyboard messages first.
  if (modelessDialogs_ && modelessDialogs_->RouteDialogMessage(msg)) return TRUE;
  return CWinApp::PreTranslateMessage(msg);
}

BOOL CZovadApp::OnIdle(LONG count) {
  // Idle time comes only to the main loop, never inside a nested one.
  if (TakeCloseRequest()) {
    CloseOnRequest();
    return TRUE;
  }
  return CWinApp::OnIdle(count);
}

CDocument* CZovadApp::OpenDocumentFile(const char* path) {
  // Written before the open is tried, so a failed open is logged too. The name and OK lines are
  // the form that OpenFromCommandText reads back on replay.
  CommandLogPrintf("File Open\n%s\nOK\n", path ? path : "");
  return CWinApp::OpenDocumentFile(path);
}

int CZovadApp::OpenFromCommandText() {
  // Noted before anything is read or opened, since either may change the playback state that tells
  // a received text from a command file.
  const bool fromProgram = g_playback.running == nullptr;
  std::string name;
  bool accepted = false;
  // Reads at most a name and a button. "a.dat" then "OK" opens a.dat; "OK" alone is accepted but
  // leaves the name empty and returns 0. The source is checked on every turn because a read may
  // end it.
  for (int lines = 0; g_playback.active && lines < 2; ++lines) {
    char buffer[kCommandLineRoom] = "";
    if (!g_playback.active->ReadLine(buffer, sizeof buffer)) break;
    const std::string line = Trimmed(buffer);
    if (IsWord(line, "OK")) {
      accepted = true;
      break;
    }
    if (IsWord(line, "Cancel")) break;
    // A second line that is neither OK nor Cancel means the text does not fit this command, so
    // nothing is opened.
    if (lines == 1) {
      Host().MessageBoxInfo(kZovadName, (kOutOfSync + line).c_str(), nullptr);
      return 0;
    }
    name = line;
  }
  if (!accepted || name.empty()) return 0;
  if (!OpenDocumentFile(name.c_str())) return 0;
  if (fromProgram) {
    // The schematic editor is told only after a successful open that a program's text asked for,
    // and only if it is running.
    if (DWORD editor = IpcFindProgram(kSchematicEditor)) {
      const std::string text = "OKtoAddTraces \"" + name + "\"";
      IpcNotify(kIpcCmdAppText, text.c_str(), HwndFromId(editor));
    }
  }
  return 1;
}

void CZovadApp::OnAppAbout() { ShowAboutBox(); }

void CZovadApp::OnHelpTopic(UINT id) {
  if (!viewerHelp_ || !simulatorHelp_) return;  // before PostStart
  // F1 and Help Search open the keyword search with no keyword typed.
  if (id == ID_HELP || id == ID_ZOVAD_HELP_SEARCH) viewerHelp_->SearchKeyword("");
  else if (id == ID_HELP_USING) viewerHelp_->ShowHelpOnHelp();
  else if (id == ID_ZOVAD_HELP_KEYS) viewerHelp_->ShowContext(kHelpKeyboard);
  else if (id == ID_ZOVAD_HELP_SUPPORT) viewerHelp_->ShowContext(kHelpSupport);
  else simulatorHelp_->ShowContext(kHelpGuides);
}

void CZovadApp::OnLanguageCommand(UINT id) { CommandLanguageOnCommand(id); }

void CZovadApp::OnLiveStep() { OnAutoUpdate(); }

void CZovadApp::OnSelectWindowByFileCommand(UINT) { OnSelectWindowByFile(); }

void CZovadApp::OnUpdateLanguageCommand(CCmdUI* ui) {
  int checked = 0;
  // Without a state from the command language the menu item is left as it was.
  if (CommandLanguageMenuState(ui->m_nID, &checked)) {
    ui->Enable(TRUE);
    ui->SetCheck(checked);
  }
}

// Walks the window list for the one whose letter equals number, brings its MDI child to the front
// and then makes it the engine's current window. A match without an MDI child ends the search with
// false.
bool ZovadLanguageHost::ActivatePlotWindow(int number) {
  for (CPtrDListNode* node = g_plotWindowList.list.GetHead(); node; node = node->next) {
    auto* window = static_cast<PlotWindow*>(node->data);
    if (!window || window->letter != number) continue;
    auto* view = static_cast<ZAzizeVode*>(window->view);
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    auto* child = dynamic_cast<CMDIChildWnd*>(frame);
    if (!child) return false;
    child->MDIActivate();
    window->MakeCurrent();
    return true;
  }
  return false;
}

bool ZovadLanguageHost::ActivateWindowOfDataFile(const char* name) {
  // The first window by creation (the lowest letter) that shows the file.
  int first = 0;
  for (CPtrDListNode* node = g_plotWindowList.list.GetHead(); node; node = node->next) {
    auto* window = static_cast<PlotWindow*>(node->data);
    auto* view = window ? static_cast<ZAzizeVode*>(window->view) : nullptr;
    ZovadDocument* doc = view ? view->Document() : nullptr;
    // 0 in first means none found yet, which works because window numbers start at 1. If windows 3
    // and 2 both show the file, first goes from 3 to 2 whatever the list order.
    if (doc && FindDataFileIndex(*doc, name) > 0 && (first == 0 || window->letter < first)) first = window->letter;
  }
  return first > 0 && ActivatePlotWindow(first);
}

int ZovadLanguageHost::PlotCount() {
  // Without a current plot window the count is 0.
  const PlotWindowData* w = CurrentPlotData();
  return w ? w->plotCount : 0;
}

void CZovadApp::OnFileOpen() {
  if (g_playback.active) {
    if (m_pMainWnd) {
      // A playing text may come from another program, so a minimized main window is restored and
      // brought forward before the file opens.
      if (IsIconic(m_pMainWnd->m_hWnd)) m_pMainWnd->ShowWindow(SW_RESTORE);
      SetForegroundWindow(m_pMainWnd->m_hWnd);
    }
    OpenFromCommandText();
    return;
  }
  std::string path;
  // The log takes the open once, from OpenDocumentFile.
  TextOutFile* log = g_playback.commandLog;
  g_playback.commandLog = nullptr;
  const bool chosen = AskDataFile(&path);
  // The log is put back before the open, which would otherwise go unlogged, and also after a
  // cancel, so that later commands are still recorded.
  g_playback.commandLog = log;
  if (chosen) OpenDocumentFile(path.c_str());
}

void CZovadApp::OnOpenFromText() {
  // The name comes only from a playing text; chosen by hand, this command does nothing.
  if (g_playback.active) OpenFromCommandText();
}

void CZovadApp::OnAppendOrOpen() {
  // Appending to the active document comes with the trace commands.
  if (!ActiveZovadDoc()) OpenFromCommandText();
}
