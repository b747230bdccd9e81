// The Simulate road and the answers to the simulator's and the viewer's
// messages, run against the real hub with listener programs registered as
// the simulator ("SorvanAD") and the viewer ("Zovad"), which log what they
// receive. The design is a real file (hier_test); the netlist run is the
// tree's entry, which may write nothing here, so the files the simulator
// and the viewer would get are written by the test. Each expected text is
// the layout the road's Parts fix, filled in with the test's own paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/kernel/clock.h"
#include "platform/testing/processes.h"
#include "platform/window/testdriver.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/design/design_status.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/flow/simulate_road.h"
#include "schematic/flow/tests/simulate_fixture.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/netlist/marker.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "platform/testing/argv_logger.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/kept_settings.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/tools/zovad_traces.h"

namespace {
namespace simulate_road_test {

namespace td = kstv::testdriver;
using links_hub::Received;

using simulate_fixture::KeptText;
using simulate_fixture::LoggedPath;

class SimulateRoad : public simulate_fixture::SimulateFixture {
 protected:
  void SetViewerOptions(int textFormat, int autoRun, int startup, int monitor) {
    design_->analyses->SetZovadOptions(textFormat, 0, 0, autoRun, startup, monitor);
  }
};

TEST_F(SimulateRoad, JobGoesToTheSimulatorAndTheCircuitFileIsPending) {
  CLaunchTools& tools = *tools_;
  const DWORD simulator = StartListener("SorvanAD");
  const DWORD viewer = StartListener("Zovad");
  Write("d.cir");
  SetViewerOptions(0, 1, 0, 0);

  EXPECT_EQ(app_.RunSimulation(design_, row_), 0);
  EXPECT_EQ(Since("SorvanAD", simulator), (std::vector<std::string>{"30 " + Job("work/d.dat")}));
  // Not monitored: the viewer hears nothing of the run.
  EXPECT_TRUE(Since("Zovad", viewer).empty());
  EXPECT_EQ(tools.IsPending(dir_.win("work/d.cir").c_str()), 1);
  // Pending: state 1 and the simulation record's value 2832.
  EXPECT_EQ(design_->simState, SIM_STARTED);
  EXPECT_EQ(design_->statusRecords.Find('s')->number, 2832);
  // The netlister ran (the netlist was not current) and said so.
  const std::vector<int> prompts = PromptIds();
  EXPECT_NE(std::find(prompts.begin(), prompts.end(), 29602), prompts.end());
}

TEST_F(SimulateRoad, TextFormatNamesTheTextDataFileAndDeletesAStaleBinaryOne) {
  const DWORD simulator = StartListener("SorvanAD");
  Write("d.cir");
  Write("d.dat", "stale");
  SetViewerOptions(1, 0, 0, 0);
  EXPECT_EQ(app_.RunSimulation(design_, row_), 0);
  EXPECT_EQ(Since("SorvanAD", simulator), (std::vector<std::string>{"30 " + Job("work/d.csd")}));
  EXPECT_FALSE(Exists("d.dat"));
}

TEST_F(SimulateRoad, MonitoredRunStartsTheViewerBeforeTheSimulator) {
  KeptText viewerCommand(g_viewerCmd);
  const std::string log = dir_.host("work/zovad-started.log");
  viewerCommand.Set(hub_peer::BinDir() + "kstv-ipc-peer Zovad " + log);
  const DWORD simulator = StartListener("SorvanAD");
  Write("d.cir");
  SetViewerOptions(0, 0, 0, 1);
  EXPECT_EQ(IpcFindProgram("Zovad"), 0u);
  EXPECT_EQ(app_.RunSimulation(design_, row_), 0);
  // The viewer was started and registered before the job was sent.
  const DWORD viewer = IpcFindProgram("Zovad");
  EXPECT_NE(viewer, 0u);
  EXPECT_EQ(Since("SorvanAD", simulator), (std::vector<std::string>{"30 " + Job("work/d.dat")}));
  if (viewer) IpcNotify(kIpcCmdAppText, "peer:quit", HwndFromId(viewer));
}

TEST_F(SimulateRoad, WithoutTheHubSwitchTheCommandRunsOnTheCircuitFile) {
  ArgvLogger& argv = RunDirectly(g_sorvanAdCmd);
  const DWORD simulator = StartListener("SorvanAD");
  Write("d.cir");
  td::ClearMessageBoxLog();
  EXPECT_EQ(app_.RunSimulation(design_, row_), 0);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog()[0];
  const std::vector<std::string> runs = argv.WaitForRuns(1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], "[\"" + LoggedPath(dir_.win("work/d.cir")) + "\"]");
  EXPECT_TRUE(Since("SorvanAD", simulator).empty()) << "the hub carried a job";
}

TEST_F(SimulateRoad, ViewerThatKeepsTheDataFileStopsTheRunWith2617) {
  const DWORD simulator = StartListener("SorvanAD");
  const DWORD viewer = StartListener("Zovad");
  const std::string data = Write("d.dat");
  Write("d.cir");
  // The viewer holds the data file as its reader does.
  EXPECT_EQ(ListenerSends("Zovad", viewer, 0, 20, "\"" + data + "\" 3").substr(0, 6), "SENT 0");
  KernelSetFakeTime(1700000000);
  td::ClearMessageBoxLog();
  EXPECT_EQ(app_.UnloadViewerData(data.c_str()), 2617);
  EXPECT_GE(KernelTime() - 1700000000, 20);
  EXPECT_EQ(Since("Zovad", viewer), (std::vector<std::string>{"30 File Close\n" + data + "\nOK"}));
  // The road warns and starts nothing.
  EXPECT_EQ(app_.RunSimulation(design_, row_), 0);
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_NE(td::MessageBoxLog().back().find("Unable to automatically unload the data file from Zovad."),
            std::string::npos);
  EXPECT_TRUE(Since("SorvanAD", simulator).empty());
}

// The wait for the viewer ends when the viewer lets go of the data file,
// even though another program goes on reading it: that program is no
// reason to stop the run.
TEST_F(SimulateRoad, TheUnloadWaitEndsWhenTheViewerLetsGoThoughAnotherProgramReadsTheFile) {
  const DWORD reader = StartListener("Tivak");
  // Registered last, the viewer is the holder the hub names first.
  const DWORD viewer = StartListener("Zovad");
  const std::string data = Write("d.dat");
  const std::string quoted = "\"" + data + "\" 1";
  EXPECT_EQ(ListenerSends("Tivak", reader, 0, 20, quoted).substr(0, 6), "SENT 0");
  EXPECT_EQ(ListenerSends("Zovad", viewer, 0, 20, quoted).substr(0, 6), "SENT 0");
  // On "File Close" the viewer gives the file back, as the viewer does.
  IpcNotify(kIpcCmdAppText, ("peer:onclose send 0 22 60 " + quoted).c_str(), HwndFromId(viewer));
  BOOL isFree = TRUE;
  DWORD holder = 0;
  IpcQueryFileHolder(data.c_str(), 3, &isFree, &holder);
  ASSERT_FALSE(isFree);
  ASSERT_EQ(holder, viewer);
  EXPECT_EQ(app_.UnloadViewerData(data.c_str()), 0);
  EXPECT_EQ(Since("Zovad", viewer), (std::vector<std::string>{"30 File Close\n" + data + "\nOK"}));
  // The other program still reads the file.
  IpcQueryFileHolder(data.c_str(), 3, &isFree, &holder);
  EXPECT_FALSE(isFree);
  EXPECT_EQ(holder, reader);
}

TEST_F(SimulateRoad, FinishedRunIsRecordedAndTheViewerOpensItsData) {
  const DWORD viewer = StartListener("Zovad");
  SetViewerOptions(0, 1, 0, 0);
  design_->MarkSimulationStarted();
  const std::string data = Write("d.dat");
  Write("d.out", "**** SMALL SIGNAL BIAS SOLUTION ****\n");
  EXPECT_EQ(app_.OnSimulationDone(dir_.win("work/d.cir").c_str(), 0), 0);
  EXPECT_EQ(design_->simState, SIM_RESULTS);
  EXPECT_EQ(design_->statusRecords.Find('s')->number, 0);
  EXPECT_EQ(Since("Zovad", viewer), (std::vector<std::string>{"30 File Open\n" + data + "\nOK"}));
}

TEST_F(SimulateRoad, FailedRunIsMarkedAndStartsNoViewer) {
  const DWORD viewer = StartListener("Zovad");
  SetViewerOptions(0, 1, 0, 0);
  design_->MarkSimulationStarted();
  Write("d.dat");
  EXPECT_EQ(app_.OnSimulationDone(dir_.win("work/d.cir").c_str(), 7), 0);
  EXPECT_EQ(design_->simState, SIM_FAILED);
  EXPECT_EQ(design_->statusRecords.Find('s')->number, 2833);
  EXPECT_TRUE(Since("Zovad", viewer).empty());
}

TEST_F(SimulateRoad, ReportsOfOtherFilesChangeNothing) {
  const DWORD viewer = StartListener("Zovad");
  SetViewerOptions(0, 1, 0, 0);
  design_->MarkSimulationStarted();
  Write("d.dat");
  // No extension, a design that is not loaded, an extension of no tool.
  EXPECT_EQ(app_.OnSimulationDone(dir_.win("work/d").c_str(), 0), 0);
  EXPECT_EQ(app_.OnSimulationDone(dir_.win("work/other.cir").c_str(), 0), 0);
  EXPECT_EQ(design_->simState, SIM_STARTED);
  EXPECT_EQ(app_.OnSimulationDone(dir_.win("work/d.xyz").c_str(), 0), 0);
  EXPECT_TRUE(Since("Zovad", viewer).empty());
}

TEST_F(SimulateRoad, TextDataIsOpenedWhenTheBinaryDataIsMissing) {
  const DWORD viewer = StartListener("Zovad");
  SetViewerOptions(0, 1, 0, 0);
  const std::string csd = Write("d.csd");
  EXPECT_EQ(app_.OnSimulationDone(dir_.win("work/d.cir").c_str(), 3), 0);
  EXPECT_EQ(Since("Zovad", viewer), (std::vector<std::string>{"30 File Open\n" + csd + "\nOK"}));
}

TEST_F(SimulateRoad, AnnouncedDataFileOpensOnlyWhenTheRunIsMonitored) {
  const DWORD viewer = StartListener("Zovad");
  const std::string data = Write("d.dat");
  SetViewerOptions(0, 0, 0, 0);
  EXPECT_EQ(app_.OnViewerDataFile(data.c_str()), 0);
  EXPECT_TRUE(Since("Zovad", viewer).empty());
  SetViewerOptions(0, 0, 0, 1);
  EXPECT_EQ(app_.OnViewerDataFile(data.c_str()), 0);
  EXPECT_EQ(Since("Zovad", viewer), (std::vector<std::string>{"30 File Open\n" + data + "\nOK"}));
}

TEST_F(SimulateRoad, RestoreChoiceSelectsTheFilesWindowAndTheLastSession) {
  const DWORD viewer = StartListener("Zovad");
  SetViewerOptions(0, 0, 3, 0);
  EXPECT_EQ(app_.OnViewerReady(sch_.c_str()), 0);
  EXPECT_EQ(Since("Zovad", viewer),
            (std::vector<std::string>{"30 WINDOW SELECT_BY_FILE\n" + dir_.win("work/d.dat"),
                                      "30 Tools Display_Control\nRestore\nLAST SESSION\nExit"}));
  // Choice 0: nothing.
  SetViewerOptions(0, 0, 0, 0);
  EXPECT_EQ(app_.OnViewerReady(sch_.c_str()), 0);
  EXPECT_TRUE(Since("Zovad", viewer).empty());
}

TEST_F(SimulateRoad, JoinedDataHoldsTheExtractedRunFirst) {
  const std::string extracted("PDT-bytes\0\x01", 11), plain = "DAT-bytes\n\x02";
  Write("d.pdt", extracted);
  Write("d.dat", plain);
  const std::string joined = app_.ConcatenateDataFiles(design_);
  EXPECT_EQ(joined, dir_.win("work/d.cat"));
  std::ifstream in(dir_.host("work/d.cat"), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // As `cat d.pdt d.dat` would join them.
  EXPECT_EQ(bytes.str(), extracted + plain);
}

TEST_F(SimulateRoad, RefusedPartOfTheJoinGivesNoPathAndReleasesOnlyWhatWasGranted) {
  const DWORD viewer = StartListener("Zovad");
  const std::string pdt = Write("d.pdt");
  Write("d.dat");
  // Another program writes the extracted run's data.
  EXPECT_EQ(ListenerSends("Zovad", viewer, 0, 20, "\"" + pdt + "\" 3").substr(0, 6), "SENT 0");
  td::ClearMessageBoxLog();
  EXPECT_EQ(app_.ConcatenateDataFiles(design_), "");
  EXPECT_FALSE(Exists("d.cat"));
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);
  // The joined file was given back: it can be had again.
  BOOL granted = FALSE;
  DWORD holder = 0;
  IpcRequestFile(dir_.win("work/d.cat").c_str(), 2, &granted, &holder);
  EXPECT_TRUE(granted);
}

TEST_F(SimulateRoad, StartZovadFileReachesTheDataFileAnnouncement) {
  CLaunchTools& tools = *tools_;
  const LONG self = IpcOwnId();
  EXPECT_EQ(tools.HandleAppText("StartZovadFile \"C:\\w\\d.dat\"", static_cast<DWORD>(self)), 0);
  EXPECT_EQ(tools.HandleAppText("STARTPROBEFILE \"C:\\w\\e.dat\"", static_cast<DWORD>(self)), 0);
  EXPECT_EQ(flow_.calls, (std::vector<std::string>{"StartZovadFile C:\\w\\d.dat", "StartZovadFile C:\\w\\e.dat"}));
}

TEST_F(SimulateRoad, LibraryHeldUnsavedIsOfferedForSavingAndTheWaitIsBounded) {
  const DWORD editor = StartListener("Varad");
  const std::string library = Write("lib1.lib", "* models\n");
  design_->analyses->library.lists[CLibrarySetup::kLibraries] = "lib1.lib";
  // The model editor holds the library with unsaved changes (lock bit 0).
  EXPECT_EQ(ListenerSends("Varad", editor, 0, 20, "\"" + library + "\" 3").substr(0, 6), "SENT 0");
  EXPECT_NE(ListenerSends("Varad", editor, 0, 24, "\"" + library + "\" 1").substr(0, 6), "SENT 0");

  // No: nothing is sent.
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(app_.OfferToSaveLibraries(design_), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find(library + " has been modified.  Save it?"), std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_TRUE(Since("Varad", editor).empty());

  // Yes: the holder is asked to save; it never does, so the wait ends after
  // 20 s of the fixed clock with a warning naming the file.
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDYES);
  KernelSetFakeTime(1700000000);
  EXPECT_EQ(app_.OfferToSaveLibraries(design_), 0);
  EXPECT_GE(KernelTime() - 1700000000, 20);
  KernelClearFakeTime();
  ASSERT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_NE(td::MessageBoxLog()[1].find(library), std::string::npos) << td::MessageBoxLog()[1];
  EXPECT_EQ(Since("Varad", editor), (std::vector<std::string>{"30 File SaveAsLib\n" + library + "\nOK"}));
}

// The tick count at which the test window got its message (0: not yet).
DWORD g_dispatchedAt = 0;
LRESULT TickRecorder(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER + 77) {
    g_dispatchedAt = GetTickCount();
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

// While another program saves a library the editor stays alive: a window
// message that is waiting when the wait begins is dispatched at once, not
// only after the first second of it (the fixed clock moves only as the
// wait sleeps, so the tick it is dispatched at tells when).
TEST_F(SimulateRoad, WindowMessagesAreDispatchedWhileALibraryIsSaved) {
  const DWORD editor = StartListener("Varad");
  const std::string library = Write("lib1.lib", "* models\n");
  design_->analyses->library.lists[CLibrarySetup::kLibraries] = "lib1.lib";
  EXPECT_EQ(ListenerSends("Varad", editor, 0, 20, "\"" + library + "\" 3").substr(0, 6), "SENT 0");
  EXPECT_NE(ListenerSends("Varad", editor, 0, 24, "\"" + library + "\" 1").substr(0, 6), "SENT 0");
  WNDCLASS wc{};
  wc.lpfnWndProc = TickRecorder;
  wc.lpszClassName = "SimulateRoadTickRecorder";
  RegisterClass(&wc);
  HWND recorder = CreateWindow(wc.lpszClassName, "recorder", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(recorder, nullptr);
  g_dispatchedAt = 0;
  KernelSetFakeTime(1700000000);
  const DWORD start = GetTickCount();
  ASSERT_TRUE(PostMessage(recorder, WM_USER + 77, 0, 0));
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(app_.OfferToSaveLibraries(design_), 0);
  KernelClearFakeTime();
  DestroyWindow(recorder);
  ASSERT_NE(g_dispatchedAt, 0u) << "the message was never dispatched";
  EXPECT_LT(g_dispatchedAt - start, 1000u) << "dispatched only after a second of the wait";
}

TEST_F(SimulateRoad, BiasUpdateExplainsOnceUntilTheBoxIsTicked) {
  KeptSettings kept(g_warnSimulationBackAnnotate, g_biasBackAnnotate);
  g_warnSimulationBackAnnotate.m_value = 1;
  g_biasBackAnnotate.m_value = 1;
  const int changedMark = g_warnSimulationBackAnnotate.m_changed;
  const std::string bias = Write("d.1op", "not a bias file");
  int shown = 0;
  std::string text;
  td::QueueDialogScript([&](HWND h) {
    ++shown;
    text = dialog_test_support::Text(h, 601);
    dialog_test_support::Click(h, 201);
    dialog_test_support::Click(h, IDOK);
  });
  EXPECT_EQ(app_.UpdateBiasDisplay(bias.c_str(), 1), 0);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(text.rfind("Updating Schematic with Bias Information.\nYou can customize the display", 0), 0u) << text;
  // Ticked: the setting is off and marked changed; no explanation follows.
  EXPECT_EQ(g_warnSimulationBackAnnotate.m_value, 0);
  EXPECT_NE(g_warnSimulationBackAnnotate.m_changed, changedMark);
  g_warnSimulationBackAnnotate.m_changed = changedMark;
  td::QueueDialogScript([&](HWND h) {
    ++shown;
    dialog_test_support::Click(h, IDOK);
  });
  EXPECT_EQ(app_.UpdateBiasDisplay(bias.c_str(), 1), 0);
  EXPECT_EQ(shown, 1);
  // With bias values off nothing happens at all.
  g_warnSimulationBackAnnotate.m_value = 1;
  g_biasBackAnnotate.m_value = 0;
  EXPECT_EQ(app_.UpdateBiasDisplay(bias.c_str(), 1), 0);
  EXPECT_EQ(shown, 1);
  // Without the explain flag the setting is not asked.
  g_biasBackAnnotate.m_value = 1;
  EXPECT_EQ(app_.UpdateBiasDisplay(bias.c_str(), 0), 0);
  EXPECT_EQ(shown, 1);
  td::ClearDialogScripts();
}

TEST_F(SimulateRoad, LogicSimulatorNetlistsWithoutTheBiasPoint) {
  KeptText simulator(g_simulator);
  design_->analyses->SetEnabled(CAnalysisSet::kOp, 1);
  int rebuild = 0;
  simulator.Set("SorvanAD");
  EXPECT_EQ(app_.RunNetlister(design_, 0, row_, &rebuild), 0);
  EXPECT_EQ(design_->analyses->IsEnabled(CAnalysisSet::kOp), 1);
  simulator.Set("mirtel");
  EXPECT_EQ(app_.RunNetlister(design_, 0, row_, &rebuild), 0);
  EXPECT_EQ(design_->analyses->IsEnabled(CAnalysisSet::kOp), 0);
}

// A trace source that names each marker's trace by its LABEL and rides its
// COLOR behind it, as the program's marker traces do.
class LabelTraces : public IMarkerTraceSource {
 public:
  int Describe(CSchObject* object, CSchPage*, ZovadTrace* out) override {
    const char* label = GetAttrValueByName(object->GetAttributes(), "LABEL", 0);
    if (!label) return -1;
    out->expression = std::string("V(") + label + ")";
    const char* colour = GetAttrValueByName(object->GetAttributes(), "COLOR", 0);
    out->displayName = colour ? colour : "";
    return 0;
  }
  bool IsFirstSideOfPair(CSchObject*) override { return false; }
  void BindToNet(CSchObject*, CSchPage*, const char*) override {}
  std::string NetName(CSchObject*) override { return std::string(); }
  int ChosenColour(std::string*) override { return 0; }
};

// A design with a page: one interface port on it. The markers' symbol
// outlives the page (the design is released in TearDown).
class SimulateRoadPage : public SimulateRoad {
 protected:
  SimulateRoadPage() { ports_ = {{"IN", 'i'}}; }
  std::unique_ptr<CSymbol> symbol_;
};

// With the netlist current the road does not netlist: it writes the
// design's parameter file again from its optimizer part (a part of symbol
// type 'r'), here with the initial values, as the analysis settings'
// optimizer switch is off, and the simulator gets its job. A write that
// fails (the process's file size limit of 30 bytes stops it after the
// file's 26-byte title line) leaves no file cut short, the file code's
// warning names the file, and the run ends before any simulator is
// started.
TEST_F(SimulateRoadPage, TheParameterFileIsWrittenAgainAndAFailedWriteEndsTheRun) {
  const DWORD simulator = StartListener("SorvanAD");
  CSchPage* page = nullptr;
  ASSERT_EQ(design_->GetPage(1, &page, 1), 0);
  ASSERT_NE(page, nullptr);
  symbol_.reset(MakeTestSymbol("PARAM", 'r', {}));
  auto* params = new CPartInstance("PARAM", symbol_.get(), "h", 0, 0, page->NextObjectId(), page);
  for (auto [name, value] : {std::pair{"name1", "RVAL"}, {"curval1", "2k"}, {"initval1", "1k"}})
    params->AddAttribute(new CAttribute(name, value));
  page->AddPart(params, nullptr, 0);
  Write("d.cir");
  auto current = [this] {
    design_->statusRecords.AddTail((new CStatusRecord)->Set(design_->changeTime, nullptr, "n", 0, nullptr, 0));
  };
  current();
  Write("d.par", "old\n");
  td::ClearMessageBoxLog();
  EXPECT_EQ(app_.RunSimulation(design_, row_), 0);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog()[0];
  EXPECT_EQ(Read("d.par"), "* Devuzerev Parameters *\n\n.param RVAL = 1k\n");
  EXPECT_EQ(Since("SorvanAD", simulator), (std::vector<std::string>{"30 " + Job("work/d.dat")}));

  design_->simState = SIM_NONE;
  current();
  Write("d.par", "old\n");
  int result = 0;
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(30, [&] { result = app_.RunSimulation(design_, row_); }));
  EXPECT_EQ(result, 1);
  // The last parameter file stays as it was: no file cut short takes its
  // place.
  EXPECT_EQ(Read("d.par"), "old\n");
  const std::vector<std::string> boxes = td::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  // 801, the file layer's text for a write the disk did not take.
  const std::string text = "Unable to write to disk:  check if disk is full " + dir_.win("work/d.par");
  EXPECT_EQ(boxes[0].substr(boxes[0].find('|') + 1), text) << boxes[0];
  EXPECT_TRUE(Since("SorvanAD", simulator).empty());
}

TEST_F(SimulateRoadPage, AllMarkersGoToTheViewerInOneTraceBatch) {
  const DWORD viewer = StartListener("Zovad");
  CSchPage* page = nullptr;
  ASSERT_EQ(design_->GetPage(1, &page, 1), 0);
  ASSERT_NE(page, nullptr);
  symbol_.reset(MakeTestSymbol("NODEM", 'e', {{"MARKERTYPE", "NODE"}}, CSchRect(0, 0, 10, 10)));
  CSymbol* symbol = symbol_.get();
  AddTestPin(symbol, "1", 0, 0);
  const std::pair<const char*, const char*> marks[] = {{"IN", nullptr}, {"OUT", "BRIGHTRED"}, {nullptr, nullptr}};
  int x = 100;
  for (const auto& [label, colour] : marks) {
    auto* marker = new CMarker("NODEM", symbol);
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"LABEL", label}, {"COLOR", colour}}) {
      if (!value) continue;
      auto* a = new CAttribute(name, value);
      a->SetAttrFlags(a->GetAttrFlags() | CAttribute::kInstance);
      Append(marker->GetAttributes(), a);
    }
    marker->SetId(page->NextObjectId(), nullptr);
    const int delta[2] = {x, 100};
    x += 100;
    marker->Move(delta);
    // Off any net the page warns (2845) and keeps the marker all the same.
    marker->AttachToPage(page, 0);
  }
  ASSERT_EQ(page->GetMarkerList()->GetCount(), 3);
  LabelTraces traces;
  IMarkerTraceSource* before = SetMarkerTraceSource(&traces);
  EXPECT_EQ(app_.SendAllMarkers(design_), 0);
  SetMarkerTraceSource(before);
  // The unlabelled marker stands for no trace; the batch names the traces
  // of the design file without its extension, the colour after ";;".
  EXPECT_EQ(Since("Zovad", viewer), (std::vector<std::string>{"30 WINDOW SELECT_BY_FILE\n" + dir_.win("work/d"),
                                                              "30 Trace Add\nV(IN)!V(OUT);;BRIGHTRED\nOK"}));
}

