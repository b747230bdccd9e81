// The schematic editor's toolbars in the application object run in the
// test's process: the six toolbar resources and their tips, the five bars
// of the main frame with the two combo boxes in their slots, the toolbar
// sets of schematic and symbol library windows, a floating bar brought
// back onto the screen, the Help menu's topics, the marker colour command
// and box, an older bar layout dropped, the bars' settings, the part bar
// docked at a side and back, the recent-part combo's list, keys and
// placing (a base part symbol only after a Yes; the libraries in use),
// its update while the user types, the recent list kept in the
// ini file from one run to the next (read back by Python's configparser),
// and a bar hidden in one run staying hidden in the next.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/appenv.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/frame.h"
#include "platform/kernel/strings.h"
#include "platform/resources/resources.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/netlist/marker.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/shell/part_browser.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_toolbars_test {

namespace td = kstv::testdriver;
using Names = std::vector<std::string>;

class DrevnaToolbarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    dir_.write("windows/kstv.ini", "[Tornvik]\n[Tornvik MRP LIST]\nPART1=C1\nPART2=Q2\n");
    dir_.write("work/demo.sch", drevna_program::ExampleDesignText("demo.sch"));
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    Stop();
    CPartToolBar::SetRecentPartDialog(nullptr);
    CSimToolBar::SetMarkerColorDialog(nullptr);
    CPartBrowser::SetDialogFactory(nullptr);
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  bool Start() {
    bool started = false;
    app_ = drevna_program::StartProgram({"demo.sch"}, &started);
    return started && app_->mainFrame;
  }
  void Stop() {
    drevna_program::StopProgram(app_);
    app_ = nullptr;
  }
  // Closes the main frame as the user does (the bar state is saved then).
  void CloseFrame() {
    app_->mainFrame->SendMessage(WM_CLOSE);
    td::RunUntilIdle();
  }
  CMainFrame& Frame() { return *app_->mainFrame; }
  // Chooses the marker colour box's third entry (after Black and Red) as
  // the user does. The selection then holds the selected marker's edited
  // copy with that colour, its name in the COLOR attribute: the copy (null,
  // and a failure, when not).
  CMarker* ColourSelectedMarker(CPageEditContext* context) {
    CTraceColorCombo& box = Frame().m_simBar.combo;
    box.SendMessage(CB_SETCURSEL, 2);
    std::int32_t value = 0;
    char name[100] = "";
    if (box.GetSelection(&value, name, sizeof name) != 2 || !*name) {
      ADD_FAILURE() << "the box has no third colour";
      return nullptr;
    }
    Frame().m_simBar.SendMessage(WM_COMMAND, MAKEWPARAM(116, CBN_SELENDOK), reinterpret_cast<LPARAM>(box.m_hWnd));
    td::RunUntilIdle();
    CPtrDListNode* head = context->selection.objects.GetHead();
    auto* coloured = head && !head->next ? dynamic_cast<CMarker*>(static_cast<CSchObject*>(head->data)) : nullptr;
    if (!coloured) {
      ADD_FAILURE() << "no coloured marker selected alone";
      return nullptr;
    }
    EXPECT_EQ(coloured->GetColour(), value);
    EXPECT_STREQ(GetAttrValueByName(coloured->GetAttributes(), "COLOR", 0), name);
    return coloured;
  }
  CPartNameCombo& Combo() { return Frame().m_partBar.combo; }
  static std::string Text(CWnd& w) {
    CString text;
    w.GetWindowText(text);
    return static_cast<const char*>(text);
  }
  static std::vector<std::string> Items(CWnd& combo) {
    std::vector<std::string> items;
    for (LRESULT i = 0, n = combo.SendMessage(CB_GETCOUNT); i < n; ++i) {
      char text[256] = "";
      combo.SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    return items;
  }
  // A key pressed in the combo box's edit field, as the message loop hands it on.
  BOOL PressKey(UINT key) {
    HWND edit = GetWindow(Combo().m_hWnd, GW_CHILD);
    MSG msg{edit ? edit : Combo().m_hWnd, WM_KEYDOWN, key, 0, 0, {}};
    return app_->PreTranslateMessage(&msg);
  }
  static RECT ItemRect(CToolBar& bar, int index) {
    RECT r{};
    bar.GetItemRect(index, &r);
    return r;
  }

  kstv::testing::TestDir dir_;
  std::unique_ptr<CSymbol> markerSymbol_;  // outlives the program's pages
  CDrevnaApp* app_ = nullptr;
};

// Two tests give their design a library of its own. After a run whose
// design had one, a later start in the same process finds freed libraries
// in the library registry's list of opened ones, so each of them needs a
// process of its own (as ctest runs every test).

// The toolbar resources as the editor documents them: each button's
// command in order (0 a separator) and the tip of the named ones.
struct Button {
  UINT id;
  const char* tip;  // null: a separator, or a button without a tip
};
struct Toolbar {
  UINT resource;
  std::vector<Button> buttons;
};
const Toolbar kToolbars[] = {
    {128,
     {{4097, "New Schematic"}, {4098, "Open Schematic"}, {57603, "Save"}, {33009, "Print"}, {57635, "Cut"},
      {57634, "Copy"}, {57637, "Paste"}, {57643, "Undo"}, {57644, "Redo"}, {5128, "Redraw"}, {33010, "Zoom In"},
      {33011, " Zoom Out"}, {5124, "Zoom Area"}, {5121, "Zoom to Fit Page"}, {32967, "Get New Part"},
      {4612, "Draw Wire"}, {4613, "Draw Bus"}, {4616, "Draw Block"}, {4611, "Draw Text"},
      {32972, "Edit Attributes"}, {33008, "Edit Symbol"}, {5636, "Setup Analysis"}, {5638, "Simulate"},
      {32976, nullptr}, {32977, nullptr}, {5121, "Zoom to Fit Page"}}},
    {129,
     {{4097, "New Schematic"}, {4098, "Open Schematic"}, {57603, "Save"}, {0, nullptr}, {33009, "Print"},
      {0, nullptr}, {57635, "Cut"}, {57634, "Copy"}, {57637, "Paste"}, {0, nullptr}, {57643, "Undo"},
      {57644, "Redo"}, {0, nullptr}, {5128, "Redraw"}, {33010, "Zoom In"}, {33011, " Zoom Out"},
      {5124, "Zoom Area"}, {5121, "Zoom to Fit Page"}}},
    {134,
     {{32873, "New Library"}, {32875, "Open Library"}, {32879, "Save"}, {0, nullptr}, {32945, "Redraw"},
      {33041, "Zoom in"}, {33042, "Zoom out"}, {5124, "Zoom Area"}, {32939, "Zoom to Fit Symbol"}, {0, nullptr},
      {32908, "Draw Arc"}, {32909, "Draw Box"}, {32910, "Draw Circle"}, {32911, "Draw Polyline"},
      {32912, "Draw Pin"}, {32913, "Draw Text"}, {33062, "Insert Picture"}, {0, nullptr},
      {32925, "Edit Attributes"}, {32922, "Get Part"}, {33035, "New Symbol"}}},
    {135,
     {{4612, "Draw Wire"}, {4613, "Draw Bus"}, {4616, "Draw Block"}, {4614, "Get New Part"}, {0, nullptr},
      {115, "Get Recent Part"}, {0, nullptr}, {32972, "Edit Attributes"}, {33008, "Edit Symbol"}}},
    {136,
     {{33054, "Draw Arc"}, {4618, "Draw Box"}, {4617, "Draw Circle"}, {4619, "Draw Polyline"},
      {4611, "Draw Text"}, {33055, "Draw Text Box"}, {33063, "Insert Picture"}}},
    {137,
     {{5636, "Setup Analysis"}, {5638, "Simulate"}, {0, nullptr}, {116, "Marker Color"}, {0, nullptr},
      {32861, "Voltage/Level Marker"}, {32863, "Current Marker"}, {0, nullptr},
      {33045, "Enable Bias Voltage Display"}, {33043, "Show/Hide Voltage on Selected Net(s)"},
      {33046, "Enable Bias Current Display"}, {33044, "Show/Hide Currents on Selected Part(s)"}}},
};

