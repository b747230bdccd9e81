// The location requests of other programs on a small hierarchical design
// written as real files: top.sch holds block HB1 (implemented by hb1.sch)
// and block U7 on page 1, hb1.sch holds block R1 with pins 1 and 2. Page
// windows are headless edit windows with the real editing controller; a
// page with no window yet gets one through the application's page window
// opening. What each request must select follows from where the test put
// the objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"
#include "platform/window/cursor.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/flow/package_index.h"
#include "schematic/flow/tests/location_requests_fuzz.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/schematic_hierarchy.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/view_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/tools/sch_edit_controller.h"

namespace {
namespace cross_probing_test {

class CrossProbing : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = MakeHeadlessHostWindow(dir.host("desktop"), "CrossProbingTest", WS_POPUP | WS_VISIBLE, 300, 200);
    ASSERT_NE(hwnd, nullptr);
    kstv::testdriver::ClearMessageBoxLog();
    hier_test::Reset();
    top = dir.win("work/top.sch");
    hb1 = dir.win("work/hb1.sch");
    hier_test::Define(hb1, hier_test::FileDef("HB1", {{"R1", "", {}, {{"1", 'i'}, {"2", 'i'}}}}));
    hier_test::Define(top, hier_test::FileDef("Top", {{"HB1", hb1}, {"U7", ""}}));
    shell = app.GetContents();
    shell->openPageWindow = [this](CPageEditContext* opened) {
      return MakeWindow(opened->shownSchematic, opened->currentPage, opened->pageNumber);
    };
    shell->openInNewWindow = [this](const char* path) -> CEditWindow* {
      CSchematic* opened = hier_test::OpenTop(path);
      if (!opened) return nullptr;
      CSchPage* first = nullptr;
      opened->GetPage(1, &first, 1);
      CEditWindow* shown = MakeWindow(opened, first, 1);
      GetSchematicList()->Release(&opened, 0);  // the window holds its own use
      shell->pageWindows[0] = shown;
      return shown;
    };
    BuildToolTables();
  }
  void TearDown() override {
    SaveToolTables();
    for (auto& [part, junction] : junctions) part->GetJunctions()->list.RemoveAll();
    for (PageWindow& w : windows) {
      CPageEditContext* c = w.controller->GetPageContext();
      c->selection.DropAll();
      CSchematic* shown = c->shownSchematic;
      c->shownSchematic = nullptr;
      c->currentPage = nullptr;
      if (shown) GetSchematicList()->Release(&shown, 0);
    }
    windows.clear();
    CEditWindow::MakeCurrent(nullptr);
    junctions.clear();
    hier_test::Reset();
    DestroyWindow(hwnd);
    DesktopReset();
  }

  // The top design opened in a window on page 1 (the window of the file).
  void OpenTopWindow() {
    CSchematic* design = hier_test::OpenTop(top);
    ASSERT_NE(design, nullptr);
    CSchPage* page = nullptr;
    ASSERT_EQ(design->GetPage(1, &page, 1), 0);
    topWindow = MakeWindow(design, page, 1);
    GetSchematicList()->Release(&design, 0);
    shell->pageWindows[0] = shell->pageWindows[1] = topWindow;
  }

  // A window showing page number of design; it holds a use of the design.
  CEditWindow* MakeWindow(CSchematic* design, CSchPage* page, int number) {
    PageWindow w;
    w.device = new CViewRecordingDevice;
    w.window = std::make_unique<CScriptedEditWindow>(kEditWindowSchematicPage, w.device, hwnd);
    w.controller = new CSchEditController(w.window.get());
    w.window->SetController(w.controller);
    CPageEditContext* c = w.controller->GetPageContext();
    GetSchematicList()->AddRef(design);
    c->shownSchematic = design;
    c->currentPage = page;
    c->pageNumber = number;
    windows.push_back(std::move(w));
    // The application finds the window again: the first one of each design
    // and of each page number.
    CEditWindow* made = windows.back().window.get();
    shell->windows.emplace(design, made);
    shell->pageWindows.emplace(number, made);
    return made;
  }
  CViewRecordingDevice* DeviceOf(CEditWindow* window) {
    for (PageWindow& w : windows)
      if (w.window.get() == window) return w.device;
    return nullptr;
  }