TEST(ViewerCommand, DefaultsToTheSuitesViewer) { EXPECT_STREQ(g_viewerCmd.m_value, "zovad"); }

// A join that fails part way shows the failing copy's own code with the
// joined file's name, and leaves no joined file behind. The codes and
// their texts are the file layer's (common/filecodes.h): 805 for a part
// file that would not open (no d.dat here), 801 for a write the disk did
// not take (the process's file size limit of 30 bytes stops the 40 bytes
// of the two 20-byte parts).
TEST_F(SimulateRoad, JoinCopyErrorShowsTheCopysCode) {
  const std::string part(20, 'x');
  struct Case {
    bool plainExists;
    unsigned long limit;
    const char* text;
  } const cases[] = {
      {false, 0, "Cannot open file: "},
      {true, 30, "Unable to write to disk:  check if disk is full "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Write("d.pdt", part);
    if (c.plainExists) Write("d.dat", part);
    else std::filesystem::remove(dir_.host("work/d.dat"));
    td::ClearMessageBoxLog();
    std::string joined = "unset";
    if (c.limit) {
      ASSERT_TRUE(kstv::testing::WithFileSizeLimit(c.limit, [&] { joined = app_.ConcatenateDataFiles(design_); }));
    } else {
      joined = app_.ConcatenateDataFiles(design_);
    }
    EXPECT_EQ(joined, "");
    EXPECT_FALSE(Exists("d.cat"));
    const std::vector<std::string> boxes = td::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].substr(boxes[0].find('|') + 1), c.text + dir_.win("work/d.cat")) << boxes[0];
  }
}

