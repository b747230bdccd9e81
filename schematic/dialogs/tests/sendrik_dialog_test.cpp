// The signal-integrity command, its main dialog and the runs it starts,
// against the real hub with listener programs registered under the suite's
// names, a real design file (work/d.sch) and a stand-in for the
// signal-integrity program: a Python script that logs the argument vector
// it got, writes a fixture transmission-line file and then registers with
// the hub as "Sendrik" (as the test peer), as the program does. Each expected control
// file is the layout the command's format strings give, filled in by hand
// with the test's paths and values; the criteria were worked out
// independently with Python's "%g" (1 mil = 25.4e-6 m times 39371 mils per
// metre).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/kernel/clock.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/design/schematic.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/sendrik_dialog.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/flow/tests/simulate_fixture.h"
#include "schematic/links/launch_tools.h"
#include "schematic/objects/tests/support/kept_settings.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/signal_integrity/sendrik_link.h"
#include "schematic/signal_integrity/sendrik_settings.h"
#include "schematic/signal_integrity/signal_integrity_link.h"

namespace {
namespace sendrik_dialog_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::IsChecked;
using dialog_test_support::IsEnabled;
using dialog_test_support::Text;
using simulate_fixture::KeptText;
using simulate_fixture::LoggedPath;

// What the stand-in leaves as the program's result: three signals, B and
// C coupled (the layout of the transmission-line reader's own fixtures).
constexpr char kFixtureTln[] =
    "*B\nT1 a 0 b 0 LEN=1m R=5 L=300n G=0 C=120p\n"
    "*C\nT2 c 0 d 0 LEN=10m R=5 L=300n G=0 C=120p\n"
    "*D\nT3 e 0 f 0 LEN=1m R=5 L=300n G=0 C=120p\n"
    "K1 T1 T2 LM=60n CM=10p\n";

std::string ShortFormWithTilde(const char* path) {
  std::string text(path);
  const std::size_t slash = text.find_last_of('\\');
  return slash == std::string::npos ? text : text.substr(0, slash + 1) + "LONGNA~1.PCB";
}

class SendrikTest : public simulate_fixture::SimulateFixture {
 protected:
  void SetUp() override {
    simulate_fixture::SimulateFixture::SetUp();
    dir_.write("windows/kstv.ini", "[INTERFACES]\nPADS=EXT:.asc\nTANGO=EXT:.net PAREX:TANGO REFPINSEP:2\nCADSTAR=EXT:.cad\n"
                                   "[SENDRIK]\nMIN_COUPLED_LEN=50\n");
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
    BuildToolTables();
    layout_.Set("PADS");
    // The launcher waits for the started program to register.
    g_waitForApp.m_value = 20;
    settings_ = design_->Top()->extractionSettings;
    ASSERT_NE(settings_, nullptr);
    board_ = Write("board.pcb", "routed board\n");
    // The stand-in logs its arguments and copies the fixture to where the
    // test looks for the program's output.
    Write("fixture.tln", kFixtureTln);
    EXPECT_TRUE(std::filesystem::exists(python_)) << "python3 is needed";
    Ini("KESTRAVA", "SENDRIKCMD",
        python_ + " " + kstv::testing::SourceDir() + "/schematic/dialogs/tests/sendrik_stand_in.py " +
            dir_.host("work/argv.log") + " " + dir_.host("work/fixture.tln") + " " + dir_.host("work/result.tln") +
            " --register " + hub_peer::BinDir() + "kstv-ipc-peer " + dir_.host("work/sendrik-peer.log"));
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    EndStandIn();
    SetSendrikShortPathAnswer(nullptr);
    simulate_fixture::SimulateFixture::TearDown();
  }

  static void Ini(const char* section, const char* key, const std::string& value) {
    CSettingRegistry::Get().WriteSuiteIniString(section, key, value.c_str(), 0);
  }

  // An external-mode record on the routed board with the criteria of the
  // worked example.
  CSendrikDlgData Record() {
    CSendrikDlgData d;
    d.maxConductors = 8;
    d.minParallelLength = "1mil";
    d.maxSearchRadius = "10mil";
    d.crosstalkMode = 2;
    d.minDelay = "250mils";
    d.pcbFile = board_;
    d.boardStack = dir_.win("work/board.stk");
    d.design = design_;
    d.external = 1;
    d.tlineFile = dir_.win("work/board.tln");
    d.errorFile = dir_.win("work/board.err");
    return d;
  }

