// The viewer's application object: start-up, the viewer commands of the
// records, the design windows by key, the shell's commands and the end.
#include "noxlume/app/mwmdi_app.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/appenv.h"
#include "common/ipcclient.h"
#include "noxlume/app/app_ids.h"
#include "noxlume/app/main_frame.h"
#include "noxlume/dialogs/options_dialog.h"
#include "noxlume/model/message_item.h"
#include "noxlume/model/pending_finds.h"
#include "noxlume/model/viewer_settings.h"
#include "noxlume/view/child_frame.h"
#include "noxlume/view/mwmdi_view.h"
#include "noxlume/model/viewer_text.h"
#include "platform/framework/common_controls.h"
#include "platform/framework/doctemplate.h"
#include "platform/framework/ids.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/strings.h"
#include "platform/window/dropfiles.h"
#include "platform/window/window.h"

namespace {

// Set by the constructor and cleared by the destructor. Callers elsewhere reach the application
// through MwmdiApp() and test the result for null.
CMwmdiApp* g_app = nullptr;

constexpr char kViewerName[] = "Noxlume";
constexpr char kDefaultProfile[] = "KSTV.INI";
// Where the User's Guides command finds the simulator's help file.
constexpr char kSimulatorSection[] = "Tornvik";
constexpr char kSimulatorKey[] = "Simulator";
constexpr char kSimulatorDefault[] = "Sorvan";
constexpr char kStatusCaptionPrograms[] = "showAppnames";
// The code of a status-bar line for the program a find-in-design command went to.
constexpr int kStatusTextCommand = 34;
// The rest the commands other than MW_SET_DESIGN pass to make sure a
// design has a window.
constexpr char kNoPrevious[] = "TXT~=";

// A null pointer counts as an empty string, so null and "" compare as equal here. Callers that
// must refuse an empty key test for it before they compare.
bool EqualNoCase(const char* a, const char* b) { return lstrcmpi(a ? a : "", b ? b : "") == 0; }

// The first view of a design window's document (its list).
CMwmdiView* ListOf(CMwmdiDoc* doc) {
  if (!doc) return nullptr;
  POSITION pos = doc->GetFirstViewPosition();
  while (pos) {
    // GetNextView moves pos on before the cast is tested, so a view of another class is passed
    // over and the loop ends when pos becomes null.
    if (auto* view = dynamic_cast<CMwmdiView*>(doc->GetNextView(pos))) return view;
  }
  return nullptr;
}

// A window forward: restored when minimised, else the foreground window.
void BringForward(HWND window) {
  if (!window) return;
  // SW_RESTORE also activates the window, so the minimised case needs no separate call to bring it
  // to the foreground.
  if (IsIconic(window))
    ShowWindow(window, SW_RESTORE);
  else
    SetForegroundWindow(window);
}

// The viewer's own help file: the program's file name with ".HLP".
std::string OwnHelpFileName() {
  char module[1024] = "";
  DWORD n = GetModuleFileName(nullptr, module, sizeof module);
  // GetModuleFileName returns the full buffer size when the path did not fit. The path is then
  // taken as empty and the name falls back to "noxlume" below, rather than being built from a cut
  // path.
  std::string path(module, n < sizeof module ? n : 0);
  // For "C:\Apps\viewer.exe" the cut leaves "viewer.exe", dropping the extension leaves "viewer",
  // and the result is "viewer.HLP". The folder is not part of the result.
  const std::size_t cut = path.find_last_of("\\/");
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  if (name.empty()) name = "noxlume";
  return name + ".HLP";
}

}  // namespace

BEGIN_MESSAGE_MAP(CMwmdiApp, CWinApp)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
  ON_COMMAND(ID_APP_EXIT, OnAppExit)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_COMMAND(kNoxlumeCmdHelpSearch, OnHelpSearch)
  ON_COMMAND(ID_HELP, OnHelpSearch)
  ON_COMMAND(kNoxlumeCmdUsersGuides, OnUsersGuides)
  ON_COMMAND(kNoxlumeCmdTechnicalSupport, OnTechnicalSupport)
  ON_COMMAND(ID_HELP_USING, OnHelpUsing)
  ON_COMMAND(ID_HELP_INDEX, OnHelpIndex)