// A trace source whose marker labelled HALF is the half of a pair whose
// other side is missing.
class HalfPairTraces : public LabelTraces {
 public:
  int Describe(CSchObject* object, CSchPage* page, ZovadTrace* out) override {
    const char* label = GetAttrValueByName(object->GetAttributes(), "LABEL", 0);
    if (label && std::string(label) == "HALF") return 2848;
    return LabelTraces::Describe(object, page, out);
  }
};

// One marker that cannot give its trace stops the whole request: its
// warning is shown once and the viewer is sent nothing, not even the good
// markers' traces on either side of it.
TEST_F(SimulateRoadPage, MarkerErrorStopsTheTraceBatch) {
  const DWORD viewer = StartListener("Zovad");
  CSchPage* page = nullptr;
  ASSERT_EQ(design_->GetPage(1, &page, 1), 0);
  ASSERT_NE(page, nullptr);
  symbol_.reset(MakeTestSymbol("NODEM", 'e', {{"MARKERTYPE", "NODE"}}, CSchRect(0, 0, 10, 10)));
  AddTestPin(symbol_.get(), "1", 0, 0);
  int x = 100;
  for (const char* label : {"IN", "HALF", "OUT"}) {
    auto* marker = new CMarker("NODEM", symbol_.get());
    auto* a = new CAttribute("LABEL", label);
    a->SetAttrFlags(a->GetAttrFlags() | CAttribute::kInstance);
    Append(marker->GetAttributes(), a);
    marker->SetId(page->NextObjectId(), nullptr);
    const int delta[2] = {x, 100};
    x += 100;
    marker->Move(delta);
    marker->AttachToPage(page, 0);
  }
  ASSERT_EQ(page->GetMarkerList()->GetCount(), 3);
  HalfPairTraces traces;
  IMarkerTraceSource* before = SetMarkerTraceSource(&traces);
  td::ClearMessageBoxLog();
  EXPECT_EQ(app_.SendAllMarkers(design_), 0);
  SetMarkerTraceSource(before);
  const std::vector<std::string> boxes = td::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("The other side of the marker pair is missing"), std::string::npos) << boxes[0];
  EXPECT_TRUE(Since("Zovad", viewer).empty());
}

