// The board window's Job Setup, Library Setup and Optimize Rats commands,
// their dialogs answered by a script; Library Setup's notice also on the
// real hub (quenta), with a peer program registered as the design manager.
#include "board/commands/job_setup_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/commands/tests/packaging_support.h"
#include "board/dialogs/job_dialogs.h"
#include "board/dialogs/library_setup_dialogs.h"
#include "board/model/connection.h"
#include "board/model/environment.h"
#include "board/model/interaction_options.h"
#include "board/model/jobs.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/render/window_canvas.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "quenta/tests/hub_peer.h"

namespace job_setup_commands_test {

namespace td = kstv::testdriver;
using packaging_test::ScriptedWindow;

// ---------------------------------------------------------------- Job Setup

class JobSetup : public ::testing::Test {
 protected:
  JobSetup() : canvas_(&design_, &window_) { td::ClearMessageBoxLog(); }
  // The set-up dialog: the record must hand over the design, its window's
  // dialogs and the initial job; the jobs are noted as the dialog sees them.
  void ThenSetup(const std::string& initial = "") {
    window_.Then(kJobSetupTemplate, [=, this](CDialogRecord* r) {
      auto* record = dynamic_cast<PCBJobDialogRecord*>(r);
      EXPECT_NE(record, nullptr);
      if (record == nullptr) return 2;
      EXPECT_EQ(record->design, &design_);
      EXPECT_EQ(record->dialogs, static_cast<CCommandDialogs*>(&window_));
      EXPECT_EQ(record->initialJob, initial);
      seen_.clear();
      const PCBJobList& jobs = design_.GetJobList();
      for (int i = 0; i < jobs.GetCount(); ++i)
        seen_.push_back(std::string(jobs.GetAt(i)->GetName()) + "/" + std::to_string(jobs.GetAt(i)->type.Get()));
      return 1;
    });
  }
  int StatusSaying(const std::string& text) const {
    int n = 0;
    for (const std::string& s : window_.status) n += s == text ? 1 : 0;
    return n;
  }

  PCBDesign design_;
  ScriptedWindow window_;
  PCBWindowCanvas canvas_;
  std::vector<std::string> seen_;
};

// Without jobs: one box (27463 followed directly by 27462 under the
// program's name), then the automatic print, drill and photoplot jobs in
// that order before the dialog opens. Again: no box, the status text, the
// same three jobs.
TEST_F(JobSetup, WithoutJobsTheBoxAndTheThreeAutomaticJobsComeOnce) {
  ASSERT_EQ(design_.GetJobList().GetCount(), 0);
  ThenSetup();
  PCBJobSetupCommand first(&canvas_);
  first.Execute();
  EXPECT_EQ(first.JobsMade(), 3);
  const std::vector<std::string> autoJobs = {"Auto Print Job/" + std::to_string(PCB_JOB_PRINT),
                                             "Auto NCD Job/" + std::to_string(PCB_JOB_DRILL),
                                             "Auto Photoplot Job/" + std::to_string(PCB_JOB_PHOTOPLOT)};
  EXPECT_EQ(seen_, autoJobs);
  EXPECT_EQ(td::MessageBoxLog(),
            (std::vector<std::string>{
                "Kestrava Trazelon|Since no jobs were defined, a set of jobs has been automatically created using the "
                "current set of layers. If you add any layers to the design in the future, you may recreate any "
                "automatic jobs by selecting the 'Auto...' button from the File/Job Setup dialog."}));
  EXPECT_EQ(StatusSaying("File/Job Setup: Define print, plot and drill jobs"), 0);

  ThenSetup("Auto NCD Job (Drill)");
  PCBJobSetupCommand again(&canvas_, nullptr, "Auto NCD Job (Drill)");
  again.Execute();
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(again.JobsMade(), 0);
  EXPECT_EQ(seen_, autoJobs);
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(StatusSaying("File/Job Setup: Define print, plot and drill jobs"), 1);
}

// ------------------------------------------------------------ Library Setup

// LIBPATH as the test found it, back afterwards.
class KeptLibPath {
 public:
  KeptLibPath() : m_saved(g_libPath.m_value) {}
  ~KeptLibPath() { g_libPath.Set(m_saved.c_str()); }

