// Docked and floating control bars of a multiple-document frame: rows of
// bars at an edge, a bar docked beside another, a toolbar in a column at a
// side, a floating bar in its small frame (its clicks and idle updates
// still take the frame's route), and the bar state kept under "Toolbar".
//
// Sizes worked by hand from the toolbar control's metrics: a button is
// 24 x 22, a separator 8 wide, a bar 22 + 2 x 2 = 26 thick. In a row a bar
// is as long as its items; in a column a button line is 22 high, a
// separator a gap of 8, with 2 pixels above the first line and below the last.
#include "platform/framework/tests/fixture.h"

namespace {
namespace docking_test {

namespace fw = kstv::fwtest;
namespace td = kstv::testdriver;

class DockMain : public CMDIFrameWnd {
  DECLARE_DYNCREATE(DockMain)
 public:
  void OnMainCommand() { fw::Ran().push_back("main"); }
  CToolBar a, b, c;
  CStatusBar status;
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(DockMain, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(DockMain, CMDIFrameWnd)
  ON_COMMAND(fw::ID_MAIN_CMD, OnMainCommand)
END_MESSAGE_MAP()

constexpr UINT kIdA = 0xE800, kIdB = 0xE803, kIdC = 0xE804;

class DockApp : public CWinApp {
 public:
  DockApp() : CWinApp("DockTest") {}
  BOOL InitInstance() override {
    auto* main = new DockMain;
    if (!main->LoadFrame(fw::IDR_MAINFRAME)) return FALSE;
    m_pMainWnd = main;
    const UINT aButtons[] = {fw::ID_VIEW_CMD, ID_SEPARATOR, fw::ID_DOC_CMD, fw::ID_FRAME_CMD};  // 80 x 26
    const UINT bButtons[] = {fw::ID_MAIN_CMD, fw::ID_UNHANDLED, fw::ID_APP_CMD};                // 72 x 26
    const UINT cButtons[] = {fw::ID_CHECKED, fw::ID_RADIO};                                      // 48 x 26
    const UINT indicators[] = {ID_SEPARATOR};
    if (!main->a.Create(main, WS_CHILD | WS_VISIBLE | CBRS_TOP, kIdA) || !main->a.SetButtons(aButtons, 4) ||
        !main->b.Create(main, WS_CHILD | WS_VISIBLE | CBRS_TOP, kIdB) || !main->b.SetButtons(bButtons, 3) ||
        !main->c.Create(main, WS_CHILD | WS_VISIBLE | CBRS_TOP, kIdC) || !main->c.SetButtons(cButtons, 2) ||
        !main->status.Create(main) || !main->status.SetIndicators(indicators, 1))
      return FALSE;
    main->EnableDocking(CBRS_ALIGN_ANY);
    for (CToolBar* bar : {&main->a, &main->b, &main->c}) {
      bar->EnableDocking(CBRS_ALIGN_ANY);
      main->DockControlBar(bar);
    }
    main->ShowWindow(SW_SHOW);
    return TRUE;
  }
};

class DockedBars : public fw::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    app = new DockApp;
    ASSERT_TRUE(app->InitInstance());
    td::RunUntilIdle();
    main = static_cast<DockMain*>(app->m_pMainWnd);
    main->GetClientRect(&client);
    statusTop = client.bottom - main->status.Thickness();
  }
  void TearDown() override {
    kstv::fwtest::EndApplication(app);
    FrameworkTest::TearDown();
  }
  // A window's rectangle in the main frame's client area, as "left top right bottom".
  std::string In(HWND h) const {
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
  static std::string Screen(HWND h) {
    CRect r;
    ::GetWindowRect(h, &r);
    return Text(r);
  }
  // Docks bar to the right of left: left's window rectangle moved one pixel right.
  void DockRightOf(CControlBar& bar, CControlBar& left) {
    CRect r;
    left.GetWindowRect(&r);
    r.OffsetRect(1, 0);
    main->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP, &r);
  }
  void Click(CToolBar& bar, int index) {
    RECT r;
    bar.GetItemRect(index, &r);
    LPARAM at = MAKELPARAM(static_cast<WORD>(r.left + 3), static_cast<WORD>(r.top + 3));
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    bar.SendMessage(WM_LBUTTONUP, 0, at);
    td::RunUntilIdle();
  }

