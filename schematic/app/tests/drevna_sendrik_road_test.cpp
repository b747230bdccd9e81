// The signal-integrity road in native mode across the real programs,
// headless on a desktop of the test's own: the hub (quenta) runs as a
// child; the test process is the schematic editor (its application object,
// as the program starts it) with examples/designs/si.sch open, its layout
// netlist and routed PADS board (si.asc) beside it. Tools > Run Sendrik...
// is scripted: the set-up takes the board and writes the signal control
// file; Extract writes the control file and starts the signal-integrity
// program, here the stand-in of the dialog tests, which copies a fixture
// line model to si.tln.
// The expected control files are the layouts the command's format strings
// give, filled in by hand with the test's paths; the criteria (1 mil run
// length, 10 mil radius, 50 % coupled length) were worked out with
// Python's "%g" (1 mil = 25.4e-6 m times 39371 mils per metre).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "common/ipcclient.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/flow/tests/simulate_fixture.h"
#include "schematic/objects/tests/support/kept_settings.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/signal_integrity/sendrik_settings.h"
#include "schematic/signal_integrity/tests/tline_fixture.h"

namespace {
namespace drevna_sendrik_road_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::IsEnabled;

constexpr int kRunSendrikCommand = 32857;

// What the stand-in leaves as the program's result: the two signals of
// si.sch, each one 10 mm line between the pins the board routes, coupled.
constexpr char kFixtureTln[] =
    "*IN\nT1 I1.1 0 R1.1 0 LEN=10m R=5 L=300n G=0 C=120p\nDEVICE I1.1 PREF=I1.1\nDEVICE R1.1 PREF=R1.1\n"
    "*OUT\nT2 R1.2 0 R2.1 0 LEN=10m R=5 L=300n G=0 C=120p\nDEVICE R1.2 PREF=R1.2\nDEVICE R2.1 PREF=R2.1\n"
    "K1 T1 T2 LM=60n CM=10p\n";

// The routed board: both signals routed.
constexpr char kBoard[] = "*SIGNAL* IN\nI1 1 R\n*SIGNAL* OUT\nR1 2 R\n";

// A node's voltage in the simulator's bias listing ("(node)" then the
// value; a short name sits right-aligned in six columns, "(   IN)"); NaN
// when the node is not listed.
double BiasVolts(const std::string& listing, const std::string& node) {
  for (std::size_t at = listing.find(node + ")"); at != std::string::npos; at = listing.find(node + ")", at + 1)) {
    std::size_t open = at;
    while (open > 0 && listing[open - 1] == ' ') --open;
    if (open > 0 && listing[open - 1] == '(') return std::strtod(listing.c_str() + at + node.size() + 1, nullptr);
  }
  return std::nan("");
}

class DrevnaSendrikRoad : public ::testing::Test {
 protected:
  explicit DrevnaSendrikRoad(const char* design = "si.sch") : designName_(design) {}

  void SetUp() override {
    KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    unsetenv("PARENT");
    DesktopReset();
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
    dir_.write("work/designs/si.sch", drevna_program::ExampleDesignText("si.sch"));
    WriteExternalFiles();
    dir_.write("work/libraries/si.slb", drevna_program::ExampleDesignText("../libraries/si.slb"));
    dir_.write("work/designs/si_lines.lib", drevna_program::ExampleDesignText("si_lines.lib"));
    dir_.write("work/designs/si.asc", kBoard);
    dir_.write("work/fixture.tln", kFixtureTln);
    const std::string standIn = kstv::testing::FindTool("python3") + " " + kstv::testing::SourceDir() +
                                "/schematic/dialogs/tests/sendrik_stand_in.py " + dir_.host("work/argv.log") + " " +
                                dir_.host("work/fixture.tln") + " " + dir_.host("work/designs/si.tln") +
                                " --register " + kstv::testing::BinaryDir() + "/bin/kstv-ipc-peer " +
                                dir_.host("work/sendrik-peer.log");
    dir_.write("windows/kstv.ini", "[Tornvik]\nLAYOUTFORMAT=PADS\n[INTERFACES]\nPADS=EXT:.asc\n"
                                   "[SENDRIK]\nMIN_COUPLED_LEN=50\n[KESTRAVA]\nSENDRIKCMD=" +
                                       standIn + "\n");
    ASSERT_GT(children_.Spawn({kstv::testing::BinaryDir() + "/bin/quenta"}), 0);
    ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
    bool started = false;
    app_ = drevna_program::StartProgram({"/i", dir_.win("windows/kstv.ini"), Sch()}, &started);
    ASSERT_TRUE(started);
    // The stand-in registers with the hub as "Sendrik" once it did its
    // work: the launcher waits for it as for the program.
    programWait_ = g_waitForApp.m_value;
    g_waitForApp.m_value = 20;
    CSchematicList* designs = GetSchematicList();
    design_ = designs ? designs->FindByFileName(Sch().c_str()) : nullptr;
    ASSERT_NE(design_, nullptr) << "the design did not open";
    settings_ = design_->Top()->extractionSettings;
    ASSERT_NE(settings_, nullptr);
  }
  void TearDown() override {
    td::ClearDialogScripts();
    // The stand-in registered as "Sendrik" is ended before the hub goes.
    if (const DWORD sendrik = IpcFindProgram("Sendrik")) {
      IpcNotify(kIpcCmdAppText, "peer:quit", HwndFromId(sendrik));
      EXPECT_TRUE(td::WaitUntil([] { return IpcFindProgram("Sendrik") == 0; }, 10000))
          << "the stand-in registered as Sendrik did not end";
    }
    drevna_program::StopProgram(app_);
    drevna_program::EndViewerOfDesktop();
    children_.EndAll();
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }

  // Simulate w/ Parasitics from the dialog with both signals chosen (as the
  // signal selection leaves them) and every line short: the button is
  // enabled and nothing asks or warns.
  void SimulateWithParasitics() {
    g_waitForApp.m_value = programWait_;
    settings_->mindelay = "1";
    const CSendrikSettings::SignalChoice chosen[] = {{"IN", 1}, {"OUT", 1}};
    settings_->SetSimulateSignals(2, chosen);
    bool withEnabled = false;
    td::QueueDialogScript([&](HWND h) {
      withEnabled = IsEnabled(h, 502);
      Click(h, 502);
      Click(h, IDOK);
    });
    app_->PostCommand(kRunSendrikCommand);
    td::RunUntilIdle();
    for (const std::string& box : td::MessageBoxLog()) ADD_FAILURE() << "message box: " << box;
    EXPECT_TRUE(withEnabled);
  }

  // The simulator's listing once it says the job concluded (two minutes at
  // most), else what there is of it.
  std::string Listing(const std::string& path) {
    std::string listing;
    td::WaitUntil(
        [&] {
          listing = dir_.exists(path) ? dir_.read(path) : "";
          return listing.find("JOB CONCLUDED") != std::string::npos;
        },
        120000);
    return listing;
  }

  // The files of the external mode's road (another design's; nothing
  // reads them in the native mode).
  virtual void WriteExternalFiles() {}

  std::string Sch() const { return dir_.win("work/designs/" + designName_); }

  // Set-up, then Extract of every routed net: the signal control file
  // without ini values, the control file of the worked criteria with the
  // board's two signals, the stand-in started on it, its line model in
  // place; the settings keep the board and the set-up.
  void RunSetUpAndExtract() {
    settings_->mode = "all";
    settings_->maxradius = "10mil";
    settings_->minparlength = "1mil";
    bool extractBefore = true, extractAfter = false;
    td::QueueDialogScript([&](HWND h) {
      extractBefore = IsEnabled(h, 501);
      td::QueueDialogScript([&](HWND s) {
        SetDlgItemText(s, 302, dir_.win("work/designs/si.asc").c_str());
        Click(s, IDOK);
      });
      Click(h, 504);
      extractAfter = IsEnabled(h, 501);
      Click(h, 501);
    });
    app_->PostCommand(kRunSendrikCommand);
    td::RunUntilIdle();
    // The stand-in started and registered: nothing is shown, and the
    // dialog ended as OK.
    EXPECT_TRUE(td::MessageBoxLog().empty()) << "message box: " << td::MessageBoxLog().front();
    EXPECT_NE(IpcFindProgram("Sendrik"), 0u) << "the started program is not registered";
    EXPECT_FALSE(extractBefore);
    EXPECT_TRUE(extractAfter);
    EXPECT_EQ(dir_.read("work/designs/si.snf"), ".IGN\n0\n.VIA_RADIUS 40\n.PIN_RADIUS 60\n");
    EXPECT_EQ(dir_.read("work/designs/si.pdx"),
              ".ROUTED DATABASE\n" + dir_.win("work/designs/si.asc") + "\n.BOARDSTACK\n" + settings_->boardstack +
                  "\n.TRANSLATOR\nsendtran.exe /IEI -cr -inst\n\n.OUTPUT_FILE\n" + dir_.win("work/designs/si.tln") +
                  "\n.MODE\nLIST_NETS\n.CRITERIA\n1.00002 10.0002 0.500012\n.MAX_CONDS\n8\n.NET NAME\nIN\nOUT\n");
    EXPECT_TRUE(td::WaitUntil([&] { return dir_.read("work/designs/si.tln") == kFixtureTln; }, 20000))
        << "the stand-in left no line model";
    const std::string log = dir_.read("work/argv.log");
    EXPECT_EQ(log.rfind("[\"" + simulate_fixture::LoggedPath(dir_.win("work/designs/si.pdx")) + "\", \"/FT\", \"/RC\"", 0),
              0u)
        << log;
    EXPECT_EQ(settings_->pcbfile, dir_.win("work/designs/si.asc"));
    EXPECT_EQ(settings_->sendriksetup, 1);
  }