 private:
  std::string m_saved;
};

class LibrarySetup : public ::testing::Test {
 protected:
  LibrarySetup() : canvas_(&design_, &window_) { g_libPath.Set("C:\\libs;C:\\more"); }
  // The set-up answered with button after LIBPATH became path.
  void ThenSetup(int button, const std::string& path) {
    window_.Then(kLibrarySetupTemplate, [=](CDialogRecord*) {
      g_libPath.Set(path.c_str());
      return button;
    });
  }
  KeptLibPath kept_;
  PCBDesign design_;
  ScriptedWindow window_;
  PCBWindowCanvas canvas_;
};

// Cancel, and OK with the same path (letter case aside), tell nobody; a
// new path does.
TEST_F(LibrarySetup, OnlyAChangedPathIsNotified) {
  struct Case {
    int button;
    const char* path;
    bool notified;
  } const cases[] = {
      {2, "C:\\libs;C:\\more", false},
      {1, "C:\\libs;C:\\more", false},
      {1, "c:\\LIBS;C:\\More", false},
      {1, "C:\\libs", true},
  };
  for (const Case& c : cases) {
    g_libPath.Set("C:\\libs;C:\\more");
    ThenSetup(c.button, c.path);
    PCBLibrarySetupCommand command(&canvas_);
    command.Execute();
    EXPECT_EQ(command.Notified(), c.notified) << c.button << " " << c.path;
  }
  EXPECT_TRUE(window_.Done());
}

class LibrarySetupOnTheHub : public hub_peer::HubPeerTest {};

// The peer registered as the design manager ("Ploveth") hears nothing of
// an OK with the path unchanged, then "DSNMGR_UPDATE_LIBPATH " with the new
// path: the only notice it gets, so the first run sent none.
TEST_F(LibrarySetupOnTheHub, TheDesignManagerHearsOfTheNewPathOnly) {
  KeptLibPath kept;
  StartHubAndRegister();
  const std::string log = dir_.host("work/ploveth.log");
  ASSERT_NE(StartPeerAs("Ploveth", log), 0u);
  PCBDesign design;
  ScriptedWindow window;
  PCBWindowCanvas canvas(&design, &window);
  g_libPath.Set("C:\\libs");
  window.Then(kLibrarySetupTemplate, [](CDialogRecord*) { return 1; });
  window.Then(kLibrarySetupTemplate, [](CDialogRecord*) {
    g_libPath.Set("C:\\libs;\"D:\\my libs\"");
    return 1;
  });
  for (int run = 0; run < 2; ++run) {
    PCBLibrarySetupCommand command(&canvas);
    command.Execute();
  }
  std::vector<std::string> got;
  td::WaitUntil(
      [&] {
        got.clear();
        for (const std::string& line : kstv::testing::ReadLines(log)) {
          const std::size_t at = line.find("DSNMGR_");
          if (line.rfind("RECV ", 0) == 0 && at != std::string::npos) got.push_back(line.substr(at));
        }
        return !got.empty();
      },
      20000);
  EXPECT_EQ(got, std::vector<std::string>{"DSNMGR_UPDATE_LIBPATH C:\\libs;\"D:\\my libs\""});
}

// ------------------------------------------------------------ Optimize Rats

class OptimizeRats : public ::testing::Test {
 protected:
  OptimizeRats() : canvas_(&design_, &window_) {}
  // examples/boards/cam-demo.tza read into the design, its nets replaced
  // by nets when given.
  void ReadExample(const std::string& nets = "") {
    design_.SetLayerTable(&table_);
    PCBItemContext ctx;
    ctx.layers = &table_;
    ctx.design = &design_;
    ctx.canvas = &canvas_;
    std::ifstream example(kstv::testing::SourceDir() + "/examples/boards/cam-demo.tza", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(example)), std::istreambuf_iterator<char>());
    if (!nets.empty()) {
      const std::size_t from = text.find("*net SIGA\n"), to = text.find("*netrules\n");
      ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
      text.replace(from, to - from, nets);
    }
    dir_.write("board.tza", text);
    CManagedFile in(CPathName(dir_.win("board.tza").c_str()), "rb");
    ASSERT_EQ(design_.ReadBoardFile(&ctx, &in), 0);
    canvas_.layerTable = &table_;
    canvas_.RebuildItems();
    design_.RefreshConnections(&canvas_);
  }