  static std::vector<std::string> Selected(CEditWindow* window) {
    std::vector<std::string> out;
    CSelection& s = window->GetPageContext()->selection;
    for (CPtrDListNode* n = s.objects.GetHead(); n; n = n->next) {
      auto* o = static_cast<CSchObject*>(n->data);
      const char* refdes = o->GetAttributes() ? GetAttrValueByName(o->GetAttributes(), "REFDES", 0) : nullptr;
      out.push_back(refdes ? refdes : "wire " + std::to_string(o->GetId()));
    }
    return out;
  }
  static CPartInstance* PartNamed(CSchPage* page, const char* refdes) {
    CObjFilterIter it(page->GetPartList(), 1);
    for (CSchObject* o = it.First(); o; o = it.Next()) {
      const char* own = o->GetAttributes() ? GetAttrValueByName(o->GetAttributes(), "REFDES", 0) : nullptr;
      if (own && std::string(own) == refdes) return dynamic_cast<CPartInstance*>(o);
    }
    return nullptr;
  }
  // Ties the wire to the part's pin (by name) with a junction.
  void Tie(CPartInstance* part, const char* pinName, CSchObject* wire) {
    int pin = -1;
    for (int i = 0; i < part->GetPinCount(); ++i) {
      int found = 0;
      const char* name = part->GetPinName(i, &found);
      if (name && std::string(name) == pinName) pin = i;
    }
    ASSERT_GE(pin, 0) << pinName;
    auto j = std::make_unique<CJunction>();
    j->SetEnd(0, part, pin, -1);
    j->SetEnd(1, wire, 0, -1);
    part->AddJunction(j.get());
    junctions.emplace_back(part, std::move(j));
  }
  std::vector<std::string> PageCalls() const {
    std::vector<std::string> out;
    for (const std::string& call : shell->calls)
      if (call.rfind("open", 0) == 0) out.push_back(call);
    return out;
  }

  struct PageWindow {
    std::unique_ptr<CScriptedEditWindow> window;
    CSchEditController* controller = nullptr;
    CViewRecordingDevice* device = nullptr;  // the window's
  };
  kstv::testing::TestDir dir;
  CDrevnaApp app;
  CDrevnaApp::Contents* shell = nullptr;
  HWND hwnd = nullptr;
  std::string top, hb1;
  std::vector<PageWindow> windows;
  CEditWindow* topWindow = nullptr;
  std::vector<std::pair<CPartInstance*, std::unique_ptr<CJunction>>> junctions;
  std::unique_ptr<CSymbol> res;  // outlives the designs, whose parts use it
};

// GoTo on a design that is not open opens it, then centres the page's
// window on the point and puts the mouse pointer there.
TEST_F(CrossProbing, GoToOpensAClosedDesignAndCentresTheViewOnThePoint) {
  EXPECT_EQ(app.GoToLocation(top.c_str(), 1200, 900, 1, "", "", ""), 0);
  EXPECT_EQ(PageCalls(), std::vector<std::string>{"open " + top});
  ASSERT_EQ(windows.size(), 1u);
  CEditWindow* shown = windows[0].window.get();
  CViewRecordingDevice* device = windows[0].device;
  // The view was only panned (zoom step 0) about the point, which became
  // its centre: origin = point - half the 400 x 300 view.
  ASSERT_EQ(device->steps, std::vector<int>{0});
  EXPECT_EQ(device->centres[0].x, 1200);
  EXPECT_EQ(device->centres[0].y, 900);
  CSchPoint origin, extent;
  device->GetView(&origin, &extent);
  EXPECT_EQ(origin.x, 1000);
  EXPECT_EQ(origin.y, 750);
  EXPECT_EQ(shown->GetPageContext()->viewCentre.x, 1200);
  EXPECT_TRUE(shown->GetPageContext()->HasViewHistory()) << "Zoom Previous goes back to where the view was";
  EXPECT_EQ(CEditWindow::GetCurrent(), shown);
  // The pointer stands where the window shows the point.
  CSchPoint onScreen(1200, 900);
  device->LogicalToDevice(&onScreen);
  POINT expected{onScreen.x, onScreen.y};
  ClientToScreen(hwnd, &expected);
  POINT cursor{};
  ASSERT_TRUE(GetCursorPos(&cursor));
  EXPECT_EQ(cursor.x, expected.x);
  EXPECT_EQ(cursor.y, expected.y);
  // A second request finds the design open and opens nothing more.
  EXPECT_EQ(app.GoToLocation(top.c_str(), 10, 20, 1, "", "", ""), 0);
  EXPECT_EQ(PageCalls().size(), 1u);
  EXPECT_EQ(device->centres.back().x, 10);
  // A page the design does not have changes nothing.
  EXPECT_EQ(app.GoToLocation(top.c_str(), 10, 20, 7, "", "", ""), 0);
  EXPECT_EQ(device->steps.size(), 2u);
}