END_MESSAGE_MAP()

CMwmdiApp::CMwmdiApp() : CWinApp(kViewerName), m_pendingFinds(std::make_unique<CPendingFindList>()) {
  g_app = this;
}

CMwmdiApp::~CMwmdiApp() {
  // Clears the pointer only if it still refers to this object, so that destroying one object
  // cannot unregister another made after it.
  if (g_app == this) g_app = nullptr;
}

CMwmdiApp* MwmdiApp() { return g_app; }

// Null until InitInstance has stored the frame in m_pMainWnd, or if the main window is of another
// class. Callers test the result before using it.
CMainFrame* CMwmdiApp::MainFrame() const { return dynamic_cast<CMainFrame*>(m_pMainWnd); }

// The pointer leads into the settings' own string, so it must not be kept across a change of
// settings.profile.
const char* CMwmdiApp::ProfileFile() const { return ViewerSettings().profile.c_str(); }

CString CMwmdiApp::GetViewerIniFile() const { return CString(ProfileFile()); }

void CMwmdiApp::SetColumnWidthSettings(const LONG widths[4]) {
  // The array parameter is really a plain pointer, so its length is not checked: the caller must
  // supply four widths.
  for (int i = 0; i < 4; ++i) ViewerSettings().colwidth[i] = static_cast<int>(widths[i]);
}

CPendingFindList& CMwmdiApp::PendingFinds() { return *m_pendingFinds; }

CWinHelp& CMwmdiApp::Help() {
  // Made at the first request and kept for later ones. The main window's handle is read at that
  // moment, so a first call before the window exists would fix a null owner.
  if (!m_help) m_help = std::make_unique<CWinHelp>(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr,
                                                   OwnHelpFileName().c_str());
  return *m_help;
}

// --- the command line ---

CMwmdiApp::CommandLine CMwmdiApp::ParseViewerCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool profileNext = false;
  for (const std::string& arg : args) {
    // Empty arguments are dropped before the pending "-i" is looked at, so "-i", "", "my.ini"
    // still takes "my.ini" as the profile.
    if (arg.empty()) continue;
    // Comes before the option tests, so the argument after a bare "-i" is the profile name even if
    // it begins with '-' or '/'.
    if (profileNext) {
      line.profile = arg;
      profileNext = false;
      continue;
    }
    if ((arg[0] == '-' || arg[0] == '/') && arg.size() >= 2 && (arg[1] == 'i' || arg[1] == 'I')) {
      // The search starts after the two option characters: the single argument "-i  my.ini" gives
      // start 4 and the profile "my.ini". If only blanks follow, the name is expected in the next
      // argument, and if there is none the profile stays empty.
      std::size_t start = arg.find_first_not_of(' ', 2);
      if (start == std::string::npos)
        profileNext = true;
      else
        line.profile = arg.substr(start);
      continue;
    }
    if (arg[0] == '-' || arg[0] == '/') continue;
    line.file = arg;
  }
  return line;
}

// --- start-up ---

