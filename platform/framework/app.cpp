// CWinApp: the application object, its message loop and idle time, the
// command line, the profile, the recent file list and the File commands.
#include "platform/framework/app.h"

#include <cassert>
#include <string>

#include "platform/controls/commdlg.h"
#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/framework/control_bars.h"
#include "platform/framework/doctemplate.h"
#include "platform/framework/document.h"
#include "platform/framework/frame.h"
#include "platform/framework/gdiobj.h"
#include "platform/framework/ids.h"
#include "platform/framework/menu.h"
#include "platform/framework/messages.h"
#include "platform/framework/recentfiles.h"
#include "platform/framework/view.h"
#include "platform/framework/wnd.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/strings.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

// Runs a framework program from start to exit code. AfxWinMain hands the command line to the
// registered application object, starts the display, calls InitInstance and enters Run, which
// alternates idle work with message pumping until WM_QUIT leads to ExitInstance. File commands,
// shell commands and DDE texts that name a file meet in OpenDocumentFile, which lets the document
// templates compete for the path. The profile name must be settled before settings are read, so
// SetCommandLine comes before InitInstance. The template list, the recent file list and the
// printer handles belong to the application object and last as long as it does.
IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_COMMAND(ID_APP_EXIT, OnAppExit)
  ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
  ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

namespace {
// Set by the CWinApp constructor and cleared by its destructor, so the accessors below answer null
// outside the object's lifetime.
CWinApp* theApp = nullptr;
constexpr char kRecentSection[] = "Recent File List";
constexpr char kRecentEntry[] = "File%d";
}  // namespace

CWinApp* AfxGetApp() { return theApp; }
CWnd* AfxGetMainWnd() { return theApp ? theApp->m_pMainWnd : nullptr; }
HINSTANCE AfxGetInstanceHandle() { return theApp ? theApp->m_hInstance : nullptr; }

// Works before the main window exists and without an application object: the box then has no
// owner, or a null caption.
int AfxMessageBox(const char* text, UINT type) {
  CWnd* main = AfxGetMainWnd();
  return ::MessageBox(main ? main->m_hWnd : nullptr, text, theApp ? theApp->m_strAppName.c_str() : nullptr, type);
}

// The application name serves as executable name and profile name for the time being;
// SetCommandLine replaces both when the first argument yields a usable program name.
CWinApp::CWinApp(const char* appName) : m_strAppName(appName) {
  assert(!theApp && "a program has one application object");
  theApp = this;
  m_strExeName = m_strAppName;
  m_strProfileName = m_strExeName + ".ini";
}

// The application owns its templates, so each is taken off the list and deleted. The printer
// handles are global memory that GetPrinterDeviceDefaults or OnFilePrintSetup left here, and they
// are freed only now.
CWinApp::~CWinApp() {
  while (!m_templateList.IsEmpty()) delete static_cast<CDocTemplate*>(m_templateList.RemoveHead());
  if (m_hDevMode) GlobalFree(m_hDevMode);
  if (m_hDevNames) GlobalFree(m_hDevNames);
  if (theApp == this) theApp = nullptr;
}

// The default printer is asked for once, and m_hDevNames is the mark that this was done. A failed
// query stores nothing, so the next call asks again. The caller must not free the handles it gets,
// since the destructor frees them.
BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pd) {
  if (!pd) return FALSE;
  if (!m_hDevNames) {
    PRINTDLG defaults{};
    defaults.lStructSize = sizeof defaults;
    // With this flag PrintDlg shows no dialog and only fills in the default printer's handles.
    defaults.Flags = PD_RETURNDEFAULT;
    if (!::PrintDlg(&defaults)) return FALSE;
    m_hDevMode = defaults.hDevMode;
    m_hDevNames = defaults.hDevNames;
  }
  pd->hDevMode = m_hDevMode;
  pd->hDevNames = m_hDevNames;
  return TRUE;
}

// The recent file list has to be written into the profile before the flush, or its entries would
// miss it. After Run the last message is WM_QUIT, whose wParam is the code given to
// PostQuitMessage; if nothing was ever pumped, m_msgCur is still zero and so is the code.
int CWinApp::ExitInstance() {
  SaveStdProfileSettings();
  FlushProfileWrites();
  return static_cast<int>(m_msgCur.wParam);
}

