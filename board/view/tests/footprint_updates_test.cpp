// The board window's footprint problem and update commands through its
// command table and its double click, over components made here and the
// footprint library examples/libraries/footprints_board.flb (DIP14 with
// 14 pins, DIP4 with 4, AXIAL with 2), the dialogs scripted. The boxes
// expected are the string tables' texts under their captions, by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "board/commands/footprint_problem_command.h"
#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/fp_library.h"
#include "board/model/layer_table.h"
#include "board/model/library_lists.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/update_dialog_records.h"
#include "board/view/command_table.h"
#include "board/view/select_tool.h"
#include "board/view/tests/support/board_window.h"
#include "common/command_dialogs.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_def.h"

namespace {
namespace footprint_updates_test {

namespace td = kstv::testdriver;

constexpr unsigned kDrc = 32935, kCheckFootprints = 32927, kUpdatePackaging = 32939, kUpdateFootprints = 32940;

// Records the templates asked for; "DLGUPDATE" chooses the given lines
// and answers answer, the problem dialogs keep their record.
class UpdateDialogs : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    asked.push_back(templateName);
    if (auto* list = dynamic_cast<PCBUpdateListRecord*>(record)) {
      offered = list->names;
      titleId = list->titleId;
      if (!lines.empty()) list->chosen = lines;
      return answer;
    }
    if (auto* problem = dynamic_cast<PCBFootprintProblemRecord*>(record)) {
      problemName = problem->name;
      problemComponents = problem->components;
    }
    return IDCANCEL;
  }
  std::vector<std::string> asked;
  std::vector<int> lines;
  int answer = IDOK;
  std::vector<std::string> offered;
  unsigned titleId = 0;
  std::string problemName;
  std::vector<std::string> problemComponents;
};

class FootprintUpdates : public board_window::BoardWindowTest {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = canvas.get();
    std::ifstream source(kstv::testing::SourceDir() + "/examples/libraries/footprints_board.flb", std::ios::binary);
    dir.write("work/board.flb", std::string(std::istreambuf_iterator<char>(source), {}));
    auto* library = new FPLibrary;
    ASSERT_EQ(library->Read(CPathName(dir.win("work/board.flb").c_str())), 0);
    libraries.libraries.AddTail(library);
    libraries.ownsLibraries = 1;
    libraries.loaded = 1;
    design.GetComponentSources().footprintLibraries = &libraries;
    core->SetDialogs(&dialogs);
    core->PushTool(new PCBSelectTool(canvas.get()));
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    core->SetDialogs(nullptr);
    BoardWindowTest::TearDown();
    design.GetComponentSources().footprintLibraries = nullptr;
    td::ClearMessageBoxLog();
  }
  // A footprint of the board with pins "1" .. count.
  PCBFootprint* Footprint(const char* name, int count) {
    auto footprint = std::make_unique<PCBFootprint>(name);
    const std::int32_t pad = design.PadstackIdByName("PAD60");
    for (int i = 1; i <= count; ++i)
      footprint->Pins()->AddTail(new PCBPin(0.1 * i, 0.0, std::to_string(i).c_str(), pad, PCB_PIN_THRU, 0.0));
    return design.AdoptFootprint(std::move(footprint));
  }
  PCBComponent* Place(const char* package, PCBFootprint* footprint, const char* refdes, std::uint32_t flags = 0) {
    CPackageDef* owner = nullptr;
    for (CPackageDef* p : design.GetComponentSources().packages)
      if (std::string(p->GetName()) == package) owner = p;
    if (owner == nullptr) owner = design.AdoptPackage(std::make_unique<CPackageDef>(package, nullptr, nullptr));
    PCBBindingList& bindings = design.GetComponentSources().bindings;
    PCBFootprintBinding* binding = FindBinding(bindings, owner, footprint);
    if (binding == nullptr) {
      binding = new PCBFootprintBinding(owner, footprint);
      bindings.push_back(binding);
    }
    auto* component = new PCBComponent(0.0, 0.0, binding, refdes, design.GetLayerTable()->GetTop(), &ctx);
    *component->GetFlagWord() |= flags;
    design.AddReadItem(&counter, component);
    return component;
  }
  // An older version of component kept by the history: the one thing an
  // undo could still bring back, gone once the history is dropped.
  void EditInHistory(PCBComponent* component) {
    auto* live = static_cast<PCBComponent*>(component->Clone());
    live->SetLink(component);
    live->Unshare();
    component->SetFlagged();
    design.AddReadItem(&counter, live);
  }
  void Run(unsigned id) { DispatchBoardCommand(*core, nullptr, id, CN_COMMAND, nullptr, nullptr); }
  // The boxes shown, the warnings of padstacks the board lacks left out.
  std::vector<std::string> Boxes() {
    std::vector<std::string> shown;
    for (const std::string& box : td::MessageBoxLog())
      if (box.find("Padstack(s) not found") == std::string::npos) shown.push_back(box);
    return shown;
  }

  kstv::testing::TestDir dir;
  PCBItemContext ctx;
  CFootprintLibraryList libraries;
  UpdateDialogs dialogs;
  int counter = 0;
};

