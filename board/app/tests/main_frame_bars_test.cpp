// The main frame's bars, headless: the toolbar and the ComboBar as made
// from their resources, the boxes in their separators, filled from the
// active board and drawn with their swatches, the shared Draw Via / Draw
// Pin button, the bar commands and what the profile keeps of the bars and
// the show state from one run to the next; Ctrl+G's command.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/document/pcb_doc.h"
#include "board/model/environment.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/view/pcb_view.h"
#include "platform/controls/commctrl.h"
#include "platform/desktop/desktop.h"
#include "platform/controls/controls.h"
#include "platform/framework/doctemplate.h"
#include "platform/gdi/gdi.h"
#include "platform/window/dropfiles.h"
#include "platform/window/menu.h"
#include "platform/window/window.h"

using namespace trazelon_program;

namespace {

class TrazelonBars : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    PrepareDesktop(dir_);
    dir_.write("work/two-layer.tza", ExampleBoardText("two-layer.tza"));
    board_ = dir_.win("work/two-layer.tza");
  }
  void TearDown() override { ReleaseDesktop(app_); }
  void Start(const std::vector<std::string>& words) {
    bool started = false;
    app_ = StartProgram(words, &started);
    ASSERT_TRUE(started);
    ASSERT_NE(app_->MainFrame(), nullptr);
  }
  // Closes the frame as the user does (the profile is written), ends the
  // program and starts it again without a file.
  void Restart() {
    app_->MainFrame()->SendMessage(WM_CLOSE, 0, 0);
    StopProgram(app_);
    app_ = nullptr;
    Start({});
  }
  PCBMain* Frame() { return app_->MainFrame(); }

  // The check the command route gives the menu item of id.
  int Checked(UINT id) {
    struct State : CCmdUI {
      void Enable(BOOL) override { m_bEnableChanged = true; }
      void SetCheck(int check) override { checked = check; }
      int checked = -1;
    } state;
    state.m_nID = id;
    state.DoUpdate(Frame(), TRUE);
    return state.checked;
  }

  // The bar's items' command ids in order (separators 0, or the id a box
  // took over), with each one's separator flag.
  static std::vector<std::pair<UINT, bool>> Items(CToolBar& bar) {
    std::vector<std::pair<UINT, bool>> items;
    for (int i = 0; i < bar.GetCount(); ++i) {
      TBBUTTON b{};
      bar.SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
      items.push_back({static_cast<UINT>(b.idCommand), (b.fsStyle & TBSTYLE_SEP) != 0});
    }
    return items;
  }

  static std::vector<std::string> Lines(HWND box) {
    std::vector<std::string> lines;
    for (LRESULT i = 0, n = SendMessage(box, CB_GETCOUNT, 0, 0); i < n; ++i) {
      char text[256] = "";
      SendMessage(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      lines.push_back(text);
    }
    return lines;
  }

  // The notice code of box as the box sends it to the ComboBar.
  void Notify(PCBToolbarCombo& box, WORD code) {
    Frame()->ComboBar().SendMessage(WM_COMMAND, MAKEWPARAM(box.GetDlgCtrlID(), code),
                                    reinterpret_cast<LPARAM>(box.m_hWnd));
  }

  kstv::testing::TestDir dir_;
  std::string board_;
  PCBApp* app_ = nullptr;
};

// The layer names of a board file, read from its "@layer [kind] name"
// lines.
std::set<std::string> LayerNamesOf(const std::string& path) {
  std::set<std::string> names;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("@layer [", 0) == 0) {
      const std::size_t from = line.find("] ") + 2;
      names.insert(line.substr(from, line.find(' ', from) - from));
    }
  return names;
}

// The index of the bar's item of command id (a separator too).
int IndexOf(CToolBar& bar, UINT id) {
  for (int i = 0; i < bar.GetCount(); ++i) {
    TBBUTTON b{};
    bar.SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
    if (static_cast<UINT>(b.idCommand) == id) return i;
  }
  return -1;
}

}  // namespace