// Handles one message, waiting if there is none. FALSE means WM_QUIT was taken, and m_msgCur keeps
// it for ExitInstance. A message that PreTranslateMessage claims is neither translated nor
// dispatched.
BOOL CWinApp::PumpMessage() {
  if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessage(&m_msgCur);
  }
  return TRUE;
}

// Each idle period calls OnIdle with 0, 1 and so on until it answers FALSE or a message arrives.
// With the OnIdle below, call 0 updates the bars, call 1 clears the temporary objects and ends the
// period, and PumpMessage then blocks until the next message.
int CWinApp::Run() {
  bool idle = true;
  LONG count = 0;
  MSG peek;
  for (;;) {
    // PM_NOREMOVE leaves the message in the queue for PumpMessage to take.
    while (idle && !::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE))
      if (!OnIdle(count++)) idle = false;
    do {
      if (!PumpMessage()) return ExitInstance();
      // m_msgCur still holds the message just pumped. A mouse move, for example, leaves idle and
      // count as they were, so a finished idle period is not started again by it.
      if (IsIdleMessage(&m_msgCur)) {
        idle = true;
        count = 0;
      }
    } while (::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinApp::IsIdleMessage(MSG* msg) {
  return msg->message != WM_MOUSEMOVE && msg->message != WM_TIMER && msg->message != WM_PAINT;
}

// The work is split over two calls: TRUE after call 0 asks for call 1, which does the clean-up. An
// override should pass the count on, and must not keep pointers from FromHandle across idle time,
// since the temporary objects are deleted here.
BOOL CWinApp::OnIdle(LONG count) {
  if (count == 0) {
    // The bars' buttons and panes follow their commands' state.
    SendIdleUpdate(m_pMainWnd);
    return TRUE;
  }
  // The temporary objects of FromHandle live until the program is idle.
  CWnd::DeleteTempMap();
  CMenu::DeleteTempMap();
  CGdiObject::DeleteTempMap();
  CDC::DeleteTempMap();
  return FALSE;
}

// Offers the message to each window from the target up through its parents, and the first one that
// answers TRUE ends the search. Handles without a permanent CWnd are passed over, but the climb
// goes on through them.
BOOL CWinApp::PreTranslateMessage(MSG* msg) {
  HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  bool mainSeen = false;
  for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
    if (CWnd* w = CWnd::FromHandlePermanent(h); w && w->PreTranslateMessage(msg)) return TRUE;
    mainSeen = mainSeen || h == main;
  }
  // The main window still gets its turn when the climb did not meet it, as with a message that has
  // no window. mainSeen keeps it from being asked twice.
  return !mainSeen && m_pMainWnd && m_pMainWnd->PreTranslateMessage(msg);
}

// --- command line ---

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL last) {
  // Flags are compared without regard to case, and an unknown flag is ignored. The first plain
  // word is the file name; later plain words count only after "pt". So "/pt a.txt P D Q" gives
  // file a.txt, printer P, driver D and port Q, and a further word would be dropped.
  CString word(param);
  if (flag) {
    if (word.CompareNoCase("pt") == 0) {
      m_nShellCommand = FilePrintTo;
      printToField_ = 0;
    } else if (word.CompareNoCase("p") == 0) {
      m_nShellCommand = FilePrint;
    } else if (word.CompareNoCase("dde") == 0) {
      m_nShellCommand = FileDDE;
      m_bShowSplash = FALSE;
    } else if (word.CompareNoCase("Embedding") == 0) {
      m_bRunEmbedded = TRUE;
      m_bShowSplash = FALSE;
    } else if (word.CompareNoCase("Automation") == 0) {
      m_bRunAutomated = TRUE;
      m_bShowSplash = FALSE;
    } else if (word.CompareNoCase("Unregister") == 0 || word.CompareNoCase("Unregserver") == 0) {
      m_nShellCommand = AppUnregister;
    } else if (word.CompareNoCase("nologo") == 0) {
      m_bShowSplash = FALSE;
    }
  } else if (m_strFileName.IsEmpty()) {
    m_strFileName = word;
  } else if (m_nShellCommand == FilePrintTo && printToField_ < 3) {
    CString* fields[3] = {&m_strPrinterName, &m_strDriverName, &m_strPortName};
    *fields[printToField_++] = word;
  }
  // This runs for a final flag too, so "a.txt -nologo" still opens a.txt. Only the default FileNew
  // is turned into FileOpen; a print or DDE command stays as it was set.
  if (last && m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
}

// Derives the program name from the first argument: "/usr/bin/calc.exe" has its last separator at
// 8, leaving "calc.exe", and cutting at the dot gives "calc" and the profile "calc.ini". An empty
// result keeps the names set by the constructor.
void CWinApp::SetCommandLine(const std::vector<std::string>& args) {
  m_args = args;
  if (!args.empty()) {
    CString exe(args[0].c_str());
    int cut = -1;
    for (int i = 0; i < exe.GetLength(); ++i)
      if (exe[i] == '/' || exe[i] == '\\') cut = i;
    exe = exe.Mid(cut + 1);
    // A dot at position 0 is part of the name, so ".tool" is not cut down to nothing.
    if (int dot = exe.ReverseFind('.'); dot > 0) exe = exe.Left(dot);
    if (!exe.IsEmpty()) {
      m_strExeName = exe;
      m_strProfileName = exe + ".ini";
    }
  }
}

// Starts at 1 because word 0 is the program itself. With no further words ParseParam is never
// called, and info keeps its default of FileNew.
void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  for (size_t i = 1; i < m_args.size(); ++i) {
    const std::string& a = m_args[i];
    // '-' marks a flag; so does '/', unless the word is a rooted host path.
    bool flag = !a.empty() && (a[0] == '-' || (a[0] == '/' && !IsRootedPathWord(a.c_str())));
    info.ParseParam(flag ? a.c_str() + 1 : a.c_str(), flag, i + 1 == m_args.size());
  }
}