// DRC on a board whose component stands on its package's default
// footprint: the warning 27505 and no check (the check would have warned
// that the board has no keep-in); without the problem the check runs.
TEST_F(FootprintUpdates, DrcRefusesABoardWithUnresolvedFootprintProblems) {
  PCBComponent* u1 = Place("IC", Footprint("DIP4", 4), "U1", PCB_COMP_DEFAULT_USED);
  Run(kDrc);
  EXPECT_EQ(Boxes(), std::vector<std::string>{
                         "Error|There are unresolved footprint errors. \n Please resolve them before checking DRC."});
  td::ClearMessageBoxLog();
  u1->ClearFootprintFlags();
  Run(kDrc);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("No board keepin was found."), std::string::npos);
}

// The list offers the board's footprints in list order under "Update
// Footprints"; OK with no line chosen asks nothing more; Cancel on the
// undo warning keeps the history and the footprints.
TEST_F(FootprintUpdates, UpdateFootprintsAsksBeforeTheHistoryGoes) {
  PCBFootprint* dip4 = Footprint("DIP4", 2);
  PCBComponent* u1 = Place("IC", dip4, "U1");
  Footprint("AXIAL", 2);
  EditInHistory(u1);
  const int items = design.GetItems().GetCount();

  Run(kUpdateFootprints);
  EXPECT_EQ(dialogs.asked, std::vector<std::string>{"DLGUPDATE"});
  EXPECT_EQ(dialogs.offered, (std::vector<std::string>{"DIP4", "AXIAL"}));
  EXPECT_EQ(dialogs.titleId, 27423u);
  EXPECT_TRUE(Boxes().empty());

  dialogs.lines = {0};
  td::QueueMessageBoxAnswer(IDCANCEL);
  Run(kUpdateFootprints);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Update Footprints|Undo information will be lost!  Continue?"});
  EXPECT_EQ(design.GetItems().GetCount(), items);
  EXPECT_EQ(design.FindBoardFootprint("DIP4"), dip4);

  // Cancel in the list asks nothing either.
  td::ClearMessageBoxLog();
  dialogs.answer = IDCANCEL;
  Run(kUpdateFootprints);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(design.GetItems().GetCount(), items);
}

// DIP4, NOPE and AXIAL chosen: DIP4 takes the library's (four pins), NOPE
// is in no library and ends the command, so AXIAL stays the board's; the
// history went (the older version of U1 with it).
TEST_F(FootprintUpdates, AFootprintInNoLibraryEndsTheUpdate) {
  PCBComponent* u1 = Place("IC", Footprint("DIP4", 2), "U1");
  Place("X", Footprint("NOPE", 2), "X1");
  PCBFootprint* axial = Footprint("AXIAL", 2);
  Place("RES", axial, "R1");
  EditInHistory(u1);
  const int items = design.GetItems().GetCount();
  dialogs.lines = {0, 1, 2};
  td::QueueMessageBoxAnswer(IDOK);
  Run(kUpdateFootprints);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Update Footprints|Undo information will be lost!  Continue?",
                                               "Update Footprints Problem Detected|NOPE : No footprint definition "
                                               "found: "}));
  EXPECT_EQ(design.GetItems().GetCount(), items - 1);
  PCBComponent* live = static_cast<PCBComponent*>(design.FindComponentByRefdes("U1"));
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->Pins()->Count(), 4);
  EXPECT_EQ(design.FindBoardFootprint("AXIAL"), axial);
}