TEST_F(TrazelonBars, BothToolbarsHoldTheirButtonsInOrder) {
  Start({board_});
  CToolBar& tools = Frame()->ToolBar();
  PCBComboBar& combo = Frame()->ComboBar();
  EXPECT_EQ(tools.GetDlgCtrlID(), 137);
  EXPECT_EQ(combo.GetDlgCtrlID(), 138);
  CString text;
  tools.GetWindowText(text);
  EXPECT_STREQ(text.c_str(), "ToolBar");
  combo.GetWindowText(text);
  EXPECT_STREQ(text.c_str(), "ComboBar");
  const std::vector<std::pair<UINT, bool>> main = {
      {57600, false}, {57601, false}, {57603, false}, {0, true},      {57607, false}, {0, true},
      {57635, false}, {57634, false}, {57637, false}, {0, true},      {57643, false}, {57644, false},
      {0, true},      {32854, false}, {32848, false}, {32849, false}, {32850, false}, {32851, false},
      {0, true},      {32852, false}, {32853, false}, {0, true},      {32846, false}};
  EXPECT_EQ(Items(tools), main);
  // The three placeholders became the boxes' separators.
  const std::vector<std::pair<UINT, bool>> boxes = {{32786, false}, {32835, false}, {0, true},
                                                    {32797, true},  {0, true},      {32908, false},
                                                    {32777, true},  {0, true},      {32847, false},
                                                    {32796, true}};
  EXPECT_EQ(Items(combo), boxes);
  // Buttons of 16 x 15 images.
  RECT r{};
  tools.GetItemRect(0, &r);
  EXPECT_GT(r.bottom - r.top, 15);
}

// Each box fills its separator (80, 180, 180 pixels) and is placed by the
// rule: the separator moved down by (first button's height - 7 - 16) / 2,
// its list 12 lines of 16 pixels below the separator's bottom.
TEST_F(TrazelonBars, TheBoxesSitInSeparatorsOfTheirWidths) {
  Start({board_});
  PCBComboBar& bar = Frame()->ComboBar();
  RECT first{};
  bar.GetItemRect(0, &first);
  const int offset = (static_cast<int>(first.bottom - first.top) - 23) / 2;
  struct Case {
    PCBToolbarCombo* box;
    UINT id;
    int width;
  };
  const Case cases[] = {{&bar.grid, 32797, 80}, {&bar.layer, 32777, 180}, {&bar.style, 32796, 180}};
  for (const Case& c : cases) {
    ASSERT_NE(c.box->m_hWnd, nullptr) << c.id;
    EXPECT_EQ(static_cast<UINT>(c.box->GetDlgCtrlID()), c.id);
    EXPECT_EQ(GetParent(c.box->m_hWnd), bar.m_hWnd);
    RECT slot{};
    bar.GetItemRect(IndexOf(bar, c.id), &slot);
    EXPECT_EQ(slot.right - slot.left, c.width) << c.id;
    // The whole box, list dropped, in the bar's client coordinates.
    RECT dropped{};
    c.box->SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    POINT corner{dropped.left, dropped.top};
    ScreenToClient(bar.m_hWnd, &corner);
    EXPECT_EQ(corner.x, slot.left) << c.id;
    EXPECT_EQ(corner.y, slot.top + offset) << c.id;
    EXPECT_EQ(dropped.right - dropped.left, c.width) << c.id;
    // The field is a 16-pixel line in a plain field's 6-pixel frame, as
    // tall as the separator, and the list is 12 lines of 16 pixels below
    // it, reaching 192 pixels below the separator.
    RECT field{};
    GetWindowRect(c.box->m_hWnd, &field);
    EXPECT_EQ(field.bottom - field.top, 16 + 6) << c.id;
    EXPECT_EQ(field.bottom - field.top, slot.bottom - slot.top) << c.id;
    EXPECT_EQ((dropped.bottom - dropped.top) - (field.bottom - field.top), 192) << c.id;
    EXPECT_EQ(corner.y + (dropped.bottom - dropped.top), slot.bottom + offset + 192) << c.id;
    EXPECT_EQ(c.box->SendMessage(CB_GETITEMHEIGHT, 0), 16) << c.id;
    EXPECT_NE(c.box->GetStyle() & CBS_OWNERDRAWFIXED, 0u) << c.id;
  }
}

