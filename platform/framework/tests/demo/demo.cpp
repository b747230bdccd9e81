// The demo program's documents, views, main frame, options sheet and
// application.
#include "platform/framework/tests/demo/demo.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/controls/controls.h"

namespace kstv::demo {

namespace {

// One step of the command line, in the order given.
struct Step {
  enum Kind { Open, Command } kind;
  std::string path;  // Open
  UINT id = 0;       // Command
};

// Files are opened and "-cmd:<id>" commands sent in order; "-exit" ends
// the program once the steps ran; "-capture:<png>" saves the whole main
// window (non-client area too) once the steps' drawing is done, before the
// exit. Other flags are the framework's.
class DemoCommandLine : public CCommandLineInfo {
 public:
  void ParseParam(const char* param, BOOL flag, BOOL last) override {
    std::string word(param);
    if (!flag) {
      steps.push_back({Step::Open, word, 0});
    } else if (word.rfind("cmd:", 0) == 0) {
      char* end = nullptr;
      unsigned long id = std::strtoul(word.c_str() + 4, &end, 10);
      // A command id that is no number, or out of the command range, is left out.
      if (end != word.c_str() + 4 && *end == '\0' && id > 0 && id < 0xF000) steps.push_back({Step::Command, {}, static_cast<UINT>(id)});
    } else if (word == "exit") {
      exitAfter = true;
    } else if (word.rfind("capture:", 0) == 0 && word.size() > 8) {
      capturePath = word.substr(8);
    } else {
      CCommandLineInfo::ParseParam(param, flag, last);
    }
  }
  std::vector<Step> steps;
  bool exitAfter = false;
  std::string capturePath;
};

// The capture waits this long on the clock: the messages, the painting and
// the idle update of the bars all come before a timer that is due.
constexpr UINT kCaptureDelayMs = 500;
std::string g_capturePath;
bool g_exitAfterCapture = false;

void CaptureMainWindow(HWND, UINT, std::uintptr_t id, DWORD) {
  ::KillTimer(nullptr, id);
  CWnd* main = AfxGetMainWnd();
  if (!main) return;
  HDC dc = ::GetWindowDC(main->m_hWnd);
  if (!dc || !SaveDcPng(dc, g_capturePath.c_str()))
    std::fprintf(stderr, "kstv-framework-demo: the window could not be saved as %s\n", g_capturePath.c_str());
  if (dc) ::ReleaseDC(main->m_hWnd, dc);
  if (g_exitAfterCapture) main->PostMessage(WM_COMMAND, ID_APP_EXIT);
}

class NotePage : public CPropertyPage {
 public:
  NotePage() : CPropertyPage(IDD_NOTE_PAGE) {}
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IDC_NOTE_ADDITION, addition); }
  CString addition;
};

class ListPage : public CPropertyPage {
 public:
  ListPage() : CPropertyPage(IDD_LIST_PAGE) {}
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IDC_LIST_STEP, step); }
  int step = 1;
};

constexpr int kLineHeight = 16;
constexpr int kMargin = 4;

}  // namespace

DemoApp& App() { return *static_cast<DemoApp*>(AfxGetApp()); }

IMPLEMENT_DYNCREATE(NoteDoc, CDocument)
BEGIN_MESSAGE_MAP(NoteDoc, CDocument)
  ON_COMMAND(ID_EDIT_ADD, OnEditAdd)
END_MESSAGE_MAP()

void NoteDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) ar << text;
  else ar >> text;
}

void NoteDoc::OnEditAdd() {
  text += App().options.noteAddition;
  SetModifiedFlag();
  UpdateAllViews(nullptr);
}

IMPLEMENT_DYNCREATE(ListDoc, CDocument)
BEGIN_MESSAGE_MAP(ListDoc, CDocument)
  ON_COMMAND(ID_EDIT_ADD, OnEditAdd)
END_MESSAGE_MAP()

void ListDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(numbers.size());
    for (LONG n : numbers) ar << n;
    return;
  }
  DWORD count = 0;
  ar >> count;
  // Read one by one: a count larger than the file ends in the archive's
  // own end-of-file error, not in a huge allocation.
  for (DWORD i = 0; i < count; ++i) {
    LONG n = 0;
    ar >> n;
    numbers.push_back(n);
  }
}

void ListDoc::OnEditAdd() {
  // The next number is the last one plus the step (the step itself on an empty list);
  // unsigned arithmetic wraps at the ends of the range instead of overflowing.
  std::uint32_t last = numbers.empty() ? 0 : static_cast<std::uint32_t>(numbers.back());
  numbers.push_back(static_cast<LONG>(last + static_cast<std::uint32_t>(App().options.listStep)));
  SetModifiedFlag();
  UpdateAllViews(nullptr);
}

IMPLEMENT_DYNCREATE(NoteView, CView)
void NoteView::OnDraw(CDC* dc) {
  auto* doc = static_cast<NoteDoc*>(GetDocument());
  dc->TextOut(kMargin, kMargin, doc->text);
}