// R1 uses pin 3, which the library's AXIAL lacks: No to the question
// skips AXIAL and the update goes on with DIP4.
TEST_F(FootprintUpdates, NoToTheMissingPinsQuestionSkipsThatFootprint) {
  PCBFootprint* axial = Footprint("AXIAL", 3);
  Place("RES", axial, "R1");
  Place("IC", Footprint("DIP4", 2), "U1");
  dialogs.lines = {0, 1};
  td::QueueMessageBoxAnswer(IDOK);
  td::QueueMessageBoxAnswer(IDNO);
  Run(kUpdateFootprints);
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{
                "Update Footprints|Undo information will be lost!  Continue?",
                "Update Footprints Problem Detected|AXIAL : New footprint is missing pins that are currently hooked "
                "to nets!  Continue?"}));
  EXPECT_EQ(design.FindBoardFootprint("AXIAL"), axial);
  auto* u1 = static_cast<PCBComponent*>(design.FindComponentByRefdes("U1"));
  EXPECT_EQ(u1->Pins()->Count(), 4);
}

// A package no library holds ends Update Packaging with its name.
TEST_F(FootprintUpdates, APackageInNoLibraryEndsTheUpdate) {
  CPackageLibraryList none;
  design.GetComponentSources().packageLibraries = &none;
  Place("IC", Footprint("DIP4", 4), "U1");
  dialogs.lines = {0};
  td::QueueMessageBoxAnswer(IDOK);
  Run(kUpdatePackaging);
  design.GetComponentSources().packageLibraries = nullptr;
  EXPECT_EQ(dialogs.titleId, 27422u);
  EXPECT_EQ(dialogs.offered, std::vector<std::string>{"IC"});
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Update Packages|Undo information will be lost!  Continue?",
                                               "Update Packages Problem Detected|IC : No component definition "
                                               "found: "}));
}

// A double click on one selected component with a problem runs the
// resolution of its first listed problem instead of the attributes; two
// selected, or one without a problem, edit the attributes.
TEST_F(FootprintUpdates, ADoubleClickResolvesTheSelectedComponentsFootprintProblem) {
  PCBFootprint* dip4 = Footprint("DIP4", 4);
  PCBComponent* u1 = Place("IC", dip4, "U1", PCB_COMP_DEFAULT_USED);
  PCBComponent* u2 = Place("IC", dip4, "U2", PCB_COMP_DEFAULT_USED);
  PCBComponent* r1 = Place("RES", dip4, "R1");
  const struct {
    std::vector<PCBComponent*> selected;
    const char* dialog;
  } cases[] = {{{u1}, "DLG_FIX_FP_ERROR_4"}, {{u1, u2}, "DLGATTR"}, {{r1}, "DLGATTR"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    dialogs.asked.clear();
    core->EndTool();
    core->PushTool(new PCBSelectTool(canvas.get()));
    for (PCBComponent* component : c.selected) {
      component->SetSelected(1);
      canvas->selection->AddTail(component);
    }
    core->OnLButtonDblClk(10, 10);
    ASSERT_FALSE(dialogs.asked.empty());
    EXPECT_EQ(dialogs.asked[0], c.dialog);
    canvas->EmptySelection();
  }
  // Every component with the problem is offered.
  EXPECT_EQ(dialogs.problemName, "IC");
  EXPECT_EQ(dialogs.problemComponents, (std::vector<std::string>{"U1", "U2"}));
}

// Check Component Footprints: without a problem the box 27241; with one
// the box that sends the user to the message viewer.
TEST_F(FootprintUpdates, CheckComponentFootprintsSaysWhatIsLeft) {
  PCBComponent* u1 = Place("IC", Footprint("DIP4", 4), "U1");
  Run(kCheckFootprints);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Kestrava|All footprint problems have been resolved."});
  td::ClearMessageBoxLog();
  *u1->GetFlagWord() |= PCB_COMP_SYNTHESIZED;
  Run(kCheckFootprints);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("The netlist calls for footprints that couldn't be found."), std::string::npos);
}

}  // namespace footprint_updates_test
}  // namespace