// GoTo into a sub-design: the block's file, its position text and its
// hierarchy path in the serialised form of messages ("1-3-HB1.": one
// level, HB1 of three characters, '.' after it). The window opened shows
// the sub-design at that place of the hierarchy; a malformed path leaves
// the sub-design its own.
TEST_F(CrossProbing, GoToASubdesignTakesItsHierarchyPath) {
  OpenTopWindow();
  EXPECT_EQ(app.GoToLocation(top.c_str(), 40, 50, 1, hb1.c_str(), "Top:HB1:", "1-3-HB1."), 0);
  ASSERT_EQ(windows.size(), 2u);
  CSchematic* shown = windows[1].window->GetPageContext()->shownSchematic;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetPathName().GetFullPath(), hb1);
  CString text;
  shown->GetHierPath()->Format(&text);
  EXPECT_STREQ(text.c_str(), "HB1.");
  EXPECT_EQ(windows[1].device->centres.back().x, 40);
  EXPECT_EQ(app.GoToLocation(top.c_str(), 60, 70, 1, hb1.c_str(), "Top:HB1:", "x-?"), 0);
  EXPECT_EQ(windows.back().device->centres.back().x, 60);
}

// The FPGA schematic of a design inside an FPGA implementation: the first
// implementation on its hierarchy path down from the root (here the block
// HB1's schematic, whose IMPL is XILINX), with a use for the caller; the
// root itself, no implementation, gives none without asking.
TEST_F(CrossProbing, FpgaSubdesignOnTheWayDownFromTheRoot) {
  const std::string fpga = dir.win("work/fpga.sch"), board = dir.win("work/board.sch");
  hier_test::Define(fpga, hier_test::FileDef("FPGA", {}, {{"IMPL", "XILINX"}}));
  hier_test::Define(board, hier_test::FileDef("Board", {{"HB1", fpga}}));
  CSchematic* root = hier_test::OpenTop(board);
  ASSERT_NE(root, nullptr);
  CSchPage* page = nullptr;
  ASSERT_EQ(root->GetPage(1, &page, 1), 0);
  CPartInstance* block = PartNamed(page, "HB1");
  ASSERT_NE(block, nullptr);
  CSchematic* sub = nullptr;
  ASSERT_EQ(block->OpenImplementation(root, nullptr, &sub), 0);
  ASSERT_NE(sub, nullptr);
  ASSERT_TRUE(sub->HasValidImpl());
  CSchematic* found = nullptr;
  EXPECT_EQ(app.FindXilinxSubdesign(&found, sub, 0), 0);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetPathName().GetFullPath(), fpga);
  const int uses = hier_test::Uses(fpga);
  GetSchematicList()->Release(&found, 0);
  EXPECT_EQ(hier_test::Uses(fpga), uses - 1) << "the caller's use";
  EXPECT_EQ(app.FindXilinxSubdesign(&found, root, 0), 1);
  block->CloseImplementation(&sub);
  GetSchematicList()->Release(&root, 0);
}