  // The control file expected for the worked example, with its signal
  // sections.
  std::string ExpectedPdx(const std::string& mode, const std::string& criteria, const std::string& signals,
                          const std::string& translator = "sendtran.exe /IEI -cr -inst\n\n",
                          const std::string& output = "board.tln") {
    return ".ROUTED DATABASE\n" + board_ + "\n.BOARDSTACK\n" + dir_.win("work/board.stk") + "\n.TRANSLATOR\n" +
           translator + ".OUTPUT_FILE\n" + dir_.win("work/" + output) + "\n.MODE\n" + mode + "\n.CRITERIA\n" +
           criteria + "\n.MAX_CONDS\n8\n" + signals;
  }

  static std::string LastBoxForTest() { return td::MessageBoxLog().empty() ? "" : td::MessageBoxLog().back(); }
  bool SawBox(const std::string& text) {
    for (const std::string& box : td::MessageBoxLog())
      if (box.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> StandInRuns(std::size_t n) {
    td::WaitUntil([&] { return kstv::testing::ReadLines(dir_.host("work/argv.log")).size() >= n; }, 20000);
    return kstv::testing::ReadLines(dir_.host("work/argv.log"));
  }
  // The launcher was asked to start the program: the stand-in ran, or the
  // launcher said it could not start it.
  bool StartWasTried() { return Exists("argv.log") || SawBox("Unable to start application"); }
  // The stand-in, registered as "Sendrik" once it did its work, is told to
  // end, and its end waited for: the next Extract finds no program to
  // ask to quit.
  void EndStandIn() {
    const DWORD running = IpcFindProgram("Sendrik");
    if (running == 0) return;
    IpcNotify(kIpcCmdAppText, "peer:quit", HwndFromId(running));
    EXPECT_TRUE(td::WaitUntil([] { return IpcFindProgram("Sendrik") == 0; }, 10000))
        << "the stand-in registered as Sendrik did not end";
  }

  void DisableAllAnalyses() {
    for (int i = 0; i < CAnalysisSet::kImpl; ++i) design_->analyses->SetEnabled(i, 0);
  }

  const std::string python_ = "/usr/bin/python3";
  KeptText layout_{g_layoutFormat};
  KeptSettings keptWait_{g_waitForApp};
  CSendrikSettings* settings_ = nullptr;
  std::string board_;
};

// ---- Extract ----

// The worked example: MIN_COUPLED_LEN 50 with a 1 mil run length and a
// 10 mil radius; net names and a pin, which takes the layout's separator.
// The program is started on the control file, the old error file goes and
// the output file is emptied.
TEST_F(SendrikTest, ExtractWritesTheControlFileAndStartsTheProgram) {
  Write("board.err", "old errors\n");
  Write("board.tln", "old lines\n");
  CSendrikDlgData data = Record();
  CSendrikDlg dialog(&data, nullptr);
  const std::vector<std::string> signals{"A", "U1:3", "B"};
  EXPECT_EQ(dialog.Extract(3, signals), 1);
  EXPECT_EQ(Read("board.pdx"),
            ExpectedPdx("LIST_NETS", "1.00002 10.0002 0.500012", ".NET NAME\nA\nB\n.PIN NAME\nU1.3\n"));
  EXPECT_FALSE(Exists("board.err"));
  EXPECT_EQ(Read("board.tln"), "");
  const std::vector<std::string> runs = StandInRuns(1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], "[\"" + LoggedPath(dir_.win("work/board.pdx")) + "\", \"/FT\", \"/RC\"]");
  EXPECT_TRUE(td::WaitUntil([&] { return Read("result.tln") == kFixtureTln; }, 20000));
}

// A radius that is no number: the control file is written whole (its
// value 0), nothing is started; a read-only error file stays.
TEST_F(SendrikTest, BadRadiusLeavesACompleteFileAndStartsNothing) {
  const std::string err = Write("board.err", "kept\n");
  std::filesystem::permissions(dir_.host("work/board.err"), std::filesystem::perms::owner_read);
  CSendrikDlgData data = Record();
  data.maxSearchRadius = "wide";
  CSendrikDlg dialog(&data, nullptr);
  EXPECT_EQ(dialog.Extract(1, {"A"}), 0);
  EXPECT_EQ(Read("board.pdx"), ExpectedPdx("LIST_NETS", "1.00002 0 0.500012", ".NET NAME\nA\n"));
  EXPECT_FALSE(StartWasTried());
  EXPECT_TRUE(Exists("board.err"));
  std::filesystem::permissions(dir_.host("work/board.err"), std::filesystem::perms::owner_all);
}

// The translator line, the mode and the signal sections by mode and
// interface: a translator program of one's own takes the interface's
// input format after " -" and no empty line follows; native crosstalk
// mode 0 writes VICTIM on the marked nets; pins alone write no net
// section.
TEST_F(SendrikTest, TranslatorModeAndSignalSectionsFollowTheSettings) {
  struct Case {
    const char* layout;
    const char* translatorCommand;
    int external, crosstalkMode;
    std::vector<std::string> signals;
    const char* translator;
    const char* mode;
    const char* sections;
  };
  const Case cases[] = {
      {"PADS", "", 1, 2, {"U1:3", "U2:14"}, "sendtran.exe /IEI -cr -inst\n\n", "LIST_NETS",
       ".PIN NAME\nU1.3\nU2.14\n"},
      {"TANGO", "C:\\tools\\tran.exe", 1, 0, {"N1", "U1:3"}, "C:\\tools\\tran.exe -TANGO -cr -inst\n", "LIST_NETS",
       ".NET NAME\nN1\n.PIN NAME\nU1-3\n"},
      {"PADS", "", 0, 0, {}, "sendtran.exe /IEI -cr -inst\n\n", "VICTIM", ".NET NAME\nCLK\nDATA\n"},
      {"PADS", "", 0, 1, {}, "sendtran.exe /IEI -cr -inst\n\n", "LIST_NETS", ".NET NAME\nCLK\nDATA\n"},
  };
  for (const Case& c : cases) {
    layout_.Set(c.layout);
    Ini("KESTRAVA", "SENDTRANCMD", c.translatorCommand);
    CSendrikDlgData data = Record();
    data.external = c.external;
    data.crosstalkMode = c.crosstalkMode;
    // The nets marked on the schematic, as an earlier Extract of the
    // dialog left them.
    data.markedNets = {"CLK", "DATA"};
    CSendrikDlg dialog(&data, nullptr);
    td::ClearMessageBoxLog();
    EXPECT_EQ(dialog.Extract(static_cast<int>(c.signals.size()), c.signals), 1) << c.layout << " " << LastBoxForTest();
    const std::string pdx = Read(c.external ? "board.pdx" : "d.pdx");
    EXPECT_EQ(pdx, ExpectedPdx(c.mode, "1.00002 10.0002 0.500012", c.sections, c.translator)) << c.layout;
    EndStandIn();
  }
}

TEST_F(SendrikTest, ExtractWithoutSignalsWarnsAndStartsNothing) {
  CSendrikDlgData data = Record();
  CSendrikDlg dialog(&data, nullptr);
  EXPECT_EQ(dialog.Extract(0, {}), 0);
  EXPECT_TRUE(SawBox("Please specify one or more signals for which to extract parasitics"));
  EXPECT_FALSE(StartWasTried());
}

// Paths here are their own short form; an answer that shortens the board's
// name shows that the program is not given a long name.
TEST_F(SendrikTest, LongBoardNameIsRefused) {
  EXPECT_EQ(SetSendrikShortPathAnswer(ShortFormWithTilde), nullptr);
  CSendrikDlgData data = Record();
  CSendrikDlg dialog(&data, nullptr);
  EXPECT_EQ(dialog.Extract(1, {"A"}), 0);
  EXPECT_TRUE(SawBox("Sendrik does not support long file names." + board_));
  EXPECT_FALSE(Exists("board.pdx"));
  // Without the answer the same board passes.
  SetSendrikShortPathAnswer(nullptr);
  EXPECT_EQ(dialog.Extract(1, {"A"}), 1);
}

// A program that cannot be started (a path that names no file): the
// launcher's warning "Unable to start application" with the path, and
// Extract ends as failed: the control file is written, nothing runs, and
// the dialog stays open with the settings' simulate signals kept.
TEST_F(SendrikTest, ExtractOfAProgramThatCannotStartEndsAsFailed) {
  const std::string missing = dir_.host("work/no-such-folder/sendrik.exe");
  Ini("KESTRAVA", "SENDRIKCMD", missing);
  CSendrikDlgData data = Record();
  CSendrikDlg dialog(&data, nullptr);
  EXPECT_EQ(dialog.Extract(1, {"A"}), 0);
  EXPECT_TRUE(SawBox("Unable to start application " + missing)) << LastBoxForTest();
  EXPECT_EQ(Read("board.pdx"), ExpectedPdx("LIST_NETS", "1.00002 10.0002 0.500012", ".NET NAME\nA\n"));
  EXPECT_EQ(IpcFindProgram("Sendrik"), 0u);

  // Through the dialog: Extract leaves it open (the script then cancels).
  settings_->pcbfile = board_;
  settings_->boardstack = dir_.win("work/board.stk");
  settings_->sendriksetup = 1;
  settings_->opmode = 1;
  settings_->maxradius = "10mil";
  settings_->minparlength = "1mil";
  settings_->SetExtractSignals(new std::vector<std::string>{"A"});
  const CSendrikSettings::SignalChoice chosen{"A", 1};
  settings_->SetSimulateSignals(1, &chosen);
  bool stayed = false;
  td::ClearMessageBoxLog();
  td::QueueDialogScript([&](HWND h) {
    Click(h, 501);
    stayed = IsWindow(h) != FALSE;
    Click(h, IDCANCEL);
  });
  EXPECT_FALSE(SignalIntegrityCommand(design_));
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(SawBox("Unable to start application " + missing)) << LastBoxForTest();
  EXPECT_EQ(settings_->SimulateSignals().size(), 1u);
}

// A signal-integrity program that does not quit when asked: the wait ends
// after 20 s (fake clock) with the warning, and nothing is written.
TEST_F(SendrikTest, RunningProgramThatWillNotQuitStopsTheExtraction) {
  const DWORD sendrik = StartListener("Sendrik");
  KernelSetFakeTime(1700000000);
  CSendrikDlgData data = Record();
  CSendrikDlg dialog(&data, nullptr);
  EXPECT_EQ(dialog.Extract(1, {"A"}), 0);
  EXPECT_GE(KernelTime() - 1700000000, 20);
  EXPECT_TRUE(SawBox("Sendrik will not exit - Please close it before beginning extraction"));
  EXPECT_EQ(Since("Sendrik", sendrik), (std::vector<std::string>{"12 "}));
  EXPECT_FALSE(Exists("board.pdx"));
}

// The viewer holds the data file an automatic run would overwrite: Cancel
// to the question stops; OK asks the viewer to close it, and a viewer that
// keeps it 20 s (fake clock) stops with 2617.
TEST_F(SendrikTest, DataFileHeldByTheViewerIsReleasedOrStopsTheRun) {
  const DWORD viewer = StartListener("Zovad");
  const std::string data = Write("d.dat");
  EXPECT_EQ(ListenerSends("Zovad", viewer, 0, 20, "\"" + data + "\" 3").substr(0, 6), "SENT 0");
  CSendrikDlgData record = Record();
  CSendrikDlg dialog(&record, nullptr);
  std::string path;
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(dialog.ReleaseSimDataFile(&path, nullptr), 0);
  EXPECT_EQ(path, data);
  EXPECT_TRUE(SawBox("Warning:  The current data file will be unloaded from Zovad. Continue?"));
  EXPECT_TRUE(Since("Zovad", viewer).empty());

  KernelSetFakeTime(1700000000);
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(dialog.ReleaseSimDataFile(&path, GetToolInterfaceList()->FindByName("SORVAN")), 0);
  EXPECT_TRUE(SawBox("Unable to automatically unload the data file from Zovad."));
  EXPECT_EQ(Since("Zovad", viewer), (std::vector<std::string>{"30 File Close\n" + data + "\nOK"}));
  // The signal-integrity run's data file is not held: go on.
  EXPECT_EQ(dialog.ReleaseSimDataFile(&path, GetToolInterfaceList()->FindByName("SENDRIK")), 1);
  EXPECT_EQ(path, dir_.win("work/d.pdt"));
}

// ---- the simulations ----

// In the external mode each simulation first translates the board; a
// translation that reports problems (here a board format it does not
// read, 2445, met at the part list's first part line) asks whether to go
// on, and No starts nothing.
TEST_F(SendrikTest, TranslationProblemsAskBeforeSimulating) {
  const DWORD simulator = StartListener("SorvanAD");
  layout_.Set("CADSTAR");
  Write("board.dmp", "U1 74LS00 DIP14\n");
  CSendrikDlgData data = Record();
  CSendrikDlg dialog(&data, nullptr);
  td::QueueMessageBoxAnswer(IDNO);
  dialog.SimulateWithoutParasitics();
  EXPECT_TRUE(SawBox("Simulation results may not be accurate. Continue anyway ?"));
  EXPECT_TRUE(Since("SorvanAD", simulator).empty());
}

// With parasitics the record's minimum delay goes into the design's
// settings and the signal-integrity interface's job reaches the simulator.
TEST_F(SendrikTest, SimulationWithParasiticsRunsTheSignalIntegrityInterface) {
  const DWORD simulator = StartListener("SorvanAD");
  CSendrikDlgData data = Record();
  data.external = 0;
  data.minDelay = "100mils";
  // The design's line model (no lines): a run with parasitics needs one.
  Write("d.tln", "");
  CSendrikDlg dialog(&data, nullptr);
  dialog.SimulateWithParasitics();
  EXPECT_EQ(settings_->mindelay, "100mils");
  const std::string job = "\"" + dir_.win("work/d.pcr") + "\" \"" + dir_.win("work/d.pot") + "\" \"" +
                          dir_.win("work/d.pdt") + "\"";
  EXPECT_EQ(Since("SorvanAD", simulator), (std::vector<std::string>{"30 " + job}));
}

// ---- the dialog ----

// Without a routed board Extract and the simulation with parasitics are
// off and the focus is on the set-up; without an enabled analysis both
// simulations are off.
TEST_F(SendrikTest, DialogWithoutABoardOffersOnlyTheSetUp) {
  DisableAllAnalyses();
  settings_->pcbfile = dir_.win("work/gone.pcb");
  settings_->sendriksetup = 1;
  bool extract = true, with = true, without = true, setupDone = true, focusOnSetup = false;
  std::string board;
  td::QueueDialogScript([&](HWND h) {
    extract = IsEnabled(h, 501);
    with = IsEnabled(h, 502);
    without = IsEnabled(h, 503);
    setupDone = IsChecked(h, 203);
    focusOnSetup = GetFocus() == GetDlgItem(h, 504);
    board = Text(h, 602);
    Click(h, IDCANCEL);
  });
  EXPECT_FALSE(SignalIntegrityCommand(design_));
  EXPECT_FALSE(extract);
  EXPECT_FALSE(with);
  EXPECT_FALSE(without);
  EXPECT_FALSE(setupDone);
  EXPECT_TRUE(focusOnSetup);
  EXPECT_EQ(board, "Routed PCB Layout File: NONE");
  EXPECT_FALSE(settings_->IsChanged());
  // OK then forgets the board that is gone, and the set-up with it.
  td::QueueDialogScript([&](HWND h) { Click(h, IDOK); });
  EXPECT_FALSE(SignalIntegrityCommand(design_));
  EXPECT_EQ(settings_->pcbfile, "");
  EXPECT_EQ(settings_->sendriksetup, 0);
}

// A successful Extract ends the dialog as OK: the settings take the
// dialog's values (the extract signals of the external mode among them)
// and lose their simulate signals; the stand-in got the control file.
TEST_F(SendrikTest, SuccessfulExtractEndsTheDialogAsOk) {
  settings_->pcbfile = board_;
  settings_->boardstack = dir_.win("work/board.stk");
  settings_->sendriksetup = 1;
  settings_->opmode = 1;
  settings_->maxradius = "10mil";
  settings_->minparlength = "1mil";
  settings_->SetExtractSignals(new std::vector<std::string>{"A", "U1:3"});
  const CSendrikSettings::SignalChoice chosen{"A", 1};
  settings_->SetSimulateSignals(1, &chosen);
  settings_->SetChanged(false);
  std::string board;
  td::QueueDialogScript([&](HWND h) {
    board = Text(h, 602);
    Click(h, 202);  // Auto beside the simulation without parasitics
    Click(h, 501);
  });
  EXPECT_FALSE(SignalIntegrityCommand(design_));
  EXPECT_EQ(board, "Routed PCB Layout File: board.pcb");
  EXPECT_TRUE(settings_->IsChanged());
  EXPECT_EQ(settings_->autowithout, 1);
  EXPECT_EQ(settings_->ExtractSignals(), (std::vector<std::string>{"A", "U1:3"}));
  EXPECT_TRUE(settings_->SimulateSignals().empty());
  EXPECT_EQ(Read("board.pdx"), ExpectedPdx("LIST_NETS", "1.00002 10.0002 0.500012", ".NET NAME\nA\n.PIN NAME\nU1.3\n"));
  const std::vector<std::string> runs = StandInRuns(1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], "[\"" + LoggedPath(dir_.win("work/board.pdx")) + "\", \"/FT\", \"/RC\"]");
}

// In the native mode with every net chosen, Extract asks the board for its
// signals (a PADS board here: the routed ones are N1, N2 and N4) and
// writes the native control file beside the design; the native mode keeps
// no extract-signal list.
TEST_F(SendrikTest, NativeExtractOfAllNetsTakesTheBoardsSignals) {
  Write("board.pcb", "*SIGNAL* N1\nU1 1 R\n*SIGNAL* N2\nU1 2 R\n*SIGNAL* N3\nU2 1 x\n*SIGNAL* N4\nU2 2 R\n");
  settings_->pcbfile = board_;
  settings_->boardstack = dir_.win("work/board.stk");
  settings_->sendriksetup = 1;
  settings_->mode = "all";
  settings_->maxradius = "10mil";
  settings_->minparlength = "1mil";
  settings_->SetExtractSignals(new std::vector<std::string>{"OLD"});
  td::QueueDialogScript([&](HWND h) { Click(h, 501); });
  EXPECT_FALSE(SignalIntegrityCommand(design_));
  // The native output file lies beside the design.
  EXPECT_EQ(Read("d.pdx"), ExpectedPdx("LIST_NETS", "1.00002 10.0002 0.500012", ".NET NAME\nN1\nN2\nN4\n",
                                       "sendtran.exe /IEI -cr -inst\n\n", "d.tln"));
  EXPECT_TRUE(settings_->ExtractSignals().empty());
}

// Cancel after ticking "View combined results" leaves combinedata as it
// was; OK takes it. The saved coupled choice and a mode text the dialog
// did not change survive an OK.
TEST_F(SendrikTest, CancelKeepsTheSettingsAndOkWritesOnlyWhatChanged) {
  settings_->mode = "LIST";
  settings_->coupled = 1;
  bool ticked = false;
  td::QueueDialogScript([&](HWND h) {
    Click(h, 205);
    ticked = IsChecked(h, 205);
    Click(h, IDCANCEL);
  });
  EXPECT_FALSE(SignalIntegrityCommand(design_));
  EXPECT_TRUE(ticked);
  EXPECT_EQ(settings_->combinedata, 0);
  EXPECT_FALSE(settings_->IsChanged());

  td::QueueDialogScript([&](HWND h) {
    Click(h, 205);
    Click(h, IDOK);
  });
  EXPECT_FALSE(SignalIntegrityCommand(design_));
  EXPECT_EQ(settings_->combinedata, 1);
  EXPECT_EQ(settings_->coupled, 1);
  EXPECT_EQ(settings_->mode, "LIST");
  EXPECT_TRUE(settings_->IsChanged());
}

TEST_F(SendrikTest, UndefinedLayoutFormatStopsTheCommand) {
  layout_.Set("NOSUCH");
  EXPECT_TRUE(SignalIntegrityCommand(design_));
  EXPECT_TRUE(SawBox("Undefined layout format chosen: NOSUCH"));
}

// The net selection mode: the value's box checked, a click moves the check
// and the value.
TEST_F(SendrikTest, SelectionModeDialogMovesTheCheck) {
  CSendrikModeDlg dialog(0);
  bool byName = false, byPinAfter = false, byNameAfter = true;
  td::QueueDialogScript([&](HWND h) {
    byName = IsChecked(h, 201);
    Click(h, 202);
    byPinAfter = IsChecked(h, 202);
    byNameAfter = IsChecked(h, 201);
    Click(h, IDOK);
  });
  EXPECT_EQ(dialog.Run(nullptr), IDOK);
  EXPECT_TRUE(byName);
  EXPECT_TRUE(byPinAfter);
  EXPECT_FALSE(byNameAfter);
  EXPECT_EQ(dialog.GetSelectByPin(), 1);
}

// ---- the link and the joined data ----

// The program's link reads the design's settings, takes the marked
// victims as simulate signals and lists the signals of a
// transmission-line file.
TEST_F(SendrikTest, LinkReadsAndWritesTheDesignsSettings) {
  CSendrikLink& link = SendrikLink();
  settings_->autowith = 1;
  settings_->mode = "all";
  settings_->combinedata = 1;
  CSignalIntegrityOptions options;
  ASSERT_TRUE(link.GetOptions(design_, &options));
  EXPECT_EQ(options.autowith, 1);
  EXPECT_EQ(options.mode, "all");
  EXPECT_EQ(options.combinedata, 1);
  link.SetVictims(design_, {{"B", 1}, {"C", 0}, {"D", 1}});
  ASSERT_EQ(settings_->SimulateSignals().size(), 2u);
  EXPECT_EQ(settings_->SimulateSignals()[0].name, "B");
  EXPECT_EQ(settings_->SimulateSignals()[1].name, "D");
  const std::string tln = Write("d.tln", kFixtureTln);
  std::vector<std::string> nets;
  EXPECT_EQ(link.ReadCoupledNets(tln.c_str(), &nets), 0);
  EXPECT_EQ(nets, (std::vector<std::string>{"B", "C", "D"}));
  EXPECT_EQ(link.ReadCoupledNets(dir_.win("work/none.tln").c_str(), &nets), -1);
}

// With combinedata on, the first of the two runs to report opens nothing;
// the second opens the ".cat" that `cat d.pdt d.dat` makes (compared with
// `cmp`).
TEST_F(SendrikTest, JoinedDataOpensWhenTheSecondRunReports) {
  ISignalIntegrityLink* previous = SetSignalIntegrityLink(&SendrikLink());
  settings_->combinedata = 1;
  design_->analyses->SetZovadOptions(0, 0, 0, 1, 0, 0);
  const DWORD simulator = StartListener("SorvanAD");
  const DWORD viewer = StartListener("Zovad");
  const std::string plainCircuit = dir_.win("work/d.cir"), extractedCircuit = dir_.win("work/d.pcr");
  tools_->SendToSimulator("plain", plainCircuit.c_str());
  tools_->SendToSimulator("extracted", extractedCircuit.c_str());
  Write("d.pdt", std::string("PDT\0bytes\n", 10));
  Write("d.dat", "DAT bytes\x01\n");
  // The signal-integrity run reports first (the dispatcher takes its
  // circuit file off the pending list before the answer).
  tools_->FinishPending(extractedCircuit.c_str());
  EXPECT_EQ(app_.OnSimulationDone(extractedCircuit.c_str(), 0), 0);
  EXPECT_TRUE(Since("Zovad", viewer).empty());
  tools_->FinishPending(plainCircuit.c_str());
  EXPECT_EQ(app_.OnSimulationDone(plainCircuit.c_str(), 0), 0);
  EXPECT_EQ(Since("Zovad", viewer), (std::vector<std::string>{"30 File Open\n" + dir_.win("work/d.cat") + "\nOK"}));
  std::string joined;
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("cat"), dir_.host("work/d.pdt"),
                                       dir_.host("work/d.dat")},
                                      &joined),
            0);
  Write("expected.cat", joined);
  std::string differences;
  EXPECT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("cmp"), dir_.host("work/expected.cat"),
                                       dir_.host("work/d.cat")},
                                      &differences),
            0)
      << differences;
  (void)simulator;
  SetSignalIntegrityLink(previous);
}

// On opening, the layout-netlist line names the netlist the native mode
// uses, and "NONE" in the external mode (label text from the dialog's
// resource).
TEST_F(SendrikTest, TheLayoutNetlistLineNamesTheNativeNetlist) {
  const std::string netlist = Write("board.asc", "netlist\n");
  for (int external : {0, 1}) {
    CSendrikDlgData data = Record();
    data.external = external;
    data.layoutNetlist = netlist;
    CSendrikDlg dlg(&data, nullptr);
    std::string shown;
    td::QueueDialogScript([&](HWND h) {
      shown = Text(h, 601);
      Click(h, IDCANCEL);
    });
    dlg.Run(nullptr);
    EXPECT_EQ(shown, external ? "PCB Layout Netlist: NONE" : "PCB Layout Netlist: board.asc") << external;
  }
}

}  // namespace sendrik_dialog_test
}  // namespace
