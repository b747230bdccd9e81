// kstv-parttool end to end: a new diode exported and read by ngspice (an
// independent simulator), a part file's text, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "parts/library/device_kinds.h"
#include "parts/library/device_mgr.h"
#include "parts/library/tests/support/recording_windows.h"
#include "parts/model/device.h"
#include "parts/model/trace_frame.h"
#include "platform/testing/testdir.h"

namespace {
namespace parttool_test {

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-parttool"; }

TEST(PartTool, ANewDiodeIsExportedAsAModelNgspiceReads) {
  kstv::testing::TestDir dir;
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "new", "diode", "1n4148", dir.host("d.mod")}, &out), 0) << out;
  const std::string text = dir.read("d.mod");
  EXPECT_NE(text.find("*DEVICE=D1N4148,D\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n.MODEL D1N4148 D\n"), std::string::npos) << text;
  EXPECT_NE(text.find("*IS=10.000E-15 (10.000E-21,.1,0)\n"), std::string::npos) << text;
  // ngspice takes the file as it is: the diode's saturation current is the
  // new diode's 10 fA (1e-14), the value of the stored text.
  dir.write("c.cir", "probe\n.include " + dir.host("d.mod") +
                         "\nD1 1 0 D1N4148\nV1 1 0 0.6\n.control\nop\nshowmod d1 : is\n.endc\n.end\n");
  // (ngspice's batch run answers 1 after a control block: its exit code
  // says nothing here.)
  kstv::testing::RunCapture({"/usr/bin/ngspice", "-b", dir.host("c.cir")}, &out, true);
  EXPECT_NE(out.find("d1n4148"), std::string::npos) << out;
  EXPECT_NE(out.find(" is                 1e-14\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("rror"), std::string::npos) << out;
}

TEST(PartTool, TextPrintsThePartAndImportsPast4095CharactersAreRefused) {
  kstv::testing::TestDir dir;
  dir.write("core.mod", ".MODEL K3C90 CORE(MS=3.5e5)\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "text", dir.host("core.mod")}, &out), 0) << out;
  EXPECT_NE(out.find("*DEVICE=K3C90,CORE\n"), std::string::npos) << out;
  EXPECT_NE(out.find("+ MS=350"), std::string::npos) << out;
  dir.write("big.mod", std::string(4096, '*'));
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "text", dir.host("big.mod")}, &out, true), 2);
  EXPECT_NE(out.find("Model file greater than 2-Kbytes - aborted operation"), std::string::npos) << out;
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "new", "widget", "X", dir.host("x.mod")}, &out, true), 2);
  // The bipolar kind is built: a new NPN part is written with its model.
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "new", "npn", "Q1", dir.host("q.mod")}, &out, true), 0) << out;
  EXPECT_NE(dir.read("q.mod").find("\n.MODEL Q1 NPN\n+ IS=10.000E-15\n"), std::string::npos) << dir.read("q.mod");
  dir.write("r.mod", ".MODEL R1 RES(R=1)\n");
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "import", dir.host("r.mod"), dir.host("o.mod")}, &out, true), 2);
  EXPECT_NE(out.find("INTERNAL ERROR: unknown device type"), std::string::npos) << out;
  EXPECT_FALSE(dir.exists("o.mod"));
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "bogus"}, &out, true), 1);
}

TEST(PartTool, SaveAddsThePartToALibraryThatListKeepsInOrder) {
  kstv::testing::TestDir dir;
  dir.write("x.lib", ".MODEL DX D(IS=1p)\n*$\n");
  dir.write("d.mod", ".MODEL D1 D(IS=2p)\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "save", dir.host("d.mod"), dir.host("x.lib"), "1n4148"}, &out), 0)
      << out;
  EXPECT_EQ(out, "Part D1N4148 saved.\n");
  // The old part's bytes first, as they were; the new one after them.
  EXPECT_EQ(dir.read("x.lib").rfind(".MODEL DX D(IS=1p)\n*$\n*BeginSpec", 0), 0u);
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "list", dir.host("x.lib")}, &out), 0);
  EXPECT_EQ(out, "DX\tD\nD1N4148\tD\n");
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "list", dir.host("none.lib")}, &out, true), 2);
}

TEST(PartTool, TracePrintsTheModelTraceOfACurve) {
  kstv::testing::TestDir dir;
  dir.write("d.mod", ".MODEL D1 D(IS=1e-14 N=1)\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "trace", dir.host("d.mod"), "Forward Current"}, &out), 0) << out;
  std::istringstream rows(out);
  std::string header;
  std::getline(rows, header);
  EXPECT_EQ(header.rfind("x\tIfwd", 0), 0u) << header;
  double v = 0, i = 0;
  ASSERT_TRUE(rows >> v >> i) << out;
  // The first grid point, 0.4 V: by the diode equation IS (e^(V/(N Vt)) - 1)
  // with Vt = kT/q at 300.15 K; the 1 mOhm series drop at 52 nA is nothing.
  EXPECT_DOUBLE_EQ(v, 0.4);
  EXPECT_NEAR(i, 1e-14 * std::expm1(0.4 / 0.02586418638455146), 1e-3 * i);
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "trace", dir.host("d.mod"), "No Such Curve"}, &out, true), 2);
}