// Opening the layer box lists layers of the board file; picking "Solder"
// makes it the current layer; closing the list gives the keyboard back to
// the board window. ShowValue puts one line in (null: nothing),
// ResetCombos empties all three.
TEST_F(TrazelonBars, TheLayerBoxIsFilledAndPickedThroughTheBoard) {
  Start({board_});
  PCBComboBar& bar = Frame()->ComboBar();
  Notify(bar.layer, CBN_DROPDOWN);
  const std::vector<std::string> lines = Lines(bar.layer.m_hWnd);
  const std::set<std::string> names = LayerNamesOf(dir_.host("work/two-layer.tza"));
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) EXPECT_TRUE(names.count(line)) << line;
  const LRESULT bottom = bar.layer.SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>("Solder"));
  ASSERT_GE(bottom, 0);
  bar.layer.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(bottom));
  Notify(bar.layer, CBN_SELENDOK);
  PCBDesign* design = GetActiveBoardDoc()->GetDesign();
  ASSERT_NE(design->GetLayerTable()->GetCurrent(), nullptr);
  EXPECT_STREQ(design->GetLayerTable()->GetCurrent()->GetName(), "Solder");
  // Closing the list gives the keyboard back to the board window.
  ::SetFocus(bar.layer.m_hWnd);
  Notify(bar.layer, CBN_CLOSEUP);
  EXPECT_EQ(GetFocus(), GetActiveBoardView()->m_hWnd);

  bar.grid.ShowValue("10mil");
  EXPECT_EQ(Lines(bar.grid.m_hWnd), std::vector<std::string>{"10mil"});
  EXPECT_EQ(bar.grid.SendMessage(CB_GETCURSEL), 0);
  bar.grid.ShowValue(nullptr);
  EXPECT_EQ(Lines(bar.grid.m_hWnd), std::vector<std::string>{"10mil"});
  Frame()->ResetCombos();
  for (PCBToolbarCombo* box : {static_cast<PCBToolbarCombo*>(&bar.grid), static_cast<PCBToolbarCombo*>(&bar.layer)})
    EXPECT_EQ(box->SendMessage(CB_GETCOUNT), 0);
}

// Without a board window, opening a box leaves it as it is and a pick
// changes nothing.
TEST_F(TrazelonBars, WithoutABoardTheBoxesDoNothing) {
  Start({board_});
  PCBComboBar& bar = Frame()->ComboBar();
  GetActiveBoardDoc()->OnCloseDocument();
  kstv::testdriver::RunUntilIdle();
  ASSERT_EQ(GetActiveBoardDoc(), nullptr);
  bar.style.ShowValue("wide");
  Notify(bar.style, CBN_DROPDOWN);
  EXPECT_EQ(Lines(bar.style.m_hWnd), std::vector<std::string>{"wide"});
  Notify(bar.style, CBN_SELENDOK);
  EXPECT_EQ(Lines(bar.style.m_hWnd), std::vector<std::string>{"wide"});
}

// The frame is the boards' tool-bar lists: a board that closes empties
// the three boxes (what they showed was that board's).
TEST_F(TrazelonBars, ClosingABoardEmptiesTheBoxes) {
  Start({board_});
  PCBComboBar& bar = Frame()->ComboBar();
  EXPECT_EQ(GetToolbarLists(), static_cast<PCBToolbarLists*>(Frame()));
  PCBToolbarCombo* const boxes[] = {&bar.grid, &bar.layer, &bar.style};
  for (PCBToolbarCombo* box : boxes) {
    Notify(*box, CBN_DROPDOWN);
    ASSERT_GT(box->SendMessage(CB_GETCOUNT), 0) << box->GetDlgCtrlID();
  }
  GetActiveBoardDoc()->OnCloseDocument();
  kstv::testdriver::RunUntilIdle();
  for (PCBToolbarCombo* box : boxes) EXPECT_EQ(box->SendMessage(CB_GETCOUNT), 0) << box->GetDlgCtrlID();
}