  kstv::testing::TestDir dir_;
  PCBLayerTable table_{0, 1};
  PCBDesign design_;
  ScriptedWindow window_;
  PCBWindowCanvas canvas_;
};

// A board without nets: nothing changes; the status bar is cleared and
// stays empty.
TEST_F(OptimizeRats, ABoardWithoutNetsChangesNothing) {
  const int items = design_.GetItems().GetCount();
  const int level = design_.GetEditLevel();
  const int modified = design_.GetModifiedState();
  PCBOptimizeRatsCommand command(&canvas_);
  // What the command's own run shows (a new tool clears the prompt and
  // sets the arrow as it is made).
  window_.status.clear();
  window_.cursors.clear();
  command.Execute();
  EXPECT_EQ(command.NetsChanged(), 0);
  EXPECT_EQ(design_.GetItems().GetCount(), items);
  EXPECT_EQ(design_.GetEditLevel(), level);
  EXPECT_EQ(design_.GetModifiedState(), modified);
  EXPECT_EQ(window_.status, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(window_.cursors, (std::vector<int>{PCB_CURSOR_HOURGLASS, PCB_CURSOR_ARROW}));
}

// Each net's name is shown in the design's order between two clearings;
// a net whose lines are hidden keeps its very list; nothing becomes an
// edit step.
TEST_F(OptimizeRats, EveryNetIsNamedInTurnAndAHiddenNetKeepsItsLines) {
  ReadExample();
  PCBItemList nets;
  design_.CollectNets(&nets);
  ASSERT_GE(nets.GetCount(), 1);
  std::vector<std::string> want = {""};
  for (CPtrDListNode* n = nets.GetHead(); n != nullptr; n = n->next)
    want.push_back(static_cast<PCBNet*>(static_cast<PCBItem*>(n->data))->GetNameText());
  want.push_back("");
  auto* hidden = static_cast<PCBNet*>(static_cast<PCBItem*>(nets.GetHead()->data));
  hidden->HideRatsnest();
  const auto* lines = hidden->Connections();
  const int level = design_.GetEditLevel();
  PCBOptimizeRatsCommand command(&canvas_);
  window_.status.clear();
  command.Execute();
  EXPECT_EQ(window_.status, want);
  EXPECT_EQ(hidden->Connections(), lines);
  EXPECT_EQ(design_.GetEditLevel(), level);
}

// U1's four pins lie in a row 0.2 inch apart (cam-demo's TH4 at x = 1):
// a star of lines from pin 1 (0.6 + 0.2 + 0.4 = 1.2 inch) becomes the
// chain 1-2, 2-3, 3-4 (0.6 inch), also with the "OptimizeRats" option off.
TEST_F(OptimizeRats, TheLinesAreOptimisedWithTheOptionOff) {
  ReadExample("*net STAR\n+ U1.1 U1.4\n+ U1.1 U1.2\n+ U1.1 U1.3\n");
  design_.GetEnvironment().GetOptions().flags &= ~static_cast<std::uint32_t>(PCB_OPT_OPTIMIZE_RATS);
  ASSERT_EQ(design_.GetEnvironment().IsOptimizeRats(), 0);
  PCBItemList nets;
  design_.CollectNets(&nets);
  ASSERT_EQ(nets.GetCount(), 1);
  auto* net = static_cast<PCBNet*>(static_cast<PCBItem*>(nets.GetHead()->data));
  auto length = [&] {
    double sum = 0;
    for (CPtrDListNode* n = net->Connections()->Items()->GetHead(); n != nullptr; n = n->next) {
      auto* line = static_cast<PCBConnection*>(n->data);
      sum += std::hypot(line->x2 - line->x1, line->y2 - line->y1);
    }
    return sum;
  };
  EXPECT_NEAR(length(), 1.2, 1e-9);
  PCBOptimizeRatsCommand command(&canvas_);
  command.Execute();
  EXPECT_EQ(command.NetsChanged(), 1);
  EXPECT_EQ(net->Connections()->Count(), 3);
  EXPECT_NEAR(length(), 0.6, 1e-9);
}

}  // namespace job_setup_commands_test
