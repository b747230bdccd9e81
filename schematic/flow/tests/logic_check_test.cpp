// The logic-synthesis check against the real hub: a listener registered as
// the synthesis tool ("Kavro") that answers every text with a database
// reply, as the tool does when its database is built, and a simulator
// listener. The links hand the replies to the application as the program's
// design flow does (close the wait, then the reply). The design's logic
// files are listed in its ".cnl" file, written by the test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/abortdlg.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/flow/tests/simulate_fixture.h"
#include "schematic/shell/editor_settings.h"

namespace {
namespace logic_check_test {

// The program's routing of the replies (app/tool_links_host.cpp).
class RoadFlow : public links_flow::RecordingFlow {
 public:
  CDrevnaApp* app = nullptr;
  int MakeDatabase(const char* file, int status) override {
    Log("MakeDatabase " + S(file) + " " + std::to_string(status));
    if (CAbortDlg* progress = app->GetProgressDialog()) progress->Close();
    return app->OnPldDatabaseReply(file, status);
  }
  int CheckNetlist(const char* design, const char* simulator) override {
    int rebuild = 0;
    return app->OnCheckNetlist(design, simulator, &rebuild);
  }
};

class LogicCheck : public simulate_fixture::SimulateFixture {
 protected:
  void SetUp() override {
    simulate_fixture::SimulateFixture::SetUp();
    road_.app = &app_;
    tools_->SetDesignFlow(&road_);
    progress_ = std::make_unique<CAbortDlg>("Tornvik", ClientWindow());
    app_.GetContents()->progress = progress_.get();
  }
  void TearDown() override {
    tools_->SetDesignFlow(&flow_);
    app_.GetContents()->progress = nullptr;
    progress_.reset();
    simulate_fixture::SimulateFixture::TearDown();
  }
  // The texts alone.
  std::vector<std::string> Texts(const std::string& name, DWORD id) {
    std::vector<std::string> out;
    for (const std::string& t : Since(name, id)) out.push_back(t.substr(t.find(' ') + 1));
    return out;
  }

  RoadFlow road_;
  std::unique_ptr<CAbortDlg> progress_;
};

TEST_F(LogicCheck, GoodDatabaseReplyStartsTheSimulatorWithTheJob) {
  const DWORD simulator = StartListener("SorvanAD");
  const DWORD kavro = StartListener("Kavro");
  IpcNotify(kIpcCmdAppText, ("peer:answer30 MakeDatabase \"" + sch_ + "\" 0").c_str(), HwndFromId(kavro));
  Write("d.cnl", "@dslfiles\nC:\\logic\\a.dsl\nb.dsl\n@end\n");
  Write("d.cir", "* circuit\n");
  Write("d.edf", "(edif)\n");
  // The netlist is current (its 'n' record is not older than the design's
  // last change), so the road goes on to the logic check with the files
  // above rather than netlisting again.
  design_->statusRecords.AddTail((new CStatusRecord)->Set(design_->changeTime, nullptr, "n", 0, nullptr, 0));
  EXPECT_EQ(app_.RunSimulation(design_, row_), 0);
  EXPECT_EQ(app_.pldCheckState, 0);
  // One compile request per logic file, then the database request.
  const std::vector<std::string> sent = Texts("Kavro", kavro);
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0], "Compile \"C:\\logic\\a.dsl\"");
  EXPECT_EQ(sent[1], "Compile \"b.dsl\"");
  EXPECT_EQ(sent[2].rfind("MakeDatabase \"" + sch_ + "\" ", 0), 0u) << sent[2];
  EXPECT_EQ(Texts("SorvanAD", simulator), (std::vector<std::string>{Job()}));
  EXPECT_EQ(design_->simState, SIM_STARTED);
}

TEST_F(LogicCheck, ReplyWithoutAPendingCheckOnlyTellsTheState) {
  const DWORD simulator = StartListener("SorvanAD");
  app_.pldCheckState = 1;
  EXPECT_EQ(app_.OnPldDatabaseReply(sch_.c_str(), 0), 0);
  EXPECT_EQ(app_.pldCheckState, 0);
  EXPECT_EQ(app_.OnPldDatabaseReply(sch_.c_str(), 0), 0);
  EXPECT_TRUE(Texts("SorvanAD", simulator).empty());
  EXPECT_EQ(design_->simState, SIM_NONE);
}