// Find splits the criterion at its first '=', selects every match in the
// window of its page (a window opened for a page without one) and clears
// each window's old selection once.
TEST_F(CrossProbing, FindSelectsTheMatchesOnEveryPageInTheirWindows) {
  OpenTopWindow();
  CSchematic* design = topWindow->GetPageContext()->shownSchematic;
  CSchPage* first = topWindow->GetPageContext()->currentPage;
  // Page 2 holds a part of symbol RES with the same VALUE as U7.
  CSchPage* second = design->NewPage(2, "P2");
  ASSERT_NE(second, nullptr);
  res.reset(MakeTestSymbol("RES", 'p', {{"REFDES", "R?"}, {"VALUE", "1k"}}));
  auto* r5 = new CPartInstance("RES", res.get());
  r5->SetId(second->NextObjectId(), nullptr);
  r5->AttachToPage(second, 0);
  for (auto [name, value] : {std::pair{"REFDES", "R5"}, std::pair{"VALUE", "a=b"}}) {
    auto* own = new CAttribute(*FindAttrByName(r5->GetAttributes(), name, 0));
    own->SetValue(value);
    r5->ApplyAttributeList(nullptr, own, nullptr, nullptr);
  }
  CPartInstance* u7 = PartNamed(first, "U7");
  ASSERT_NE(u7, nullptr);
  auto* mine = new CAttribute("VALUE", "a=b");
  u7->AddAttribute(mine);
  topWindow->GetPageContext()->selection.Add(PartNamed(first, "HB1"), 0);

  EXPECT_EQ(app.FindAndSelect(top.c_str(), "VALUE=a=b", "", "", ""), 0) << "the value may hold '='";
  EXPECT_EQ(Selected(topWindow), std::vector<std::string>{"U7"}) << "HB1 was selected before";
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[1].window->GetPageContext()->currentPage, second);
  EXPECT_EQ(Selected(windows[1].window.get()), std::vector<std::string>{"R5"});
  EXPECT_EQ(PageCalls(), std::vector<std::string>{"open page 2"});

  EXPECT_EQ(app.FindAndSelect(top.c_str(), "REFDES=R9", "", "", ""), 2659);
  EXPECT_EQ(app.FindAndSelect(top.c_str(), "REFDES", "", "", ""), 2634);
  EXPECT_EQ(Selected(topWindow), std::vector<std::string>{"U7"}) << "failed requests select nothing";
  EXPECT_EQ(app.FindAndSelect(dir.win("work/none.sch").c_str(), "REFDES=U7", "", "", ""), 0)
      << "a design that cannot be opened: nothing happens";
}

// The board editor's package references: each part of the reference is
// selected, a window met before keeps what an earlier name selected.
TEST_F(CrossProbing, PackageReferencesSelectTheirParts) {
  OpenTopWindow();
  int hits = -1;
  std::vector<CEditWindow*> touched;
  EXPECT_EQ(app.SelectByPackageRef(top.c_str(), "HB1", "", &hits, &touched, 0), 0);
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(app.SelectByPackageRef(top.c_str(), "U7", nullptr, &hits, &touched, 0), 0);
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(touched, std::vector<CEditWindow*>{topWindow});
  EXPECT_EQ(Selected(topWindow), (std::vector<std::string>{"HB1", "U7"}));
  EXPECT_EQ(app.SelectByPackageRef(top.c_str(), "U8", nullptr, &hits, &touched, 0), 2659);
  EXPECT_EQ(hits, 0);
  EXPECT_EQ(app.SelectByPackageRef(hb1.c_str(), "R1", nullptr, &hits, &touched, 0), 2636) << "hb1 is not open";
}

// The names of one list may share an index of the package references: the
// same parts are selected as by searching the pages for each name (letter
// case ignored, a pattern searched as before; a part selected already by
// an earlier name is not counted again).
TEST_F(CrossProbing, PackageReferencesOfAListShareAnIndex) {
  OpenTopWindow();
  struct Row {
    const char* ref;
    int code;
    int hits;
  };
  const Row rows[] = {{"hb1", 0, 1}, {"U7", 0, 1}, {"U*", 0, 0}, {"U8", 2659, 0}, {"HB?", 0, 0}};
  for (CPackageRefIndex* index : {static_cast<CPackageRefIndex*>(nullptr), new CPackageRefIndex}) {
    std::vector<CEditWindow*> touched;
    std::vector<std::string> expected;
    for (const Row& row : rows) {
      int hits = -1;
      EXPECT_EQ(app.SelectByPackageRef(top.c_str(), row.ref, nullptr, &hits, &touched, 0, index), row.code) << row.ref;
      EXPECT_EQ(hits, row.hits) << row.ref << (index ? " with the index" : "");
    }
    EXPECT_EQ(touched, std::vector<CEditWindow*>{topWindow});
    EXPECT_EQ(Selected(topWindow), (std::vector<std::string>{"HB1", "U7"})) << (index ? "with the index" : "");
    delete index;
  }
}