BOOL CMwmdiApp::InitInstance() {
  // The 3-D dialog look is the dialogs' own here; nothing to enable.
  std::vector<std::string> words;
  // Starts at 1 because the first entry is the program itself, which the parser would otherwise
  // take for the file argument.
  for (std::size_t i = 1; i < m_args.size(); ++i) words.push_back(m_args[i]);
  const CommandLine line = ParseViewerCommandLine(words);
  CViewerSettings& settings = ViewerSettings();
  settings.Reset();
  // Stored after Reset, so that the reset cannot replace it, and before the reads below, which
  // need to know the profile.
  settings.profile = line.profile.empty() ? kDefaultProfile : line.profile;
  m_commandLineFile = line.file;
  // No recent-file list.
  LoadStdProfileSettings(0);
  settings.ReadSaveAndClose();
  // The host and the pending list are lent to the document side before a document can be made.
  // This object keeps ownership of both, and ExitInstance takes the pointers back.
  SetMwmdiDocHost(this);
  SetPendingFindList(m_pendingFinds.get());

  m_template = new CMultiDocTemplate(kNoxlumeMainResource, RUNTIME_CLASS(CMwmdiDoc), RUNTIME_CLASS(CChildFrame),
                                     RUNTIME_CLASS(CMwmdiView));
  AddDocTemplate(m_template);

  // The window's place and the list's look are read before the window is
  // made from them.
  settings.ReadDisplayAndFont();
  auto* frame = new CMainFrame;
  // Creating the window runs the frame's PreCreateWindow, which takes position and size from the
  // settings, and its OnCreate, which writes the placement back. A failure here ends start-up.
  if (!frame->LoadFrame(kNoxlumeMainResource, WS_OVERLAPPEDWINDOW)) return FALSE;
  m_pMainWnd = frame;
  DragAcceptFiles(frame->m_hWnd, TRUE);
  // Loaded before the registration below, because a display record that arrives afterwards has its
  // severity looked up in these words.
  m_severityWords.Load();

  // A minimised start shows the window without taking the activation.
  int show = m_nCmdShow;
  if (show == SW_SHOWMINIMIZED || show == SW_MINIMIZE || show == SW_SHOWMINNOACTIVE) show = SW_SHOWMINNOACTIVE;
  frame->ShowWindow(show);
  frame->UpdateWindow();
  ShowToolBar(settings.toolbar);
  ShowStatusBar(settings.statusbar);

  char instance[260] = "";
  int size = static_cast<int>(sizeof instance) - 1;
  // From here on records can arrive, and their handlers need the template, the main window and the
  // severity words. Registration therefore follows all of that set-up.
  IpcRegister(kViewerName, frame->m_hWnd, instance, &size, TRUE);

  if (!m_commandLineFile.empty()) OpenDocumentFile(m_commandLineFile.c_str());
  return TRUE;
}

CDocument* CMwmdiApp::OpenDocumentFile(const char* path) {
  if (!path || !*path) return nullptr;
  // The empty TXT value selects the path that finds or makes a window, so opening a path that is
  // already open returns its existing window.
  return OpenDesignWindow("", path, "", kNoPrevious);
}

// --- design windows ---

CMwmdiDoc* CMwmdiApp::FindDesignWindow(const char* designKey) const {
  if (!designKey || !*designKey || !m_template) return nullptr;
  for (POSITION pos = m_template->GetFirstDocPosition(); pos;) {
    auto* doc = dynamic_cast<CMwmdiDoc*>(m_template->GetNextDoc(pos));
    // A document's title is its key. Calling SetTitle therefore changes which key finds the
    // window, and two keys that differ only in case mean the same window.
    if (doc && EqualNoCase(doc->GetTitle(), designKey)) return doc;
  }
  return nullptr;
}

// The TXT value in rest picks one of two paths. If it is empty, the window for designKey is found
// or made. If it names a previous design, that design's window is emptied and retitled to
// designKey, and nothing is made when it has no window. Both paths end by adding the program and
// updating the views.
CMwmdiDoc* CMwmdiApp::OpenDesignWindow(const char* application, const char* designKey, const char* helpFile,
                                       const char* rest) {
  (void)helpFile;
  const std::string_view restText = rest ? rest : "";
  const CString previous = MwKeyValue(restText, "TXT", kRoomPrevious);
  CMwmdiDoc* doc = nullptr;
  if (previous.IsEmpty()) {
    // An empty key names no window: there is nothing to make.
    if (!designKey || !*designKey || !m_template) return nullptr;
    doc = FindDesignWindow(designKey);
    if (!doc) {
      // The new document is not taken from the return value; the loop below finds it by its
      // unnamed title. The first document with that title is the one used.
      m_template->OpenDocumentFile(nullptr);
      // A window the user opened with New and left unnamed is taken before
      // the one just made.
      const CString unnamed = ViewerText(IDS_UNNAMED);
      for (POSITION pos = m_template->GetFirstDocPosition(); pos && !doc;) {
        auto* candidate = dynamic_cast<CMwmdiDoc*>(m_template->GetNextDoc(pos));
        if (candidate && candidate->GetTitle() == unnamed) doc = candidate;
      }
      if (!doc) return nullptr;
      // The title must be set first, because LoadDesignMessages looks the window up by this key
      // and would load nothing without it.
      doc->SetTitle(designKey);
      LoadDesignMessages(designKey);
    }
  } else {
    doc = FindDesignWindow(MwDesignKey(previous));
    if (!doc) return nullptr;
    const CString autoSave = MwKeyValue(restText, "AR", kRoomAutoSave);
    // Saving has to come before the messages are deleted below, as nothing would be left to save
    // afterwards.
    if (EqualNoCase(autoSave, "TRUE")) doc->SaveMessages();
    doc->SetTitle(designKey ? designKey : "");
    doc->DeleteAllMessages();
    if (CMwmdiView* view = ListOf(doc)) view->RemoveAllRows();
  }
  // Registers the program as a user of the window. OnEndDesign removes it again and considers
  // closing the window only when no program is left.
  doc->AddProgram(application ? application : "");
  doc->UpdateAllViews(nullptr, doc->GetTotal());
  return doc;
}

