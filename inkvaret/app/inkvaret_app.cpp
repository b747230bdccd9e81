// The text editor's application object: defaults, command line, one
// editor per file, start-up in its fixed order, stored settings, the
// reload question, the end, and the editor's own file operations.
#include "inkvaret/app/inkvaret_app.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/ipcclient.h"
#include "inkvaret/app/in_place_frame.h"
#include "inkvaret/app/main_frame.h"
#include "inkvaret/app/request_words.h"
#include "inkvaret/app/resource_ids.h"
#include "inkvaret/document/inkvaret_doc.h"
#include "inkvaret/view/inkvaret_view.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/framework.h"
#include "platform/framework/messages.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/libraries.h"
#include "platform/kernel/strings.h"
#include "platform/kernel/system.h"
#include "platform/window/menu.h"
#include "platform/window/window.h"

UINT g_nInkvaretOpenMessage = 0;

namespace {

// The document type's class id, which a container would name it by.
constexpr CLSID kInkvaretClassId = {0xA0387080, 0xC0A3, 0x11D0, {0x9D, 0x05, 0x00, 0x00, 0xC0, 0xCE, 0x0C, 0xEE}};
constexpr char kRegistryKey[] = "Kestrava";
constexpr char kRichEditLibrary[] = "RICHED32.DLL";
// Where the font and recent files are kept: the registry's section, or the
// program's section of the private profile on the old platform.
constexpr char kOptionsSection[] = "Options";
constexpr char kOldPlatformSection[] = "Inkvaret";
constexpr char kFontKey[] = "Font";
constexpr char kOldPlatformRecentEntry[] = "FILE%d";
constexpr int kRecentFileCount = 4;
// The window class names a new editor compares, read into this room.
constexpr int kClassNameRoom = 15;
constexpr UINT kActivateTimeoutMs = 500;
constexpr int kAtomNameRoom = 256;
// The filter strings of the two dialog kinds, in their order.
constexpr UINT kOpenFilters[] = {IDS_INKVARET_FILTER_KAVRO, IDS_INKVARET_FILTER_SIMULATION, IDS_INKVARET_FILTER_ALL};
constexpr UINT kSaveFilters[] = {IDS_INKVARET_FILTER_DSL, IDS_INKVARET_FILTER_CIRCUIT, IDS_INKVARET_FILTER_ALL};
constexpr int kFilterCount = 3;
static_assert(std::size(kOpenFilters) == std::size(kSaveFilters), "both tables of one option have as many entries");

CString LoadText(UINT id) {
  char buffer[1024] = "";
  LoadString(nullptr, id, buffer, sizeof buffer);
  return CString(buffer);
}

// The text of string id with %1 replaced by arg.
CString FormatText1(UINT id, const char* arg) {
  CString text = LoadText(id);
  text.Replace("%1", arg ? arg : "");
  return text;
}

bool EndsWithNoCase(const CString& text, const char* tail) {
  int n = static_cast<int>(std::strlen(tail));
  return text.GetLength() >= n && text.Right(n).CompareNoCase(tail) == 0;
}

// What the single-instance walk over the top-level windows carries.
struct ActivateSearch {
  ATOM atom = 0;
  bool oldPlatform = false;  // no timed send there: a plain one
  HWND found = nullptr;
};

BOOL AskEditorWindow(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<ActivateSearch*>(lParam);
  char className[kClassNameRoom] = "";
  GetClassName(hwnd, className, sizeof className);
  if (std::strcmp(className, kInkvaretWindowClass) != 0) return TRUE;
  LRESULT answer = 0;
  if (search->oldPlatform)
    answer = SendMessage(hwnd, g_nInkvaretOpenMessage, 0, search->atom);
  else if (!SendMessageTimeout(hwnd, g_nInkvaretOpenMessage, 0, search->atom, SMTO_ABORTIFHUNG, kActivateTimeoutMs,
                               &answer))
    return TRUE;  // no answer in time counts as no
  if (answer == 0) return TRUE;
  search->found = hwnd;
  return FALSE;
}

class CAboutDlg : public CDialog {
 public:
  CAboutDlg() : CDialog(IDD_INKVARET_ABOUT) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (CWnd* title = GetDlgItem(IDC_INKVARET_ABOUT_TITLE)) title->SetWindowText(LoadText(IDS_INKVARET_ABOUT_TITLE));
    if (CWnd* version = GetDlgItem(IDC_INKVARET_ABOUT_VERSION)) version->SetWindowText(LoadText(IDS_INKVARET_ABOUT_VERSION));
    return TRUE;
  }
};

}  // namespace