TEST(PartTool, ExtractRecoversTheDiodeOfItsForwardPoints) {
  kstv::testing::TestDir dir;
  // Forward points of IS = 20 fA, N = 1.6 and no series resistance, from
  // the diode equation solved for V: V = N Vt ln(I / IS + 1).
  const double is = 2e-14, n = 1.6, vt = 0.02586418638455146;
  std::string line = "*IF:";
  for (double i : {1e-6, 1e-5, 1e-4, 1e-3, 1e-2}) {
    char point[64];
    std::snprintf(point, sizeof point, " (%.9g,%g)", n * vt * std::log(i / is + 1), i);
    line += point;
  }
  dir.write("t.mod", "*BeginSpec\n" + line + "\n*EndSpec\n.MODEL DT D\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "extract", dir.host("t.mod"), dir.host("o.mod")}, &out), 0) << out;
  EXPECT_NE(out.find("Extraction completed in "), std::string::npos) << out;
  // The saved values, as ngspice reads them.
  dir.write("c.cir", "probe\n.include " + dir.host("o.mod") +
                         "\nD1 1 0 DT\nV1 1 0 0.6\n.control\nop\nshowmod d1 : is n\n.endc\n.end\n");
  kstv::testing::RunCapture({"/usr/bin/ngspice", "-b", dir.host("c.cir")}, &out, true);
  std::istringstream lines(out);
  double gotIs = 0, gotN = 0;
  for (std::string row; std::getline(lines, row);) {
    std::istringstream words(row);
    std::string name;
    double value = 0;
    if (words >> name >> value) {
      if (name == "is") gotIs = value;
      if (name == "n") gotN = value;
    }
  }
  EXPECT_NEAR(gotIs, is, 0.02 * is) << out;
  EXPECT_NEAR(gotN, n, 0.02 * n) << out;
}

// The program's own kinds, built through the manager.
TEST(PartTool, TheProgramsKindsAreRegistered) {
  kstv::testing::TestDir dir;
  RecordingWindows windows;
  registerPartsKinds();
  deviceMgr mgr(windows, dir.host("parts.ini"));
  ASSERT_EQ(mgr.loadDev("1", kKindDiode, 1, 0), 0);
  EXPECT_EQ(mgr.currentDevice()->name, "D1");
  EXPECT_EQ(mgr.currentDevice()->deviceCode, 1);
  ASSERT_EQ(mgr.closePart(), 0);
  ASSERT_EQ(mgr.loadDev("3c90", kKindCore, 1, 0), 0);
  EXPECT_EQ(mgr.currentDevice()->name, "K3C90");
  EXPECT_EQ(mgr.currentDevice()->deviceCode, 8);
  ASSERT_EQ(mgr.closePart(), 0);
  // A trace is shown in the plot window asked for and computed there.
  EXPECT_EQ(mgr.showTrace("Forward Current"), -1);  // no part
  ASSERT_EQ(mgr.loadDev("D1", kKindDiode, 1, 0), 0);
  plotRecordWindows plots;
  ASSERT_TRUE(plots.open("Part D1 - Forward Current"));
  useTracePlotWindows(&plots);
  EXPECT_EQ(mgr.showTrace("Forward Current"), 101);  // the curve's trace points
  useTracePlotWindows(nullptr);
  EXPECT_EQ(windows.log.back(), "plot:Forward Current");
}

// A comparator made new is NPN with its emitter on the negative supply; a
// stored one whose device line says PNP and FLT comes back with the PNP
// stage (its level shift VI = 1 between pins and pair) and six pins.
TEST(PartTool, AStoredComparatorKeepsTheStagesOfItsDeviceLine) {
  kstv::testing::TestDir dir;
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "new", "vcomp", "c1", dir.host("c.mod")}, &out), 0) << out;
  std::string text = dir.read("c.mod");
  const std::size_t line = text.find("*DEVICE=C1,VCOMP,NPN,GND\n");
  ASSERT_NE(line, std::string::npos) << text;
  EXPECT_NE(text.find(".subckt C1       1 2 3 4 5\n"), std::string::npos) << text;
  text.replace(line, 25, "*DEVICE=C1,VCOMP,PNP,FLT\n");
  dir.write("p.mod", text);
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "import", dir.host("p.mod"), dir.host("q.mod")}, &out), 0) << out;
  const std::string back = dir.read("q.mod");
  for (const char* expected : {"*DEVICE=C1,VCOMP,PNP,FLT\n", ".subckt C1       1 2 3 4 5 6\n",
                               "vi1  21  1 dc 1\n", "e1   10  6  9  4  1\n", "q5    5 11  6 qoc\n"})
    EXPECT_NE(back.find(expected), std::string::npos) << expected << "\n" << back;
  // The comparator's extraction is one pass of closed forms.
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "extract", dir.host("q.mod"), dir.host("r.mod")}, &out, true), 0);
  EXPECT_NE(out.find("Extraction completed in 1 iteration(s)"), std::string::npos) << out;
  EXPECT_NE(dir.read("r.mod").find("*DEVICE=C1,VCOMP,PNP,FLT\n"), std::string::npos);
}

}  // namespace parttool_test
}  // namespace