void CMwmdiApp::LoadDesignMessages(const char* designKey) {
  CMwmdiDoc* doc = FindDesignWindow(designKey);
  if (doc) MwLoadDesignMessages(*doc);
}

void CMwmdiApp::CloseDesignWindow(CMwmdiDoc* doc) {
  if (doc) doc->OnCloseDocument();
}

int CMwmdiApp::SeverityFromWord(const char* word) const { return MwSeverityFromWord(m_severityWords, word); }

const char* CMwmdiApp::SeverityWord(int severity) const {
  // Any value outside 0 to 3, including the -1 that SeverityFromWord gives for an unknown word,
  // yields "". The pointer otherwise belongs to m_severityWords.
  return severity >= 0 && severity < 4 ? m_severityWords.words[severity].c_str() : "";
}

// --- the commands of the records ---

void CMwmdiApp::DispatchCommand(const char* command, const char* application, const char* designKey,
                                const char* helpFile, const char* rest) {
  // The position of a word here is its case number in the switch below: MW_ON_TOP is 0, MW_DISPLAY
  // 7 and MW_GET_STATUS 11. Inserting or moving a word means renumbering the cases; a word not
  // found leaves index at -1 and reaches the default.
  static constexpr const char* kCommands[] = {
      "MW_ON_TOP",  "MW_CLEAR",  "MW_SET_DESIGN", "MW_END_DESIGN", "MW_SET_HELP", "MW_SET_APP",
      "MW_SET_AUTOFIND", "MW_DISPLAY", "MW_LOCATE", "MW_EXIT", "MW_FIND", "MW_GET_STATUS"};
  int index = -1;
  for (int i = 0; i < static_cast<int>(std::size(kCommands)); ++i) {
    if (EqualNoCase(command, kCommands[i])) {
      index = i;
      break;
    }
  }
  const char* app = application ? application : "";
  // A record of no design (a program's own client has none) belongs to the
  // window of its program, keyed by the program's short name, so that its
  // messages are shown and its end closes that window.
  const CString programKey = CMessageItem::ShortOrigin(app);
  // May point into programKey, so that string has to live until the handler has returned.
  const char* key = designKey && *designKey ? designKey : programKey.c_str();
  const char* help = helpFile ? helpFile : "";
  const char* restText = rest ? rest : "";
  switch (index) {
    case 0: OnOnTop(app, key, help); break;
    case 1: OnClear(app, key, help); break;
    case 2: OpenDesignWindow(app, key, help, restText); break;
    case 3: {
      bool found = false;
      const CString flag = MwKeyValue(restText, "TXT", kRoomText, &found);
      // A missing TXT value and a value of 0 are passed on as different cases. A value of "1"
      // gives the flag 1, and text that does not start with a number gives 0.
      OnEndDesign(app, key, found, found ? std::atoi(flag) : 0);
      break;
    }
    case 7: OnDisplay(app, key, help, restText); break;
    case 8: OnLocate(app, key, help, restText); break;
    case 9: OnExit(app, key); break;
    case 11: OnGetStatus(key); break;
    default:
      // MW_SET_HELP, MW_SET_APP, MW_SET_AUTOFIND, MW_FIND and words outside
      // the table: accepted, nothing done.
      break;
  }
}