BEGIN_MESSAGE_MAP(CInkvaretApp, CWinApp)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
END_MESSAGE_MAP()

CInkvaretApp& InkvaretApp() { return *static_cast<CInkvaretApp*>(AfxGetApp()); }

CString InkvaretFullPath(const char* path) {
  char full[1024];
  DWORD n = GetFullPathName(path, sizeof full, full, nullptr);
  return n > 0 && n < sizeof full ? CString(full) : CString(path);
}

CInkvaretApp::CInkvaretApp() : CWinApp("Inkvaret") {
  // The open message is not registered here: the program's one application
  // object is made before the platform's own static tables (the atom table
  // among them), which must not be used before they are made. InitInstance
  // registers it first of all.
  m_strProfileName = "kstv.ini";
  OSVERSIONINFO version{};
  version.dwOSVersionInfoSize = sizeof version;
  m_bOldPlatform = GetVersionEx(&version) && version.dwPlatformId == VER_PLATFORM_WIN32s;
}

CInkvaretApp::~CInkvaretApp() = default;

void CInkvaretApp::ParseEditorCommandLine(const std::vector<std::string>& args) {
  bool fileSeen = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.empty()) continue;
    // '/' starts an option unless the word is a host path: it holds
    // another '/'. Unlike the class library's reading a backslash does not
    // count, so "/ic:\suite\kstv.ini" (the suite's own path form) stays
    // the ini option.
    const bool isOption = a[0] == '-' || (a[0] == '/' && a.find('/', 1) == std::string::npos);
    if (!isOption) {
      if (!fileSeen) {
        m_strFileToOpen = a.c_str();
        fileSeen = true;
      }
      continue;
    }
    char option = a.size() > 1 ? a[1] : '\0';
    if (option == 'g' || option == 'G') {
      UINT line = 0, column = 0;
      int got = ReadLineColumn(a.c_str() + 2, &line, &column);
      if (got == 2) {
        m_nGotoLine = line;
        m_nGotoColumn = column;
      } else if (got == 1) {
        m_nGotoLine = line;
      }
    } else if (option == 'i' || option == 'I') {
      const char* path = a.c_str() + 2;
      while (*path == ' ' || *path == '\t') ++path;
      std::string taken = path;
      if (taken.empty() && i + 1 < args.size()) taken = args[++i];
      // A name that does not fit the room is refused whole: a cut name
      // would name another file.
      if (!taken.empty() && taken.size() < sizeof m_szIniFile) {
        std::memcpy(m_szIniFile, taken.c_str(), taken.size() + 1);
      } else if (!taken.empty()) {
        std::fprintf(stderr, "inkvaret: the ini file name is longer than %d characters: %s\n",
                     kInkvaretIniFileRoom - 1, taken.c_str());
      }
    }
  }
}

BOOL CInkvaretApp::ActivateInstanceWithFile(const char* fileName) {
  if (!fileName || !*fileName) return FALSE;
  CString full = InkvaretFullPath(fileName);
  ATOM atom = GlobalAddAtom(full);
  if (!atom) return FALSE;
  ActivateSearch search;
  search.atom = atom;
  search.oldPlatform = m_bOldPlatform;
  EnumWindows(AskEditorWindow, reinterpret_cast<LPARAM>(&search));
  if (search.found) {
    // The other editor's window belongs to another process: it is made the
    // foreground window, and a minimised one gets the restore command
    // (this desktop shows and activates a window only in its own process;
    // the editor that answered yes also comes forward itself).
    SetForegroundWindow(search.found);
    if (IsIconic(search.found)) PostMessage(search.found, WM_SYSCOMMAND, SC_RESTORE, 0);
  }
  GlobalDeleteAtom(atom);
  return search.found != nullptr;
}