TEST_F(DrevnaToolbarsTest, TheToolbarResourcesHoldTheirButtonsInOrderWithTheirTips) {
  ASSERT_TRUE(Start());
  for (const Toolbar& want : kToolbars) {
    const ToolbarTemplate* t = FindToolbarTemplate(nullptr, MAKEINTRESOURCE(want.resource));
    ASSERT_NE(t, nullptr) << want.resource;
    EXPECT_EQ(t->imageWidth, 16);
    EXPECT_EQ(t->imageHeight, 16);
    std::vector<UINT> ids(t->ids, t->ids + t->count), wanted;
    for (const Button& b : want.buttons) wanted.push_back(b.id);
    EXPECT_EQ(ids, wanted) << "toolbar " << want.resource;
    for (const Button& b : want.buttons) {
      if (!b.tip) continue;
      char text[512] = "";
      LoadString(nullptr, b.id, text, sizeof text);
      const char* tip = std::strchr(text, '\n');
      ASSERT_NE(tip, nullptr) << b.id;
      EXPECT_STREQ(tip + 1, b.tip) << b.id;
    }
  }
  // The prompts the status bar shows for the two combo slots.
  char text[512] = "";
  LoadString(nullptr, 115, text, sizeof text);
  EXPECT_STREQ(text, "Get a recently used part\nGet Recent Part");
  LoadString(nullptr, 116, text, sizeof text);
  EXPECT_STREQ(text, "Select marker color.\nMarker Color");
  // The symbol editor's two zoom buttons, which zoom about the symbol's
  // stored centre.
  LoadString(nullptr, 33041, text, sizeof text);
  EXPECT_STREQ(text, "Zooms in about center of symbol\nZoom in");
  LoadString(nullptr, 33042, text, sizeof text);
  EXPECT_STREQ(text, "Zooms out about center of symbol\nZoom out");
}

// The status-bar prompt of every symbol editor command, each "prompt" or
// "prompt\ntip", as the string table gives it to the status bar.
TEST_F(DrevnaToolbarsTest, TheSymbolEditorsCommandsHaveTheirPrompts) {
  ASSERT_TRUE(Start());
  const struct {
    UINT id;
    const char* prompt;
  } kPrompts[] = {
      {32873, "Create a new symbol library\nNew Library"},
      {32875, "Open an existing symbol library\nOpen Library"},
      {32877, "Close the active symbol editor window"},
      {33051, "Export Files"},
      {32879, "Save the active symbol library\nSave"},
      {32880, "Save the library under a new name"},
      {32918, "Print the active symbol\nPrint"},
      {32883, "Change the printer and printing options\nPrint Setup"},
      {32919, "Display current errors"},
      {32887, "Restore deleted object(s)"},
      {57635, "Cut the selection and put it on the Clipboard\nCut"},
      {57634, "Copy the selection and put it in the Clipboard\nCopy"},
      {57637, "Insert Clipboard contents\nPaste"},
      {4358, "Delete selected item(s)"},
      {32897, "Edit selected pin(s), text, attribute(s)"},
      {32898, "Change the type of selected pin(s) or set default"},
      {32899, "Edit the simulation model for this symbol"},
      {32900, "Invoke the Stimulus Editor"},
      {32901, "Edit the schematic this symbol represents"},
      {32902, "Change the schematic name(s) for hierarchical symbol(s)"},
      {32917, "Check the pins against the schematic interface ports"},
      {32904, "Rotate the selected object(s)"},
      {32905, "Flip the selected object(s)"},
      {32906, "Align the selected objects horizontally"},
      {32907, "Align the selected objects vertically"},
      {33048, "Edit the graphic properties of the selected objects."},
      {33069, "Place selected Graphics at the very back\nSend to Back"},
      {33070, "Bring selected Graphics to the very front\nBring to Front"},
      {32908, "Draw an arc\nDraw Arc"},
      {32909, "Draw a box\nDraw Box"},
      {32910, "Draw a circle\nDraw Circle"},
      {32911, "Draw a polyline\nDraw Polyline"},
      {32912, "Add a pin\nDraw Pin"},
      {32913, "Draw text\nDraw Text"},
      {33062, "Insert a Bitmap or Metafile\nInsert Picture"},
      {32914, "Change the bounding box of the symbol\nBounding Box"},
      {32915, "Change the origin of the symbol\nOrigin"},
      {32916, "Repeat the last operation\nRepeat Operation"},
      {33035, "Create a new symbol\nNew Symbol"},
      {32920, "Start a new symbol"},
      {32921, "Copy a symbol from a library"},
      {32922, "Get a part from the library\nGet Part"},
      {32923, "Delete symbol(s) from the current library"},
      {32924, "Save current symbol to library"},
      {32925, "Edit symbol attributes\nEdit Attributes"},
      {32926, "Change the part name, base part, or symbol type"},
      {32927, "Edit all pins on this symbol"},
      {32928, "Import graphics from existing symbol"},
      {32929, "Write symbol definition(s) to a text file"},
      {32930, "Read symbol definition from a text file"},
      {32931, "Create a new package definition"},
      {32932, "Copy a package definition from a library"},
      {32933, "Edit a package definition in this library"},
      {32934, "Delete package definition(s) from the current library"},
      {32935, "Edit package information for the current symbol"},
      {32936, "Add to the list of known packages and group them"},
      {32937, "Write package definition(s) to a text file"},
      {32938, "Read package definition(s) from a text file"},
      {32939, "Zoom to show all graphics components\nZoom to Fit Symbol"},
      {5122, "Zoom in on the specified point\nZoom In"},
      {5123, "Zoom out centered on specified point\nZoom Out"},
      {5124, "Zoom in on selected area\nZoom Area"},
      {5125, "Zoom to the previous zoomed area"},
      {32944, "Zoom to show the entire symbol"},
      {32945, "Redraw the contents of the symbol editor window\nRedraw"},
      {5129, "Pan so that the selected point is the new center"},
      {33053, "Show or hide the standard toolbar\nToggle Toolbar"},
      {59393, "Show or hide the status bar\nToggle StatusBar"},
      {32947, "Specify screen display options"},
      {32948, "Control automatic spacing of duplicate objects"},
      {33060, "Set up preferences for display layers. "},
      {32950, "Specify pan and zoom settings"},
      {32951, "Create a new schematic window"},
      {33041, "Zooms in about center of symbol\nZoom in"},
      {33042, "Zooms out about center of symbol\nZoom out"},
      {32952, "Close the active window"},
  };
  for (const auto& want : kPrompts) {
    char text[512] = "";
    LoadString(nullptr, want.id, text, sizeof text);
    EXPECT_STREQ(text, want.prompt) << want.id;
  }
}