// Locate walks the simulator's levels through the blocks' implementations:
// "HB1.R1" is R1 inside HB1, "HB1.R1:2" the wires at its pin 2, "/" works
// as '.' does.
TEST_F(CrossProbing, LocateDescendsIntoImplementationsAndSelectsPartsOrPinWires) {
  OpenTopWindow();
  CSchematic* design = topWindow->GetPageContext()->shownSchematic;
  CPartInstance* block = PartNamed(topWindow->GetPageContext()->currentPage, "HB1");
  ASSERT_NE(block, nullptr);
  // The occurrence of hb1 below HB1, held while the test gives R1's pins
  // their wires (the request finds the same occurrence).
  CSchematic* child = nullptr;
  ASSERT_EQ(block->OpenImplementation(design, nullptr, &child), 0);
  ASSERT_NE(child, nullptr);
  CSchPage* inside = nullptr;
  ASSERT_EQ(child->GetPage(1, &inside, 0), 0);
  CPartInstance* r1 = PartNamed(inside, "R1");
  ASSERT_NE(r1, nullptr);
  unsigned long lastId = 90;
  CWireSeg* atPin2 = AddTestWire(inside, {CSchRect(0, 20, -50, 20)}, &lastId);
  CWireSeg* atPin1 = AddTestWire(inside, {CSchRect(0, 10, -50, 10)}, &lastId);
  Tie(r1, "2", atPin2);
  Tie(r1, "1", atPin1);

  EXPECT_EQ(app.LocateSimulatorObject(top.c_str(), "HB1.R1:2"), 0);
  ASSERT_EQ(windows.size(), 2u) << "hb1's page got a window of its own";
  CEditWindow* inner = windows[1].window.get();
  EXPECT_EQ(inner->GetPageContext()->shownSchematic, child);
  // The wire and its one segment.
  EXPECT_EQ(Selected(inner), (std::vector<std::string>{"wire " + std::to_string(atPin2->GetId()),
                                                       "wire " + std::to_string(atPin2->GetId() + 1)}));
  EXPECT_TRUE(Selected(topWindow).empty());

  EXPECT_EQ(app.LocateSimulatorObject(top.c_str(), "HB1/R1"), 0);
  EXPECT_EQ(Selected(inner), std::vector<std::string>{"R1"}) << "the window's selection starts afresh";
  EXPECT_EQ(windows.size(), 2u) << "the window is found again";
  EXPECT_EQ(app.LocateSimulatorObject(top.c_str(), "U7"), 0);
  EXPECT_EQ(Selected(topWindow), std::vector<std::string>{"U7"});

  EXPECT_EQ(app.LocateSimulatorObject(top.c_str(), "HB1.R9"), 2704);
  EXPECT_EQ(app.LocateSimulatorObject(top.c_str(), "X5.R1"), 2704) << "no level part X5";
  EXPECT_EQ(app.LocateSimulatorObject(top.c_str(), "U7.R1"), 2704) << "U7 has no implementation";
  EXPECT_EQ(app.LocateSimulatorObject(top.c_str(), "R1"), 2704) << "R1 is not on the top level";
  EXPECT_EQ(app.LocateSimulatorObject(top.c_str(), "HB1.R1:3"), 2704) << "nothing at a pin R1 lacks";
  EXPECT_EQ(hier_test::Uses(hb1), 2) << "the test's use and the window's: the request let go of its own";

  // The FPGA tools' names: "$N_<id>-<n>" is the object of that id on the
  // loaded pages of the last level's schematic.
  const std::string wire1 = "HB1/$N_" + std::to_string(atPin1->GetId()) + "-1";
  EXPECT_EQ(app.LocateFpgaObject(design, wire1.c_str()), 0);
  EXPECT_EQ(Selected(inner), (std::vector<std::string>{"wire " + std::to_string(atPin1->GetId()),
                                                       "wire " + std::to_string(atPin1->GetId() + 1)}));
  EXPECT_EQ(app.LocateFpgaObject(design, "HB1/$N_999-1"), 2704);
  EXPECT_EQ(app.LocateFpgaObject(design, "HB1.R1"), 2704) << "only '/' separates the FPGA tools' levels";
  kstv::testdriver::ClearMessageBoxLog();
  EXPECT_EQ(app.LocateFpgaObject(nullptr, "HB1/R1"), 2670);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("does not contain any XILINX subdesigns"), std::string::npos);
  block->CloseImplementation(&child);
}