TEST_F(LogicCheck, ToolEndDuringACheckEndsIt) {
  app_.pldCheckState = 2;
  StatusBarLog().clear();
  EXPECT_EQ(app_.OnPldToolEnded(), 0);
  EXPECT_EQ(app_.pldCheckState, 0);
  EXPECT_EQ(PromptIds(), (std::vector<int>{29133}));
  // Idle: nothing to end.
  EXPECT_EQ(app_.OnPldToolEnded(), 0);
  EXPECT_EQ(PromptIds(), (std::vector<int>{29133}));
}

TEST_F(LogicCheck, CheckNetlistWithoutLogicFilesAnswers2444) {
  const DWORD kavro = StartListener("Kavro");
  const std::string sent = ListenerSends("Kavro", kavro, static_cast<DWORD>(IpcOwnId()), 30,
                                         "CheckNetlist \"" + sch_ + "\"");
  EXPECT_FALSE(sent.empty());
  EXPECT_EQ(Texts("Kavro", kavro), (std::vector<std::string>{"CheckNetlist \"" + sch_ + "\" 2444"}));
  // An unknown tool name and a design not loaded.
  int rebuild = 0;
  EXPECT_EQ(app_.OnCheckNetlist(sch_.c_str(), "Other", &rebuild), 2637);
  EXPECT_EQ(app_.OnCheckNetlist(dir_.win("work/none.sch").c_str(), "Sorvan", &rebuild), 2636);
}

// The synthesis tool's good answer starts the simulator alone, even on a
// monitored run: the viewer comes later, when the simulator announces its
// data file.
TEST_F(LogicCheck, GoodReplyOnAMonitoredRunStartsOnlyTheSimulator) {
  simulate_fixture::KeptText viewerCommand(g_viewerCmd);
  viewerCommand.Set(hub_peer::BinDir() + "kstv-ipc-peer Zovad " + dir_.host("work/zovad-started.log"));
  design_->analyses->SetZovadOptions(0, 0, 0, 0, 0, 1);
  const DWORD simulator = StartListener("SorvanAD");
  app_.pldCheckState = 2;
  EXPECT_EQ(app_.OnPldDatabaseReply(sch_.c_str(), 0), 0);
  EXPECT_EQ(Texts("SorvanAD", simulator), (std::vector<std::string>{Job()}));
  EXPECT_EQ(IpcFindProgram("Zovad"), 0u) << "the viewer was started";
  if (const DWORD viewer = IpcFindProgram("Zovad")) IpcNotify(kIpcCmdAppText, "peer:quit", HwndFromId(viewer));
}

// With the text data format on, the run the synthesis tool's good answer
// starts writes the ".csd" file: a ".dat" of an earlier run is deleted
// first, as the Simulate road deletes it, since the end of the run opens a
// ".dat" before a ".csd" and would show the old results as this run's.
TEST_F(LogicCheck, GoodReplyInTextFormatDeletesAStaleBinaryDataFile) {
  design_->analyses->SetZovadOptions(1, 0, 0, 1, 0, 0);
  const DWORD simulator = StartListener("SorvanAD");
  const DWORD viewer = StartListener("Zovad");
  Write("d.dat", "an earlier run");
  app_.pldCheckState = 2;
  EXPECT_EQ(app_.OnPldDatabaseReply(sch_.c_str(), 0), 0);
  EXPECT_EQ(Texts("SorvanAD", simulator), (std::vector<std::string>{Job("work/d.csd")}));
  EXPECT_FALSE(Exists("d.dat"));
  // The run's end opens what it wrote.
  const std::string csd = Write("d.csd");
  EXPECT_EQ(app_.OnSimulationDone(dir_.win("work/d.cir").c_str(), 0), 0);
  EXPECT_EQ(Texts("Zovad", viewer), (std::vector<std::string>{"File Open\n" + csd + "\nOK"}));
}

}  // namespace logic_check_test
}  // namespace