// A layer line is drawn with a swatch of the layer's colour (the board
// file gives Component 255 0 0 and Solder 0 0 255); a line that names no layer
// leaves the swatch's place empty.
TEST_F(TrazelonBars, ALayerLineHasItsSwatchAnUnknownNameTextOnly) {
  Start({board_});
  PCBComboBar& bar = Frame()->ComboBar();
  bar.layer.ShowValue("Component");
  bar.layer.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Solder"));
  bar.layer.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Nowhere"));
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 180, 16);
  HGDIOBJ before = SelectObject(dc, bitmap);
  const struct {
    UINT item;
    COLORREF swatch;
  } cases[] = {{0, RGB(255, 0, 0)}, {1, RGB(0, 0, 255)}, {2, RGB(255, 255, 255)}};
  for (const auto& c : cases) {
    RECT all{0, 0, 180, 16};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_COMBOBOX;
    draw.CtlID = 32777;
    draw.itemID = c.item;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.hwndItem = bar.layer.m_hWnd;
    draw.hDC = dc;
    draw.rcItem = all;
    bar.SendMessage(WM_DRAWITEM, 32777, reinterpret_cast<LPARAM>(&draw));
    // Inside the swatch: 16 * 2 / 3 = 10 pixels wide from x = 1.
    EXPECT_EQ(GetPixel(dc, 5, 8), c.swatch) << c.item;
    // The text starts after the swatch's place in every case.
    bool inkBeforeText = false;
    for (int x = 0; x < 12; ++x)
      for (int y = 0; y < 16; ++y)
        if (COLORREF p = GetPixel(dc, x, y); p != c.swatch && p != RGB(255, 255, 255) && p != RGB(0, 0, 0))
          inkBeforeText = true;
    EXPECT_FALSE(inkBeforeText) << c.item;
  }
  // An item index below 0 draws nothing.
  RECT all{0, 0, 180, 16};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DRAWITEMSTRUCT none{};
  none.CtlType = ODT_COMBOBOX;
  none.itemID = static_cast<UINT>(-1);
  none.itemAction = ODA_DRAWENTIRE;
  none.hwndItem = bar.layer.m_hWnd;
  none.hDC = dc;
  none.rcItem = all;
  bar.SendMessage(WM_DRAWITEM, 32777, reinterpret_cast<LPARAM>(&none));
  for (int x = 0; x < 180; x += 7) EXPECT_EQ(GetPixel(dc, x, 8), RGB(255, 255, 255)) << x;
  SelectObject(dc, before);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

// The ComboBar's second button is Draw Via on a board and Draw Pin on a
// footprint: the command changes in place, its image stays; asked for a
// command the bar has no button of, nothing changes.
TEST_F(TrazelonBars, TheViaButtonBecomesThePinButtonAndBack) {
  Start({board_});
  PCBComboBar& bar = Frame()->ComboBar();
  auto button = [&](int index) {
    TBBUTTON b{};
    bar.SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
    return b;
  };
  const TBBUTTON via = button(1);
  ASSERT_EQ(via.idCommand, 32835);
  const std::vector<std::pair<UINT, bool>> before = Items(bar);
  Frame()->UseViaButton();  // no Draw Pin button: nothing
  EXPECT_EQ(Items(bar), before);
  Frame()->UsePinButton();
  EXPECT_EQ(button(1).idCommand, 32859);
  EXPECT_EQ(button(1).iBitmap, via.iBitmap);
  EXPECT_EQ(bar.GetCount(), static_cast<int>(before.size()));
  Frame()->UsePinButton();  // no Draw Via button any more: nothing
  EXPECT_EQ(button(1).idCommand, 32859);
  Frame()->UseViaButton();
  EXPECT_EQ(Items(bar), before);
}