BOOL CInkvaretApp::InitInstance() {
  // Before anything can ask or answer it: the same number in every editor.
  g_nInkvaretOpenMessage = RegisterWindowMessage(kInkvaretOpenMessageName);

  // 1. The command line.
  std::vector<std::string> words;
  if (m_args.size() > 1) words.assign(m_args.begin() + 1, m_args.end());
  ParseEditorCommandLine(words);

  // 2. One editor per file.
  if (FindWindow(kInkvaretWindowClass, nullptr) && ActivateInstanceWithFile(m_strFileToOpen)) {
    m_bHandedOver = true;
    m_bEndsByChoice = true;
    return FALSE;
  }

  // 3. OLE.
  if (!AfxOleInit()) {
    AfxMessageBox(LoadText(IDS_INKVARET_OLE_INIT_FAILED), MB_OK);
    return FALSE;
  }

  // 4. The rich edit control's library.
  richEditLibrary_ = LoadLibrary(kRichEditLibrary);
  if (!richEditLibrary_) {
    AfxMessageBox(LoadText(IDS_INKVARET_RICHED_LOAD_FAILED), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }

  // 5. The profile under the suite's key: the program's own profile file
  // stands for the user's registry here.
  if (!m_bOldPlatform) {
    SetRegistryKey(kRegistryKey);
    CString name = LoadText(IDS_INKVARET_APP_NAME);
    if (!name.IsEmpty()) m_strAppName = name;
    m_strProfileName = m_strExeName + ".ini";
  } else {
    // The class library named the profile after the program's file when it
    // read the command line; the old platform keeps the suite's file.
    m_strProfileName = "kstv.ini";
  }

  // 6. The editor font: the stock fixed font, then the stored one.
  if (HGDIOBJ stock = GetStockObject(ANSI_FIXED_FONT)) GetObject(stock, sizeof m_editorFont, &m_editorFont);
  LoadEditorSettings();

  // 7. The 3-D dialog controls: nothing to enable on this system.

  // 8. The one document type.
  auto* tmpl = new CSingleDocTemplate(IDR_INKVARET_MAINFRAME, RUNTIME_CLASS(CInkvaretDoc), RUNTIME_CLASS(CMainFrame),
                                      RUNTIME_CLASS(CInkvaretView));
  if (!m_bOldPlatform)
    tmpl->SetServerInfo(IDR_INKVARET_SRVR_EMBEDDED, IDR_INKVARET_SRVR_INPLACE, RUNTIME_CLASS(CInPlaceFrame));
  AddDocTemplate(tmpl);
  // One server instance per embedding: every embedding starts an editor of its own.
  m_server.ConnectTemplate(kInkvaretClassId, tmpl, TRUE);

  // 9. The server's registration.
  if (!m_bOldPlatform) {
    CCommandLineInfo info;
    ParseCommandLine(info);
    if (info.m_bRunEmbedded || info.m_bRunAutomated) {
      COleObjectFactory::RegisterAll();
      return TRUE;
    }
    m_server.UpdateRegistry(OAT_INPLACE_SERVER);
    COleObjectFactory::UpdateRegistryAll();
  }

  // 10. A new empty document, which makes the main frame.
  OnFileNew();
  if (!m_pMainWnd) return FALSE;

  // 11. The application manager.
  int capacity = static_cast<int>(sizeof m_szInstanceName);
  m_bRegistered = IpcRegister(kInkvaretProgramName, m_pMainWnd->m_hWnd, m_szInstanceName, &capacity, FALSE) != 0;

  // 12, 13. The file of the command line, at its line.
  if (m_strFileToOpen.IsEmpty()) return TRUE;
  CDocument* doc = OpenDocumentFile(m_strFileToOpen);
  if (doc && m_nGotoLine != 0)
    if (auto* inkDoc = DYNAMIC_DOWNCAST(CInkvaretDoc, doc))
      if (CInkvaretView* view = inkDoc->GetView()) GotoLineColumn(view, m_nGotoLine, m_nGotoColumn);
  return TRUE;
}

void CInkvaretApp::LoadEditorSettings() {
  settingsLoaded_ = true;
  CString value;
  if (m_bOldPlatform) {
    m_pRecentFileList = std::make_unique<CRecentFileList>(ID_FILE_MRU_FILE1, kOldPlatformSection,
                                                          kOldPlatformRecentEntry, kRecentFileCount);
    m_pRecentFileList->ReadList();
    value = GetProfileString(kOldPlatformSection, kFontKey, "");
  } else {
    LoadStdProfileSettings(kRecentFileCount);
    value = GetProfileString(kOptionsSection, kFontKey, "");
  }
  if (value.IsEmpty()) return;
  LOGFONT font{};
  int italic = 0;
  char face[LF_FACESIZE] = "";
  // The face takes the rest of the line, cut to the record's room.
  std::sscanf(value.c_str(), "%d,%d,%d,%d,%31[^\n]", &font.lfHeight, &font.lfWidth, &font.lfWeight, &italic, face);
  font.lfItalic = static_cast<BYTE>(italic & 0xFF);
  font.lfPitchAndFamily = FIXED_PITCH;
  std::memcpy(font.lfFaceName, face, sizeof face);
  m_editorFont = font;
}

void CInkvaretApp::SaveEditorSettings() {
  CString value;
  value.Format("%d,%d,%d,%d,%s", static_cast<int>(m_editorFont.lfHeight), static_cast<int>(m_editorFont.lfWidth),
               static_cast<int>(m_editorFont.lfWeight), static_cast<int>(m_editorFont.lfItalic),
               m_editorFont.lfFaceName);
  if (m_bOldPlatform) {
    if (m_pRecentFileList) m_pRecentFileList->WriteList();
    WriteProfileString(kOldPlatformSection, kFontKey, value);
  } else {
    SaveStdProfileSettings();
    WriteProfileString(kOptionsSection, kFontKey, value);
  }
}

CInkvaretDoc* CInkvaretApp::FirstDocument() const {
  POSITION p = GetFirstDocTemplatePosition();
  CDocTemplate* tmpl = p ? GetNextDocTemplate(p) : nullptr;
  if (!tmpl) return nullptr;
  POSITION d = tmpl->GetFirstDocPosition();
  return d ? DYNAMIC_DOWNCAST(CInkvaretDoc, tmpl->GetNextDoc(d)) : nullptr;
}

BOOL CInkvaretApp::OnIdle(LONG count) {
  if (CInkvaretDoc* doc = FirstDocument(); doc && doc->m_bChangedOnDisk) {
    doc->m_bChangedOnDisk = false;
    CString path = doc->GetPathName();
    if (AfxMessageBox(FormatText1(IDS_INKVARET_RELOAD_FILE, path), MB_YESNO | MB_ICONQUESTION) == IDYES)
      OpenDocumentFile(path);
  }
  return CWinApp::OnIdle(count);
}

BOOL CInkvaretApp::IsIdleMessage(MSG* msg) {
  if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) return FALSE;
  return CWinApp::IsIdleMessage(msg);
}