  DockApp* app = nullptr;  // hides the shared fixture's application, which stays null
  DockMain* main = nullptr;
  CRect client;
  int statusTop = 0;
};

TEST_F(DockedBars, RowsBesideEachOtherAndAColumnAtTheSide) {
  // Each docked without a place: a row of its own, inside the ones before.
  EXPECT_EQ(In(main->a.m_hWnd), "0 0 80 26");
  EXPECT_EQ(In(main->b.m_hWnd), "0 26 72 52");
  EXPECT_EQ(In(main->c.m_hWnd), "0 52 48 78");
  EXPECT_EQ(In(main->m_hWndMDIClient), Text(CRect(0, 78, client.right, statusTop)));

  // Beside another: its rectangle one pixel right of it, in its row after it.
  DockRightOf(main->b, main->a);
  EXPECT_EQ(In(main->b.m_hWnd), "80 0 152 26");
  DockRightOf(main->c, main->b);
  EXPECT_EQ(In(main->c.m_hWnd), "152 0 200 26");
  EXPECT_EQ(In(main->m_hWndMDIClient), Text(CRect(0, 26, client.right, statusTop)));

  // At the left side the buttons stand in a column: lines 2-24, the gap
  // 24-32, then 32-54 and 54-76; the bar 24 wide and 76 + 2 high.
  main->DockControlBar(&main->a, AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(main->a.GetBarAlign(), CBRS_ALIGN_LEFT);
  EXPECT_EQ(In(main->a.m_hWnd), "0 26 24 104");
  RECT item;
  main->a.GetItemRect(2, &item);
  EXPECT_EQ(Text(item), "0 32 24 54");
  // b and c keep their wished places in the top row: b docked one pixel
  // right of a's left edge (1), c at b's left + 1 (81).
  EXPECT_EQ(In(main->b.m_hWnd), "1 0 73 26");
  EXPECT_EQ(In(main->c.m_hWnd), "81 0 129 26");
  EXPECT_EQ(In(main->m_hWndMDIClient), Text(CRect(24, 26, client.right, statusTop)));

  // Back at the top: a row again, its buttons side by side.
  main->DockControlBar(&main->a, AFX_IDW_DOCKBAR_TOP);
  main->a.GetItemRect(2, &item);
  EXPECT_EQ(Text(item), "32 2 56 24");
  EXPECT_EQ(In(main->a.m_hWnd), "0 26 80 52");

  // A bar hidden through the frame leaves its row empty: the row takes no room.
  main->ShowControlBar(&main->a, FALSE, FALSE);
  EXPECT_EQ(In(main->m_hWndMDIClient), Text(CRect(0, 26, client.right, statusTop)));
}

TEST_F(DockedBars, AFloatingBarLivesInItsSmallFrameAndKeepsTheFramesRoute) {
  main->FloatControlBar(&main->b, CPoint(300, 200));
  ASSERT_TRUE(main->b.IsFloating());
  CWnd* mini = main->b.GetDockingFrame();
  ASSERT_NE(mini, nullptr);
  EXPECT_EQ(::GetParent(main->b.m_hWnd), mini->m_hWnd);
  EXPECT_EQ(::GetWindow(mini->m_hWnd, GW_OWNER), main->m_hWnd);
  CRect inner;
  mini->GetClientRect(&inner);
  EXPECT_EQ(Text(inner), "0 0 72 26");
  EXPECT_EQ(Screen(mini->m_hWnd).substr(0, 8), "300 200 ");
  // The rows close up: c moves up into b's row's place.
  EXPECT_EQ(In(main->c.m_hWnd), "0 26 48 52");

  // A click on its button runs the main frame's handler; the idle update
  // greys the button nobody handles.
  Click(main->b, 0);
  EXPECT_EQ(fw::Ran(), std::vector<std::string>{"main"});
  app->OnIdle(0);
  EXPECT_EQ(main->b.SendMessage(TB_ISBUTTONENABLED, fw::ID_UNHANDLED), 0);
  EXPECT_NE(main->b.SendMessage(TB_ISBUTTONENABLED, fw::ID_MAIN_CMD), 0);

  // Closing the small frame hides the bar; showing the bar shows it again.
  mini->SendMessage(WM_CLOSE);
  td::RunUntilIdle();
  EXPECT_FALSE(main->b.IsWindowVisible());
  EXPECT_FALSE(::IsWindowVisible(mini->m_hWnd));
  main->ShowControlBar(&main->b, TRUE, FALSE);
  EXPECT_TRUE(main->b.IsWindowVisible());

  // Docked again it is the frame's child in a row, and its small frame is gone.
  HWND miniHandle = mini->m_hWnd;
  main->DockControlBar(&main->b, AFX_IDW_DOCKBAR_BOTTOM);
  EXPECT_FALSE(main->b.IsFloating());
  EXPECT_FALSE(::IsWindow(miniHandle));
  EXPECT_EQ(In(main->b.m_hWnd), Text(CRect(0, statusTop - 26, 72, statusTop)));
}

TEST_F(DockedBars, DockedLeftAndFloatingBarsComeBackFromTheProfile) {
  main->DockControlBar(&main->a, AFX_IDW_DOCKBAR_LEFT);
  main->FloatControlBar(&main->b, CPoint(300, 200));
  main->ShowControlBar(&main->c, FALSE, FALSE);
  std::string aWas = In(main->a.m_hWnd), bWas = Screen(main->b.GetDockingFrame()->m_hWnd);
  SaveBarState(main, "Toolbar");
  // The saved values, read back as the profile holds them.
  EXPECT_EQ(app->GetProfileString("Toolbar-Bar0", "Align"), CString("2"));
  EXPECT_EQ(app->GetProfileString("Toolbar-Bar0", "Row"), CString("0"));
  EXPECT_EQ(app->GetProfileString("Toolbar-Bar1", "Floating"), CString("1"));
  EXPECT_EQ(app->GetProfileString("Toolbar-Bar1", "XPos"), CString("300"));
  EXPECT_EQ(app->GetProfileString("Toolbar-Bar2", "Visible"), CString("0"));

  for (CToolBar* bar : {&main->a, &main->b, &main->c}) main->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
  main->ShowControlBar(&main->c, TRUE, FALSE);
  ASSERT_FALSE(main->b.IsFloating());
  LoadBarState(main, "Toolbar");
  EXPECT_EQ(main->a.GetBarAlign(), CBRS_ALIGN_LEFT);
  EXPECT_EQ(In(main->a.m_hWnd), aWas);
  ASSERT_TRUE(main->b.IsFloating());
  EXPECT_EQ(Screen(main->b.GetDockingFrame()->m_hWnd), bWas);
  EXPECT_FALSE(main->c.IsWindowVisible());
}

TEST_F(DockedBars, BadSavedStatesGiveDefaultsAndFloatingBarsStayOnTheScreen) {
  // Saved far off the screen: the small frame comes back to the nearest
  // edges, its size kept (left edge 0, bottom edge the screen's height).
  app->WriteProfileInt("Toolbar-Summary", "Bars", 4);
  app->WriteProfileInt("Toolbar-Bar0", "BarID", static_cast<int>(kIdB));
  app->WriteProfileInt("Toolbar-Bar0", "Floating", 1);
  app->WriteProfileInt("Toolbar-Bar0", "XPos", -5000);
  app->WriteProfileInt("Toolbar-Bar0", "YPos", 99999);
  // A bar that is gone, and a floating entry without its place.
  app->WriteProfileInt("Toolbar-Bar1", "BarID", 4242);
  app->WriteProfileInt("Toolbar-Bar1", "Align", 2);
  app->WriteProfileInt("Toolbar-Bar2", "BarID", static_cast<int>(kIdA));
  app->WriteProfileInt("Toolbar-Bar2", "Floating", 1);
  app->WriteProfileString("Toolbar-Bar2", "Visible", "x");
  // Unknown edge and a row below 0.
  app->WriteProfileInt("Toolbar-Bar3", "BarID", static_cast<int>(kIdC));
  app->WriteProfileInt("Toolbar-Bar3", "Align", 9);
  app->WriteProfileInt("Toolbar-Bar3", "Row", -3);
  std::string aWas = In(main->a.m_hWnd), cWas = In(main->c.m_hWnd);
  LoadBarState(main, "Toolbar");

  ASSERT_TRUE(main->b.IsFloating());
  CRect r;
  main->b.GetDockingFrame()->GetWindowRect(&r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_FALSE(main->a.IsFloating());
  EXPECT_TRUE(main->a.IsWindowVisible());
  // a keeps its row; c's row closes up behind b's empty one.
  EXPECT_EQ(In(main->a.m_hWnd), aWas);
  EXPECT_EQ(main->c.GetBarAlign(), CBRS_ALIGN_TOP);
  EXPECT_EQ(In(main->c.m_hWnd), "0 26 48 52");
  (void)cWas;
}

TEST_F(DockedBars, TipsShowTheShortNameAndTheStatusBarThePrompt) {
  // The string of 57601 is "Opens a note\nOpen note" (mdi.kres).
  CToolBar tools;
  ASSERT_TRUE(tools.Create(main, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, 0xE805));
  const UINT buttons[] = {ID_FILE_OPEN};
  ASSERT_TRUE(tools.SetButtons(buttons, 1));
  auto tips = reinterpret_cast<HWND>(tools.SendMessage(TB_GETTOOLTIPS));
  ASSERT_NE(tips, nullptr);
  main->status.SetPaneText(0, "Ready");
  // What the tip control sends the toolbar as the pointer rests on the button.
  TOOLTIPTEXT tt{};
  tt.hdr = NMHDR{tips, ID_FILE_OPEN, TTN_NEEDTEXT};
  tt.lpszText = tt.szText;
  tools.SendMessage(WM_NOTIFY, ID_FILE_OPEN, reinterpret_cast<LPARAM>(&tt));
  EXPECT_STREQ(tt.lpszText, "Open note");
  NMHDR shown{tips, 0, TTN_SHOW};
  tools.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&shown));
  EXPECT_EQ(main->status.GetPaneText(0), CString("Opens a note"));
  NMHDR popped{tips, 0, TTN_POP};
  tools.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&popped));
  EXPECT_EQ(main->status.GetPaneText(0), CString("Ready"));
  // Without CBRS_FLYBY the status bar is left alone.
  tools.SetBarStyle(tools.GetBarStyle() & ~CBRS_FLYBY);
  tools.SendMessage(WM_NOTIFY, ID_FILE_OPEN, reinterpret_cast<LPARAM>(&tt));
  tools.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&shown));
  EXPECT_EQ(main->status.GetPaneText(0), CString("Ready"));
}

