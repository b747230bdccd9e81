// The multiple-document frame with its bars: documents in MDI children,
// commands from the main frame's menu reaching the active child's view,
// document, child frame, main frame and application; toolbar buttons and
// status panes following their commands' update handlers after one idle;
// the bars laid out along the frame's edges; Ctrl+F6 through the
// application's PreTranslateMessage.
#include "platform/framework/tests/fixture.h"
#include "platform/kernel/strings.h"

namespace {
namespace mdi_frame_test {

using kstv::fwtest::NoteDoc;
using kstv::fwtest::NoteView;
using kstv::fwtest::Ran;
namespace fw = kstv::fwtest;
namespace td = kstv::testdriver;

constexpr UINT ID_INDICATOR_MODE = 1011;

class MdiChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(MdiChild)
 public:
  void OnFrameCommand() { Ran().push_back("child"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(MdiChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(MdiChild, CMDIChildWnd)
  ON_COMMAND(fw::ID_FRAME_CMD, OnFrameCommand)
END_MESSAGE_MAP()

class MdiMain : public CMDIFrameWnd {
  DECLARE_DYNCREATE(MdiMain)
 public:
  void OnMainCommand() { Ran().push_back("main"); }
  CToolBar toolBar;
  CStatusBar statusBar;
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(MdiMain, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(MdiMain, CMDIFrameWnd)
  ON_COMMAND(fw::ID_MAIN_CMD, OnMainCommand)
END_MESSAGE_MAP()

class MdiApp : public CWinApp {
 public:
  MdiApp() : CWinApp("MdiTest") {}
  BOOL InitInstance() override {
    AddDocTemplate(new CMultiDocTemplate(fw::IDR_NOTETYPE, RUNTIME_CLASS(NoteDoc), RUNTIME_CLASS(MdiChild),
                                         RUNTIME_CLASS(NoteView)));
    auto* main = new MdiMain;
    if (!main->LoadFrame(fw::IDR_MAINFRAME)) return FALSE;
    m_pMainWnd = main;
    const UINT buttons[] = {fw::ID_VIEW_CMD, ID_SEPARATOR, fw::ID_UNHANDLED, fw::ID_CHECKED};
    const UINT indicators[] = {ID_SEPARATOR, fw::ID_LABELLED, ID_INDICATOR_MODE};
    if (!main->toolBar.Create(main) || !main->toolBar.SetButtons(buttons, 4)) return FALSE;
    if (!main->statusBar.Create(main) || !main->statusBar.SetIndicators(indicators, 3)) return FALSE;
    main->RecalcLayout();
    main->ShowWindow(SW_SHOW);
    return TRUE;
  }
  void OnAppCommand() { Ran().push_back("app"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MdiApp, CWinApp)
  ON_COMMAND(fw::ID_APP_CMD, OnAppCommand)
END_MESSAGE_MAP()

// The shared fixture's directory and desktop, with this file's application.
class MdiFrame : public fw::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    dir.write("work/one.not", NoteBytes("first", 1));
    dir.write("work/two.not", NoteBytes("second", 2));
    app = new MdiApp;
    ASSERT_TRUE(app->InitInstance());
    td::RunUntilIdle();
    main = static_cast<MdiMain*>(app->m_pMainWnd);
  }
  void TearDown() override {
    kstv::fwtest::EndApplication(app);
    FrameworkTest::TearDown();
  }
  CDocument* Open(const char* name) {
    CDocument* doc = app->OpenDocumentFile(name);
    td::RunUntilIdle();
    return doc;
  }
  static CFrameWnd* ChildOf(CDocument* doc) {
    POSITION p = doc->GetFirstViewPosition();
    return doc->GetNextView(p)->GetParentFrame();
  }
  std::string Title(HWND h) const {
    char text[128] = "";
    GetWindowText(h, text, sizeof text);
    return text;
  }
  // Chooses an item of the main frame's Test menu; FALSE when it is greyed.
  BOOL Pick(const char* item) {
    BOOL ok = td::PickMenuItem(main->m_hWnd, (std::string("Test/") + item).c_str());
    td::RunUntilIdle();
    return ok;
  }
  void PumpThroughApp() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
      if (!app->PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    td::RunUntilIdle();
  }
  std::string PaneText(int index) {
    char text[128] = "";
    main->statusBar.SendMessage(SB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
  }
  bool ButtonEnabled(UINT id) { return main->toolBar.SendMessage(TB_ISBUTTONENABLED, id) != 0; }
  bool ButtonChecked(UINT id) { return main->toolBar.SendMessage(TB_ISBUTTONCHECKED, id) != 0; }
  // A child's rectangle in the main frame's client area, as "left top right bottom".
  std::string RectIn(HWND h) {
    CRect r;
    ::GetWindowRect(h, &r);
    POINT tl{r.left, r.top};
    ::ScreenToClient(main->m_hWnd, &tl);
    return Text(CRect(tl.x, tl.y, tl.x + r.Width(), tl.y + r.Height()));
  }
  static std::string Text(const CRect& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
  }

  MdiApp* app = nullptr;  // hides the shared fixture's application, which stays null
  MdiMain* main = nullptr;
};

TEST_F(MdiFrame, DocumentsOpenInChildrenAndCommandsFollowTheActiveOne) {
  CDocument* one = Open("one.not");
  CDocument* two = Open("two.not");
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  CFrameWnd* childOne = ChildOf(one);
  CFrameWnd* childTwo = ChildOf(two);
  ASSERT_TRUE(childOne->IsKindOf(RUNTIME_CLASS(MdiChild)));
  EXPECT_EQ(::GetParent(childOne->m_hWnd), main->m_hWndMDIClient);
  EXPECT_EQ(main->MDIGetActive(), childTwo);
  // Captions from the documents; the main frame names the active one.
  EXPECT_EQ(Title(childOne->m_hWnd), "one.not");
  EXPECT_EQ(Title(main->m_hWnd), "MDI Test - two.not");
  // The active child's document-type menu is on the main frame.
  EXPECT_EQ(GetMenu(main->m_hWnd), static_cast<MdiChild*>(childTwo)->m_hMenuShared);

  struct Row {
    CFrameWnd* active;
    const char* item;
    const char* expect;
  } rows[] = {
      {childTwo, "View command", "view:two.not"}, {childOne, "View command", "view:one.not"},
      {childOne, "Document command", "doc:one.not"}, {childTwo, "Document command", "doc:two.not"},
      {childOne, "Frame command", "child"},        {childTwo, "Main frame command", "main"},
      {childOne, "Application command", "app"},
  };
  for (const Row& r : rows) {
    main->MDIActivate(r.active);
    td::RunUntilIdle();
    Ran().clear();
    ASSERT_TRUE(Pick(r.item)) << r.item;
    EXPECT_EQ(Ran(), std::vector<std::string>{r.expect}) << r.item;
  }
  EXPECT_EQ(Title(main->m_hWnd), "MDI Test - one.not");
  // Greyed without handler; the probe through the main frame finds the active view's handler.
  EXPECT_FALSE(Pick("Unhandled"));
  CmdHandlerInfo info;
  EXPECT_TRUE(main->OnCmdMsg(fw::ID_VIEW_CMD, CN_COMMAND, nullptr, &info));
  EXPECT_EQ(info.target, childOne->GetActiveView());

  // Closing both children puts the frame's own menu and title back.
  ::SendMessage(childOne->m_hWnd, WM_CLOSE, 0, 0);
  ::SendMessage(childTwo->m_hWnd, WM_CLOSE, 0, 0);
  td::RunUntilIdle();
  EXPECT_EQ(main->MDIGetActive(), nullptr);
  EXPECT_EQ(GetMenu(main->m_hWnd), main->GetDefaultMenu());
  EXPECT_EQ(Title(main->m_hWnd), "MDI Test");
}

TEST_F(MdiFrame, WindowNewNumbersTheWindowsOfTheDocument) {
  CDocument* one = Open("one.not");
  ASSERT_NE(one, nullptr);
  CFrameWnd* first = ChildOf(one);
  // A single window carries no number.
  EXPECT_EQ(first->m_nWindow, 0);
  EXPECT_EQ(Title(first->m_hWnd), "one.not");
  main->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
  td::RunUntilIdle();
  CFrameWnd* second = main->MDIGetActive();
  ASSERT_NE(second, first);
  EXPECT_EQ(second->GetActiveDocument(), one);
  EXPECT_EQ(Title(first->m_hWnd), "one.not:1");
  EXPECT_EQ(Title(second->m_hWnd), "one.not:2");
  EXPECT_EQ(Title(main->m_hWnd), "MDI Test - one.not:2");
  // Another document's window is numbered on its own.
  CDocument* two = Open("two.not");
  EXPECT_EQ(Title(ChildOf(two)->m_hWnd), "two.not");
  // Closing one window of two leaves the other without a number.
  ::SendMessage(first->m_hWnd, WM_CLOSE, 0, 0);
  td::RunUntilIdle();
  EXPECT_EQ(Title(second->m_hWnd), "one.not");
  // No active window: Window > New does nothing.
  ::SendMessage(second->m_hWnd, WM_CLOSE, 0, 0);
  ::SendMessage(ChildOf(two)->m_hWnd, WM_CLOSE, 0, 0);
  td::RunUntilIdle();
  main->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
  td::RunUntilIdle();
  EXPECT_EQ(main->MDIGetActive(), nullptr);
}

TEST_F(MdiFrame, ToolbarButtonsFollowTheirCommandsAfterOneIdle) {
  // Before any idle time every button is as SetButtons made it.
  EXPECT_TRUE(ButtonEnabled(fw::ID_UNHANDLED));
  EXPECT_FALSE(ButtonChecked(fw::ID_CHECKED));
  // No document: only the view handles its commands, so all are greyed.
  app->OnIdle(0);
  for (UINT id : {fw::ID_VIEW_CMD, fw::ID_UNHANDLED, fw::ID_CHECKED}) EXPECT_FALSE(ButtonEnabled(id)) << id;
  ASSERT_NE(Open("one.not"), nullptr);
  app->OnIdle(0);
  EXPECT_TRUE(ButtonEnabled(fw::ID_VIEW_CMD));
  EXPECT_FALSE(ButtonEnabled(fw::ID_UNHANDLED));
  // The view's update handler checks the button (and so it stays enabled).
  EXPECT_TRUE(ButtonChecked(fw::ID_CHECKED));
  EXPECT_TRUE(ButtonEnabled(fw::ID_CHECKED));
  // A click on an enabled button runs the active view's handler.
  Ran().clear();
  ::SendMessage(main->m_hWnd, WM_COMMAND, fw::ID_VIEW_CMD, reinterpret_cast<LPARAM>(main->toolBar.m_hWnd));
  EXPECT_EQ(Ran(), std::vector<std::string>{"view:one.not"});
}

// mdi.kres's toolbar 130: buttons 1001, a separator, 1005 and 1007 over a
// strip of 20 x 18 images (red, green, blue squares from 4 to 16 across and
// 4 to 14 down, on the button face).
TEST_F(MdiFrame, LoadedToolbarTakesItsButtonsAndImagesFromItsResource) {
  CToolBar tools;
  ASSERT_TRUE(tools.Create(main, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE803));
  CToolBar other;
  ASSERT_TRUE(other.Create(main, WS_CHILD | CBRS_TOP, 0xE804));
  EXPECT_FALSE(other.LoadToolBar(131));  // no such toolbar
  ASSERT_TRUE(tools.LoadToolBar(130));
  EXPECT_FALSE(tools.LoadToolBar(130));  // one toolbar per bar
  ASSERT_EQ(tools.GetCount(), 4);
  const UINT ids[] = {fw::ID_VIEW_CMD, ID_SEPARATOR, fw::ID_UNHANDLED, fw::ID_CHECKED};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tools.GetItemID(i), ids[i]) << i;
  // Buttons are the images with the usual room: 20 + 8 wide, 18 + 7 high,
  // below the bar's border of 2; the bar is 2 + 25 + 2 thick.
  RECT r;
  tools.GetItemRect(2, &r);
  EXPECT_EQ(Text(CRect(r)), "36 2 64 27");
  main->RecalcLayout();
  tools.GetWindowRect(&r);
  EXPECT_EQ(r.bottom - r.top, 29);
  // Button 0 shows image 0 centred: its square's pixel (6, 8) at (4 + 6, 2 + 3 + 8);
  // button 2 shows image 1 at 36 + 4.
  tools.UpdateWindow();
  HDC dc = ::GetDC(tools.m_hWnd);
  EXPECT_EQ(::GetPixel(dc, 10, 13), RGB(255, 0, 0));
  EXPECT_EQ(::GetPixel(dc, 46, 13), RGB(0, 128, 0));
  ::ReleaseDC(tools.m_hWnd, dc);
  // Every program that links the framework has the standard prompts, and
  // its own prompt for a standard command wins.
  char prompt[128] = "";
  ::LoadString(nullptr, ID_FILE_NEW, prompt, sizeof prompt);
  EXPECT_NE(std::string(prompt).find("\nNew"), std::string::npos) << prompt;
  ::LoadString(nullptr, ID_FILE_OPEN, prompt, sizeof prompt);
  EXPECT_STREQ(prompt, "Opens a note\nOpen note");
}

TEST_F(MdiFrame, StatusPanesTakeTheirUpdateHandlersText) {
  EXPECT_EQ(main->statusBar.GetCount(), 3);
  EXPECT_EQ(main->statusBar.CommandToIndex(ID_INDICATOR_MODE), 2);
  EXPECT_EQ(PaneText(2), "MODE");  // the indicator's string
  ASSERT_NE(Open("one.not"), nullptr);
  app->OnIdle(0);
  // The document's update handler sets the text of its indicator's pane.
  EXPECT_EQ(PaneText(1), "&Labelled by the document");
  EXPECT_EQ(main->statusBar.GetPaneText(1), CString("&Labelled by the document"));
  // An indicator without handler keeps its text; the message pane is the program's own.
  EXPECT_EQ(PaneText(2), "MODE");
  main->statusBar.SetPaneText(0, "Ready");
  app->OnIdle(0);
  EXPECT_EQ(PaneText(0), "Ready");
}

TEST_F(MdiFrame, APaneGivenAWidthKeepsItAndAStretchedOneTakesTheRest) {
  // The first pane 80 pixels, the second stretching, the last 175.
  main->statusBar.SetPaneInfo(0, fw::ID_LABELLED, SBPS_NORMAL, 80);
  main->statusBar.SetPaneInfo(1, ID_INDICATOR_MODE, SBPS_STRETCH, 0);
  main->statusBar.SetPaneInfo(2, ID_SEPARATOR, SBPS_NORMAL, 175);
  CRect bar;
  main->statusBar.GetClientRect(&bar);
  int edges[3] = {};
  ASSERT_EQ(main->statusBar.SendMessage(SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges)), 3);
  EXPECT_EQ(edges[0], 80);
  EXPECT_EQ(edges[1], bar.Width() - 175);
  EXPECT_EQ(edges[2], -1);
  EXPECT_EQ(main->statusBar.GetItemID(1), ID_INDICATOR_MODE);
}

TEST_F(MdiFrame, BarsAreLaidOutAlongTheEdgesAroundTheClient) {
  CRect client;
  main->GetClientRect(&client);
  int tool = main->toolBar.Thickness();
  int status = main->statusBar.Thickness();
  ASSERT_GT(tool, 0);
  ASSERT_GT(status, 0);
  EXPECT_EQ(RectIn(main->toolBar.m_hWnd), Text(CRect(0, 0, client.right, tool)));
  EXPECT_EQ(RectIn(main->statusBar.m_hWnd), Text(CRect(0, client.bottom - status, client.right, client.bottom)));
  EXPECT_EQ(RectIn(main->m_hWndMDIClient), Text(CRect(0, tool, client.right, client.bottom - status)));
  // Docked at the left the toolbar takes its thickness off the client's left side.
  main->toolBar.SetBarAlign(CBRS_ALIGN_LEFT);
  EXPECT_EQ(RectIn(main->toolBar.m_hWnd), Text(CRect(0, 0, tool, client.bottom - status)));
  EXPECT_EQ(RectIn(main->m_hWndMDIClient), Text(CRect(tool, 0, client.right, client.bottom - status)));
  // At the right edge likewise on the other side.
  main->toolBar.SetBarAlign(CBRS_ALIGN_RIGHT);
  EXPECT_EQ(RectIn(main->toolBar.m_hWnd), Text(CRect(client.right - tool, 0, client.right, client.bottom - status)));
  EXPECT_EQ(RectIn(main->m_hWndMDIClient), Text(CRect(0, 0, client.right - tool, client.bottom - status)));
  // A hidden bar leaves its room to the client.
  main->statusBar.ShowWindow(SW_HIDE);
  main->RecalcLayout();
  EXPECT_EQ(RectIn(main->m_hWndMDIClient), Text(CRect(0, 0, client.right - tool, client.bottom)));
  main->statusBar.ShowWindow(SW_SHOW);
  main->toolBar.SetBarAlign(CBRS_ALIGN_LEFT);
  // A new frame size keeps the layout.
  main->MoveWindow(0, 0, 500, 400);
  main->GetClientRect(&client);
  EXPECT_EQ(RectIn(main->statusBar.m_hWnd), Text(CRect(0, client.bottom - status, client.right, client.bottom)));
}

TEST_F(MdiFrame, SavedBarStateComesBackAndBadEntriesAreIgnored) {
  main->toolBar.SetBarAlign(CBRS_ALIGN_LEFT);
  main->statusBar.ShowWindow(SW_HIDE);
  SaveBarState(main, "Toolbar");
  main->toolBar.SetBarAlign(CBRS_ALIGN_TOP);
  main->statusBar.ShowWindow(SW_SHOW);
  LoadBarState(main, "Toolbar");
  EXPECT_EQ(main->toolBar.GetBarAlign(), CBRS_ALIGN_LEFT);
  EXPECT_FALSE(main->statusBar.GetStyle() & WS_VISIBLE);
  CRect client;
  main->GetClientRect(&client);
  EXPECT_EQ(RectIn(main->m_hWndMDIClient), Text(CRect(main->toolBar.Thickness(), 0, client.right, client.bottom)));

  // A bar that is gone, values out of range or missing, a damaged count: the bars keep their state.
  main->toolBar.SetBarAlign(CBRS_ALIGN_BOTTOM);
  app->WriteProfileInt("Toolbar-Bar0", "BarID", 4242);
  app->WriteProfileInt("Toolbar-Bar1", "Align", 9);
  app->WriteProfileString("Toolbar-Bar1", "Visible", nullptr);
  app->WriteProfileString("Toolbar-Summary", "Bars", "3");
  LoadBarState(main, "Toolbar");
  EXPECT_EQ(main->toolBar.GetBarAlign(), CBRS_ALIGN_BOTTOM);
  EXPECT_EQ(main->statusBar.GetBarAlign(), CBRS_ALIGN_BOTTOM);
  EXPECT_FALSE(main->statusBar.GetStyle() & WS_VISIBLE);
  app->WriteProfileString("Toolbar-Summary", "Bars", "-7");
  LoadBarState(main, "Toolbar");
  EXPECT_EQ(main->toolBar.GetBarAlign(), CBRS_ALIGN_BOTTOM);
  // Nothing saved under another name: nothing changes.
  LoadBarState(main, "Other");
  EXPECT_EQ(main->toolBar.GetBarAlign(), CBRS_ALIGN_BOTTOM);
}

TEST_F(MdiFrame, ControlF6ThroughTheApplicationActivatesTheNextChild) {
  CDocument* one = Open("one.not");
  CDocument* two = Open("two.not");
  ASSERT_EQ(main->MDIGetActive(), ChildOf(two));
  td::SendKeyChord(GetFocus(), VK_F6, 0, FCONTROL);
  PumpThroughApp();
  EXPECT_EQ(main->MDIGetActive(), ChildOf(one));
  EXPECT_EQ(Title(main->m_hWnd), "MDI Test - one.not");
  td::SendKeyChord(GetFocus(), VK_F6, 0, FCONTROL);
  PumpThroughApp();
  EXPECT_EQ(main->MDIGetActive(), ChildOf(two));
}

}  // namespace mdi_frame_test
}  // namespace