// View Toolbar and View Combo Bar hide and show their bars and check their
// items while the bar shows; a hidden ComboBar is still hidden after a
// restart, the toolbar shown.
TEST_F(TrazelonBars, TheBarCommandsAndAHiddenComboBarAfterARestart) {
  Start({board_});
  struct Case {
    UINT command;
    CControlBar* bar;
  };
  const Case cases[] = {{59392, &Frame()->ToolBar()}, {32811, &Frame()->ComboBar()}};
  for (const Case& c : cases) {
    ASSERT_TRUE(c.bar->IsWindowVisible()) << c.command;
    EXPECT_EQ(Checked(c.command), 1) << c.command;
    Frame()->SendMessage(WM_COMMAND, c.command, 0);
    EXPECT_FALSE(c.bar->IsWindowVisible()) << c.command;
    EXPECT_EQ(Checked(c.command), 0) << c.command;
    Frame()->SendMessage(WM_COMMAND, c.command, 0);
    EXPECT_TRUE(c.bar->IsWindowVisible()) << c.command;
  }
  Frame()->SendMessage(WM_COMMAND, 32811, 0);
  ASSERT_FALSE(Frame()->ComboBar().IsWindowVisible());
  Restart();
  EXPECT_FALSE(Frame()->ComboBar().IsWindowVisible());
  EXPECT_TRUE(Frame()->ToolBar().IsWindowVisible());
}

// Closed maximised the frame comes back maximised; closed minimised it
// comes back in the normal state.
TEST_F(TrazelonBars, TheShowStateIsKeptButMinimisedComesBackNormal) {
  Start({});
  Frame()->ShowWindow(SW_SHOWMAXIMIZED);
  ASSERT_TRUE(IsZoomed(Frame()->m_hWnd));
  Restart();
  EXPECT_EQ(static_cast<int>(app_->GetProfileInt("BORDER", "showCmd", -1)), SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(Frame()->m_hWnd));
  Frame()->ShowWindow(SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(Frame()->m_hWnd));
  Restart();
  EXPECT_EQ(static_cast<int>(app_->GetProfileInt("BORDER", "showCmd", -1)), SW_SHOWNORMAL);
  EXPECT_FALSE(IsIconic(Frame()->m_hWnd));
  EXPECT_FALSE(IsZoomed(Frame()->m_hWnd));
}

// A saved maximised state is taken only by a program started normally; one
// started minimised keeps its own show command.
TEST_F(TrazelonBars, OnlyANormalStartTakesTheSavedShowCommand) {
  const struct {
    int started;
    bool zoomed, iconic;
  } cases[] = {{SW_SHOWNORMAL, true, false}, {SW_SHOWMINIMIZED, false, true}};
  for (const auto& c : cases) {
    PrepareDesktop(dir_);
    auto* app = new PCBApp;
    app->SetCommandLine({"trazelon"});
    app->WriteProfileInt("BORDER", "showCmd", SW_SHOWMAXIMIZED);
    app->m_nCmdShow = c.started;
    app_ = app;
    ASSERT_TRUE(app->InitInstance());
    kstv::testdriver::RunUntilIdle();
    EXPECT_EQ(IsZoomed(Frame()->m_hWnd) != 0, c.zoomed) << c.started;
    EXPECT_EQ(IsIconic(Frame()->m_hWnd) != 0, c.iconic) << c.started;
    ReleaseDesktop(app_);
    app_ = nullptr;
  }
}

namespace {

// A window that keeps the commands it gets.
class CommandLog : public CWnd {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  std::vector<UINT> commands;
};

}  // namespace

