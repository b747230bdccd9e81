// The Analysis menu's Simulate and Run Zovad commands around the road,
// against the real hub with listener programs as the simulator ("SorvanAD"),
// the viewer ("Zovad") and the stimulus editor ("Tivak"); questions are
// answered by the test driver. The design is a real file with one input
// interface port (hier_test). Expected texts are the Parts' own, filled in
// with the test's paths.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/mvrecord.h"
#include "platform/kernel/clock.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/flow/tests/simulate_fixture.h"
#include "schematic/objects/display_map.h"
#include "platform/testing/argv_logger.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/view_device.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace analysis_commands_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::Text;

using simulate_fixture::KeptText;
using simulate_fixture::LoggedPath;

class AnalysisCommands : public simulate_fixture::SimulateFixture {
 protected:
  void SetUp() override {
    ports_ = {{"IN", 'i'}};
    simulate_fixture::SimulateFixture::SetUp();
    context_.shownSchematic = design_;
  }
  void TearDown() override {
    context_.shownSchematic = nullptr;
    simulate_fixture::SimulateFixture::TearDown();
  }
  // The three-button question, answered with button when it comes; its
  // message is kept in questionText_ (the script runs after this returns).
  void AnswerStimulusQuestion(int button) {
    questionText_.clear();
    td::QueueDialogScript([this, button](HWND h) {
      questionText_ = Text(h, 601);
      Click(h, button);
    });
  }

  CSchematicCommands commands_{nullptr};
  CPageEditContext context_;
  std::string questionText_;
};

TEST_F(AnalysisCommands, PortsWithoutStimulusAskFirstAndEachButtonDoesItsPart) {
  const DWORD simulator = StartListener("SorvanAD");
  const DWORD stimulusEditor = StartListener("Tivak");
  Write("d.cir");
  design_->setupFlags |= SETUP_NO_STIM_EXT_IF_PORT_WARNINGS;

  // Cancel: nothing runs.
  AnswerStimulusQuestion(103);
  EXPECT_EQ(commands_.Simulate(&context_, nullptr), 0);
  EXPECT_EQ(questionText_,
            "There were 1 top level input/bidirectional interface port(s) without stimulus.  Do you want to Run "
            "Tivak, Continue or Cancel?");
  EXPECT_TRUE(Since("SorvanAD", simulator).empty());

  // Continue: the run goes on.
  AnswerStimulusQuestion(102);
  EXPECT_EQ(commands_.Simulate(&context_, nullptr), 0);
  EXPECT_EQ(Since("SorvanAD", simulator), (std::vector<std::string>{"30 " + Job()}));

  // Run Tivak: the stimulus editor gets the design's new library and, the
  // option AutoGenStim4ExtIFPorts being on (its default), a request for a
  // new digital stimulus of the port IN that has none; the run stops. The
  // library's header carries the time as `LC_ALL=C date +"%a %X %x"` gives
  // it at the fixed clock.
  const std::int64_t now = 1700000000;
  KernelSetFakeTime(now);
  AnswerStimulusQuestion(101);
  EXPECT_EQ(commands_.Simulate(&context_, nullptr), 0);
  // The waits for the listeners run on the real clock.
  KernelClearFakeTime();
  EXPECT_TRUE(Since("SorvanAD", simulator).empty());
  ASSERT_NE(design_->setupFlags & SETUP_AUTOGEN_STIM_EXT_IF_PORTS, 0u);
  const std::string open = "30 File Open\n" + dir_.win("work/d.stl") + "\nOK";
  EXPECT_EQ(Since("Tivak", stimulusEditor), (std::vector<std::string>{open, open + "\nStimulus New\nIN DIGITAL\nOK"}));
  char command[128];
  std::snprintf(command, sizeof command, "LC_ALL=C date -d @%lld +'%%a %%X %%x'", static_cast<long long>(now));
  std::string stamp;
  if (FILE* date = popen(command, "r")) {
    char line[128] = "";
    if (std::fgets(line, sizeof line, date)) stamp = line;
    pclose(date);
  }
  ASSERT_FALSE(stamp.empty()) << "date did not run";
  EXPECT_EQ(Read("d.stl"), "* \"d.stl\" written on " + stamp + "* by Schematic Editor, Version 8.0\n");
  // The library is one of the design's stimulus libraries now.
  EXPECT_NE(design_->analyses->library.lists[CLibrarySetup::kStimuli].find("d.stl"), std::string::npos);

  // An existing library is never written again.
  Write("d.stl", "* mine\n");
  AnswerStimulusQuestion(101);
  commands_.Simulate(&context_, nullptr);
  EXPECT_EQ(Read("d.stl"), "* mine\n");
  EXPECT_EQ(Since("Tivak", stimulusEditor), (std::vector<std::string>{open, open + "\nStimulus New\nIN DIGITAL\nOK"}));

  // With the option off the editor only opens the library.
  design_->setupFlags &= ~SETUP_AUTOGEN_STIM_EXT_IF_PORTS;
  EXPECT_EQ(commands_.RunStimulusEditor(&context_), 0);
  EXPECT_EQ(Since("Tivak", stimulusEditor), (std::vector<std::string>{open}));
}