void CMwmdiApp::OnOnTop(const char* application, const char* designKey, const char* helpFile) {
  HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  // An open design is only brought forward, with its child window activated and restored and its
  // counts shown. Without one, the code after this block makes the window first and then raises
  // the main window.
  if (CMwmdiDoc* doc = FindDesignWindow(designKey)) {
    BringForward(main);
    if (CMwmdiView* view = ListOf(doc)) {
      if (CFrameWnd* child = view->GetParentFrame()) {
        if (CMainFrame* frame = MainFrame()) frame->MDIActivate(child);
        if (IsIconic(child->m_hWnd)) ShowWindow(child->m_hWnd, SW_RESTORE);
      }
      view->ShowCounts();
    }
    return;
  }
  OpenDesignWindow(application, designKey, helpFile, kNoPrevious);
  if (!main) return;
  SetActiveWindow(main);
  BringForward(main);
}

void CMwmdiApp::OnClear(const char* application, const char* designKey, const char* helpFile) {
  // With this setting at 0 the sender's clear command has no effect at all, not even that of
  // making a missing window.
  if (ViewerSettings().senderclr == 0) return;
  CMwmdiDoc* doc = OpenDesignWindow(application, designKey, helpFile, kNoPrevious);
  if (!doc) return;
  doc->DeleteAllMessages();
  doc->UpdateAllViews(nullptr, 0);  // every window of the design lets go of its rows
  if (CMwmdiView* view = ListOf(doc)) {
    view->RemoveAllRows();
    view->ShowCounts();
  }
}

void CMwmdiApp::OnEndDesign(const char* application, const char* designKey, bool hasFlag, int closeFlag) {
  CMwmdiDoc* doc = FindDesignWindow(designKey);
  if (!doc) return;
  // The program is removed before the count is tested, so that the count covers only the others.
  // While one of them remains, the window stays open whatever the flag says.
  doc->RemoveProgram(application);
  if (doc->GetProgramCount() > 0) return;
  // With the last program gone, a flag of 1 closes the window under any setting. A flag of 0, or
  // no flag, closes it only when autoclose is 1.
  if ((hasFlag && closeFlag != 0) || ViewerSettings().autoclose == 1) CloseDesignWindow(doc);
}

void CMwmdiApp::OnExit(const char* application, const char* designKey) {
  // The flag is passed as 0, so it never forces a close, and autoclose alone decides whether the
  // window goes.
  OnEndDesign(application, designKey, true, 0);
  // Read after OnEndDesign, since closing a document lowers this count through CountDesignWindows.
  // The program ends only when no design window is left and autoclose is on.
  if (m_openWindows <= 0 && ViewerSettings().autoclose == 1) PostQuitMessage(0);
}

void CMwmdiApp::OnDisplay(const char* application, const char* designKey, const char* helpFile,
                          const char* rest) {
  CMwmdiDoc* doc = OpenDesignWindow(application, designKey, helpFile, kNoPrevious);
  if (!doc) return;
  // Allocated only once a document is certain, then filled completely before AddMessage hands it
  // to the document. It is not used or deleted here afterwards.
  auto* item = new CMessageItem;
  MwFillDisplayItem(*item, application, helpFile, rest ? rest : "", m_severityWords);
  doc->AddProgram(application);
  doc->AddMessage(item);
}

void CMwmdiApp::OnLocate(const char* application, const char* designKey, const char* helpFile,
                         const char* rest) {
  CMwmdiDoc* doc = OpenDesignWindow(application, designKey, helpFile, kNoPrevious);
  // ListOf accepts null, so the one test below covers both a missing document and a document
  // without a list.
  CMwmdiView* view = ListOf(doc);
  if (!view) return;
  const CString target = MwKeyValue(rest ? rest : "", "TGT", kRoomLocateTarget);
  // From the row after the selection on, until a row's command goes out;
  // the last row ends the search.
  for (;;) {
    // With 5 rows and row 2 selected, rows 3 and 4 are tried; then 4 >= 4 ends the search without
    // wrapping round. With no selection (-1) it starts at row 0, and an empty list stops at once
    // because -1 >= -1. The loop advances only because SelectRow moves the selection that is read
    // here.
    const int selected = view->GetSelectedRow();
    if (selected >= view->GetRowCount() - 1) return;
    view->SelectRow(selected < 0 ? 0 : selected + 1);
    if (view->FindInDesign(target)) return;
  }
}

