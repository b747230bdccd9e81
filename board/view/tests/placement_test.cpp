// The component tool and Move by RefDes through the window's core on the
// example board (two-layer.tza: R1 at (0.5, 0.5), R2 at (1.5, 0.5), R3 at
// (1.5, 1.5) turned 90 degrees; the snap grid 0.05 with snapping on;
// rotation step 90 degrees; layers Component (top), Solder (bottom)).
// "Add Component" and "Choose Component" are answered by dialog scripts;
// the program's libraries are a package library of RES, R1, R2 and R10
// (each of footprint R0805) and BAD (of NOFP, which no library holds) and a footprint library of R0805 and C0603,
// written by the test and named in the ini file.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/changeorders/backward_eco_log.h"
#include "board/view/tests/support/logged_records.h"
#include "board/model/component.h"
#include "board/model/environment.h"
#include "board/model/footprint_binding.h"
#include "board/model/layer_table.h"
#include "board/model/library_lists.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/suite_links.h"
#include "board/tools/placement_tools.h"
#include "board/view/command_table.h"
#include "board/view/select_tool.h"
#include "board/view/tests/support/board_window.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/testing/testdir.h"
#include "platform/window/cursor.h"
#include "plot/window/pointer_shapes.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace placement_test {

namespace td = kstv::testdriver;

constexpr UINT kMoveByRefdes = 32905;
constexpr UINT kComponent = 32909;
constexpr int kRefdesEdit = 301;
constexpr int kNameEdit = 301;
constexpr int kListFootprints = 202;

// A library file: its version line, the index of the entries (each line
// "symloc NAME offset length" and what follows) and their bodies.
std::string Library(const std::vector<std::pair<std::string, std::string>>& entries, const char* tail) {
  std::string index, bodies;
  for (const auto& [name, body] : entries) {
    index += "symloc " + name + " " + std::to_string(bodies.size()) + " " + std::to_string(body.size()) + tail + "\n";
    bodies += body;
  }
  return "*version 8.0 0\n@index\n" + index + bodies;
}

std::string PackageBody(const std::string& name, const std::string& footprint) {
  return "*package " + name + "\n@types 1\ng RES A\n@pinout\nt " + footprint + "\ng RES\np P1 1\np P2 2\n";
}

std::string FootprintBody(const std::string& name) {
  return "*footprint " + name + " 2 SMT\n@refdes 1\n@comptype 1\n@graphics\n@pins\npin 1 -0.04 0 0 SMD smtTop\n"
         "pin 2 0.04 0 0 SMD smtTop\n";
}