IMPLEMENT_DYNCREATE(ListView, CView)
void ListView::OnDraw(CDC* dc) {
  auto* doc = static_cast<ListDoc*>(GetDocument());
  int y = kMargin;
  for (LONG n : doc->numbers) {
    dc->TextOut(kMargin, y, CString(std::to_string(n).c_str()));
    y += kLineHeight;
  }
}

IMPLEMENT_DYNCREATE(MainFrame, CKstvFrame)
BEGIN_MESSAGE_MAP(MainFrame, CKstvFrame)
  ON_WM_CREATE()
END_MESSAGE_MAP()

int MainFrame::OnCreate(CREATESTRUCT* cs) {
  if (CKstvFrame::OnCreate(cs) == -1) return -1;
  constexpr int kComboWidth = 100;
  const ToolButtonSpec specs[] = {
      {ToolButtonKind::Button, ID_FILE_NEW, 0, 0, nullptr},
      {ToolButtonKind::Button, ID_FILE_OPEN, 0, 0, nullptr},
      {ToolButtonKind::Button, ID_FILE_SAVE, 0, 0, nullptr},
      {ToolButtonKind::Separator, ID_SEPARATOR, 0, 0, nullptr},
      {ToolButtonKind::ComboBox, IDC_NEW_TYPE, kComboWidth, WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, &newType},
  };
  if (!toolBar.Create(this) || !toolBar.LoadToolBar(IDR_TOOLBAR) ||
      !toolBar.SetupButtons(specs, static_cast<int>(std::size(specs))))
    return -1;
  const UINT indicators[] = {ID_SEPARATOR};
  if (!statusBar.Create(this) || !statusBar.SetIndicators(indicators, 1)) return -1;
  // The combo box lists the document types by name, in the templates' order.
  POSITION p = App().GetFirstDocTemplatePosition();
  while (p) {
    CString name;
    App().GetNextDocTemplate(p)->GetDocString(name, CDocTemplate::docName);
    newType.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(name)));
  }
  newType.SendMessage(CB_SETCURSEL, 0);
  return 0;
}

int MainFrame::NewTypeIndex() const {
  LRESULT index = newType.m_hWnd ? newType.SendMessage(CB_GETCURSEL) : 0;
  return index < 0 ? 0 : static_cast<int>(index);
}

BEGIN_MESSAGE_MAP(DemoApp, CWinApp)
  ON_COMMAND(ID_FILE_NEW, OnDemoFileNew)
  ON_COMMAND(ID_DEMO_OPTIONS, OnDemoOptions)
END_MESSAGE_MAP()

BOOL DemoApp::InitInstance() {
  LoadStdProfileSettings(4);
  AddDocTemplate(new CMultiDocTemplate(IDR_NOTETYPE, RUNTIME_CLASS(NoteDoc), RUNTIME_CLASS(CMDIChildWnd),
                                       RUNTIME_CLASS(NoteView)));
  AddDocTemplate(new CMultiDocTemplate(IDR_LISTTYPE, RUNTIME_CLASS(ListDoc), RUNTIME_CLASS(CMDIChildWnd),
                                       RUNTIME_CLASS(ListView)));
  auto* main = new MainFrame;
  if (!main->LoadFrame(IDR_MAINFRAME)) return FALSE;
  m_pMainWnd = main;
  main->RecalcLayout();
  main->ShowWindow(m_nCmdShow);

  DemoCommandLine cmdLine;
  ParseCommandLine(cmdLine);
  if (cmdLine.steps.empty()) OnDemoFileNew();
  for (const Step& step : cmdLine.steps) {
    // A file that cannot be opened showed its cause; the other steps go on.
    if (step.kind == Step::Open) OpenDocumentFile(step.path.c_str());
    else main->SendMessage(WM_COMMAND, step.id);
  }
  if (!cmdLine.capturePath.empty()) {
    g_capturePath = cmdLine.capturePath;
    g_exitAfterCapture = cmdLine.exitAfter;
    ::SetTimer(nullptr, 0, kCaptureDelayMs, CaptureMainWindow);
  } else if (cmdLine.exitAfter) {
    main->PostMessage(WM_COMMAND, ID_APP_EXIT);
  }
  return TRUE;
}

void DemoApp::OnDemoFileNew() {
  int index = m_pMainWnd ? static_cast<MainFrame*>(m_pMainWnd)->NewTypeIndex() : 0;
  POSITION p = GetFirstDocTemplatePosition();
  CDocTemplate* tmpl = nullptr;
  for (int i = 0; p && i <= index; ++i) tmpl = GetNextDocTemplate(p);
  if (tmpl) tmpl->OpenDocumentFile(nullptr);
}

void DemoApp::OnDemoOptions() {
  NotePage notePage;
  ListPage listPage;
  notePage.addition = options.noteAddition;
  listPage.step = options.listStep;
  CPropertySheet sheet("Options", m_pMainWnd);
  sheet.AddPage(&notePage);
  sheet.AddPage(&listPage);
  if (sheet.DoModal() != IDOK) return;
  options.noteAddition = notePage.addition;
  options.listStep = listPage.step;
}

}  // namespace kstv::demo