void CMwmdiApp::OnGetStatus(const char* designKey) {
  if (!designKey || !*designKey) return;
  CMwmdiDoc* doc = FindDesignWindow(designKey);
  // A status request does not make a window, unlike the commands that go through OpenDesignWindow.
  if (!doc) return;
  HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  for (int i = 0; i < doc->GetProgramCount(); ++i)
    MessageBox(main, doc->GetProgram(i), kStatusCaptionPrograms, MB_OK);
  // The document may have gone while a box was open (a record closed it).
  if (CMwmdiDoc* still = FindDesignWindow(designKey)) still->FormatCounts(nullptr);
}

void CMwmdiApp::OnChildStarted(DWORD id) {
  if (m_pendingFinds->IsEmpty()) return;
  char name[260] = "";
  int size = static_cast<int>(sizeof name) - 1;
  if (!IpcGetProgramName(id, name, &size)) return;
  // Ends the name at the reported length. A length that is zero, negative or beyond the buffer
  // gives an empty name instead of a write outside it.
  name[size > 0 && size < static_cast<int>(sizeof name) ? size : 0] = '\0';
  for (const CPendingFindList::Entry& entry : m_pendingFinds->TakeMatching(name)) {
    CMessageItem* message = entry.message;
    // The program gets the command first and then a line made of severity and text, such as
    // "ERROR: text". If the command cannot be delivered, its line is not sent either, and the next
    // entry is still tried.
    if (!IpcNotify(kIpcCmdAppText, message->m_strCommand, HwndFromId(id))) continue;
    CString line;
    line.Format("%s: %s", message->m_strSeverity.c_str(), message->m_strText.c_str());
    IpcNotify(kStatusTextCommand, line, HwndFromId(id));
  }
}

// --- the shell ---