// Ctrl+G through the frame's shortcut table is 32788 (Get Footprint), not
// 32909 (Draw Component), beside which the board menu shows "Ctrl +G".
TEST_F(TrazelonBars, CtrlGSendsGetFootprint) {
  Start({board_});
  CommandLog log;
  ASSERT_TRUE(log.CreateEx(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, Frame()->m_hWnd, nullptr));
  ASSERT_NE(Frame()->m_hAccelTable, nullptr);
  // The keyboard's messages for Ctrl+G, each offered to the frame's table
  // as the program's loop offers it, the commands going to the log.
  kstv::testdriver::SendKeyChord(log.m_hWnd, 'G', 0, FCONTROL);
  int translated = 0;
  MSG msg{};
  while (PeekMessage(&msg, log.m_hWnd, 0, 0, PM_REMOVE))
    translated += TranslateAccelerator(log.m_hWnd, Frame()->m_hAccelTable, &msg) != 0 ? 1 : 0;
  EXPECT_EQ(translated, 1);
  EXPECT_EQ(log.commands, std::vector<UINT>{32788});
  log.DestroyWindow();
}

// A suite message is the suite link's before the class library sees it:
// taken even when it cannot be decoded; other messages pass on.
TEST_F(TrazelonBars, SuiteMessagesAreTakenEvenWhenTheyCannotBeDecoded) {
  Start({});
  const UINT suite = RegisterWindowMessage("kstvMsg");
  ASSERT_NE(suite, 0u);
  MSG junk{Frame()->m_hWnd, suite, 0x7FFF, 0x1234, 0, {}};
  EXPECT_EQ(Frame()->SuiteMessageHook(&junk), 1);
  EXPECT_TRUE(Frame()->PreTranslateMessage(&junk));
  MSG other{Frame()->m_hWnd, WM_NULL, 0, 0, 0, {}};
  EXPECT_EQ(Frame()->SuiteMessageHook(&other), 0);
  EXPECT_FALSE(Frame()->PreTranslateMessage(&other));
}

// Junk "[BORDER]" values keep the frame on the screen: a rectangle off
// the screen is moved onto it at its size, an inside-out one leaves the
// frame where the system put it, and a saved show command other than
// maximised (hidden, minimised) shows the frame normal.
TEST_F(TrazelonBars, JunkPlacementValuesKeepTheFrameOnTheScreen) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_GT(screenWidth, 500);
  ASSERT_GT(screenHeight, 400);
  struct Case {
    int left, top, right, bottom, showCmd;
    bool sized;  // the frame takes the saved size (500 x 400)
  };
  const Case cases[] = {
      {screenWidth + 4000, screenHeight + 3000, screenWidth + 4500, screenHeight + 3400, 1, true},
      {-3000, -2000, -2500, -1600, 1, true},
      {300, 200, 100, 50, 1, false},
      {40, 30, 540, 430, 0, true},
      {40, 30, 540, 430, 6, true},
  };
  for (const Case& c : cases) {
    PrepareDesktop(dir_);
    auto* app = new PCBApp;
    app->SetCommandLine({"trazelon"});
    const std::pair<const char*, int> values[] = {
        {"left", c.left}, {"top", c.top}, {"right", c.right}, {"bottom", c.bottom}, {"showCmd", c.showCmd}};
    for (const auto& [key, value] : values) app->WriteProfileInt("BORDER", key, value);
    app_ = app;
    ASSERT_TRUE(app->InitInstance());
    kstv::testdriver::RunUntilIdle();
    HWND frame = app->MainFrame()->m_hWnd;
    RECT r{};
    GetWindowRect(frame, &r);
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= screenWidth && r.bottom <= screenHeight)
        << c.left << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    EXPECT_GT(r.right - r.left, 0) << c.left;
    if (c.sized) EXPECT_TRUE(r.right - r.left == 500 && r.bottom - r.top == 400) << c.left;
    EXPECT_TRUE(IsWindowVisible(frame)) << c.showCmd;
    EXPECT_FALSE(IsIconic(frame)) << c.showCmd;
    ReleaseDesktop(app_);
    app_ = nullptr;
  }
}