// Carries out what ParseCommandLine left in info. For FileNew the answer is TRUE without a look at
// whether a document was made; for FileOpen it tells whether the document opened.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      OnFileNew();
      return TRUE;
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::FileNothing:
      return TRUE;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
      // The file is opened, printed on the printer without a dialog (there
      // is only the one printer, whatever "print to" names) and closed again.
      CDocument* doc = OpenDocumentFile(info.m_strFileName);
      if (!doc) return FALSE;
      POSITION p = doc->GetFirstViewPosition();
      // SendMessage returns only after the print command was handled, so the document is not
      // closed underneath it.
      if (CView* view = p ? doc->GetNextView(p) : nullptr) view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
      doc->OnCloseDocument();
      return TRUE;
    }
    default:
      // DDE and unregistering are not served by this framework.
      return FALSE;
  }
}

// --- profile ---

UINT CWinApp::GetProfileInt(const char* section, const char* key, int defaultValue) {
  return GetPrivateProfileInt(section, key, defaultValue, m_strProfileName);
}

CString CWinApp::GetProfileString(const char* section, const char* key, const char* defaultValue) {
  // The value is read into a buffer of 4096 bytes, which limits its length; the count returned,
  // not the buffer's size, sets the length of the result.
  std::string buf(4096, '\0');
  DWORD n = GetPrivateProfileString(section, key, defaultValue, buf.data(), static_cast<DWORD>(buf.size()),
                                    m_strProfileName);
  return CString(buf.c_str(), static_cast<int>(n));
}

// Numbers are stored as decimal text, the form GetProfileInt reads back.
BOOL CWinApp::WriteProfileInt(const char* section, const char* key, int value) {
  CString text;
  text.Format("%d", value);
  return WriteProfileString(section, key, text);
}

BOOL CWinApp::WriteProfileString(const char* section, const char* key, const char* value) {
  return WritePrivateProfileString(section, key, value, m_strProfileName);
}