void CMwmdiApp::SetAlwaysOnTop(BOOL on) {
  // Recorded even when there is no main window yet, since the frame's PreCreateWindow reads it to
  // choose the topmost style.
  m_alwaysOnTop = on;
  if (!m_pMainWnd) return;
  // The zeros for position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE; only the
  // stacking order changes.
  SetWindowPos(m_pMainWnd->m_hWnd, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void CMwmdiApp::ShowToolBar(BOOL show) {
  // The setting is updated whether or not a frame exists. Start-up passes the stored value back
  // through here to apply it to the bar.
  ViewerSettings().toolbar = show ? 1 : 0;
  if (CMainFrame* frame = MainFrame()) frame->ShowControlBar(&frame->m_wndToolBar, show, FALSE);
}

void CMwmdiApp::ShowStatusBar(BOOL show) {
  ViewerSettings().statusbar = show ? 1 : 0;
  if (CMainFrame* frame = MainFrame()) frame->ShowControlBar(&frame->m_wndStatusBar, show, FALSE);
}

void CMwmdiApp::RunOptionsDialog(CWnd* parent) {
  CViewerSettings& settings = ViewerSettings();
  COptionsDialog dialog(parent);
  dialog.m_showToolbar = settings.toolbar != 0;
  dialog.m_showStatusBar = settings.statusbar != 0;
  dialog.m_font.lfHeight = settings.fontsize;
  dialog.m_font.lfWidth = settings.fontwidth;
  dialog.m_font.lfWeight = settings.fontweight;
  dialog.m_font.lfItalic = static_cast<BYTE>(settings.fontitalic);
  std::snprintf(dialog.m_font.lfFaceName, sizeof dialog.m_font.lfFaceName, "%s", settings.fontname.c_str());
  // The dialog works on copies of the settings, so leaving it by anything but OK changes nothing.
  if (dialog.DoModal() != IDOK) return;
  ShowToolBar(dialog.m_showToolbar);
  ShowStatusBar(dialog.m_showStatusBar);
  // The font settings are replaced only if a font was picked in the dialog. The lists are not
  // redrawn here: NoteFontChanged leaves that to OnIdle.
  if (dialog.m_fontChosen) {
    settings.fontsize = dialog.m_font.lfHeight;
    settings.fontwidth = dialog.m_font.lfWidth;
    settings.fontweight = dialog.m_font.lfWeight;
    settings.fontitalic = dialog.m_font.lfItalic;
    settings.fontname = dialog.m_font.lfFaceName;
    NoteFontChanged();
  }
}

BOOL CMwmdiApp::OnIdle(LONG count) {
  // The count is 0 at the first idle call after messages were handled. Clearing the flag before
  // the redraw makes one font change cause one pass, and a further change sets it again.
  if (m_fontChanged && count == 0 && m_template) {
    m_fontChanged = false;
    for (POSITION pos = m_template->GetFirstDocPosition(); pos;) {
      CDocument* doc = m_template->GetNextDoc(pos);
      for (POSITION v = doc->GetFirstViewPosition(); v;) {
        if (auto* view = dynamic_cast<CMwmdiView*>(doc->GetNextView(v)))
          ::RedrawWindow(view->GetListCtrl().m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      }
    }
  }
  return CWinApp::OnIdle(count);
}

// --- help ---

void CMwmdiApp::OnHelpSearch() { Help().SearchKeyword(""); }

void CMwmdiApp::OnUsersGuides() {
  char value[64] = "";
  // A profile without this entry yields "Sorvan", and so that simulator's guide.
  GetPrivateProfileString(kSimulatorSection, kSimulatorKey, kSimulatorDefault, value, sizeof value, ProfileFile());
  // Only the two simulators have guides of their own; the names are taken
  // as they are written.
  std::string file;
  if (std::strcmp(value, "SorvanAD") == 0)
    file = "SorvanAD.hlp";
  else if (std::strcmp(value, "Sorvan") == 0)
    file = "Sorvan.hlp";
  // Reached with an empty name for any other value, including one that differs only in case, such
  // as "sorvan". The viewer's own help then shows the topic.
  if (file.empty()) {
    Help().ShowContext(kNoxlumeUsersGuideTopic);
    return;
  }
  // The guide lies beside the viewer's own help file, for this call only.
  CWinHelp guide(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, file.c_str());
  guide.ShowContext(kNoxlumeUsersGuideTopic);
}

void CMwmdiApp::OnTechnicalSupport() { Help().ShowContext(kNoxlumeTechnicalSupportTopic); }

void CMwmdiApp::OnHelpUsing() { Help().ShowHelpOnHelp(); }

void CMwmdiApp::OnHelpIndex() { Help().ShowContents(); }

void CMwmdiApp::OnAppAbout() {
  CDialog about(kNoxlumeAboutDialog, m_pMainWnd);
  about.DoModal();
}

// --- the end ---

void CMwmdiApp::OnAppExit() {
  PostQuitMessage(0);
  CWinApp::OnAppExit();
}

int CMwmdiApp::ExitInstance() {
  // Guards the shutdown steps, so that a second call does not unregister, save or write again but
  // goes straight to the base class.
  if (!m_exited) {
    m_exited = true;
    // Comes first so that the viewer is no longer registered with the hub while its windows are
    // being saved.
    IpcUnregister();
    const CViewerSettings& settings = ViewerSettings();
    if (settings.autosave == 1 && m_template) {
      for (POSITION pos = m_template->GetFirstDocPosition(); pos;) {
        if (auto* doc = dynamic_cast<CMwmdiDoc*>(m_template->GetNextDoc(pos))) doc->SaveMessages();
      }
    }
    // A failed write is reported and the shutdown goes on; it does not alter the exit code.
    if (!settings.WriteAtEnd())
      std::fprintf(stderr, "Noxlume: the settings could not be written to %s\n", settings.profile.c_str());
    SetPendingFindList(nullptr);
    // Withdrawn only after the saving above, because the documents reach the viewer through this
    // host.
    SetMwmdiDocHost(nullptr);
  }
  return CWinApp::ExitInstance();
}