// A highlighted menu item (WM_MENUSELECT as the menus send it) puts its
// prompt in the status bar's message pane; this program has no idle text
// (string 57345), so a popup and an item without a string empty the pane,
// and the menus' closing brings back what the pane held before they
// opened. The control shows what the bar holds.
TEST_F(DockedBars, AHighlightedMenuItemShowsItsPromptInTheMessagePane) {
  auto select = [&](UINT item, UINT flags, HMENU menu) {
    main->SendMessage(WM_MENUSELECT, static_cast<WPARAM>(item | (flags << 16)), reinterpret_cast<LPARAM>(menu));
  };
  auto shown = [&] {
    char text[256] = "";
    main->status.SendMessage(SB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return std::string(text);
  };
  const HMENU bar = ::GetMenu(main->m_hWnd);
  ASSERT_NE(bar, nullptr);
  const HMENU file = ::GetSubMenu(bar, 0);
  main->status.SetPaneText(0, "Ready");
  // "Opens a note\nOpen note" (mdi.kres): the part before the line break.
  select(ID_FILE_OPEN, MF_HILITE | MF_MOUSESELECT, file);
  EXPECT_EQ(main->status.GetPaneText(0), CString("Opens a note"));
  EXPECT_EQ(shown(), "Opens a note");
  select(0, MF_POPUP | MF_HILITE, bar);
  EXPECT_EQ(main->status.GetPaneText(0), CString(""));
  // The framework's own prompt for Exit.
  select(ID_APP_EXIT, MF_HILITE, file);
  EXPECT_EQ(main->status.GetPaneText(0), CString("Ends the program, offering to save changed documents"));
  select(fw::ID_FRAME_CMD, MF_HILITE, ::GetSubMenu(bar, 1));
  EXPECT_EQ(main->status.GetPaneText(0), CString(""));
  EXPECT_EQ(shown(), "");
  select(ID_FILE_OPEN, MF_HILITE, file);
  select(0, 0xFFFF, nullptr);
  EXPECT_EQ(main->status.GetPaneText(0), CString("Ready"));
  EXPECT_EQ(shown(), "Ready");
  // A second menu session restores the text set since, not the first one.
  main->status.SetPaneText(0, "3 notes");
  select(ID_FILE_OPEN, MF_HILITE, file);
  EXPECT_EQ(shown(), "Opens a note");
  select(0, 0xFFFF, nullptr);
  EXPECT_EQ(shown(), "3 notes");
}

// For a program without an idle text the menus leave its own status line
// as the program last wrote it: a line written while the menus were open
// is the one that stays, menus closed without any item highlighted leave
// the pane alone, and the window's own commands (Move, ...) show no text
// of the program that happens to have their id ("Note moved", mdi.kres),
// whether they come from the system menu or from an item of the bar.
TEST_F(DockedBars, TheMenusLeaveTheProgramsOwnStatusLineAsItLastWroteIt) {
  auto select = [&](UINT item, UINT flags, HMENU menu) {
    main->SendMessage(WM_MENUSELECT, static_cast<WPARAM>(item | (flags << 16)), reinterpret_cast<LPARAM>(menu));
  };
  auto shown = [&] {
    char text[256] = "";
    main->status.SendMessage(SB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return std::string(text);
  };
  const HMENU bar = ::GetMenu(main->m_hWnd);
  ASSERT_NE(bar, nullptr);
  const HMENU file = ::GetSubMenu(bar, 0);
  const HMENU system = ::GetSystemMenu(main->m_hWnd, FALSE);
  ASSERT_NE(system, nullptr);

  main->status.SetPaneText(0, "2 notes");
  select(ID_FILE_OPEN, MF_HILITE, file);
  ASSERT_EQ(shown(), "Opens a note");
  main->status.SetPaneText(0, "4 notes");
  select(ID_APP_EXIT, MF_HILITE, file);
  EXPECT_EQ(shown(), "Ends the program, offering to save changed documents");
  select(0, 0xFFFF, nullptr);
  EXPECT_EQ(shown(), "4 notes") << "the line written while the menus were open";

  main->status.SetPaneText(0, "5 notes");
  main->status.SetPaneText(0, "6 notes");
  select(ID_FILE_OPEN, MF_HILITE, file);
  select(0, 0xFFFF, nullptr);
  select(0, 0xFFFF, nullptr);
  EXPECT_EQ(shown(), "6 notes") << "a second closing";
  main->status.SetPaneText(0, "7 notes");
  select(0, 0xFFFF, nullptr);
  EXPECT_EQ(shown(), "7 notes") << "menus closed with nothing highlighted";

  for (UINT flags : {MF_SYSMENU | MF_HILITE, MF_HILITE}) {
    select(SC_MOVE, flags, system);
    EXPECT_EQ(shown(), "") << flags;
    EXPECT_EQ(main->status.GetPaneText(0), CString("")) << flags;
    select(0, 0xFFFF, nullptr);
    EXPECT_EQ(shown(), "7 notes") << flags;
  }
}

TEST_F(DockedBars, ASavedStateIsReadWholeCopiedAndCleared) {
  main->DockControlBar(&main->a, AFX_IDW_DOCKBAR_LEFT);
  main->FloatControlBar(&main->b, CPoint(300, 200));
  std::string aLeft = In(main->a.m_hWnd);
  SaveBarState(main, "Toolbar");
  CDockState state;
  state.LoadState("Toolbar");
  EXPECT_EQ(state.GetCount(), 4);  // three toolbars and the status bar
  state.SaveState("Copy");

  for (CToolBar* bar : {&main->a, &main->b}) main->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
  LoadBarState(main, "Copy");
  EXPECT_EQ(In(main->a.m_hWnd), aLeft);
  EXPECT_TRUE(main->b.IsFloating());

  // Cleared and saved empty: nothing saved any more, loading changes nothing.
  state.Clear();
  state.SaveState("Toolbar");
  CDockState again;
  again.LoadState("Toolbar");
  EXPECT_EQ(again.GetCount(), 0);
  EXPECT_EQ(app->GetProfileString("Toolbar-Bar0", "BarID"), CString(""));
  main->DockControlBar(&main->a, AFX_IDW_DOCKBAR_TOP);
  std::string aTop = In(main->a.m_hWnd);
  LoadBarState(main, "Toolbar");
  EXPECT_EQ(In(main->a.m_hWnd), aTop);
  // Nothing saved at all reads as empty too.
  again.LoadState("Never");
  EXPECT_EQ(again.GetCount(), 0);
}

// Dragging with the mouse. A zone reaches 16 pixels past the bars at its
// edge (past the bare edge when there are none); the bar docks laid out for
// the edge with the pointer where it held the bar, so the row under that
// rectangle's middle takes it.
TEST_F(DockedBars, ADockedBarDraggedDocksBesideAnotherOrFloats) {
  // a's separator (24-32 along the bar) is empty room: a press there drags.
  // A press on a button does not.
  td::MouseDown(main->a.m_hWnd, td::MouseButton::Left, 4, 10);
  td::RunUntilIdle();
  EXPECT_FALSE(main->a.GetDragRect(nullptr));
  td::MouseUp(main->a.m_hWnd, td::MouseButton::Left, 4, 10);
  td::RunUntilIdle();

  td::MouseDown(main->a.m_hWnd, td::MouseButton::Left, 28, 10);
  td::RunUntilIdle();
  td::MouseMove(main->m_hWnd, 128, 110, MK_LBUTTON);
  td::RunUntilIdle();
  // The rectangle follows: a's 0 0 80 26 moved by (100, 100).
  CRect drag;
  ASSERT_TRUE(main->a.GetDragRect(&drag));
  POINT tl = drag.TopLeft();
  main->ScreenToClient(&tl);
  EXPECT_EQ(Text(CRect(tl.x, tl.y, tl.x + drag.Width(), tl.y + drag.Height())), "100 100 180 126");
  // Let go at (100, 36): in the top zone (bars reach 78, + 16). a's 80 x 26
  // held at (28, 10) spans 72 26 152 52; its middle 39 lies in b's row
  // (26-52), so a joins it at 72 and its own row closes up.
  td::MouseUp(main->m_hWnd, td::MouseButton::Left, 100, 36);
  td::RunUntilIdle();
  EXPECT_FALSE(main->a.GetDragRect(nullptr));
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(In(main->b.m_hWnd), "0 0 72 26");
  EXPECT_EQ(In(main->a.m_hWnd), "72 0 152 26");
  EXPECT_EQ(In(main->c.m_hWnd), "0 26 48 52");

  // c (two buttons, 2-24 high) pressed above its buttons at (10, 0), let go
  // in the middle of the frame: it floats, its small frame where the
  // rectangle was, (cx - 10, cy), the bar 48 x 26 under a caption.
  const int cx = client.Width() / 2, cy = client.Height() / 2, caption = GetSystemMetrics(SM_CYCAPTION);
  td::MouseDown(main->c.m_hWnd, td::MouseButton::Left, 10, 0);
  td::RunUntilIdle();
  td::MouseMove(main->m_hWnd, cx, cy, MK_LBUTTON);
  td::MouseUp(main->m_hWnd, td::MouseButton::Left, cx, cy);
  td::RunUntilIdle();
  ASSERT_TRUE(main->c.IsFloating());
  HWND mini = main->c.GetDockingFrame()->m_hWnd;
  EXPECT_EQ(In(mini), Text(CRect(cx - 10, cy, cx + 38, cy + 26 + caption)));
  EXPECT_EQ(In(main->m_hWndMDIClient), Text(CRect(0, 26, client.right, statusTop)));
}

TEST_F(DockedBars, EscDuringADragPutsTheBarBackAndGivesTheKeyboardBack) {
  const std::string before = In(main->a.m_hWnd);
  HWND focus = ::GetFocus();
  td::MouseDown(main->a.m_hWnd, td::MouseButton::Left, 28, 10);
  td::RunUntilIdle();
  td::MouseMove(main->m_hWnd, 128, 110, MK_LBUTTON);
  td::RunUntilIdle();
  ASSERT_TRUE(main->a.GetDragRect(nullptr));
  // The key goes where the keyboard is, as a person's would.
  td::SendKey(::GetFocus(), VK_ESCAPE, 0x1B);
  td::RunUntilIdle();
  EXPECT_FALSE(main->a.GetDragRect(nullptr));
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(::GetFocus(), focus);
  // Letting go afterwards moves nothing.
  td::MouseUp(main->m_hWnd, td::MouseButton::Left, 128, 110);
  td::RunUntilIdle();
  EXPECT_EQ(In(main->a.m_hWnd), before);
  EXPECT_FALSE(main->a.IsFloating());
}

TEST_F(DockedBars, AFloatingBarsCaptionDraggedToAnEdgeDocksAndADoubleClickDocksItBack) {
  // b floats; its caption pressed 5 right of and 3 below the small
  // frame's corner, then let go at (8, 200): the left zone (no bars there:
  // 0-16). As a column b is 24 wide, 3 x 22 + 2 + 2 = 70 high, held at
  // (5, 3): it starts at 197, below the top rows (a 0-26, c 26-52).
  main->FloatControlBar(&main->b, CPoint(300, 200));
  HWND mini = main->b.GetDockingFrame()->m_hWnd;
  // First let go away from the edges: the small frame moves by the drag,
  // (+40, +30) on the screen.
  ::SendMessage(mini, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(305, 203));
  td::RunUntilIdle();
  POINT to{345, 233};
  ::ScreenToClient(main->m_hWnd, &to);
  td::MouseMove(main->m_hWnd, to.x, to.y, MK_LBUTTON);
  td::MouseUp(main->m_hWnd, td::MouseButton::Left, to.x, to.y);
  td::RunUntilIdle();
  ASSERT_TRUE(main->b.IsFloating());
  EXPECT_EQ(Screen(mini).substr(0, 8), "340 230 ");
  main->FloatControlBar(&main->b, CPoint(300, 200));
  ::SendMessage(mini, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(305, 203));
  td::RunUntilIdle();
  ASSERT_TRUE(main->b.GetDragRect(nullptr));
  td::MouseMove(main->m_hWnd, 8, 200, MK_LBUTTON);
  td::MouseUp(main->m_hWnd, td::MouseButton::Left, 8, 200);
  td::RunUntilIdle();
  EXPECT_FALSE(main->b.IsFloating());
  EXPECT_FALSE(::IsWindow(mini));
  EXPECT_EQ(main->b.GetBarAlign(), CBRS_ALIGN_LEFT);
  EXPECT_EQ(In(main->b.m_hWnd), "0 197 24 267");
  EXPECT_EQ(In(main->m_hWndMDIClient), Text(CRect(24, 52, client.right, statusTop)));

  // Docked at the top beside a (a 0-80, c's row below), floated, then a
  // double click on the caption: back in a's row at 80.
  CRect r;
  main->a.GetWindowRect(&r);
  r.OffsetRect(81, 0);
  main->DockControlBar(&main->b, AFX_IDW_DOCKBAR_TOP, &r);
  EXPECT_EQ(In(main->b.m_hWnd), "81 0 153 26");
  main->FloatControlBar(&main->b, CPoint(300, 200));
  mini = main->b.GetDockingFrame()->m_hWnd;
  ::SendMessage(mini, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(305, 203));
  td::RunUntilIdle();
  EXPECT_FALSE(main->b.IsFloating());
  EXPECT_FALSE(::IsWindow(mini));
  EXPECT_EQ(In(main->b.m_hWnd), "81 0 153 26");
  EXPECT_EQ(In(main->c.m_hWnd), "0 26 48 52");
}

// A single-document frame lays its bars out too: the view gets the rest.
class SingleFrameBars : public fw::FrameworkTest {};

TEST_F(SingleFrameBars, TheViewTakesWhatTheBarsLeave) {
  dir.write("work/one.not", NoteBytes("one", 1));
  Start();
  CDocument* doc = Open("one.not");
  ASSERT_NE(doc, nullptr);
  POSITION p = doc->GetFirstViewPosition();
  CView* view = doc->GetNextView(p);
  CFrameWnd* frame = view->GetParentFrame();
  CToolBar bar;
  ASSERT_TRUE(bar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE806));
  const UINT buttons[] = {fw::ID_VIEW_CMD, fw::ID_DOC_CMD};
  ASSERT_TRUE(bar.SetButtons(buttons, 2));
  frame->RecalcLayout();
  CRect client, r;
  frame->GetClientRect(&client);
  auto in = [&](CWnd* w) {
    w->GetWindowRect(&r);
    POINT tl{r.left, r.top};
    frame->ScreenToClient(&tl);
    return CRect(tl.x, tl.y, tl.x + r.Width(), tl.y + r.Height());
  };
  // Stretched along the top, 26 thick.
  EXPECT_EQ(in(view), CRect(0, 26, client.right, client.bottom));
  // Docked at the left: a column 24 wide (two buttons: 2 + 22 + 22 + 2 high).
  frame->EnableDocking(CBRS_ALIGN_ANY);
  bar.EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(in(&bar), CRect(0, 0, 24, 48));
  EXPECT_EQ(in(view), CRect(24, 0, client.right, client.bottom));
}

}  // namespace docking_test
}  // namespace