// What other programs may send: every malformed or oversized argument gets
// an answer and selects nothing; none of them crashes.
TEST_F(CrossProbing, MalformedArgumentsAreAnsweredAndSelectNothing) {
  OpenTopWindow();
  const std::string longName(5000, 'X');
  const std::string longLevels = longName + "." + longName + ":" + longName;
  struct Case {
    const char* what;
    int got, want;
  } cases[] = {
      {"Find: no design", app.FindAndSelect(nullptr, "REFDES=U7", nullptr, nullptr, nullptr), 0},
      {"Find: no criterion", app.FindAndSelect(top.c_str(), nullptr, nullptr, nullptr, nullptr), 2634},
      {"Find: '=' alone", app.FindAndSelect(top.c_str(), "=", "", "", ""), 2659},
      {"Find: long value", app.FindAndSelect(top.c_str(), ("REFDES=" + longName).c_str(), "", "", ""), 2659},
      // The sub-design open's own code: the test's file layer answers a
      // missing file with kMissingFile.
      {"Find: sub-design not open", app.FindAndSelect(top.c_str(), "REFDES=R1", dir.win("work/none.sch").c_str(),
                                                      "1-HB1:", "/HB1"), hier_test::kMissingFile},
      {"GoTo: no design", app.GoToLocation("", 0, 0, 1, nullptr, nullptr, nullptr), 0},
      {"GoTo: page 0", app.GoToLocation(top.c_str(), 0, 0, 0, "", "", ""), 0},
      {"GoTo: negative page", app.GoToLocation(top.c_str(), 0, 0, -3, "", "", ""), 0},
      {"Locate: empty name", app.LocateSimulatorObject(top.c_str(), ""), 2704},
      {"Locate: separators only", app.LocateSimulatorObject(top.c_str(), "./:"), 2704},
      {"Locate: trailing separator", app.LocateSimulatorObject(top.c_str(), "HB1."), 2704},
      {"Locate: long levels", app.LocateSimulatorObject(top.c_str(), longLevels.c_str()), 2704},
      {"Locate: null name", app.LocateSimulatorObject(top.c_str(), nullptr), 2704},
      {"Package: null reference", app.SelectByPackageRef(top.c_str(), nullptr, nullptr, nullptr, nullptr, 1), 2659},
      {"Package: pin without a net", app.SelectByPackageRef(top.c_str(), "HB1", "7", nullptr, nullptr, 1), 2659},
      {"Package: null design", app.SelectByPackageRef(nullptr, "HB1", nullptr, nullptr, nullptr, 0), 2636},
      {"FPGA: empty path", app.LocateFpgaObject(topWindow->GetPageContext()->shownSchematic, ""), 2704},
      {"FPGA: bare $N_", app.LocateFpgaObject(topWindow->GetPageContext()->shownSchematic, "$N_"), 2704},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_TRUE(Selected(topWindow).empty());
}

// Every FPGA implementation name makes a block an FPGA sub-design that the
// FPGA requests can be pointed at: "XILINX", the family names "XC*" and the
// "XBLOX" library's blocks.
TEST_F(CrossProbing, EveryFpgaImplementationNameIsAnFpgaSubdesign) {
  const std::string fpga = dir.win("work/fpga.sch"), board = dir.win("work/board.sch");
  for (const char* impl : {"XILINX", "XC4000", "XBLOX"}) {
    SCOPED_TRACE(impl);
    hier_test::Define(fpga, hier_test::FileDef("FPGA", {}, {{"IMPL", impl}}));
    hier_test::Define(board, hier_test::FileDef("Board", {{"HB1", fpga, {{"IMPL", impl}}}}));
    CSchematic* root = hier_test::OpenTop(board);
    ASSERT_NE(root, nullptr);
    kstv::testdriver::ClearMessageBoxLog();
    CSchematic* found = nullptr;
    EXPECT_EQ(app.FindXilinxSubdesign(&found, root, 1), 0);
    EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty()) << kstv::testdriver::MessageBoxLog()[0];
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetPathName().GetFullPath(), fpga);
    GetSchematicList()->Release(&found, 0);
    GetSchematicList()->Release(&root, 0);
  }
}

// The location requests' fuzz corpus: each request, its arguments well and
// badly formed, runs to its end.
TEST(LocationRequestsFuzz, CorpusReplays) {
  kstv::testing::ReplayFuzzCorpus("schematic/flow/tests/location_requests_corpus", 10, LocationRequestsFuzzOne);
}

}  // namespace cross_probing_test
}  // namespace
