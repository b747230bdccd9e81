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
// value); NaN when the node is not listed.
double BiasVolts(const std::string& listing, const std::string& node) {
  const std::size_t at = listing.find("(" + node + ")");
  if (at == std::string::npos) return std::nan("");
  return std::strtod(listing.c_str() + at + node.size() + 2, nullptr);
}

class DrevnaSendrikRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    unsetenv("PARENT");
    DesktopReset();
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
    dir_.write("work/designs/si.sch", drevna_program::ExampleDesignText("si.sch"));
    dir_.write("work/libraries/si.slb", drevna_program::ExampleDesignText("../libraries/si.slb"));
    dir_.write("work/designs/si_lines.lib", drevna_program::ExampleDesignText("si_lines.lib"));
    dir_.write("work/designs/si.asc", kBoard);
    dir_.write("work/fixture.tln", kFixtureTln);
    const std::string standIn = kstv::testing::FindTool("python3") + " " + kstv::testing::SourceDir() +
                                "/schematic/dialogs/tests/sendrik_stand_in.py " + dir_.host("work/argv.log") + " " +
                                dir_.host("work/fixture.tln") + " " + dir_.host("work/designs/si.tln");
    dir_.write("windows/kstv.ini", "[Tornvik]\nLAYOUTFORMAT=PADS\n[INTERFACES]\nPADS=EXT:.asc\n"
                                   "[SENDRIK]\nMIN_COUPLED_LEN=50\n[KESTRAVA]\nSENDRIKCMD=" +
                                       standIn + "\n");
    ASSERT_GT(children_.Spawn({kstv::testing::BinaryDir() + "/bin/quenta"}), 0);
    ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
    bool started = false;
    app_ = drevna_program::StartProgram({"/i", dir_.win("windows/kstv.ini"), Sch()}, &started);
    ASSERT_TRUE(started);
    // The stand-in is not a program of the hub: the launcher does not wait
    // for it to register (the simulator's start waits as the program's
    // settings say).
    programWait_ = g_waitForApp.m_value;
    g_waitForApp.m_value = 0;
    CSchematicList* designs = GetSchematicList();
    design_ = designs ? designs->FindByFileName(Sch().c_str()) : nullptr;
    ASSERT_NE(design_, nullptr) << "the design did not open";
    settings_ = design_->Top()->extractionSettings;
    ASSERT_NE(settings_, nullptr);
  }
  void TearDown() override {
    td::ClearDialogScripts();
    drevna_program::StopProgram(app_);
    children_.EndAll();
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }

  std::string Sch() const { return dir_.win("work/designs/si.sch"); }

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
    // The stand-in never registers with the hub, so the launcher (waiting
    // 0 s) says it could not start the program; nothing else is shown.
    for (const std::string& box : td::MessageBoxLog())
      EXPECT_NE(box.find("Unable to start application"), std::string::npos) << "message box: " << box;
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
  g_waitForApp.m_value = programWait_;
  settings_->mindelay = "1";  // every line short
  // Both signals chosen, as the signal selection leaves them.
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

  std::string listing;
  ASSERT_TRUE(td::WaitUntil(
      [&] {
        listing = dir_.exists("work/designs/si.pot") ? dir_.read("work/designs/si.pot") : "";
        return listing.find("JOB CONCLUDED") != std::string::npos;
      },
      120000))
      << "the simulator did not run the circuit through:\n" << listing;
  EXPECT_NEAR(std::fabs(BiasVolts(listing, "$$P001") - BiasVolts(listing, "$$P002")), 0.05, 1e-4) << listing;
  EXPECT_NEAR(tline_fixture::DcVolts(dir_, sections, "nP001", "nP002"), 0.05, 1e-6);
}

}  // namespace drevna_sendrik_road_test
}  // namespace