// Show All Markers over a hierarchy of real design files: a marker on the
// top page and one inside the schematic of the block HB1. The trace source
// names each trace by the marker's LABEL behind the hierarchy path of the
// schematic its page belongs to, so the path shows where it was found.
class PathLabelTraces : public LabelTraces {
 public:
  int Describe(CSchObject* object, CSchPage* page, ZovadTrace* out) override {
    const int code = LabelTraces::Describe(object, page, out);
    if (code != 0) return code;
    CString path;
    page->GetSchematic()->GetHierPath()->Format(&path);
    out->expression = "V(" + std::string(static_cast<const char*>(path)) + out->expression.substr(2);
    return 0;
  }
};

class AllMarkersOfAHierarchy : public links_hub::LinksHubTest {
 protected:
  void SetUp() override {
    links_hub::LinksHubTest::SetUp();
    BuildToolTables();
    tools_ = &StartHubAndTools();
    app_.GetContents()->launchTools = tools_;
    dir_.write("work/m.slb",
               LibraryText({{"MARK", "*symbol MARK\nd marker\n@type e\n@attributes\na 0 u 13 0 0 0 hln 100 "
                                     "MARKERTYPE=NODE\n@pins\np 0 0 0 hln 100 1 i 0 0 h\n@graphics 10 10 0 0 28\n"
                                     "r 0 0 0 10 10\n"}}));
    const std::string page = "*page 1 0 0 0 iA\n@ports\n@parts\n";
    auto marker = [](int id, int x, const char* label) {
      return "part " + std::to_string(id) + " MARK " + std::to_string(x) + " 0 h\na 0 u 13 0 0 0 hln 100 LABEL=" +
             label + "\n";
    };
    dir_.write("work/child.sch",
               DesignFileText({page + marker(21, 60, "INNER") + "@conn\n@junction\n@attributes\n@graphics\n"}, 50,
                              {"\"m\" [.slb]"}));
    dir_.write("work/top.sch",
               DesignFileText({page + marker(21, 60, "OUTER") + BlockRecord(11, 300, 0, "HB1", "child.sch") +
                               "@conn\n@junction\n@attributes\n@graphics\n"},
                              50, {"\"m\" [.slb]"}));
    ASSERT_EQ(GetSchematicList()->Open(dir_.win("work/top.sch").c_str(), nullptr, nullptr, nullptr, &design_, 0), 0);
  }
  void TearDown() override {
    if (design_) GetSchematicList()->Release(&design_, 0);
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
    SaveToolTables();
    links_hub::LinksHubTest::TearDown();
  }
  std::vector<std::string> Since(const std::string& name, DWORD id) {
    std::vector<std::string> out;
    for (const links_hub::Received& r : AllBefore(name, id)) out.push_back(std::to_string(r.command) + " " + r.text);
    return out;
  }

  CDrevnaApp app_;
  CLaunchTools* tools_ = nullptr;
  CSchematic* design_ = nullptr;
};

TEST_F(AllMarkersOfAHierarchy, TheMarkersInsideABlockAreSentWithTheOthers) {
  const DWORD viewer = StartListener("Zovad");
  PathLabelTraces traces;
  IMarkerTraceSource* before = SetMarkerTraceSource(&traces);
  EXPECT_EQ(app_.SendAllMarkers(design_), 0);
  SetMarkerTraceSource(before);
  // The top page's marker first, then the block's, named for its place.
  EXPECT_EQ(Since("Zovad", viewer), (std::vector<std::string>{"30 WINDOW SELECT_BY_FILE\n" + dir_.win("work/top"),
                                                              "30 Trace Add\nV(OUTER)!V(HB1.INNER)\nOK"}));
}

}  // namespace simulate_road_test
}  // namespace