TEST_F(DrevnaToolbarsTest, TheFrameDocksItsFiveBarsWithTheCombosInTheirSlots) {
  ASSERT_TRUE(Start());
  CMainFrame& f = Frame();
  struct Bar {
    CToolBar* bar;
    UINT id;
    const char* title;
    DWORD edge;
    bool shown;  // with a schematic open: the schematic set
  };
  const Bar bars[] = {{&f.m_standardBar, 59408, "Standard Tornvik", CBRS_ALIGN_TOP, true},
                      {&f.m_partBar, 59409, "Drawing", CBRS_ALIGN_TOP, true},
                      {&f.m_graphicsBar, 59412, "Annotation Graphics", CBRS_ALIGN_LEFT, true},
                      {&f.m_simBar, 59413, "Simulation", CBRS_ALIGN_TOP, true},
                      {&f.m_symbolBar, 59410, "Standard Symbol Editor", CBRS_ALIGN_TOP, false}};
  for (int i = 0; i < CMainFrame::kToolbarCount; ++i) {
    const Bar& b = bars[i];
    EXPECT_EQ(f.Toolbar(i), b.bar);
    EXPECT_EQ(static_cast<UINT>(GetDlgCtrlID(b.bar->m_hWnd)), b.id);
    EXPECT_EQ(Text(*b.bar), b.title);
    EXPECT_EQ(b.bar->GetBarAlign(), b.edge) << b.title;
    EXPECT_EQ((b.bar->GetStyle() & WS_VISIBLE) != 0, b.shown) << b.title;
  }
  EXPECT_EQ(f.m_toolbarsCreated, 5);
  // The symbol editor's bar holds toolbar 134.
  EXPECT_EQ(f.m_symbolBar.GetCount(), 21);
  EXPECT_EQ(f.m_symbolBar.GetItemID(0), 32873u);
  // The first window opens maximised; the frame's own title is the set's.
  BOOL maximized = FALSE;
  ASSERT_NE(f.MDIGetActive(&maximized), nullptr);
  EXPECT_TRUE(maximized);
  EXPECT_EQ(std::string(f.GetTitle()), "Kestrava Tornvik");
  EXPECT_EQ(Text(f), "Kestrava Tornvik - [demo.sch]");
  // The part and simulation bars stand in the standard bar's row, one
  // after the other.
  CRect standard, part, sim;
  f.m_standardBar.GetWindowRect(&standard);
  f.m_partBar.GetWindowRect(&part);
  f.m_simBar.GetWindowRect(&sim);
  EXPECT_EQ(part.top, standard.top);
  EXPECT_EQ(sim.top, standard.top);
  EXPECT_GE(part.left, standard.right);
  EXPECT_GE(sim.left, part.right);
  // The slots: separators as wide as their boxes, carrying the boxes' ids,
  // the boxes placed on them.
  struct Slot {
    CComboSlotBar* bar;
    CWnd* combo;
    int index;
    UINT id;
    int width;
  };
  const Slot slots[] = {{&f.m_partBar, &f.m_partBar.combo, 5, 115, 150}, {&f.m_simBar, &f.m_simBar.combo, 3, 116, 75}};
  for (const Slot& s : slots) {
    EXPECT_EQ(s.bar->IsComboHidden(), 0);
    EXPECT_EQ(s.bar->GetItemID(s.index), ID_SEPARATOR);
    const RECT slot = ItemRect(*s.bar, s.index);
    EXPECT_EQ(slot.right - slot.left, s.width);
    EXPECT_EQ(static_cast<UINT>(GetDlgCtrlID(s.combo->m_hWnd)), s.id);
    EXPECT_TRUE(s.combo->GetStyle() & WS_VISIBLE);
    CRect box;
    s.combo->GetWindowRect(&box);
    POINT corner{box.left, box.top};
    ScreenToClient(s.bar->m_hWnd, &corner);
    EXPECT_EQ(corner.x, slot.left);
    EXPECT_EQ(box.Width(), s.width);
  }
  EXPECT_TRUE(f.m_partBar.combo.GetStyle() & CBS_DROPDOWN);
  EXPECT_EQ(f.m_simBar.combo.GetStyle() & (CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_DROPDOWNLIST),
            CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_DROPDOWNLIST);
  // The colour box filled itself: "None" and the trace colours.
  EXPECT_GT(f.m_simBar.combo.GetItemCount(), 1);
  // With a design shown the box's command is on.
  SendIdleUpdate(&f);
  EXPECT_TRUE(IsWindowEnabled(f.m_partBar.combo.m_hWnd));
  EXPECT_TRUE(IsWindowEnabled(f.m_simBar.combo.m_hWnd));
}

// Whether each of the five bars shows, by position.
std::vector<int> ShownBars(CMainFrame& f) {
  std::vector<int> shown;
  for (int i = 0; i < CMainFrame::kToolbarCount; ++i) shown.push_back((f.Toolbar(i)->GetStyle() & WS_VISIBLE) ? 1 : 0);
  return shown;
}