TEST_F(AnalysisCommands, StimulusLibraryHeldUnsavedIsSavedBeforeThePortsAreCounted) {
  const DWORD stimulusEditor = StartListener("Tivak");
  const std::string library = Write("d.stl", "* stimuli\n");
  design_->setupFlags |= SETUP_NO_STIM_EXT_IF_PORT_WARNINGS;
  EXPECT_EQ(ListenerSends("Tivak", stimulusEditor, 0, 20, "\"" + library + "\" 3").substr(0, 6), "SENT 0");
  ListenerSends("Tivak", stimulusEditor, 0, 24, "\"" + library + "\" 1");
  AnswerStimulusQuestion(103);
  // The editor never saves: its wait runs out on the fixed clock.
  KernelSetFakeTime(1700000000);
  EXPECT_EQ(commands_.Simulate(&context_, nullptr), 0);
  KernelClearFakeTime();
  EXPECT_EQ(Since("Tivak", stimulusEditor), (std::vector<std::string>{"30 File Save\n" + library + "\nOK"}));
}

// The logic simulator needs a run length: without one the short set-up
// dialog comes first, and its Cancel ends Simulate before anything runs.
TEST_F(AnalysisCommands, LogicSimulatorWithoutARunLengthAsksForTheSetupFirst) {
  KeptText simulator(g_simulator);
  simulator.Set("MIRTEL");
  const DWORD mirtel = StartListener("Mirtel");
  Write("d.cir");
  design_->setupFlags &= ~static_cast<std::uint32_t>(SETUP_NO_STIM_EXT_IF_PORT_WARNINGS);
  design_->analyses->SetEnabled(CAnalysisSet::kTran, 1);
  design_->analyses->SetTranTimes("abc", nullptr);
  // The window owns its device.
  CScriptedEditWindow window(kEditWindowSchematicPage, new CViewRecordingDevice, ClientWindow());
  window.SetController(new CSchEditController(&window));
  CPageEditContext* context = window.GetPageContext();
  ASSERT_NE(context, nullptr);
  context->shownSchematic = design_;
  context->window = &window;
  int asked = 0;
  td::QueueDialogScript([&asked](HWND h) {
    ++asked;
    Click(h, IDCANCEL);
  });
  StatusBarLog().clear();
  EXPECT_EQ(commands_.Simulate(context, nullptr), 1);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(PromptIds().empty()) << "the design was saved";
  EXPECT_TRUE(Since("Mirtel", mirtel).empty());
  context->shownSchematic = nullptr;
  td::ClearDialogScripts();
}