// The list is capped at 16 because the message map reserves sixteen command ids for it; a request
// for 20 gives 16. With 0 no list is made, which is why the other users of m_pRecentFileList test
// it for null.
void CWinApp::LoadStdProfileSettings(UINT maxMRU) {
  if (maxMRU == 0) return;
  m_pRecentFileList = std::make_unique<CRecentFileList>(ID_FILE_MRU_FILE1, kRecentSection, kRecentEntry,
                                                        static_cast<int>(maxMRU > 16 ? 16 : maxMRU));
  m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings() {
  if (m_pRecentFileList) m_pRecentFileList->WriteList();
}

void CWinApp::AddToRecentFileList(const char* path) {
  if (m_pRecentFileList) m_pRecentFileList->Add(path);
}

// --- documents ---

void CWinApp::AddDocTemplate(CDocTemplate* tmpl) {
  tmpl->LoadTemplate();
  m_templateList.AddTail(tmpl);
}

// Blanks around the text are ignored, the head is compared without regard to case and the tail
// exactly. TRUE says that the text was understood, not that the document opened.
BOOL CWinApp::OnDDECommand(const char* command) {
  if (!command) return FALSE;
  std::string text(command);
  const auto first = text.find_first_not_of(" \t\r\n"), last = text.find_last_not_of(" \t\r\n");
  if (first == std::string::npos) return FALSE;
  text = text.substr(first, last - first + 1);
  static constexpr char kHead[] = "[open(\"", kTail[] = "\")]";
  const size_t head = sizeof kHead - 1, tail = sizeof kTail - 1;
  // The head has 7 characters and the tail 3, so a text of 10 or fewer has no room for a path. In
  // [open("a.txt")], with 15, the middle 5 are the path.
  if (text.size() <= head + tail || lstrcmpi(text.substr(0, head).c_str(), kHead) != 0 ||
      text.compare(text.size() - tail, tail, kTail) != 0)
    return FALSE;
  const std::string path = text.substr(head, text.size() - head - tail);
  if (path.find('"') != std::string::npos) return FALSE;  // one quoted name, nothing more
  OpenDocumentFile(path.c_str());
  return TRUE;
}

// Asks the templates in the order they were added and keeps the highest confidence. Only a
// strictly higher one replaces the best, so the earlier template wins a tie. Null means that no
// template wanted the path or that the chosen one failed to open it.
CDocument* CWinApp::OpenDocumentFile(const char* path) {
  CDocTemplate* best = nullptr;
  CDocument* open = nullptr;
  auto bestConfidence = CDocTemplate::noAttempt;
  for (POSITION p = GetFirstDocTemplatePosition(); p;) {
    CDocTemplate* t = GetNextDocTemplate(p);
    CDocument* match = nullptr;
    auto c = t->MatchDocType(path, match);
    if (c > bestConfidence) {
      bestConfidence = c;
      best = t;
      // Taken together with best, so that a document reported by a weaker template is not kept.
      open = match;
    }
    // Nothing can beat a document that is already open, so the remaining templates are not asked.
    if (c == CDocTemplate::yesAlreadyOpen) break;
  }
  if (!best) return nullptr;
  // An open document is brought forward through its first view's frame and not loaded a second
  // time. Without a view or a frame it is returned all the same.
  if (open) {
    POSITION v = open->GetFirstViewPosition();
    if (v)
      if (CFrameWnd* f = open->GetNextView(v)->GetParentFrame()) f->ActivateFrame();
    return open;
  }
  return best->OpenDocumentFile(path);
}

// The first template that answers FALSE stops the round: later templates are not asked, and the
// caller should not go on closing.
BOOL CWinApp::SaveAllModified() {
  for (POSITION p = GetFirstDocTemplatePosition(); p;)
    if (!GetNextDocTemplate(p)->SaveAllModified()) return FALSE;
  return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
  for (POSITION p = GetFirstDocTemplatePosition(); p;) GetNextDocTemplate(p)->CloseAllDocuments(endSession);
}

// fileName is both the name first proposed and the result; it is changed only when the dialog ends
// with OK.
BOOL CWinApp::DoPromptFileName(CString& fileName, DWORD flags, BOOL open, CDocTemplate* tmpl) {
  // "name (*.ext)\0*.ext\0" per template (only tmpl's when given), then all files.
  std::string filter;
  // A name chosen without an extension takes the given template's own
  // (the first of its list, without "*" and "."), as its document files
  // are named.
  std::string defaultExt;
  for (POSITION p = GetFirstDocTemplatePosition(); p;) {
    CDocTemplate* t = GetNextDocTemplate(p);
    if (tmpl && t != tmpl) continue;
    CString name, ext;
    if (!t->GetDocString(name, CDocTemplate::filterName) || name.IsEmpty() ||
        !t->GetDocString(ext, CDocTemplate::filterExt) || ext.IsEmpty())
      continue;
    // The parts are joined as std::string and single characters so that the zero bytes stay in. A
    // template with the extension text ".htm;*.html" adds the pattern "*.htm;*.html" and, when it
    // is tmpl, the default extension "htm".
    filter += name.str() + '\0' + "*" + ext.str() + '\0';
    if (tmpl) {
      defaultExt = ext.SpanExcluding(";").str();
      defaultExt.erase(0, defaultExt.find_first_not_of("*."));
    }
  }
  // The last zero, after the one that ends the pattern, closes the whole filter list.
  filter += std::string(kstv::framework::FrameworkText(IDS_FW_ALL_FILES_FILTER)) + '\0' + "*.*" +
            '\0' + '\0';
  // The dialog writes its answer into this buffer, so it is made at full size and the proposed
  // name is laid over its start, with zeros after it.
  std::string file(1024, '\0');
  file.replace(0, static_cast<size_t>(fileName.GetLength()), fileName.c_str());
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.Flags = flags | OFN_HIDEREADONLY | (open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
  BOOL ok = open ? GetOpenFileName(&ofn) : GetSaveFileName(&ofn);
  if (ok) fileName = file.c_str();
  return ok;
}

void CWinApp::OnFileNew() {
  // The first template makes new documents (a choice among several comes with the multi-document frame).
  POSITION p = GetFirstDocTemplatePosition();
  // A null path asks the template for a new, empty document. Without templates the command does
  // nothing.
  if (p) GetNextDocTemplate(p)->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
  CString name;
  if (DoPromptFileName(name, 0, TRUE, nullptr)) OpenDocumentFile(name);
}

void CWinApp::OnFilePrintSetup() {
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  if (!GetPrinterDeviceDefaults(&pd)) return;
  pd.hwndOwner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  pd.Flags = PD_PRINTSETUP;
  // The dialog works on the application's own records; what it hands back
  // becomes the application's printer.
  if (!::PrintDlg(&pd)) return;
  // The dialog may hand back the same handle or a new one. The old one is freed only if it was
  // replaced; freeing it regardless would leave the application holding a dead handle.
  if (pd.hDevMode != m_hDevMode) {
    if (m_hDevMode) GlobalFree(m_hDevMode);
    m_hDevMode = pd.hDevMode;
  }
  if (pd.hDevNames != m_hDevNames) {
    if (m_hDevNames) GlobalFree(m_hDevNames);
    m_hDevNames = pd.hDevNames;
  }
}

// Asks the main window to close instead of ending the loop here, so its own WM_CLOSE handling
// decides whether the program ends.
void CWinApp::OnAppExit() {
  if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

// The id's distance from the first recent file id is the list index, so the third entry gives 2.
// An id beyond the current count is ignored.
void CWinApp::OnOpenRecentFile(UINT id) {
  int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
  if (!m_pRecentFileList || index >= m_pRecentFileList->GetCount()) return;
  // The path is copied out first, so it does not depend on the list staying as it is while the
  // document opens.
  CString path = (*m_pRecentFileList)[index];
  // A file that cannot be opened any more (its cause was shown) leaves the list.
  if (!OpenDocumentFile(path)) m_pRecentFileList->Remove(index);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* cmdUI) {
  if (!m_pRecentFileList) {
    cmdUI->Enable(FALSE);
    return;
  }
  m_pRecentFileList->UpdateMenu(cmdUI);
}

// Needs the application object to exist already, as its constructor registers it.
int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  assert(app && "the program defines its application object");
  std::vector<std::string> args(argv, argv + argc);
  app->SetCommandLine(args);
  kstv::display::StartDisplay();
  if (!app->InitInstance()) {
    if (!app->m_bEndsByChoice) {
      // A refused desktop folder stops every window and message of the
      // program, which then cannot start: the folder and the reason are said
      // in an error box, whose line reaches standard error (its window, like
      // every other, cannot be made without the desktop).
      const std::string problem = DesktopDirProblem();
      // Without a name of its own the box has the system's caption, as the
      // program's other boxes.
      const char* caption = app->m_strAppName.IsEmpty() ? nullptr : app->m_strAppName.c_str();
      if (!problem.empty()) ::MessageBox(nullptr, problem.c_str(), caption, MB_OK | MB_ICONERROR | MB_TASKMODAL);
      // The information boxes nobody saw may be all that tells why.
      kstv::testdriver::WriteUnseenInformationBoxes();
    }
    // Run is not entered after a failed start, so a main window that InitInstance already made is
    // destroyed here, before ExitInstance.
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    // A program that could not start must not report success: ExitInstance's
    // own code when it gives one, else the suite's start-up failure code.
    int code = app->ExitInstance();
    // An ExitInstance code of 3 is passed on as 3; a code of 0 becomes kExitStartupFailed, unless
    // m_bEndsByChoice lets the 0 stand.
    return code != 0 || app->m_bEndsByChoice ? code : kExitStartupFailed;
  }
  return app->Run();
}