// The "Toolbars" dialog as View > Toolbar... runs it: the graphics bar
// unchecked, then closed.
std::vector<BOOL> g_toggled;
void HideGraphicsBar(CMainFrame* frame) {
  g_toggled.push_back(frame->ToggleToolbar(2, FALSE));
  g_toggled.push_back(frame->ToggleToolbar(2, FALSE));
}

TEST_F(DrevnaToolbarsTest, EachWindowKindShowsItsOwnToolbarSetAsItWasLastLeft) {
  ASSERT_TRUE(Start());
  CMainFrame& f = Frame();
  CMDIChildWnd* schematic = f.MDIGetActive();
  ASSERT_NE(schematic, nullptr);
  // The graphics bar hidden while the schematic set shows.
  g_toggled.clear();
  CMainFrame::SetToolbarsDialog(HideGraphicsBar);
  f.SendMessage(WM_COMMAND, 59392, 0);
  CMainFrame::SetToolbarsDialog(nullptr);
  EXPECT_EQ(g_toggled, (std::vector<BOOL>{TRUE, FALSE})) << "visible before, then hidden already";
  EXPECT_EQ(f.IsToolbarShown(2), 0);

  // File > New Symbol Library: a symbol library window, maximised like the
  // schematic's, brings the symbol editor's set.
  f.SendMessage(WM_COMMAND, 32873, 0);
  td::RunUntilIdle();
  CMDIChildWnd* library = f.MDIGetActive();
  ASSERT_NE(library, schematic);
  ASSERT_NE(library, nullptr);
  EXPECT_TRUE(f.IsSymbolViewActive());
  EXPECT_TRUE(IsZoomed(library->m_hWnd));
  EXPECT_EQ(ShownBars(f), (std::vector<int>{0, 0, 0, 0, 1}));
  EXPECT_EQ(std::string(f.GetTitle()), "Kestrava Tornvik -- Symbol Editor");
  EXPECT_EQ(f.LastToolbarKind(), CMainFrame::kSymbolSet);
  // Its bar hidden through the View menu's command, which checks while it shows.
  f.SendMessage(WM_COMMAND, 33053, 0);
  EXPECT_EQ(ShownBars(f), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(f.IsToolbarShown(4), 0);

  // Each window back as its set was left.
  struct Step {
    CMDIChildWnd* window;
    std::vector<int> shown;
    const char* title;
  };
  const Step steps[] = {{schematic, {1, 1, 0, 1, 0}, "Kestrava Tornvik"},
                        {library, {0, 0, 0, 0, 0}, "Kestrava Tornvik -- Symbol Editor"},
                        {schematic, {1, 1, 0, 1, 0}, "Kestrava Tornvik"}};
  for (const Step& step : steps) {
    f.MDIActivate(step.window);
    td::RunUntilIdle();
    EXPECT_EQ(ShownBars(f), step.shown) << step.title;
    EXPECT_EQ(std::string(f.GetTitle()), step.title);
  }
  f.MDIActivate(library);
  f.SendMessage(WM_COMMAND, 33053, 0);
  EXPECT_EQ(ShownBars(f), (std::vector<int>{0, 0, 0, 0, 1}));

  // The schematic closed, then the library: the last window gone leaves the
  // schematic set (as it was left) and the program's own title.
  schematic->SendMessage(WM_CLOSE);
  td::RunUntilIdle();
  ASSERT_EQ(f.MDIGetActive(), library);
  EXPECT_EQ(ShownBars(f), (std::vector<int>{0, 0, 0, 0, 1}));
  library->SendMessage(WM_CLOSE);
  td::RunUntilIdle();
  EXPECT_EQ(f.MDIGetActive(), nullptr);
  EXPECT_EQ(ShownBars(f), (std::vector<int>{1, 1, 0, 1, 0}));
  EXPECT_EQ(std::string(f.GetTitle()), "Kestrava Tornvik");
  EXPECT_EQ(Text(f), "Kestrava Tornvik");
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(DrevnaToolbarsTest, AFloatingBarShownAgainComesBackFromOffTheScreenToItsEdge) {
  ASSERT_TRUE(Start());
  CMainFrame& f = Frame();
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  // Where the small frame was put, and where it shows again (its size kept):
  // wholly past an edge it comes to that edge's side, else it stays.
  struct Case {
    POINT at, shown;
  };
  const Case cases[] = {{{width + 50, height + 50}, {0, 0}},
                        {{-3000, 120}, {0, 120}},
                        {{140, -3000}, {140, 0}},
                        {{140, 120}, {140, 120}}};
  for (const Case& c : cases) {
    f.FloatControlBar(&f.m_simBar, CPoint(c.at.x, c.at.y));
    ASSERT_TRUE(f.m_simBar.IsFloating());
    CWnd* small = f.m_simBar.GetDockingFrame();
    RECT before{};
    GetWindowRect(small->m_hWnd, &before);
    ASSERT_EQ(before.left, c.at.x);
    ASSERT_EQ(before.top, c.at.y);
    EXPECT_TRUE(f.ToggleToolbar(3, FALSE));
    EXPECT_FALSE(f.ToggleToolbar(3, TRUE));
    RECT after{};
    GetWindowRect(small->m_hWnd, &after);
    EXPECT_EQ(after.left, c.shown.x) << c.at.x << "," << c.at.y;
    EXPECT_EQ(after.top, c.shown.y) << c.at.x << "," << c.at.y;
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_TRUE(f.m_simBar.IsBarVisible());
  }
}

TEST_F(DrevnaToolbarsTest, TheHelpMenusCommandsOpenTheirTopics) {
  ASSERT_TRUE(Start());
  CMainFrame& f = Frame();
  ASSERT_NE(app_->GetHelpObject(), nullptr);
  const std::string help = app_->GetHelpObject()->GetPath();
  // The library list lives in a help file of its own beside the program's.
  const std::string libraries = help.substr(0, help.find_last_of("\\/") + 1) + "libref.hlp";
  auto run = [&](UINT id) {
    ::testing::internal::CaptureStderr();
    f.SendMessage(WM_COMMAND, id, 0);
    return ::testing::internal::GetCapturedStderr();
  };
  struct Case {
    UINT id;
    std::string shown;
  };
  const Case cases[] = {
      {32869, "Help: " + help + " context 1241\n"},
      {33039, "Help: " + help + " context 1249\n"},
      {33068, "Help: " + help + " context 1000\n"},
      {33071, "Help: " + libraries + " context 1\n"},
      {57667, "Help: " + help + " keyword \"\"\n"},
      {57671, "Help: " + help + " keyword \"\"\n"},
      {57668, "Help: " + help + " help on help\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.id), c.shown) << c.id;
  // The keyboard shortcuts of the symbol editor while a library shows.
  f.SendMessage(WM_COMMAND, 32873, 0);
  td::RunUntilIdle();
  ASSERT_TRUE(f.IsSymbolViewActive());
  EXPECT_EQ(run(32869), "Help: " + help + " context 1242\n");
  EXPECT_EQ(app_->GetHelpObject()->GetPath(), help) << "the program's own help file stays";
}

// The marker colour dialog the command runs while the box does not show:
// sees the box's selection, picks entry 2.
int g_markerDialogSelection = -2;
int PickSecondColour(CWnd*, int* selection) {
  g_markerDialogSelection = *selection;
  *selection = 2;
  return IDOK;
}

TEST_F(DrevnaToolbarsTest, TheMarkerColourCommandAndTheBoxTheMarkersAsk) {
  ASSERT_TRUE(Start());
  CMainFrame& f = Frame();
  CTraceColorCombo& box = f.m_simBar.combo;
  const int count = box.GetItemCount();
  ASSERT_GE(count, 3);
  // The box shows "None": no trace colour, and none to move on from.
  std::int32_t value = -1;
  char name[32] = "x";
  EXPECT_EQ(CMarkerColorBox::GetColor(&value, name, sizeof name), 0);
  CMarkerColorBox::Advance();
  EXPECT_EQ(box.SendMessage(CB_GETCURSEL), 0);
  // From the last trace colour the next is the first.
  box.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(count - 1));
  CMarkerColorBox::Advance();
  EXPECT_EQ(box.SendMessage(CB_GETCURSEL), 1);
  EXPECT_EQ(CMarkerColorBox::GetColor(&value, name, sizeof name), 1);
  EXPECT_EQ(value, box.GetItem(1)->value);
  EXPECT_EQ(std::string(name), box.GetItem(1)->text);
  CMarkerColorBox::Advance();
  EXPECT_EQ(box.SendMessage(CB_GETCURSEL), 2);
  // Command 116 with the box showing drops its list down.
  CSimToolBar::SetMarkerColorDialog(PickSecondColour);
  g_markerDialogSelection = -2;
  f.SendMessage(WM_COMMAND, 116, 0);
  EXPECT_EQ(g_markerDialogSelection, -2) << "no dialog";
  EXPECT_EQ(box.SendMessage(CB_GETDROPPEDSTATE), TRUE);
  box.SendMessage(CB_SHOWDROPDOWN, FALSE);

  // With the bar hidden the markers get no colour and the box stays; the
  // command runs the dialog over the box's selection and takes its choice.
  box.SendMessage(CB_SETCURSEL, 1);
  f.ToggleToolbar(3, FALSE);
  EXPECT_EQ(CMarkerColorBox::GetColor(&value, name, sizeof name), 0);
  EXPECT_EQ(value, 0);
  EXPECT_STREQ(name, "");
  CMarkerColorBox::Advance();
  EXPECT_EQ(box.SendMessage(CB_GETCURSEL), 1);
  f.SendMessage(WM_COMMAND, 116, 0);
  EXPECT_EQ(g_markerDialogSelection, 1);
  EXPECT_EQ(box.SendMessage(CB_GETCURSEL), 2);
  CSimToolBar::SetMarkerColorDialog(nullptr);
}

// The recent-parts dialog the part bar runs at a side: answers Get New Part.
int g_dialogRuns = 0;
int AnswerGetNewPart(CWnd*) {
  ++g_dialogRuns;
  return 4614;
}
// A part browser dialog that only counts its openings.
int g_browserOpened = 0;
struct CountingBrowser : IPartBrowserDialog {
  HWND GetWindow() const override { return nullptr; }
  bool IsAdvanced() const override { return false; }
  void SelectSymbol(CSymbolLibrary*, const char*) override {}
  bool OpenModeless() override {
    ++g_browserOpened;
    return true;
  }
};
IPartBrowserDialog* MakeCountingBrowser(bool, const char*, IPartBrowserDialog*) { return new CountingBrowser; }

TEST_F(DrevnaToolbarsTest, AtTheLeftEdgeThePartBarShowsAButtonThatRunsTheDialogAndAtTheTopTheComboAgain) {
  ASSERT_TRUE(Start());
  CMainFrame& f = Frame();
  g_dialogRuns = g_browserOpened = 0;
  CPartToolBar::SetRecentPartDialog(AnswerGetNewPart);
  CPartBrowser::SetDialogFactory(MakeCountingBrowser);
  f.DockControlBar(&f.m_partBar, AFX_IDW_DOCKBAR_LEFT);
  td::RunUntilIdle();
  EXPECT_EQ(f.m_partBar.IsComboHidden(), 1);
  EXPECT_FALSE(f.m_partBar.combo.GetStyle() & WS_VISIBLE);
  EXPECT_EQ(f.m_partBar.GetItemID(5), 115u) << "the slot is a button";
  // The bar is a column: taller than wide.
  CRect column;
  f.m_partBar.GetWindowRect(&column);
  EXPECT_GT(column.Height(), column.Width());
  f.SendMessage(WM_COMMAND, 115, 0);
  td::RunUntilIdle();
  EXPECT_EQ(g_dialogRuns, 1);
  EXPECT_EQ(g_browserOpened, 1) << "Get New Part in the dialog opens the part browser";

  f.DockControlBar(&f.m_partBar, AFX_IDW_DOCKBAR_TOP);
  td::RunUntilIdle();
  EXPECT_EQ(f.m_partBar.IsComboHidden(), 0);
  EXPECT_TRUE(f.m_partBar.combo.GetStyle() & WS_VISIBLE);
  EXPECT_EQ(f.m_partBar.GetItemID(5), ID_SEPARATOR);
  // With the combo showing, the command drops its list down instead.
  f.SendMessage(WM_COMMAND, 115, 0);
  EXPECT_EQ(g_dialogRuns, 1);
  EXPECT_EQ(Combo().SendMessage(CB_GETDROPPEDSTATE), TRUE);
  EXPECT_EQ(GetFocus(), GetWindow(Combo().m_hWnd, GW_CHILD));
  // A measure for a column while the combo shows leaves it showing.
  f.m_partBar.CalcDynamicLayout(-1, LM_VERTDOCK);
  EXPECT_EQ(f.m_partBar.IsComboHidden(), 0);
  EXPECT_TRUE(f.m_partBar.combo.GetStyle() & WS_VISIBLE);
}

// The bar hidden, its box cannot be dropped down: the command runs the
// dialog instead, and Get New Part there opens the part browser.
TEST_F(DrevnaToolbarsTest, WithThePartBarHiddenTheRecentPartCommandRunsTheDialog) {
  ASSERT_TRUE(Start());
  CMainFrame& f = Frame();
  g_dialogRuns = g_browserOpened = 0;
  CPartToolBar::SetRecentPartDialog(AnswerGetNewPart);
  CPartBrowser::SetDialogFactory(MakeCountingBrowser);
  f.ToggleToolbar(1, FALSE);
  td::RunUntilIdle();
  ASSERT_FALSE(f.m_partBar.IsBarVisible());
  f.SendMessage(WM_COMMAND, 115, 0);
  td::RunUntilIdle();
  EXPECT_EQ(g_dialogRuns, 1);
  EXPECT_EQ(g_browserOpened, 1);
  EXPECT_NE(Combo().SendMessage(CB_GETDROPPEDSTATE), TRUE);
}

TEST_F(DrevnaToolbarsTest, TheComboListsTheRecentPartsAndEnterInAnEmptyBoxDoesNothing) {
  ASSERT_TRUE(Start());
  // Sorted list of the ini file's names; the edit field shows the most recent.
  EXPECT_EQ(Items(Combo()), (Names{"C1", "Q2"}));
  EXPECT_EQ(Text(Combo()), "Q2");
  Combo().SetWindowText("");
  EXPECT_TRUE(PressKey(VK_RETURN));
  EXPECT_EQ(Text(Combo()), "");
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(GetPartBrowser()->RecentNames(), (Names{"C1", "Q2"}));
}

TEST_F(DrevnaToolbarsTest, ATypedPartIsPlacedAndRememberedAndAnUnknownOneIsNotFound) {
  dir_.write("work/local.slb", drevna_program::ExampleDesignText("local.slb"));
  ASSERT_TRUE(Start());
  CDrevnaView* view = app_->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CPageEditContext* context = view->GetPageContext();
  ASSERT_NE(context, nullptr);
  Combo().SetWindowText("NOSUCH");
  EXPECT_TRUE(PressKey(VK_RETURN));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Part not found"), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_EQ(Text(Combo()), "NOSUCH");
  EXPECT_EQ(GetPartBrowser()->RecentNames(), (Names{"C1", "Q2"}));
  // R is the symbol of the design's local library.
  Combo().SetWindowText("r");
  EXPECT_TRUE(PressKey(VK_RETURN));
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(context->partName, "r");
  ASSERT_NE(context->foundSymbol, nullptr);
  EXPECT_EQ(context->lastCommand, 4610) << "placed through the Place Part command";
  EXPECT_EQ(GetPartBrowser()->RecentNames(), (Names{"C1", "Q2", "r"}));
  // Choosing an item places it the same way; a refill's notice does not.
  Combo().refilling = 1;
  Combo().SendMessage(CB_SETCURSEL, 0);
  SendMessage(Frame().m_partBar.m_hWnd, WM_COMMAND, MAKEWPARAM(115, CBN_SELENDOK),
              reinterpret_cast<LPARAM>(Combo().m_hWnd));
  Combo().refilling = 0;
  EXPECT_EQ(GetPartBrowser()->RecentNames(), (Names{"C1", "Q2", "r"}));
  SendMessage(Frame().m_partBar.m_hWnd, WM_COMMAND, MAKEWPARAM(115, CBN_SELENDOK),
              reinterpret_cast<LPARAM>(Combo().m_hWnd));
  EXPECT_EQ(td::MessageBoxLog().size(), 2u) << "C1 is not in the design's libraries";
}

TEST_F(DrevnaToolbarsTest, ABasePartSymbolIsPlacedOnlyAfterAYesAndTheLibrariesInUseAreTheDesigns) {
  // The design's library: RSMD is a kind of R1 (its index line "RSMD:R1").
  dir_.write("work/three_pages.sch", drevna_program::ExampleDesignText("three_pages.sch"));
  std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/symbols.slb", std::ios::binary);
  dir_.write("libraries/symbols.slb",
             std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  bool started = false;
  app_ = drevna_program::StartProgram({"three_pages.sch"}, &started);
  ASSERT_TRUE(started);
  CDrevnaView* view = app_->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CPageEditContext* context = view->GetPageContext();
  ASSERT_NE(context, nullptr);
  td::QueueMessageBoxAnswer(IDNO);
  Combo().SetWindowText("R1");
  PressKey(VK_RETURN);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("this is a base part symbol"), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_EQ(context->foundSymbol, nullptr) << "No places nothing";
  EXPECT_NE(context->lastCommand, 4610);
  // The derived symbol is no base: no question.
  Combo().SetWindowText("RSMD");
  PressKey(VK_RETURN);
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(context->partName, "RSMD");
  EXPECT_NE(context->foundSymbol, nullptr);
  td::QueueMessageBoxAnswer(IDYES);
  Combo().SetWindowText("r1");
  PressKey(VK_RETURN);
  EXPECT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_EQ(context->partName, "r1");
  EXPECT_EQ(context->lastCommand, 4610);
  // The libraries in use: the design's one (no library is configured).
  ASSERT_NE(context->shownSchematic->symbolLibraries, nullptr);
  CSymbolLibraryList same, none;
  context->shownSchematic->symbolLibraries->AppendLibraries(&same, 0);
  ASSERT_EQ(same.libraries.GetCount(), 1);
  EXPECT_EQ(GetPartBrowser()->IsLibraryListCurrent(same), 1);
  EXPECT_EQ(GetPartBrowser()->IsLibraryListCurrent(none), 0);
  same.libraries.AddTail(same.libraries.GetHead()->data);
  EXPECT_EQ(GetPartBrowser()->IsLibraryListCurrent(same), 0) << "one more entry";
}

TEST_F(DrevnaToolbarsTest, AColourChosenInTheMarkerBoxColoursTheSelectedMarker) {
  ASSERT_TRUE(Start());
  CPageEditContext* context = app_->GetActiveSchematicView()->GetPageContext();
  ASSERT_NE(context, nullptr);
  CSchPage* page = context->currentPage;
  ASSERT_NE(page, nullptr);
  // A marker (a symbol of type e) on the shown page, selected.
  markerSymbol_.reset(MakeTestSymbol("NODEM", 'e', {}));
  auto* marker = new CMarker("NODEM", markerSymbol_.get(), 0);
  marker->SetId(page->NextObjectId(), nullptr);
  marker->AttachToPage(page, 0);
  context->selection.Add(marker, 0);
  ASSERT_NE(ColourSelectedMarker(context), nullptr);
  EXPECT_TRUE(page->IsModified());
  context->selection.Clear();
}

TEST_F(DrevnaToolbarsTest, AMarkerReadWithItsColourTakesTheNewOneAndTheDesignClosesCleanly) {
  // The record-kinds fixture: its page holds a marker (id 22) whose COLOR,
  // read from the file, is its last attribute, the one an edit copy's
  // shared attributes end with. Recolouring replaces it on the copy only;
  // the program then closes the design (TearDown) without freeing the
  // original's attributes twice.
  for (const char* name : {"every_kind.sch", "every_kind.slb"}) {
    std::ifstream in(kstv::testing::SourceDir() + "/schematic/sheets/tests/every_kind/" + name, std::ios::binary);
    dir_.write(std::string("work/") + name,
               std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
  bool started = false;
  app_ = drevna_program::StartProgram({"every_kind.sch"}, &started);
  ASSERT_TRUE(started);
  CPageEditContext* context = app_->GetActiveSchematicView()->GetPageContext();
  ASSERT_NE(context, nullptr);
  ASSERT_NE(context->currentPage, nullptr);
  auto* marker = dynamic_cast<CMarker*>(context->currentPage->FindObjectById(22));
  ASSERT_NE(marker, nullptr);
  ASSERT_EQ(marker->GetColour(), 255);
  context->selection.Add(marker, 0);
  CMarker* coloured = ColourSelectedMarker(context);
  ASSERT_NE(coloured, nullptr);
  // The original, kept for undo, still has its own colour.
  EXPECT_NE(coloured, marker);
  EXPECT_EQ(marker->GetColour(), 255);
  context->selection.Clear();
}

TEST_F(DrevnaToolbarsTest, EscAfterAPartialNameRestoresTheListAndTheViewGetsTheKeyboard) {
  ASSERT_TRUE(Start());
  CDrevnaView* view = app_->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  Combo().SetFocus();
  Combo().SetWindowText("Q");
  EXPECT_TRUE(PressKey(VK_ESCAPE));
  EXPECT_EQ(Text(Combo()), "Q2");
  EXPECT_EQ(Items(Combo()), (Names{"C1", "Q2"}));
  // The edit window given the focus passes it on to its view.
  EXPECT_EQ(GetFocus(), view->m_hWnd);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << "the refill placed nothing";
}

TEST_F(DrevnaToolbarsTest, TheUpdateRefillsTheComboOnlyWhileTheUserIsNotTypingInIt) {
  ASSERT_TRUE(Start());
  GetPartBrowser()->AddRecent("D3");
  Combo().SetFocus();
  Combo().SetWindowText("C");
  SendIdleUpdate(&Frame());
  EXPECT_EQ(Text(Combo()), "C") << "typing is not overwritten";
  SetFocus(Frame().m_hWnd);
  SendIdleUpdate(&Frame());
  EXPECT_EQ(Text(Combo()), "D3");
  EXPECT_EQ(Items(Combo()), (Names{"C1", "D3", "Q2"}));
}

TEST_F(DrevnaToolbarsTest, TheRecentListAndAHiddenBarLastFromOneRunToTheNext) {
  ASSERT_TRUE(Start());
  GetPartBrowser()->AddRecent("c1");
  Frame().ShowControlBar(&Frame().m_graphicsBar, FALSE, FALSE);
  CloseFrame();
  Stop();
  // The ini file read by Python's own reader.
  dir_.write("work/read.py",
             "import configparser,sys\n"
             "c=configparser.ConfigParser(interpolation=None)\n"
             "c.optionxform=str\n"
             "c.read(sys.argv[1])\n"
             "print(list(c['Tornvik MRP LIST'].items()))\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("python3"), dir_.host("work/read.py"),
                                       dir_.host("windows/kstv.ini")},
                                      &out, true),
            0)
      << out;
  // The section is written over key by key (not erased first), so the
  // capacity, new to it, comes after the names it held.
  EXPECT_EQ(out, "[('PART1', 'Q2'), ('PART2', 'c1'), ('MaxMRPListSize', '10')]\n");
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Frame().m_graphicsBar.GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(Frame().m_partBar.GetStyle() & WS_VISIBLE);
  EXPECT_EQ(Items(Combo()), (Names{"c1", "Q2"}));
  EXPECT_EQ(Text(Combo()), "c1");
}

TEST_F(DrevnaToolbarsTest, ALayoutSavedWithFewerBarsIsDroppedOnceAndEachBarsVisibilityIsASetting) {
  // The bar layout of a program that made four bars (no count of bars
  // made): the standard bar hidden, the part bar at the left edge. The
  // simulation bar is off in the settings.
  dir_.write("windows/drevna.ini",
             "[Toolbar-Summary]\r\nBars=2\r\n"
             "[Toolbar-Bar0]\r\nBarID=59408\r\nVisible=0\r\nAlign=0\r\nRow=0\r\nOffset=0\r\n"
             "[Toolbar-Bar1]\r\nBarID=59409\r\nVisible=1\r\nAlign=2\r\nRow=0\r\nOffset=0\r\n");
  dir_.write("windows/kstv.ini",
             "[Tornvik]\r\nShowStdToolBar=ON\r\nShowDrwToolBar=ON\r\nShowGfxToolBar=ON\r\nShowSimToolBar=OFF\r\n"
             "ShowSymToolBar=ON\r\n");
  ASSERT_TRUE(Start());
  EXPECT_EQ(ShownBars(Frame()), (std::vector<int>{1, 1, 1, 0, 0}));
  EXPECT_EQ(Frame().m_partBar.GetBarAlign(), static_cast<DWORD>(CBRS_ALIGN_TOP)) << "the default docking";
  // This run's layout: the part bar at the left, the graphics bar hidden.
  Frame().DockControlBar(&Frame().m_partBar, AFX_IDW_DOCKBAR_LEFT);
  Frame().ToggleToolbar(2, FALSE);
  CloseFrame();
  Stop();
  // The files as Python's own ini reader sees them: the graphics bar's
  // setting turned OFF (a bool setting is written ON or OFF), the others
  // as they were, and the count of bars made.
  std::string out;
  ASSERT_EQ(drevna_program::ReadIniSections(dir_, "windows/drevna.ini", {"Toolbar-NumberCreated"}, &out), 0) << out;
  EXPECT_EQ(out, "[('Bars', '5')]\n");
  // Both files through one script: the Show settings of [Tornvik], then the
  // bars whose places are saved.
  dir_.write("work/show_keys.py",
             "import configparser,sys\n"
             "for f in sys.argv[1:]:\n"
             "    c=configparser.ConfigParser(interpolation=None)\n"
             "    c.optionxform=str\n"
             "    c.read(f)\n"
             "    t=c['Tornvik'].items() if c.has_section('Tornvik') else []\n"
             "    print(sorted((k,v) for k,v in t if k.startswith('Show')))\n"
             "    print(sorted(c[s]['BarID'] for s in c.sections() if s.startswith('Toolbar-Bar')))\n");
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("python3"), dir_.host("work/show_keys.py"),
                                       dir_.host("windows/kstv.ini"), dir_.host("windows/drevna.ini")},
                                      &out, true),
            0)
      << out;
  EXPECT_EQ(out.substr(0, out.find('\n') + 1),
            "[('ShowDrwToolBar', 'ON'), ('ShowGfxToolBar', 'OFF'), ('ShowSimToolBar', 'OFF'), "
            "('ShowStdToolBar', 'ON'), ('ShowSymToolBar', 'ON')]\n");
  // Every bar's place saved in the profile, the symbol editor's (59410) among them.
  EXPECT_NE(out.find("'59408', '59409', '59410', '59412', '59413'"), std::string::npos) << out;

  // The next run keeps the layout saved with five bars.
  ASSERT_TRUE(Start());
  EXPECT_EQ(ShownBars(Frame()), (std::vector<int>{1, 1, 0, 0, 0}));
  EXPECT_EQ(Frame().m_partBar.GetBarAlign(), static_cast<DWORD>(CBRS_ALIGN_LEFT));
}

// The marker colour box and its "Marker Color" dialog recolour the selected
// markers on the final choice of an entry only: moving through the dropped
// list with the arrow keys and leaving it with Escape changes nothing. The
// entries are "None", then trace_1 .. trace_12 with their default names
// (BRIGHTGREEN, BRIGHTRED, BRIGHTBLUE, ...), so Down n times from "None"
// reaches trace_n.
class DrevnaMarkerColourChoiceTest : public DrevnaToolbarsTest {
 protected:
  // A selected marker on the shown page.
  CMarker* SelectNewMarker() {
    context_ = app_->GetActiveSchematicView()->GetPageContext();
    if (!context_ || !context_->currentPage) return nullptr;
    markerSymbol_.reset(MakeTestSymbol("NODEM", 'e', {}));
    auto* marker = new CMarker("NODEM", markerSymbol_.get(), 0);
    marker->SetId(context_->currentPage->NextObjectId(), nullptr);
    marker->AttachToPage(context_->currentPage, 0);
    context_->selection.Add(marker, 0);
    return marker;
  }
  CMarker* Selected() const {
    CPtrDListNode* head = context_->selection.objects.GetHead();
    return head && !head->next ? dynamic_cast<CMarker*>(static_cast<CSchObject*>(head->data)) : nullptr;
  }
  std::string SelectedColourName() const {
    CMarker* m = Selected();
    const char* name = m ? GetAttrValueByName(m->GetAttributes(), "COLOR", 0) : nullptr;
    return name ? name : "";
  }
  // Keys typed into a box whose list is dropped down, each handled before the next.
  static void Keys(HWND box, std::initializer_list<UINT> keys) {
    for (UINT key : keys) {
      td::SendKey(box, key, 0);
      td::RunUntilIdle();
    }
  }
  CPageEditContext* context_ = nullptr;
};

TEST_F(DrevnaMarkerColourChoiceTest, TheBarsBoxRecoloursOnTheFinalChoiceOnly) {
  ASSERT_TRUE(Start());
  CMarker* marker = SelectNewMarker();
  ASSERT_NE(marker, nullptr);
  const std::int32_t before = marker->GetColour();
  CTraceColorCombo& box = Frame().m_simBar.combo;
  ASSERT_EQ(box.SendMessage(CB_GETCURSEL), 0);
  box.SetFocus();
  box.SendMessage(CB_SHOWDROPDOWN, TRUE);
  Keys(box.m_hWnd, {VK_DOWN, VK_DOWN, VK_ESCAPE});
  EXPECT_EQ(box.SendMessage(CB_GETCURSEL), 0) << "Escape puts the box back";
  EXPECT_EQ(Selected(), marker) << "the marker was not replaced by a recoloured copy";
  EXPECT_EQ(marker->GetColour(), before);

  box.SendMessage(CB_SHOWDROPDOWN, TRUE);
  Keys(box.m_hWnd, {VK_DOWN, VK_RETURN});
  ASSERT_NE(Selected(), nullptr);
  EXPECT_NE(Selected(), marker);
  EXPECT_EQ(SelectedColourName(), "BRIGHTGREEN");
  EXPECT_EQ(Selected()->GetColour(), 0x55FF55);  // 85 255 85 as 0x00bbggrr
  // The keys go to the view again, not to the box.
  EXPECT_EQ(::GetFocus(), app_->GetActiveSchematicView()->m_hWnd);
  EXPECT_EQ(CEditWindow::GetCurrent(), app_->GetActiveSchematicView()->GetEditWindow());
  context_->selection.Clear();
}

TEST_F(DrevnaMarkerColourChoiceTest, TheMarkerColorDialogRecoloursAtOnce) {
  ASSERT_TRUE(Start());
  ASSERT_NE(SelectNewMarker(), nullptr);
  CMainFrame& f = Frame();
  f.ToggleToolbar(3, FALSE);
  ASSERT_FALSE(f.m_simBar.IsBarVisible());
  std::string whileOpen, afterEscape;
  bool dialogShown = false, focusInDialog = false;
  td::QueueDialogScript([&](HWND dialog) {
    HWND box = GetDlgItem(dialog, 1068);
    dialogShown = box != nullptr;
    if (!box) return;
    SetFocus(box);
    SendMessage(box, CB_SHOWDROPDOWN, TRUE, 0);
    Keys(box, {VK_DOWN, VK_ESCAPE});
    afterEscape = SelectedColourName();
    SendMessage(box, CB_SHOWDROPDOWN, TRUE, 0);
    Keys(box, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    whileOpen = SelectedColourName();
    HWND focus = GetFocus();
    while (focus && focus != dialog) focus = GetParent(focus);
    focusInDialog = focus == dialog;
    SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  f.SendMessage(WM_COMMAND, 116, 0);
  td::RunUntilIdle();
  ASSERT_TRUE(dialogShown) << "no Marker Color dialog with its box";
  EXPECT_EQ(afterEscape, "") << "Escape chose nothing";
  EXPECT_EQ(whileOpen, "BRIGHTBLUE") << "the choice recolours before the dialog closes";
  EXPECT_TRUE(focusInDialog) << "the modal dialog keeps the keyboard";
  EXPECT_EQ(SelectedColourName(), "BRIGHTBLUE") << "Cancel does not take the colour back";
  context_->selection.Clear();
}

}  // namespace drevna_toolbars_test
}  // namespace