int CInkvaretApp::ExitInstance() {
  if (m_bHandedOver) return static_cast<int>(m_msgCur.wParam);
  if (richEditLibrary_) {
    FreeLibrary(richEditLibrary_);
    richEditLibrary_ = nullptr;
  }
  // A start that failed before the settings were read has only the
  // defaults, which must not replace the stored font.
  if (settingsLoaded_) SaveEditorSettings();
  if (m_bRegistered) {
    IpcUnregister();
    m_bRegistered = false;
  }
  return CWinApp::ExitInstance();
}

void CInkvaretApp::OnFileNew() {
  POSITION p = GetFirstDocTemplatePosition();
  if (CDocTemplate* tmpl = p ? GetNextDocTemplate(p) : nullptr) tmpl->OpenDocumentFile(nullptr);
}

void CInkvaretApp::OnFileOpen() {
  CString name;
  if (PromptForFileName(name, IDS_FW_OPEN_TITLE, OFN_HIDEREADONLY, TRUE)) OpenDocumentFile(name);
}

void CInkvaretApp::OnAppAbout() {
  CAboutDlg about;
  about.DoModal();
}

CDocument* CInkvaretApp::OpenDocumentFile(const char* path) {
  if (!path || !*path) return nullptr;
  // 1. The full path; a shortcut's target when it resolves.
  CString full = InkvaretFullPath(path);
  if (EndsWithNoCase(full, ".LNK")) {
    CString target;
    if (ResolveShortcut(full, target)) full = target;
  }
  // 2. A missing file is offered for creation.
  KStat st;
  if (kstat(full, &st) != 0) {
    if (AfxMessageBox(FormatText1(IDS_INKVARET_CREATE_FILE, full), MB_YESNO | MB_ICONQUESTION) != IDYES)
      return nullptr;
    // Appending creates the file without touching one that appeared meanwhile.
    FILE* made = kfopen(full, "ab");
    if (!made) {
      CFileException fe(CFileException::OsErrorToException(errno), errno, full);
      if (CInkvaretDoc* doc = FirstDocument()) doc->ReportSaveLoadException(full, &fe, TRUE);
      return nullptr;
    }
    std::fclose(made);
  }
  // 3. The one template opens it (the open file again: reloaded).
  POSITION p = GetFirstDocTemplatePosition();
  CDocTemplate* tmpl = p ? GetNextDocTemplate(p) : nullptr;
  return tmpl ? tmpl->OpenDocumentFile(full, TRUE) : nullptr;
}