// The grid box lists the board file's snap grids in its order and a pick
// makes that grid current; the style box lists the trace styles (the
// board's style mode) and a pick is the one selected when it opens again.
TEST_F(TrazelonBars, TheGridAndStyleBoxesAreFilledAndPickedThroughTheBoard) {
  Start({board_});
  PCBComboBar& bar = Frame()->ComboBar();
  std::vector<double> grids;
  std::vector<std::string> traceStyles;
  {
    std::ifstream in(dir_.host("work/two-layer.tza"));
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string word, name;
      words >> word;
      if (word == "snapGrid" || word == "currentSnapGrid") {
        double g = 0;
        words >> g;
        grids.push_back(g);
      } else if (word == "traceStyle" || word == "currentTraceStyle") {
        words >> name;
        traceStyles.push_back(name);
      }
    }
  }
  ASSERT_GE(grids.size(), 4u);
  Notify(bar.grid, CBN_DROPDOWN);
  ASSERT_EQ(Lines(bar.grid.m_hWnd).size(), grids.size());
  bar.grid.SendMessage(CB_SETCURSEL, 3);
  Notify(bar.grid, CBN_SELENDOK);
  EXPECT_NEAR(GetActiveBoardDoc()->GetDesign()->GetEnvironment().GetCurrentGrid(), grids[3], 1e-9);

  Notify(bar.style, CBN_DROPDOWN);
  EXPECT_EQ(Lines(bar.style.m_hWnd), traceStyles);
  const LRESULT pick = bar.style.SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>("trace_25"));
  ASSERT_GE(pick, 0);
  bar.style.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(pick));
  Notify(bar.style, CBN_SELENDOK);
  Frame()->ResetCombos();
  Notify(bar.style, CBN_DROPDOWN);
  const LRESULT selected = bar.style.SendMessage(CB_GETCURSEL);
  ASSERT_GE(selected, 0);
  EXPECT_EQ(Lines(bar.style.m_hWnd)[static_cast<std::size_t>(selected)], "trace_25");
}

// Board files dropped on the frame open as File Open opens them, each in
// its window, in the drop's order.
TEST_F(TrazelonBars, DroppedBoardFilesOpenInTheirWindows) {
  dir_.write("work/first.tza", ExampleBoardText("two-layer.tza"));
  dir_.write("work/second.tza", ExampleBoardText("two-layer.tza"));
  Start({});
  const std::vector<std::string> dropped = {dir_.win("work/first.tza"), dir_.win("work/second.tza")};
  RECT frame{};
  GetWindowRect(Frame()->m_hWnd, &frame);
  ASSERT_TRUE(kstv::window::PostFileDrop(Frame()->m_hWnd, POINT{frame.left + 40, frame.top + 60}, dropped));
  kstv::testdriver::RunUntilIdle();
  std::vector<std::string> opened;
  for (POSITION t = app_->GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* type = app_->GetNextDocTemplate(t);
    for (POSITION d = type->GetFirstDocPosition(); d;)
      if (CDocument* doc = type->GetNextDoc(d); !doc->GetPathName().IsEmpty()) opened.push_back(doc->GetPathName().c_str());
  }
  EXPECT_EQ(opened, dropped);
}

// The program becoming active marks every open board for the netlist
// check, except one whose checks are off; becoming inactive marks none.
TEST_F(TrazelonBars, BecomingActiveMarksEveryOpenBoardForTheCheck) {
  dir_.write("work/second.tza", ExampleBoardText("two-layer.tza"));
  Start({board_});
  ASSERT_NE(app_->OpenDocumentFile(dir_.win("work/second.tza").c_str()), nullptr);
  kstv::testdriver::RunUntilIdle();
  std::vector<PCBDesign*> designs;
  for (POSITION t = app_->GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* type = app_->GetNextDocTemplate(t);
    for (POSITION d = type->GetFirstDocPosition(); d;)
      if (auto* board = dynamic_cast<PCBDoc*>(type->GetNextDoc(d))) designs.push_back(board->GetDesign());
  }
  ASSERT_EQ(designs.size(), 2u);
  designs[0]->SetActivation(0);
  designs[1]->SetActivation(2);
  Frame()->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_EQ(designs[0]->GetActivation(), 0);
  Frame()->SendMessage(WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_EQ(designs[0]->GetActivation(), 1);
  EXPECT_EQ(designs[1]->GetActivation(), 2);
}