  std::string designName_;
  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  KeptSettings keptWait_{g_waitForApp};
  int programWait_ = 0;
  CDrevnaApp* app_ = nullptr;
  CSchematic* design_ = nullptr;
  CSendrikSettings* settings_ = nullptr;
};

TEST_F(DrevnaSendrikRoad, ScriptedSetUpAndExtractWriteTheControlFilesAndStartTheProgram) {
  RunSetUpAndExtract();
}

// Simulate w/ Parasitics on the extracted line model. The netlist ends
// with the parasitic sections and the line ends' pins sit on the lines'
// nodes ($$P001 IN's near end on I1 to $$P004 OUT's far end on R2, in the
// order of the model's devices). The two equal coupled lines make one
// p/l2c call, its values worked by hand from the fixture: len 10 mm,
// l 300 nH/m, c 120 pF/m less the mutual 10 pF/m, r 5 ohm/m, lm 60 nH/m.
// The simulator, started through the hub, runs the circuit through with
// the example's line models (examples/designs/si_lines.lib): 1 A from I1
// flows through both lines and both 1 ohm resistors, so its bias listing
// shows IN's line drop, 5 ohm/m x 10 mm = 0.05 V, between the line's
// nodes. ngspice, given the same sections, 1 A into IN's near end and the
// far end held at 0 V, reads the same 0.05 V.
TEST_F(DrevnaSendrikRoad, SimulationWithParasiticsRunsTheLineSectionsInBothSimulators) {
  ASSERT_NO_FATAL_FAILURE(RunSetUpAndExtract());
  ASSERT_TRUE(td::WaitUntil([&] { return dir_.read("work/designs/si.tln") == kFixtureTln; }, 20000));
  td::ClearMessageBoxLog();
  SimulateWithParasitics();

  const std::string netlist = dir_.read("work/designs/si.pnt");
  const std::size_t banner = netlist.find("\n** Sendrik Parasitics **\n");
  ASSERT_NE(banner, std::string::npos) << netlist;
  EXPECT_NE(netlist.find("\nI_I1    $$P001 0 DC 1\n"), std::string::npos) << netlist;
  EXPECT_NE(netlist.find("\nR_R1    $$P002 $$P003 1\n"), std::string::npos) << netlist;
  EXPECT_NE(netlist.find("\nR_R2    $$P004 0 1\n"), std::string::npos) << netlist;
  const std::string sections = netlist.substr(banner);
  EXPECT_NE(sections.find("\n** Coupled Lines\nX_P_001 $$P001 $$P003 $$P002 $$P004 p/l2c\n"
                          "+ params: len= 1.000E-02 l= 3.000E-07 c= 1.100E-10 r= 5.000E+00 g= 0.000E+00 "
                          "lm= 6.000E-08 cm= 1.000E-11\n"),
            std::string::npos)
      << sections;

  const std::string listing = Listing("work/designs/si.pot");
  ASSERT_NE(listing.find("JOB CONCLUDED"), std::string::npos) << "the simulator did not run the circuit through:\n"
                                                               << listing;
  EXPECT_NEAR(std::fabs(BiasVolts(listing, "$$P001") - BiasVolts(listing, "$$P002")), 0.05, 1e-4) << listing;
  EXPECT_NEAR(tline_fixture::DcVolts(dir_, sections, "nP001", "nP002"), 0.05, 1e-6);
}

// ---- the external mode: the routed board translated ----

// A test bench with no parts of its own: its analyses (a bias point with
// the example's line models) and its libraries. The board brings the
// circuit.
constexpr char kBench[] =
    "*version 8.0 0\n"
    "u 30\n"
    "@libraries\n"
    "\"..\\libraries\\si\" [.slb,.plb]\n"
    "\"..\\libraries\\board\" [.slb]\n"
    "@analysis\n"
    ".OP 1\n"
    ".LIB si_lines.lib\n"
    "@attributes\n"
    "a 0 u 13 0 0 0 hln 100 TITLE=Board bench\n"
    "@index\n"
    "pageloc 1 0 100 Board bench\n"
    "@status\n"
    "*page 1 0 0 0 iA\n"
    "@graphics\n";

// A library file of blocks (each beginning "*symbol NAME" or "*package
// NAME"): the index gives each block's place after the first block and its
// length.
std::string LibraryFile(const std::vector<std::string>& blocks) {
  std::string index = "*version 8.0 0\n@index\n", body;
  for (const std::string& block : blocks) {
    const std::size_t nameAt = block.find(' ') + 1;
    index += "symloc " + block.substr(nameAt, block.find('\n') - nameAt) + " " + std::to_string(body.size()) + " " +
             std::to_string(block.size()) + "\n";
    body += block;
  }
  return index + body;
}

// The board's current source: the example's IDC whose value is its
// current, as a board part list gives it.
constexpr char kBoardSource[] =
    "*symbol IBRD\nd DC current source valued by the board\n@type p 8.0\n@attributes\n"
    "a 0 u 13 0 14 12 hln 100 REFDES=I?\na 0 u 13 0 14 24 hln 100 VALUE=0A\na 0 u 0 0 0 0 hln 100 PART=IBRD\n"
    "a 0 u 0 0 0 0 hln 100 TEMPLATE=I^@REFDES %+ %- DC @VALUE\n@pins\n"
    "p 0 4 4 hln 100 + n 0 0 d\na 0 u 0 0 0 0 hln 100 PIN=1\na 0 u 0 0 0 0 hln 100 ERC=p\n"
    "p 0 4 36 hln 100 - n 0 40 v\na 0 u 0 0 0 0 hln 100 PIN=2\na 0 u 0 0 0 0 hln 100 ERC=p\n"
    "@graphics 20 40 0 0 10\nc 0 0 20 10\n";

// The routed board si_board.asc beside the bench: its part list as the
// layout editor writes it (reference, PADS part type with value, footprint),
// the PADS part map (board type to schematic part), the package library
// (R on AXIAL, IBRD on SIP2, each pin number naming the symbol pin of
// gate A), the pin map that ties the pins no signal routes to the ground,
// and the line model the signal-integrity program made of it (the native
// road's fixture).
class DrevnaSendrikExternalRoad : public DrevnaSendrikRoad {
 protected:
  DrevnaSendrikExternalRoad() : DrevnaSendrikRoad("bench.sch") {}
  void WriteExternalFiles() override {
    dir_.write("work/designs/bench.sch", kBench);
    dir_.write("work/libraries/board.slb", LibraryFile({kBoardSource}));
    dir_.write("work/libraries/si.plb",
               LibraryFile({"*package R\n@types 1\ng RES A\n@pinout\nt AXIAL\ng RES\np 1 1\np 2 2\n",
                            "*package IBRD\n@types 1\ng SRC A\n@pinout\nt SIP2\ng SRC\np + 1\np - 2\n"}));
    dir_.write("work/designs/si_board.asc", kBoard);
    dir_.write("work/designs/si_board.dmp", "*PART LIST\nI1 IDC,1A SIP2:1\nR1 R,1 AXIAL:1\nR2 R,1 AXIAL:1\n");
    dir_.write("work/designs/pads.pmp", "IDC IBRD\nR R\n");
    // (by reference and pin name).
    dir_.write("work/designs/si_board.psm", "0 I1.-\n0 R2.2\n");
    dir_.write("work/designs/si_board.tln", kFixtureTln);
  }
};

// The node of a device line's pin (0 the first after the name); "" when
// the netlist has no such device.
std::string DeviceNode(const std::string& netlist, const std::string& device, int pin) {
  const std::string lines = "\n" + netlist;
  const std::size_t at = lines.find("\n" + device + " ");
  if (at == std::string::npos) return "";
  std::istringstream words(lines.substr(at + 1, lines.find('\n', at + 1) - at - 1));
  std::string word;
  words >> word;
  for (int k = 0; k <= pin; ++k) words >> word;
  return word;
}

// Simulate w/ Parasitics in the external mode: the board is translated
// into si_board.pnt (its parts on the line model's nodes, the line
// sections after them) and si_board.pas; the bench's circuit file
// includes that netlist right after its date and its alias file starts
// with the board's aliases. The simulator, started through the hub, runs
// it: 1 A from I1 through IN's line (5 ohm/m x 10 mm = 0.05 ohm), R1
// (1 ohm), OUT's line (0.05 ohm) and R2 (1 ohm) puts 2.1 V on I1's node
// IN (worked by hand; the lines' 1E9 ohm node resistors and the coupling
// capacitance play no part at DC) and 0.05 V across IN's line, between
// I1's node and R1's. ngspice, given the same translated netlist with the
// example's line models, reads the same values.
TEST_F(DrevnaSendrikExternalRoad, SimulationWithParasiticsRunsTheTranslatedBoardInBothSimulators) {
  settings_->opmode = 1;
  settings_->SetPcbFile(CPathName(dir_.win("work/designs/si_board.asc").c_str()));
  settings_->sendriksetup = 1;
  SimulateWithParasitics();

  const std::string board = dir_.read("work/designs/si_board.pnt");
  const std::string in = DeviceNode(board, "I_I1", 0);
  const std::string nearR1 = DeviceNode(board, "R_R1", 0);
  EXPECT_EQ(in, "IN") << board;  // the signal's first device takes its name
  EXPECT_EQ(nearR1.rfind("$$P", 0), 0u) << board;  // the others a line node
  EXPECT_NE(board.find("\n** Coupled Lines\nX_P_001 "), std::string::npos) << board;

  const std::string circuit = dir_.read("work/designs/bench.pcr");
  EXPECT_NE(circuit.find("\n\n.INC \"" + dir_.win("work/designs/si_board.pnt") + "\"\n\n** Analysis setup **\n"),
            std::string::npos)
      << circuit;
  EXPECT_NE(circuit.find(".INC \"bench.pnt\"\n"), std::string::npos) << circuit;
  // Every alias line of the board leads the bench's alias file.
  const std::string boardAliases = dir_.read("work/designs/si_board.pas");
  std::string copied;
  {
    std::istringstream lines(boardAliases);
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind(".aliases", 0) == 0) inside = true;
      else if (line.rfind(".endaliases", 0) == 0) break;
      else if (inside && !line.empty()) copied += line + "\n";
    }
  }
  EXPECT_NE(copied.find("I_I1"), std::string::npos) << boardAliases;
  EXPECT_EQ(dir_.read("work/designs/bench.pas").rfind("* Tornvik Aliases *\n\n.ALIASES\n" + copied, 0), 0u)
      << dir_.read("work/designs/bench.pas");

  const std::string listing = Listing("work/designs/bench.pot");
  ASSERT_NE(listing.find("JOB CONCLUDED"), std::string::npos) << "the simulator did not run the circuit through:\n"
                                                               << listing;
  EXPECT_NEAR(std::fabs(BiasVolts(listing, in)), 2.1, 1e-4) << listing;
  EXPECT_NEAR(std::fabs(BiasVolts(listing, in) - BiasVolts(listing, nearR1)), 0.05, 1e-4) << listing;

  // ngspice on the translated board: '$' starts a comment there and '/'
  // is no subcircuit name, so line nodes and models are renamed first;
  // GMIN is the simulators' default 1e-12 S.
  dir_.write("work/board_dc.cir", tline_fixture::ForNgspice("translated board\n.param gmin=1e-12\n" +
                                                            tline_fixture::LineModelLibrary() + board +
                                                            "\n.op\n.control\nrun\nprint v(" + in + ") v(" +
                                                            nearR1 + ")\n.endc\n.end\n"));
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/ngspice", "-b", dir_.host("work/board_dc.cir")}, &out, true), 0)
      << out;
  const double inVolts = tline_fixture::PrintedVolts(out, in);
  EXPECT_NEAR(std::fabs(inVolts), 2.1, 1e-4) << out;
  EXPECT_NEAR(std::fabs(inVolts - tline_fixture::PrintedVolts(out, nearR1)), 0.05, 1e-4) << out;
}

}  // namespace drevna_sendrik_road_test
}  // namespace