class Placement : public board_window::BoardWindowTest {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    PCBItemContext ctx;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    CManagedFile in(CPathName((kstv::testing::SourceDir() + "/examples/boards/two-layer.tza").c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
    canvas->layerTable = design.GetLayerTable();
    canvas->RebuildItems();
    canvas->ZoomToFit();
    td::ClearMessageBoxLog();
    std::vector<std::pair<std::string, std::string>> packages;
    for (const char* name : {"R1", "R10", "R2", "RES"}) packages.emplace_back(name, PackageBody(name, "R0805"));
    packages.emplace_back("BAD", PackageBody("BAD", "NOFP"));
    dir.write("libs/parts.plb", Library(packages, ""));
    dir.write("libs/board.flb",
              Library({{"C0603", FootprintBody("C0603")}, {"R0805", FootprintBody("R0805")}}, " 2 SMT"));
    dir.write("windows/kstv.ini", "[PART LIBS]\nLIB1=parts [.slb, .plb]\n[TRAZELON FOOTPRINTS]\nLIB1=board.flb\n");
    savedLibPath = g_libPath.m_value;
    g_libPath.Set(dir.win("libs").c_str());
    // The lists themselves stay: the design looks its footprints up in them.
    design.GetEnvironment().UnloadAllLibraries();
    LastFootprintName.clear();
    LastPackageName.clear();
  }

  void TearDown() override {
    core->EndTool();
    design.GetEnvironment().UnloadAllLibraries();
    g_libPath.Set(savedLibPath.c_str());
    BoardWindowTest::TearDown();
  }

  kstv::testing::TestDir dir;
  std::string savedLibPath;

  void Run(UINT id) { DispatchBoardCommand(*core, nullptr, id, CN_COMMAND, nullptr, nullptr); }
  int Px(double x) { return canvas->ToPixelX(x); }
  int Py(double y) { return canvas->ToPixelY(y); }
  void Click(double x, double y) {
    core->OnLButtonDown(Px(x), Py(y));
    core->OnLButtonUp(Px(x), Py(y));
  }
  void Key(UINT key) { core->OnKeyDown(key); }
  PCBComponent* Part(const char* refdes) { return dynamic_cast<PCBComponent*>(design.FindComponentByRefdes(refdes)); }
  PCBComponentGetTool* GetTool() { return dynamic_cast<PCBComponentGetTool*>(core->TopTool()); }
  // The component tool with name typed in "Add Component" (in footprint
  // mode with footprints) and "Place and Close".
  void StartPlacing(const char* name, bool footprints = false) {
    td::QueueDialogScript([=](HWND window) {
      if (footprints) SendMessage(window, WM_COMMAND, MAKEWPARAM(kListFootprints, BN_CLICKED), 0);
      SetDlgItemText(window, kNameEdit, name);
      SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    Run(kComponent);
  }
  PCBMoveByRefdesTool* MoveTool() { return dynamic_cast<PCBMoveByRefdesTool*>(core->TopTool()); }
  // Move by RefDes with typed answered in "Choose Component" (OK, or
  // Cancel with ok false).
  void StartMove(const char* typed, bool ok = true) {
    td::QueueDialogScript([=](HWND window) {
      SetDlgItemText(window, kRefdesEdit, typed);
      SendMessage(window, WM_COMMAND, MAKEWPARAM(ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
    });
    Run(kMoveByRefdes);
  }
  // The designators Move by RefDes would list, in the design's order.
  std::vector<std::string> Candidates() {
    PCBItemList list;
    PCBMoveByRefdesTool::CollectCandidates(&design, &list);
    std::vector<std::string> names;
    for (CPtrDListNode* node = list.GetHead(); node != nullptr; node = node->next)
      names.push_back(dynamic_cast<PCBComponent*>(static_cast<PCBItem*>(node->data))->GetRefdesText());
    return names;
  }
};

// The chosen part's origin lands on the click; R turns it by the step
// first, F mirrors it; each move is one step and ends the tool.
TEST_F(Placement, MoveByRefdesPutsTheChosenOriginOnTheClickTurnedAndFlippedAsAsked) {
  const struct {
    std::vector<UINT> keys;
    double x, y, angle;
    int mirrored;
  } cases[] = {
      {{}, 1.0, 1.2, 0.0, 0},
      {{'R'}, 0.8, 1.0, 90.0, 0},
      {{'R', 'R', 'R', 'R'}, 0.6, 1.5, 0.0, 0},
      {{'F'}, 1.2, 1.1, 0.0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    const std::int32_t level = design.GetEditLevel();
    StartMove("r2");
    ASSERT_NE(MoveTool(), nullptr);
    EXPECT_EQ(MoveTool()->GetState(), 1);
    for (UINT key : c.keys) Key(key);
    Click(c.x, c.y);
    EXPECT_EQ(MoveTool(), nullptr);
    EXPECT_EQ(design.GetEditLevel(), level + 1);
    PCBComponent* r2 = Part("R2");
    ASSERT_NE(r2, nullptr);
    EXPECT_NEAR(r2->GetX(), c.x, 1e-9);
    EXPECT_NEAR(r2->GetY(), c.y, 1e-9);
    EXPECT_NEAR(r2->GetAngle(), c.angle, 1e-9);
    EXPECT_EQ(r2->IsMirrored(), c.mirrored);
    // The others stay.
    EXPECT_NEAR(Part("R1")->GetX(), 0.5, 1e-9);
    EXPECT_NEAR(Part("R3")->GetY(), 1.5, 1e-9);
    // Undo puts R2 back where it was.
    canvas->Undo();
    EXPECT_NEAR(Part("R2")->GetX(), 1.5, 1e-9);
    EXPECT_NEAR(Part("R2")->GetY(), 0.5, 1e-9);
    EXPECT_NEAR(Part("R2")->GetAngle(), 0.0, 1e-9);
    EXPECT_EQ(Part("R2")->IsMirrored(), 0);
  }
}

TEST_F(Placement, MoveByRefdesEndsWithoutAChoiceAndOnEscape) {
  const std::int32_t level = design.GetEditLevel();
  // Cancel, and a designator no part has: no tool.
  StartMove("R2", false);
  EXPECT_EQ(MoveTool(), nullptr);
  StartMove("Q9");
  EXPECT_EQ(MoveTool(), nullptr);
  // Escape ends the tool without moving.
  StartMove("R3");
  ASSERT_NE(MoveTool(), nullptr);
  Key(VK_ESCAPE);
  EXPECT_EQ(MoveTool(), nullptr);
  EXPECT_EQ(design.GetEditLevel(), level);
  EXPECT_NEAR(Part("R3")->GetX(), 1.5, 1e-9);
}

// A fixed part is never listed; a moved part is listed once (its new
// version, not the one it replaced), and once more after Undo (the old
// one, not the version the undone step made).
TEST_F(Placement, MoveByRefdesListsNoFixedPartAndNoVersionSupersededOrUndone) {
  EXPECT_EQ(Candidates(), (std::vector<std::string>{"R1", "R2", "R3"}));
  *Part("R1")->GetFlagWord() |= PCB_FIXED;
  EXPECT_EQ(Candidates(), (std::vector<std::string>{"R2", "R3"}));
  // A fixed part chosen by its designator all the same is not found.
  StartMove("R1");
  EXPECT_EQ(MoveTool(), nullptr);
  StartMove("R2");
  Click(1.0, 1.0);
  EXPECT_EQ(Candidates(), (std::vector<std::string>{"R3", "R2"}));
  canvas->Undo();
  EXPECT_EQ(Candidates(), (std::vector<std::string>{"R2", "R3"}));
  EXPECT_NEAR(Part("R2")->GetX(), 1.5, 1e-9);
}

// ---- the component tool


// Three clicks, three copies U1, U2, U3 of RES with R0805, each its own
// step at the snapped click, on the top layer, unturned.
TEST_F(Placement, CopiesTakeU1U2U3AndEachClickIsOneStep) {
  StartPlacing("RES");
  ASSERT_NE(GetTool(), nullptr);
  EXPECT_EQ(LastPackageName, "RES");
  EXPECT_EQ(LastFootprintName, "R0805");
  const std::int32_t level = design.GetEditLevel();
  const char* names[] = {"U1", "U2", "U3"};
  for (int i = 0; i < 3; ++i) {
    Click(0.3 + 0.4 * i, 1.2);
    EXPECT_EQ(design.GetEditLevel(), level + i + 1);
    PCBComponent* part = Part(names[i]);
    ASSERT_NE(part, nullptr) << names[i];
    EXPECT_NEAR(part->GetX(), 0.3 + 0.4 * i, 1e-9);
    EXPECT_NEAR(part->GetY(), 1.2, 1e-9);
    EXPECT_NEAR(part->GetAngle(), 0.0, 1e-9);
    EXPECT_EQ(part->IsMirrored(), 0);
    EXPECT_STREQ(part->GetBinding()->PackageName(), "RES");
    EXPECT_EQ(part->Pins()->Count(), 2);
  }
  // Undo takes the last copy back only; Escape leaves the one under the
  // cursor unplaced.
  canvas->Undo();
  EXPECT_EQ(Part("U3"), nullptr);
  EXPECT_NE(Part("U2"), nullptr);
  Key(VK_ESCAPE);
  EXPECT_EQ(GetTool(), nullptr);
  EXPECT_EQ(Part("U4"), nullptr);
}

// Each placed copy goes into the backward-annotation log; the copy left
// under the cursor does not.
TEST_F(Placement, EveryPlacedCopyIsLoggedAsAdded) {
  BackwardEcoLog* log = design.GetBackAnnotationLog();
  StartPlacing("RES");
  ASSERT_NE(GetTool(), nullptr);
  Click(0.3, 1.2);
  Click(0.7, 1.2);
  Key(VK_ESCAPE);
  EXPECT_EQ(board_window::LoggedRecords(log), (std::vector<std::string>{"*addcomp U1", "*addcomp U2"}));
  EXPECT_EQ(log->IsLogging(), 0);
}

// With U5 on the board (R1 renamed) the series goes on above it once its
// first name is taken: U1, then U6 and U7.
TEST_F(Placement, WithU5PresentTheCopiesAreU1U6U7) {
  Part("R1")->RefdesAttr()->SetValue("U5");
  StartPlacing("RES");
  ASSERT_NE(GetTool(), nullptr);
  for (int i = 0; i < 3; ++i) Click(0.3 + 0.4 * i, 1.2);
  for (const char* name : {"U1", "U5", "U6", "U7"}) EXPECT_NE(Part(name), nullptr) << name;
  EXPECT_EQ(Part("U2"), nullptr);
}

// R turns the copies to come by the step: four times is 0 again; F
// mirrors them.
TEST_F(Placement, RTurnsTheCopiesAndFourTurnsComeBackToZero) {
  StartPlacing("RES");
  ASSERT_NE(GetTool(), nullptr);
  const struct {
    int turns;
    double angle;
  } cases[] = {{1, 90.0}, {1, 180.0}, {2, 0.0}};
  const char* names[] = {"U1", "U2", "U3"};
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < cases[i].turns; ++k) Key('R');
    Click(0.3 + 0.4 * i, 1.2);
    ASSERT_NE(Part(names[i]), nullptr);
    EXPECT_NEAR(Part(names[i])->GetAngle(), cases[i].angle, 1e-9) << names[i];
  }
  EXPECT_NEAR(GetTool()->placement.a, 0.0, 1e-9);
}

// The bottom layer current: the first copy goes on mirrored (on the
// bottom); F turns the mirror off for the next.
TEST_F(Placement, OnTheBottomTheFirstCopyIsMirroredAndFUnmirrors) {
  PCBLayerTable* layers = design.GetLayerTable();
  layers->SetCurrent(layers->GetBottom());
  StartPlacing("RES");
  ASSERT_NE(GetTool(), nullptr);
  Click(0.5, 1.2);
  ASSERT_NE(Part("U1"), nullptr);
  EXPECT_EQ(Part("U1")->IsMirrored(), 1);
  EXPECT_EQ(Part("U1")->GetLayer(), layers->GetBottom());
  Key('F');
  Click(1.0, 1.2);
  ASSERT_NE(Part("U2"), nullptr);
  EXPECT_EQ(Part("U2")->IsMirrored(), 0);
}

// A current layer that is neither side: the top layer becomes current.
TEST_F(Placement, AnInnerLayerCurrentMakesTheTopLayerCurrent) {
  PCBLayerTable* layers = design.GetLayerTable();
  PCBLayer* silk = layers->FindByName("SilkTop", 0);
  ASSERT_NE(silk, nullptr);
  layers->SetCurrent(silk);
  StartPlacing("RES");
  ASSERT_NE(GetTool(), nullptr);
  EXPECT_EQ(layers->GetCurrent(), layers->GetTop());
  Click(0.5, 1.2);
  ASSERT_NE(Part("U1"), nullptr);
  EXPECT_EQ(Part("U1")->IsMirrored(), 0);
}

// C0603 has no package definition: the package made from the footprint
// places it all the same.
TEST_F(Placement, AFootprintWithoutPackagePlacesThroughAPackageMadeFromIt) {
  StartPlacing("C0603", true);
  ASSERT_NE(GetTool(), nullptr);
  EXPECT_EQ(LastPackageName, "C0603");
  EXPECT_EQ(LastFootprintName, "C0603");
  Click(0.5, 1.2);
  ASSERT_NE(Part("U1"), nullptr);
  EXPECT_STREQ(Part("U1")->GetBinding()->FootprintName(), "C0603");
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// Close ends the tool and keeps the names chosen last; a name matching
// nothing keeps the dialog open with its warning.
TEST_F(Placement, CloseKeepsTheNamesAndAnUnknownNameKeepsTheDialogOpen) {
  LastPackageName = "RES";
  LastFootprintName = "R0805";
  td::QueueDialogScript([](HWND window) {
    SetDlgItemText(window, kNameEdit, "NOSUCH");
    SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // Still open: Close.
    EXPECT_NE(IsWindow(window), FALSE);
    SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  Run(kComponent);
  EXPECT_EQ(GetTool(), nullptr);
  EXPECT_EQ(LastPackageName, "RES");
  EXPECT_EQ(LastFootprintName, "R0805");
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Invalid component name: NOSUCH"), std::string::npos) << td::MessageBoxLog()[0];
}

// The program's link, keeping which footprints it was asked to edit.
class KeptEdits : public PCBSuiteServices {
 public:
  KeptEdits() : m_previous(GetSuiteServices()) { SetSuiteServices(this); }
  ~KeptEdits() override { SetSuiteServices(m_previous); }
  int RunSchematicEditor(const char*) override { return 0; }
  int SendCheckNetlists(const char*) override { return 1; }
  int SendBackannotate(const char*, const char*, const char*) override { return 1; }
  int SendClearSelection(const char*, int) override { return 1; }
  int AddToSelection(const char*, int) override { return 1; }
  int StartSuiteProgram(const char*, int, unsigned) override { return 10154; }
  int IsSuiteProgramRunning(int) override { return 0; }
  int EditFootprint(const char* libraryPath, const char* name) override {
    edits.emplace_back(libraryPath, name);
    return 0;
  }
  std::vector<std::pair<std::string, std::string>> edits;

 private:
  PCBSuiteServices* m_previous;
};

// Edit Footprint on C0603 of board.flb (the first footprint listed) asks
// the program to edit it in that library and ends the tool placing
// nothing, the names of the last placing kept; with no program link
// (the tool alone) nothing opens and the tool ends all the same.
TEST_F(Placement, EditFootprintAsksTheProgramToEditTheLibrarysFootprintAndEndsTheTool) {
  constexpr int kEditFootprint = 504;
  LastPackageName = "RES";
  LastFootprintName = "R0805";
  auto editFirstFootprint = [](HWND window) {
    SendMessage(window, WM_COMMAND, MAKEWPARAM(kListFootprints, BN_CLICKED), 0);
    SendMessage(window, WM_COMMAND, MAKEWPARAM(kEditFootprint, BN_CLICKED), 0);
  };
  td::QueueDialogScript(editFirstFootprint);
  Run(kComponent);
  EXPECT_EQ(GetTool(), nullptr);
  {
    KeptEdits program;
    td::QueueDialogScript(editFirstFootprint);
    Run(kComponent);
    EXPECT_EQ(GetTool(), nullptr);
    EXPECT_EQ(program.edits, (std::vector<std::pair<std::string, std::string>>{{dir.win("libs/board.flb"), "C0603"}}));
  }
  EXPECT_EQ(Part("U1"), nullptr);
  EXPECT_EQ(LastPackageName, "RES");
  EXPECT_EQ(LastFootprintName, "R0805");
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog()[0];
}

std::vector<unsigned>& ShownPointers() {
  static std::vector<unsigned> shown;
  return shown;
}

// While "Add Component" builds its name table the tool shows the
// hourglass, then the arrow; the libraries are open already, so no
// loading waits before it.
TEST_F(Placement, TheComponentTableIsBuiltUnderTheHourglass) {
  // The program's cursor set, as trazelon loads it.
  CursorShapeTable shapes;
  design.GetEnvironment().EnsurePackageLibraries(nullptr);
  design.GetEnvironment().EnsureFootprintLibraries(nullptr);
  ShownPointers().clear();
  kstv::window::SetPointerObserver([](HCURSOR shown) { ShownPointers().push_back(SystemCursorId(shown)); });
  std::vector<unsigned> atOpen;
  td::QueueDialogScript([&](HWND window) {
    atOpen = ShownPointers();
    SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  Run(kComponent);
  kstv::window::SetPointerObserver(nullptr);
  // The observer is first told the shape in use; then the table: the
  // hourglass and the arrow; then the look-ups of the first name, each
  // under the wait cursor with the arrow back after it (without the
  // table's own pair there are two).
  ASSERT_FALSE(atOpen.empty());
  atOpen.erase(atOpen.begin());
  EXPECT_EQ(atOpen, (std::vector<unsigned>{32514u, 32512u, 32514u, 32512u, 32514u, 32512u}));
}

// A package whose footprint no library holds: 10153 with the name, and
// no tool.
TEST_F(Placement, AMissingFootprintIsNamedAndEndsTheTool) {
  const std::int32_t level = design.GetEditLevel();
  StartPlacing("BAD");
  EXPECT_EQ(GetTool(), nullptr);
  EXPECT_EQ(design.GetEditLevel(), level);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("No footprint definition found: NOFP"), std::string::npos)
      << td::MessageBoxLog()[0];
}

// A layer that takes no component at the click: its message, nothing
// placed, the tool stays for the next click.
TEST_F(Placement, ALayerThatTakesNoComponentRefusesTheClickAndTheToolStays) {
  StartPlacing("RES");
  ASSERT_NE(GetTool(), nullptr);
  PCBLayerTable* layers = design.GetLayerTable();
  layers->SetCurrent(layers->FindByName("SilkTop", 0));
  const std::int32_t level = design.GetEditLevel();
  Click(0.5, 1.2);
  EXPECT_EQ(design.GetEditLevel(), level);
  EXPECT_EQ(Part("U1"), nullptr);
  ASSERT_NE(GetTool(), nullptr);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Electrical object may not be placed on a non-signal layer."), std::string::npos)
      << td::MessageBoxLog()[0];
  layers->SetCurrent(layers->GetTop());
  Click(0.5, 1.2);
  EXPECT_NE(Part("U1"), nullptr);
}

}  // namespace placement_test