TEST_F(AnalysisCommands, WithoutTheWarningOptionPortsAreNotCounted) {
  const DWORD simulator = StartListener("SorvanAD");
  Write("d.cir");
  design_->setupFlags &= ~static_cast<std::uint32_t>(SETUP_NO_STIM_EXT_IF_PORT_WARNINGS);
  // No question: a dialog would take the queued script and fail the click.
  EXPECT_EQ(commands_.Simulate(&context_, nullptr), 0);
  EXPECT_EQ(Since("SorvanAD", simulator), (std::vector<std::string>{"30 " + Job()}));
}

TEST_F(AnalysisCommands, LocalLabelsOptionAsksAndCancelStopsTheRun) {
  const DWORD simulator = StartListener("SorvanAD");
  Write("d.cir");
  design_->setupFlags |= SETUP_CONNECT_VIA_LOCAL_LABELS;
  design_->setupFlags &= ~static_cast<std::uint32_t>(SETUP_NO_STIM_EXT_IF_PORT_WARNINGS);
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(commands_.Simulate(&context_, nullptr), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("The Restricted Operation 'Append Page number to wire labels' option is "
                                        "enabled.\nThis option should not be enabled for schematics that are to be "
                                        "simulated.\nUse Options\\Restricted Operations to disable this option."),
            std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_TRUE(Since("SorvanAD", simulator).empty());
  td::QueueMessageBoxAnswer(IDOK);
  StatusBarLog().clear();
  EXPECT_EQ(commands_.Simulate(&context_, nullptr), 0);
  EXPECT_EQ(Since("SorvanAD", simulator), (std::vector<std::string>{"30 " + Job()}));
  // The run ends with the design saved ("Schematic saved.").
  EXPECT_EQ(PromptIds().back(), 29031);
}

// A message viewer client that keeps its records.
class RecordingViewer : public CMessageViewerClient {
 public:
  RecordingViewer() : CMessageViewerClient(nullptr, "", nullptr) {}
  int SendRecord(const char* record) override {
    const std::string text = record;
    records.push_back(text.find("MW_ON_TOP") != std::string::npos  ? "to top"
                      : text.find("MW_CLEAR") != std::string::npos ? "clear"
                                                                   : text);
    return 1;
  }
  std::vector<std::string> records;
};

TEST_F(AnalysisCommands, HeldCircuitFileStopsTheRunAndBringsTheMessagesUp) {
  const DWORD simulator = StartListener("SorvanAD");
  const DWORD other = StartListener("Sendrik");
  const std::string circuit = Write("d.cir");
  design_->setupFlags &= ~static_cast<std::uint32_t>(SETUP_NO_STIM_EXT_IF_PORT_WARNINGS);
  auto* viewer = new RecordingViewer;
  delete design_->diagRecord;
  design_->diagRecord = viewer;
  EXPECT_EQ(ListenerSends("Sendrik", other, 0, 20, "\"" + circuit + "\" 2").substr(0, 6), "SENT 0");
  EXPECT_EQ(commands_.Simulate(&context_, nullptr), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("The schematic is currently being simulated" + circuit), std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_EQ(viewer->records, (std::vector<std::string>{"clear", "to top"}));
  EXPECT_TRUE(Since("SorvanAD", simulator).empty());
}

TEST_F(AnalysisCommands, RuleCheckAndCreateNetlistShowTheirPrompts) {
  auto* viewer = new RecordingViewer;
  delete design_->diagRecord;
  design_->diagRecord = viewer;
  StatusBarLog().clear();
  // The fixture's page has an interface port IN that is connected to
  // nothing: the check ends with that warning, so "Running ERC..." is
  // taken away again rather than followed by "ERC complete.", and the
  // message viewer (cleared first) comes to the top with the outcome.
  EXPECT_EQ(commands_.OnElectricalRuleCheck(&context_), 0);
  EXPECT_EQ(PromptIds(), (std::vector<int>{29026}));
  ASSERT_EQ(viewer->records.size(), 3u);
  EXPECT_EQ(viewer->records[0], "clear");
  EXPECT_NE(viewer->records[1].find("TXT~=Netlist/ERC warnings occurred"), std::string::npos) << viewer->records[1];
  EXPECT_EQ(viewer->records[2], "to top");
  StatusBarLog().clear();
  EXPECT_EQ(commands_.OnCreateNetlist(&context_), 0);
  // The rule check marked the design changed, so it is saved first
  // ("Saving schematic..." and its end); then "Creating netlist..." (the
  // run of warnings only shows no "Netlist complete.") and the save that
  // ends the command.
  EXPECT_EQ(PromptIds(), (std::vector<int>{29029, 29031, 29020, 29029, 29031}));
}

TEST_F(AnalysisCommands, OpenSimulatorWindowIsReportedWhenTheSimulatorIsNoSuiteProgram) {
  ArgvLogger& argv = RunDirectly(g_sorvanAdCmd);
  Write("d.cir");
  SetWindowText(ClientWindow(), "sorvan1");
  EXPECT_EQ(app_.RunSimulation(design_, GetToolInterfaceList()->FindByName("SORVAN")), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Sorvan is already running."), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_TRUE(argv.Runs().empty());
}

TEST_F(AnalysisCommands, RunZovadOpensTheTextDataWithCsdfAndIgnoresTheBinaryOne) {
  const DWORD viewer = StartListener("Zovad");
  Write("d.dat");
  const std::string csd = Write("d.csd");
  design_->analyses->SetZovadOptions(1, 0, 0, 0, 0, 0);
  EXPECT_EQ(commands_.OnRunProbe(&context_), 0);
  EXPECT_EQ(Since("Zovad", viewer), (std::vector<std::string>{"30 File Open\n" + csd + "\nOK"}));
  design_->analyses->SetZovadOptions(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(commands_.OnRunProbe(&context_), 0);
  EXPECT_EQ(Since("Zovad", viewer), (std::vector<std::string>{"30 File Open\n" + dir_.win("work/d.dat") + "\nOK"}));
  // A catalogue given by name opens with all its sections.
  EXPECT_EQ(commands_.RunZovad(&context_, dir_.win("work/d.cat").c_str()), 0);
  EXPECT_EQ(Since("Zovad", viewer),
            (std::vector<std::string>{"30 File Open\n" + dir_.win("work/d.cat") + "\nOK\nAll Sections\nOK"}));
}

TEST_F(AnalysisCommands, RunZovadAsksWhichResultsWhenBothRunsHaveData) {
  const DWORD viewer = StartListener("Zovad");
  const std::string plain = Write("d.dat", "plain");
  const std::string extracted = Write("d.pdt", "extracted");
  // Without parasitics.
  td::QueueDialogScript([](HWND h) {
    Click(h, 102);
    Click(h, IDOK);
  });
  EXPECT_EQ(commands_.OnRunProbe(&context_), 0);
  EXPECT_EQ(Since("Zovad", viewer), (std::vector<std::string>{"30 File Open\n" + plain + "\nOK"}));
  // Both: the joined data, opened with all its sections.
  td::QueueDialogScript([](HWND h) {
    Click(h, 103);
    Click(h, IDOK);
  });
  EXPECT_EQ(commands_.OnRunProbe(&context_), 0);
  EXPECT_EQ(Since("Zovad", viewer),
            (std::vector<std::string>{"30 File Open\n" + dir_.win("work/d.cat") + "\nOK\nAll Sections\nOK"}));
  EXPECT_EQ(Read("d.cat"), "extractedplain");
  // Cancel: nothing opens.
  td::QueueDialogScript([](HWND h) { Click(h, IDCANCEL); });
  EXPECT_EQ(commands_.OnRunProbe(&context_), 0);
  EXPECT_TRUE(Since("Zovad", viewer).empty());
}

TEST_F(AnalysisCommands, RunZovadSkipsTheDataTheSimulatorIsWriting) {
  const DWORD viewer = StartListener("Zovad");
  const DWORD simulator = StartListener("SorvanAD");
  const std::string data = Write("d.dat");
  EXPECT_EQ(tools_->GetTool(CLaunchTools::kSimulator), simulator);
  EXPECT_EQ(ListenerSends("SorvanAD", simulator, 0, 20, "\"" + data + "\" 2").substr(0, 6), "SENT 0");
  EXPECT_EQ(commands_.OnRunProbe(&context_), 0);
  EXPECT_TRUE(Since("Zovad", viewer).empty());
}

TEST_F(AnalysisCommands, RunZovadWithoutTheHubSwitchRunsTheViewerCommandOnTheFile) {
  ArgvLogger& argv = RunDirectly(g_viewerCmd);
  const std::string data = Write("d.dat");
  EXPECT_EQ(commands_.OnRunProbe(&context_), 0);
  const std::vector<std::string> runs = argv.WaitForRuns(1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], "[\"" + LoggedPath(data) + "\"]");
}

TEST_F(AnalysisCommands, ExamineNetlistOnAnUnnamedDesignDoesNothing) {
  CSchematic unnamed;
  CPageEditContext context;
  context.shownSchematic = &unnamed;
  EXPECT_EQ(commands_.OnExamineNetlist(&context), 0);
  EXPECT_EQ(commands_.OnRunProbe(&context), 0);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  context.shownSchematic = nullptr;
}

// The element's two switches follow what it shows now, together; every
// document is redrawn.
TEST(BiasDisplaySwitches, EnableVoltageAndCurrentDisplayInvertScreenAndPrintTogether) {
  CDrevnaApp app;
  CSchematicCommands commands{nullptr};
  CDisplayMap& map = GetDisplayMap();
  for (int element : {DE_SIM_VOLTAGES, DE_SIM_CURRENTS}) {
    const CDisplayElement kept = map.GetItem(element);
    CDisplayElement e = kept;
    e.m_display = 1;
    e.m_print = 0;
    map.SetItem(element, e);
    app.GetContents()->calls.clear();
    if (element == DE_SIM_VOLTAGES)
      commands.OnVoltageDisplay(nullptr);
    else
      commands.OnCurrentDisplay(nullptr);
    EXPECT_EQ(map.GetItem(element).m_display, 0) << element;
    EXPECT_EQ(map.GetItem(element).m_print, 0) << element;
    EXPECT_EQ(app.GetContents()->calls, (std::vector<std::string>{"update all"}));
    if (element == DE_SIM_VOLTAGES)
      commands.OnVoltageDisplay(nullptr);
    else
      commands.OnCurrentDisplay(nullptr);
    EXPECT_EQ(map.GetItem(element).m_display, 1) << element;
    EXPECT_EQ(map.GetItem(element).m_print, 1) << element;
    map.SetItem(element, kept);
  }
}

// Create Subcircuit goes the netlist run's road: the circuit file is asked
// for first (a file another program holds stops it with the run's message
// and writes nothing), and the status prompt tells the outcome afterwards
// (the fixture's unconnected port IN gives a run of warnings only, which
// takes "Creating netlist..." away again, as Create Netlist's run does).
TEST_F(AnalysisCommands, CreateSubcircuitLocksTheCircuitFileAndEndsItsPrompt) {
  StatusBarLog().clear();
  EXPECT_EQ(commands_.OnCreateSubcircuit(&context_), 2453);
  EXPECT_EQ(StatusBarLog(), (std::vector<std::string>{"prompt id 29020", "prompt "}));
  EXPECT_TRUE(Exists("d.sub"));
  std::remove(dir_.host("work/d.sub").c_str());

  const DWORD other = StartListener("Sendrik");
  const std::string circuit = Write("d.cir");
  EXPECT_EQ(ListenerSends("Sendrik", other, 0, 20, "\"" + circuit + "\" 2").substr(0, 6), "SENT 0");
  td::ClearMessageBoxLog();
  EXPECT_EQ(commands_.OnCreateSubcircuit(&context_), 1);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("The schematic is currently being simulated" + circuit), std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_FALSE(Exists("d.sub"));
}

}  // namespace analysis_commands_test
}  // namespace