BOOL CInkvaretApp::PromptForFileName(CString& name, UINT titleId, DWORD flags, BOOL open) {
  // 1. The dialog; the editor asks the replace question itself.
  DWORD dialogFlags = (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | flags) & ~OFN_OVERWRITEPROMPT;
  // 2. The filter of the dialog kind.
  const UINT* table = open ? kOpenFilters : kSaveFilters;
  std::string filter;
  CString patterns[kFilterCount];
  for (int i = 0; i < kFilterCount; ++i) {
    CString text = LoadText(table[i]);
    int nl = text.Find('\n');
    CString description = nl < 0 ? text : text.Left(nl);
    patterns[i] = nl < 0 ? CString() : text.Mid(nl + 1);
    filter += description.c_str();
    filter += '|';
    filter += patterns[i].c_str();
    filter += '|';
  }
  filter += '|';
  CFileDialog dialog(open, nullptr, name, dialogFlags, filter.c_str(), m_pMainWnd);
  CString title = LoadText(titleId);
  dialog.m_ofn.lpstrTitle = title.c_str();
  dialog.m_ofn.nFilterIndex = static_cast<DWORD>(m_nOpenFilterIndex);
  for (;;) {
    // 3. Shown.
    if (dialog.DoModal() != IDOK) return FALSE;
    CString chosen = dialog.GetPathName();
    if (!open) {
      // 4. A bare name takes the selected filter's extension.
      int index = static_cast<int>(dialog.m_ofn.nFilterIndex);
      if (dialog.GetFileExt().IsEmpty() && index >= 1 && index <= kFilterCount) {
        const CString& pattern = patterns[index - 1];
        int dot = pattern.ReverseFind('.');
        if (pattern != "*.*" && dot >= 0) chosen += pattern.Mid(dot);
      }
      // 5. An existing file is replaced only when the user says so.
      KStat st;
      if (kstat(chosen, &st) == 0 &&
          AfxMessageBox(FormatText1(IDS_INKVARET_REPLACE_FILE, chosen), MB_YESNO | MB_ICONQUESTION) != IDYES)
        continue;
    } else {
      // 6. The open dialog's filter leads every following dialog.
      m_nOpenFilterIndex = static_cast<int>(dialog.m_ofn.nFilterIndex);
    }
    name = chosen;
    return TRUE;
  }
}

BOOL CInkvaretApp::ResolveShortcut(const char* path, CString& target) {
  target.Empty();
  constexpr int kPathRoom = 260;
  if (!path) return FALSE;
  IShellLink* link = nullptr;
  if (CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLink,
                       reinterpret_cast<void**>(&link)) < 0 ||
      !link)
    return FALSE;
  BOOL resolved = FALSE;
  IPersistFile* file = nullptr;
  if (link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)) >= 0 && file) {
    OLECHAR wide[kPathRoom] = {};
    // The link's name as the shell takes it: one wide character per byte.
    for (int i = 0; i < kPathRoom - 1 && path[i]; ++i) wide[i] = static_cast<unsigned char>(path[i]);
    char found[kPathRoom] = "";
    HWND owner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    if (file->Load(wide, STGM_READ) >= 0 && link->Resolve(owner, SLR_ANY_MATCH) >= 0 &&
        link->GetPath(found, kPathRoom, nullptr, 0) >= 0 && found[0]) {
      target = found;
      resolved = TRUE;
    }
    file->Release();
  }
  link->Release();
  return resolved;
}
