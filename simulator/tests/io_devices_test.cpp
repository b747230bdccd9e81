// The digital interface devices N and O: a mixed circuit end to end through
// the interface library of examples/circuits (an RC drives an inverter
// chain, whose output drives an RC), and the devices on their own with
// digital files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/testing/testdir.h"
#include "simulator/program/job_statistics.h"
#include "simulator/output/output_points.h"
#include "simulator/digital/io_devices.h"
#include "simulator/analyses/transient.h"
#include "simulator/tests/digital_trace.h"

namespace {
namespace io_devices_test {

namespace {

std::string Library() { return kstv::testing::SourceDir() + "/examples/circuits/digital_io.lib"; }

// --- the hand calculation of the mixed circuit ----------------------------------------------
//
// Input: V1 steps 0 -> 5 V as a 1 ns ramp from 10 ns and back from 211 ns.
// Node YA: R1 = 100 ohm from V1, C1 = 1 nF, and from the A/D interface of
// the library 0.1 pF and the O device's RLOAD = 1 Mohm to the digital
// ground (0 V). Thevenin: VINF = 5 * 1M / (1M + 100), TAU = (100 || 1M) *
// 1.0001 nF. A unit ramp of length TR through a first-order lag gives
// S(u) = (u - TAU (1 - exp(-u/TAU))) / TR while it lasts and
// 1 - (TAU/TR)(exp(TR/TAU) - 1) exp(-u/TAU) after.
constexpr double kR1 = 100, kC1 = 1e-9, kCif = 0.1e-12, kRload = 1e6, kTr = 1e-9;
constexpr double kRise = 10e-9, kFall = 211e-9;
const double kVinf = 5.0 * kRload / (kRload + kR1);
const double kTau = (kR1 * kRload / (kR1 + kRload)) * (kC1 + kCif);

double Ramp(double u) {
  if (u <= 0) return 0;
  if (u < kTr) return (u - kTau * (1 - std::exp(-u / kTau))) / kTr;
  return 1 - (kTau / kTr) * (std::exp(kTr / kTau) - 1) * std::exp(-u / kTau);
}
double VA(double t) { return kVinf * (Ramp(t - kRise) - Ramp(t - kFall)); }

// The time in [lo, hi] where f crosses `level` (f monotonic there).
template <typename F>
double Solve(F f, double level, double lo, double hi) {
  const bool rising = f(hi) > f(lo);
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    if ((f(mid) < level) == rising) lo = mid;
    else hi = mid;
  }
  return 0.5 * (lo + hi);
}

// The digital output's node YD: the N device of the library between the
// digital ground (RLO) and supply (RHI), R2 = 1k to YOUT, C2 = 100 pF.
// State 1: RLO 10k, RHI 10; X: 200 / 200; 0: 10 / 10k; switching time 2 ns.
constexpr double kR2 = 1000, kC2 = 100e-12, kTsw = 2e-9;

const char* kMixed =
    "mixed interface\n"
    "V1 IN 0 PULSE(0 5 10n 1n 1n 200n 400n)\n"
    "R1 IN YA 100\n"
    "C1 YA 0 1n\n"
    "U1 INV $G_DPWR $G_DGND YA B DLY IO_STD\n"
    "U2 INV $G_DPWR $G_DGND B C DLY IO_STD\n"
    "U3 INV $G_DPWR $G_DGND C YD DLY IO_STD\n"
    "R2 YD YOUT 1k\n"
    "C2 YOUT 0 100p\n"
    ".MODEL DLY UGATE (TPLHMN=5ns TPLHTY=5ns TPLHMX=5ns TPHLMN=7ns TPHLTY=7ns TPHLMX=7ns)\n"
    ".LIB \"digital_io.lib\"\n"
    ".TRAN 1n 400n\n"
    ".END\n";

std::string MixedText() { return kMixed; }

// The mixed circuit names the interface library with .LIB, which reads only
// the interface subcircuits and their models; the copy in the work folder
// takes the index file the library search makes beside it.
class MixedCircuit : public DigTraceTest {
 protected:
  void SetUp() override {
    DigTraceTest::SetUp();
    std::stringstream lib;
    lib << std::ifstream(Library(), std::ios::binary).rdbuf();
    dir_.write("work/digital_io.lib", lib.str());
  }
};

TEST_F(MixedCircuit, RcInverterChainRc) {
  ASSERT_EQ(RunTraced(MixedText(), {"YA", "YD", "YOUT"}), 0) << listing_;
  ASSERT_FALSE(trace_.points.empty());
  constexpr double kTick = 1e-10;  // DIGFREQ 10 GHz

  // The A/D interface: thresholds 0.8 V (0 -> X) and 2.0 V (X -> 1) of the
  // library's DOUTPUT model; the change is handed to the digital side at
  // the first tick at or after the crossing (its output step is 1 tick).
  const double up08 = Solve(VA, 0.8, kRise, kFall), up20 = Solve(VA, 2.0, kRise, kFall);
  const double down20 = Solve(VA, 2.0, kFall, 400e-9), down08 = Solve(VA, 0.8, kFall, 400e-9);
  const double kX1 = FirstChange("YA$AtoD", 'X', 1), k1 = FirstChange("YA$AtoD", '1', 1);
  const double kX2 = FirstChange("YA$AtoD", 'X', k1), k0 = FirstChange("YA$AtoD", '0', k1);
  // Interpolating the crossing between two analog points is good to a tick
  // or two at these steps.
  EXPECT_NEAR(kX1, std::ceil(up08 / kTick), 2) << History("YA$AtoD");
  EXPECT_NEAR(k1, std::ceil(up20 / kTick), 2);
  EXPECT_NEAR(kX2, std::ceil(down20 / kTick), 2);
  EXPECT_NEAR(k0, std::ceil(down08 / kTick), 2);
  // Also the analog node itself against the hand calculation (20 mV, the
  // points interpolated linearly).
  for (double t : {20e-9, 40e-9, 100e-9, 250e-9}) EXPECT_NEAR(Interp(0, t), VA(t), 0.02) << t;

  // The chain: 1 -> X and X -> 0 take the fall delay (7 ns), 0 -> X and
  // X -> 1 the rise delay (5 ns); ticks are exact.
  auto at = [](double k) { return std::to_string(static_cast<long long>(k)); };
  EXPECT_EQ(History("B", 1), std::string() + at(kX1 + 70) + ":X " + at(k1 + 70) + ":0 " + at(kX2 + 50) + ":X " +
                              at(k0 + 50) + ":1");
  EXPECT_EQ(History("YD$DtoA", 1), std::string() + at(kX1 + 190) + ":X " + at(k1 + 190) + ":0 " + at(kX2 + 170) + ":X " +
                                    at(k0 + 170) + ":1");

  // The D/A interface. State 1 before: YD = 5 * 10k / (10k + 10), no
  // current through R2 at rest.
  const double v1 = 5.0 * 10e3 / (10e3 + 10);
  EXPECT_NEAR(At(1, 40e-9), v1, 1e-3);
  EXPECT_NEAR(At(2, 40e-9), v1, 1e-3);
  // At tX the conductances move as g_old (g_new / g_old)^(dt / TSW): YD
  // falls through 3.75 V when (gHi * 5 + YOUT / R2) / (gHi + gLo + 1 / R2)
  // is 3.75, with YOUT still at v1 (C2 hardly moves in 2 ns).
  const double tX = (kX1 + 190) * kTick, t0 = (k1 + 190) * kTick;
  auto yd = [&](double dt) {
    const double k = dt / kTsw;
    const double gHi = 0.1 * std::pow(0.005 / 0.1, k), gLo = 1e-4 * std::pow(0.005 / 1e-4, k);
    return (gHi * 5 + v1 / kR2) / (gHi + gLo + 1 / kR2);
  };
  const double cross375 = tX + Solve(yd, 3.75, 0, kTsw);
  EXPECT_NEAR(Crossing(1, 3.75, false, tX - 1e-9), cross375, 0.2e-9);
  // In state X the device is 2.5 V behind 100 ohm: YOUT relaxes to 2.5 V
  // with (R2 + 100) C2 = 110 ns. In state 0 it is 5 * 10 / 10010 V behind
  // 9.99 ohm: (R2 + 9.99) C2. YOUT falls through 2.5 V at the hand time of
  // an instant switch at t0, and no later than the switching time after it.
  const double tauX = (kR2 + 100) * kC2, v0 = 5.0 * 10 / 10010, tau0 = (kR2 + 10.0 * 10e3 / 10010) * kC2;
  // The switch at tX is not instant: YOUT lies between the hand values of
  // a switch at tX and one at tX + TSW.
  const double youtAt0 = 2.5 + (v1 - 2.5) * std::exp(-(t0 - tX) / tauX);
  const double youtLate = 2.5 + (v1 - 2.5) * std::exp(-(t0 - tX - kTsw) / tauX);
  EXPECT_GE(Interp(2, t0), youtAt0 - 5e-3);
  EXPECT_LE(Interp(2, t0), youtLate + 5e-3);
  const double hand = t0 + tau0 * std::log((youtAt0 - v0) / (2.5 - v0));
  const double seen = Crossing(2, 2.5, false, t0);
  EXPECT_GE(seen, hand - 0.3e-9);
  EXPECT_LE(seen, hand + kTsw + 0.3e-9);
  // Settled at 0: YD near 5 mV (load current through R2 included).
  EXPECT_NEAR(At(1, 205e-9), v0 + (At(2, 205e-9) - v0) * 9.99 / (kR2 + 9.99), 2e-3);
}

// The waveform data file of the mixed circuit: one transient section with
// analog and digital names and rows, which the independent reader (written
// from the file layout alone) accepts; its digital rows give the chain's
// output the same changes as the engine made.
TEST_F(MixedCircuit, DataFileCarriesAnalogAndDigitalParts) {
  // Numbered analog nodes here: the output request names them so.
  std::string text = MixedText();
  for (const auto& [from, to] : {std::pair<std::string, std::string>{" YA", " 11"}, {" YD", " 12"}, {" YOUT", " 13"}})
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
      text.replace(at, from.size(), to);
  text.replace(text.find(".END"), 4, ".ZOVAD V(11) V(13) D(B) D(C)\n.END");
  OpenRun(text);
  PrbioSetDataPaths("t.dat", "t.dat");
  listing_.clear();
  trace_ = DigTraceRecord();
  DigTraceCurrent() = &trace_;
  trace_.resolve = gDigLinks.resolveNet;
  gDigLinks.resolveNet = DigTraceResolve;
  savedObserver_ = gOutputObserver;
  attached_ = true;
  int result = -1;
  Try([&] { result = RunOneCircuit(); });
  Detach();
  const std::string listing = listing_;
  Finish();
  ASSERT_EQ(result, 0) << listing;

  const std::string path = dir_.host("work/t.dat");
  const std::string dump = path + ".dump";
  const std::string command = std::string("python3 ") + KSTV_DATREAD + " '" + path + "' > '" + dump + "' 2>&1";
  const int rc = std::system(command.c_str());
  std::stringstream ss;
  ss << std::ifstream(dump).rdbuf();
  const std::string out = ss.str();
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("DataType=2"), std::string::npos) << out;
  EXPECT_NE(out.find("analog names"), std::string::npos) << out;
  // The digital names, then every digital row's entries "index=ss/level".
  std::map<int, std::string> names;
  std::istringstream lines(out);
  std::string line;
  bool inNames = false, inRows = false;
  std::map<std::string, std::string> seen;  // node -> "time:level ..." from the rows
  while (std::getline(lines, line)) {
    if (line.rfind("digital names", 0) == 0) {
      inNames = true;
      continue;
    }
    if (line.rfind("digital rows", 0) == 0) {
      inNames = false;
      inRows = true;
      continue;
    }
    if (line.empty() || line[0] != ' ') {
      inNames = inRows = false;
      continue;
    }
    std::istringstream f(line);
    std::string first;
    f >> first;
    if (inNames) {
      std::string name;
      f >> name;
      names[std::atoi(first.c_str()) + 1] = name.substr(name.rfind(';') + 1);
    } else if (inRows) {
      std::string time, entry;
      f >> time;
      while (f >> entry) {
        const auto eq = entry.find('='), slash = entry.find('/');
        const std::string node = names[std::atoi(entry.substr(0, eq).c_str())];
        std::string& h = seen[node];
        const char level = entry[slash + 1];
        if (h.empty() || h.back() != level) h += level;
      }
    }
  }
  // The level sequences of the chain's nets after time 0 as the engine
  // made them (trace above), from the file alone: B 1 X 0 X 1, C 0 X 1 X 0.
  for (const auto& [node, start, changes] : {std::tuple<std::string, char, std::string>{"B", '1', "X0X1"},
                                             {"C", '0', "X1X0"}}) {
    std::string engine;
    for (const DigTraceChange& c : trace_.changes)
      if (c.node == node && c.tick > 0 && (engine.empty() || engine.back() != c.state)) engine += c.state;
    EXPECT_EQ(engine, changes) << node;
    EXPECT_EQ(seen[node], start + changes) << node << "\n" << out;
  }
}

// An inverter whose output feeds its own input through a resistor has no
// bias point: every settled analog solution flips the D/A state again. The
// Newton iteration's later digital repetitions force the changing D/A
// input to X, with the warning, before the bias point gives up.
TEST_F(MixedCircuit, LoopWithoutBiasPointIsForcedToX) {
  std::string text = std::string("loop\n") + "U1 INV $G_DPWR $G_DGND YA YB DLY IO_STD\nR1 YB YA 100\nC1 YA 0 1n\n" +
                     ".MODEL DLY UGATE\n.INC \"" + Library() + "\"\n.OP\n.END\n";
  RunTraced(text);
  EXPECT_TRUE(Has("X$YB_DtoA1.N1 forced to X state for bias point")) << listing_;
}

}  // namespace

namespace {

// The devices on their own with plain digital files. Their files run
// beside the transient whether or not the circuit holds digital primitives:
// the input and output file tests have none; the others keep a buffer
// between digital nets of its own beside the devices.
const char kDigitalPart[] =
    "VPWR $G_DPWR 0 5\nVGND $G_DGND 0 0\nUB BUF $G_DPWR $G_DGND $D_LO QQ D0 IO_STD\n"
    ".MODEL D0 UGATE\n.MODEL IO_STD UIO\n";

class FileDevices : public DigTraceTest {};

// An N device follows its input file: 0, then 1 from 100 TIMESTEPs (1 ns
// each), then 0 from 300. With RLO/RHI of 10 ohm and 1 Mohm the node sits
// at 5 V * 10 / (1M + 10) or 5 V * 1M / (1M + 10) (the 1 Gohm the topology
// check asks for is below the tolerance); the switch moves both
// conductances exponentially over TSW = 1 ns, so they are equal, and the
// node at 2.5 V, half way through: 100.5 ns.
TEST_F(FileDevices, InputFileDrivesTheNode) {
  struct Case {
    const char* what;
    int format;
    const char* file;
    double rise;  // s: the line that sets 1
    bool warns;
  };
  const Case cases[] = {
      {"columns", 1, "TIME S\n     1\n------\n0    0\n100  1\n300  0\n", 100e-9, false},
      {"signal words, state:column items", 3, "S1\n0 0:1\n100 1:1\n300 0:1\n", 100e-9, false},
      // A fraction is warned about and dropped: 12.5 counts 12 steps.
      {"fractional time", 1, "TIME S\n     1\n------\n0    0\n12.5 1\n300  0\n", 12e-9, true},
  };
  for (const Case& c : cases) {
    dir_.write("work/in.txt", c.file);
    const std::string text = std::string("input file\n") +
                             "NS1 Y 0 VH DIN\nVH VH 0 5\nRY Y 0 1G\n"
                             ".MODEL DIN DINPUT (FILE=\"in.txt\" FORMAT=" +
                             std::to_string(c.format) +
                             " TIMESTEP=1ns\n+ S0NAME=0 S0TSW=1ns S0RLO=10 S0RHI=1MEG"
                             "\n+ S1NAME=1 S1TSW=1ns S1RLO=1MEG S1RHI=10)\n.TRAN 1n 500n\n.END\n";
    ASSERT_EQ(RunTraced(text, {"Y"}), 0) << c.what << "\n" << listing_;
    const double low = 5.0 * 10 / (1e6 + 10), high = 5.0 * 1e6 / (1e6 + 10);
    EXPECT_NEAR(At(0, c.rise - 2e-9), low, 1e-4) << c.what;
    EXPECT_NEAR(At(0, 200e-9), high, 1e-4) << c.what;
    EXPECT_NEAR(At(0, 450e-9), low, 1e-4) << c.what;
    EXPECT_EQ(Has("Time must be an integer in file in.txt"), c.warns) << c.what;
    // Right after a switch the points are a seventh of TSW apart, the
    // crossing found between two of them is good to that.
    EXPECT_NEAR(Crossing(0, 2.5, true), c.rise + 0.5e-9, 1e-9 / 7) << c.what;
    EXPECT_NEAR(Crossing(0, 2.5, false, 200e-9), 300.5e-9, 1e-9 / 7) << c.what;
  }
}

// The first step of the transient stops at the first line of an input file
// after time 0: 0.01 of the 1 ns ceiling (the print step, no capacitance
// in the circuit) would be 10 ps, the line lies at 3 steps of 1 ps.
TEST_F(FileDevices, FirstStepStopsAtTheFirstInputLine) {
  dir_.write("work/in.txt", "TIME S\n     1\n------\n0    0\n3    1\n");
  const std::string text = std::string("first step\n") + kDigitalPart +
                           "NS1 Y 0 VH DIN\nVH VH 0 5\nRY Y 0 1G\n"
                           ".MODEL DIN DINPUT (FILE=\"in.txt\" FORMAT=1 TIMESTEP=1ps\n"
                           "+ S0NAME=0 S0TSW=1ns S0RLO=10 S0RHI=1MEG S1NAME=1 S1TSW=1ns S1RLO=1MEG S1RHI=10)\n"
                           ".TRAN 1n 500n\n.END\n";
  ASSERT_EQ(RunTraced(text, {"Y"}), 0) << listing_;
  EXPECT_NEAR(gTransientReport.firstStep, 3e-12, 1e-18);
}

// Lines must come in time order: a line for 50 TIMESTEPs behind one for
// 100 is refused when it is read, and the analysis ends.
TEST_F(FileDevices, LinesOutOfOrderEndTheAnalysis) {
  dir_.write("work/in.txt", "TIME S\n     1\n------\n0    0\n100  1\n50   0\n");
  const std::string text = std::string("order\n") + kDigitalPart +
                           "NS1 Y 0 VH DIN\nVH VH 0 5\nRY Y 0 1G\n"
                           ".MODEL DIN DINPUT (FILE=\"in.txt\" FORMAT=1 TIMESTEP=1ns\n"
                           "+ S0NAME=0 S0TSW=1ns S0RLO=10 S0RHI=1MEG S1NAME=1 S1TSW=1ns S1RLO=1MEG S1RHI=10)\n"
                           ".TRAN 1n 200n\n.END\n";
  RunTraced(text, {"Y"});
  EXPECT_TRUE(Has("time out of sequence in digital input file in.txt at time")) << listing_;
  EXPECT_TRUE(Has("Fatal Digital Simulator Error 4")) << listing_;
  ASSERT_FALSE(trace_.points.empty());
  EXPECT_LT(trace_.points.back().time, 200e-9);
}

// FORMAT 4 lines: the characters , . ; = stand for 1 0 X Z. Four N devices
// read columns 1 to 4 of a line at 10 TIMESTEPs; their states are told
// apart by the voltages of their resistances (1 G to ground beside):
// 0 -> 10 / 1M ohm: ~0 V; 1 -> 1M / 10: ~5 V; X -> 200 / 200: 2.5 V;
// Z -> 1M / 3M: 5 * 1M / 4M = 1.25 V.
TEST_F(FileDevices, FormatFourStateCharacters) {
  std::string text = std::string("format 4\n") + kDigitalPart + "VH VH 0 5\n";
  for (const char* n : {"A1", "B2", "C3", "D4"})
    text += std::string("N") + n + " Y" + n + " 0 VH DIN\nR" + n + " Y" + n + " 0 1G\n";
  // The signal names are written downwards: columns A1, B2, C3, D4.
  dir_.write("work/in4.txt", "*** signals\nTIME | ABCD\n       1234\n       ----\n0 | 0000\n10 | ,.;=\n");
  text +=
      ".MODEL DIN DINPUT (FILE=\"in4.txt\" FORMAT=4 TIMESTEP=1ns\n"
      "+ S0NAME=0 S0TSW=1ns S0RLO=10 S0RHI=1MEG S1NAME=1 S1TSW=1ns S1RLO=1MEG S1RHI=10\n"
      "+ S2NAME=X S2TSW=1ns S2RLO=200 S2RHI=200 S3NAME=Z S3TSW=1ns S3RLO=1MEG S3RHI=3MEG)\n"
      ".TRAN 1n 30n\n.END\n";
  ASSERT_EQ(RunTraced(text, {"YA1", "YB2", "YC3", "YD4"}), 0) << listing_;
  // 5 V * (RLO || 1G) / ((RLO || 1G) + RHI) of states 1, 0, X, Z.
  const double rlo[4] = {1e6, 10, 200, 1e6}, rhi[4] = {10, 1e6, 200, 3e6};
  for (std::size_t k = 0; k < 4; ++k) {
    const double lo = rlo[k] * 1e9 / (rlo[k] + 1e9);
    EXPECT_NEAR(At(k, 5e-9), 0.0, 1e-3) << k;
    EXPECT_NEAR(At(k, 25e-9), 5.0 * lo / (lo + rhi[k]), 1e-4) << k;
  }
}

// A D/A interface tells its N device every state of the digital node: a
// three-state output that lets go sends Z, which the library's DINPUT
// model knows and a model without a Z state refuses.
TEST_F(FileDevices, ThreeStateOutputSendsZ) {
  struct Case {
    const char* what;
    const char* dtoa;  // the I/O model's D/A subcircuit
    bool concludes;
  };
  const Case cases[] = {{"library model", "DTOADEFAULT", true}, {"no Z state", "DTOANOZ", false}};
  for (const Case& c : cases) {
    std::string text = std::string("three-state\n.OPTIONS DIGFREQ=1E9\n") +
                       "U0 STIM(1,1) $G_DPWR $G_DGND EN IO_STD\n+ 0ns 1\n+ 20ns 0\n"
                       "U1 BUF3 $G_DPWR $G_DGND $D_HI EN YD T3 IO_T\nR1 YD 0 1k\n"
                       ".MODEL T3 UTGATE\n.MODEL IO_T UIO (DTOA1=" + c.dtoa + " DIGPOWER=DIGIFPWR)\n"
                       ".SUBCKT DTOANOZ D A DPWR DGND\n+ PARAMS: DRVL=0 DRVH=0 CAPACITANCE=0\n"
                       "N1 A DGND DPWR NOZ DGTLNET=D IO_STD\n.ENDS\n"
                       ".MODEL NOZ DINPUT (S0NAME=0 S0TSW=1n S0RLO=10 S0RHI=10k\n"
                       "+ S1NAME=1 S1TSW=1n S1RLO=10k S1RHI=10 S2NAME=X S2TSW=1n S2RLO=200 S2RHI=200)\n"
                       ".INC \"" + Library() + "\"\n.TRAN 1n 40n\n.END\n";
    RunTraced(text);
    EXPECT_EQ(FirstChange("YD$DtoA", 'Z', 1), 20.0) << c.what << " " << History("YD$DtoA");
    // The refusal ends the transient (the step control's digital failure).
    EXPECT_EQ(Has("Dinput model NOZ does not define state Z"), !c.concludes) << c.what << "\n" << listing_;
    EXPECT_EQ(Has("Fatal Digital Simulator Error 4"), !c.concludes) << c.what;
  }
}

// Small-signal: an N device is the admittance of its state's resistances
// and capacitances. The initial state 1 given on the line (RLO 1k, RHI 1k,
// CLO 1 nF) loads Y fed through 1k: V(Y) = 1 / (1 + 1k (2 mS + j w 1 nF));
// at 1 MHz 1 / (3 + j 6.283) = 0.0619 - j 0.1296 (worked out by hand from
// the divider).
std::vector<double> gAcPoint;
void OnAcPoint(int kind, double) {
  if (kind != 0) return;
  const STEntry* e = STFindName(gSymtab.analog, "Y");
  gAcPoint = {PrevSolution[e->number], PrevSolutionImag[e->number]};
}

TEST_F(FileDevices, SmallSignalAdmittance) {
  dir_.write("work/in.txt", "TIME S\n     1\n------\n0    1\n");
  const std::string text = std::string("ac\n") + kDigitalPart +
                           "V1 X 0 AC 1\nR1 X Y 1k\nNS1 Y 0 VH DIN IS=1\nVH VH 0 5\n"
                           ".MODEL DIN DINPUT (FILE=\"in.txt\" FORMAT=1 CLO=1n\n"
                           "+ S0NAME=0 S0TSW=1ns S0RLO=10 S0RHI=1MEG S1NAME=1 S1TSW=1ns S1RLO=1k S1RHI=1k)\n"
                           ".AC LIN 1 1MEG 1MEG\n.END\n";
  gAcPoint.clear();
  const OutputObserver saved = gOutputObserver;
  gOutputObserver.point = OnAcPoint;
  const int rc = RunJob(text);
  gOutputObserver = saved;
  ASSERT_EQ(rc, 0) << listing_;
  ASSERT_EQ(gAcPoint.size(), 2u) << listing_;
  const double w = 2 * M_PI * 1e6, g = 2e-3, b = w * 1e-9;
  // V = 1 / (1 + 1k (g + j b)).
  const double re = 1 + 1e3 * g, im = 1e3 * b, den = re * re + im * im;
  EXPECT_NEAR(gAcPoint[0], re / den, 1e-6);
  EXPECT_NEAR(gAcPoint[1], -im / den, 1e-6);
}

// An O device writes the states of its node: a 0 -> 5 V ramp at 100 ns
// (1 ns long) crosses the 2.5 V bound at 100.5 ns and a ramp back at
// 301 ns at 301.5 ns; the output step is 10 ns.
TEST_F(FileDevices, OutputFileRecordsTheStates) {
  struct Case {
    const char* what;
    int format;
    const char* expected;
  };
  const Case cases[] = {
      // Change-only: a line at time 0 and at the first output step after
      // each crossing (steps 11 and 31), the changed signal as state:index.
      {"changes", 3,
       "\nS1 \n"
       "          0  0:1\n"
       "         11  1:1\n"
       "         31  0:1\n"},
      // Change-only as well (the format asks for it), with its own header
      // and "@time = states" lines.
      {"waveform lines", 5,
       "| To use this waveform file, issue these commands:\n| VECTOR SorvanIn S1 \n"
       "|\n| WFM SorvanIn < out.txt\n|\n"
       "@0.000000    = 0\n@11.000000   = 1\n@31.000000   = 0\n"},
      // Every step: the names written downwards, then a line per 10 ns
      // step; the crossings at 100.5 and 301.5 ns fall between the steps
      // 10 and 11 and 30 and 31.
      {"every step", 1,
       "\n            S\n            1\n            -\n\n"
       "          0 0\n          1 0\n          2 0\n          3 0\n          4 0\n"
       "          5 0\n          6 0\n          7 0\n          8 0\n          9 0\n"
       "         10 0\n         11 1\n         12 1\n         13 1\n         14 1\n"
       "         15 1\n         16 1\n         17 1\n         18 1\n         19 1\n"
       "         20 1\n         21 1\n         22 1\n         23 1\n         24 1\n"
       "         25 1\n         26 1\n         27 1\n         28 1\n         29 1\n"
       "         30 1\n         31 0\n         32 0\n         33 0\n         34 0\n"
       "         35 0\n         36 0\n         37 0\n         38 0\n         39 0\n"
       "         40 0\n"},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("output file\n") +
                             "V1 X 0 PULSE(0 5 100n 1n 1n 200n 1u)\nR1 X 0 1k\nOS1 X 0 DOUT\n"
                             ".MODEL DOUT DOUTPUT (FILE=\"out.txt\" FORMAT=" +
                             std::to_string(c.format) +
                             " TIMESTEP=10ns RLOAD=1MEG\n+ S0NAME=0 S0VLO=-1 S0VHI=2.5"
                             "\n+ S1NAME=1 S1VLO=2.5 S1VHI=6)\n.TRAN 1n 400n\n.END\n";
    ASSERT_EQ(RunTraced(text), 0) << c.what << "\n" << listing_;
    Finish();  // the job's files are closed with the run
    EXPECT_EQ(dir_.read("work/out.txt"), c.expected) << c.what;
  }
}

// --- the mailboxes of an outside logic simulator ---------------------------------------------

// A stand-in for the logic simulator at the other end of the two mailboxes
// (named pipes in the run's folder), run in a thread: it writes the FORMAT 3
// header of its mailbox, reads ours, and answers every time line with its
// next line; when those are used up it answers with a line far beyond the
// run, or ends its mailbox. It keeps every line it received.
class LogicPeer {
 public:
  LogicPeer(std::string folder, std::vector<std::string> answers, bool endAfter)
      : folder_(std::move(folder)), answers_(std::move(answers)), endAfter_(endAfter) {
    thread_ = std::thread([this] { Run(); });
  }
  ~LogicPeer() {
    if (thread_.joinable()) thread_.join();
  }
  std::vector<std::string> Received() {
    if (thread_.joinable()) thread_.join();
    return received_;
  }

 private:
  static void Put(int fd, const std::string& text) {
    if (fd >= 0 && write(fd, text.data(), text.size()) < 0) return;  // the simulator went away
  }
  void Run() {
    // A write after the simulator closed its end must not end the test.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    const int in = open((folder_ + "/SRVNDGTL").c_str(), O_RDONLY | O_NONBLOCK);
    if (in < 0) return;
    // The simulator opens its end when it checks the models.
    int out = -1;
    for (int i = 0; i < 30000 && out < 0; ++i) {
      out = open((folder_ + "/DGTLSRVN").c_str(), O_WRONLY | O_NONBLOCK);
      if (out < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (out >= 0) fcntl(out, F_SETFL, 0);
    Put(out, "S1\n");
    std::size_t next = 0;
    int header = 2;  // the FORMAT 3 header of SRVNDGTL: an empty line and the names
    std::string line;
    while (ReadLine(in, line)) {
      if (header > 0) {
        --header;
        continue;
      }
      received_.push_back(line);
      if (line.find(':') != std::string::npos) continue;  // states, not a question
      if (next < answers_.size()) {
        Put(out, answers_[next++]);
      } else if (endAfter_ && out >= 0) {
        close(out);
        out = -1;
      } else {
        Put(out, "100000 0:1\n");
      }
    }
    if (out >= 0) close(out);
    close(in);
  }
  // One line from the simulator's mailbox, read without blocking: until the
  // simulator has opened its end, a pipe without a writer reads as ended.
  bool ReadLine(int fd, std::string& line) {
    for (int idle = 0; idle < 60000;) {
      const std::size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return true;
      }
      char chunk[256];
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n > 0) {
        buffer_.append(chunk, static_cast<std::size_t>(n));
        writerSeen_ = true;
        continue;
      }
      if (n == 0 && writerSeen_) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++idle;
    }
    return false;
  }

  std::string folder_;
  std::vector<std::string> answers_;
  bool endAfter_;
  std::vector<std::string> received_;
  std::string buffer_;
  bool writerSeen_ = false;
  std::thread thread_;
};

class Mailboxes : public DigTraceTest {
 protected:
  // The circuit: an N device on the input mailbox drives Y (as in
  // InputFileDrivesTheNode), an O device on the output mailbox watches X,
  // a 0 -> 5 V pulse from 100 ns to 301 ns (2.5 V crossed at 100.5 and
  // 301.5 ns); input steps of 1 ns, output steps of 10 ns.
  void MakePipes() {
    dir_.write("work/.made", "");
    for (const char* name : {"SRVNDGTL", "DGTLSRVN"}) ASSERT_EQ(mkfifo(dir_.host(std::string("work/") + name).c_str(), 0600), 0);
  }
  int RunWith(LogicPeer& peer) {
    (void)peer;
    const std::string text = std::string("mailboxes\n") + kDigitalPart +
                             "NS1 Y 0 VH DIN\nVH VH 0 5\nRY Y 0 1G\n"
                             "V1 X 0 PULSE(0 5 100n 1n 1n 200n 1u)\nR1 X 0 1k\nOQ1 X 0 DOUT\n"
                             ".MODEL DIN DINPUT (FILE=\"DGTLSRVN\" FORMAT=3 TIMESTEP=1ns\n"
                             "+ S0NAME=0 S0TSW=1ns S0RLO=10 S0RHI=1MEG S1NAME=1 S1TSW=1ns S1RLO=1MEG S1RHI=10)\n"
                             ".MODEL DOUT DOUTPUT (FILE=\"SRVNDGTL\" FORMAT=3 TIMESTEP=10ns RLOAD=1MEG\n"
                             "+ S0NAME=0 S0VLO=-1 S0VHI=2.5 S1NAME=1 S1VLO=2.5 S1VHI=6)\n"
                             ".TRAN 1n 400n\n.END\n";
    const int rc = RunTraced(text, {"Y"});
    Finish();  // closes the mailboxes: the peer sees their end
    return rc;
  }
};

// The logic simulator's lines set the N device's states at their times;
// it gets a time line (in output steps of 10 ns) before each of its lines
// is read, and the O device's changes as they happen.
TEST_F(Mailboxes, StatesBothWays) {
  MakePipes();
  LogicPeer peer(dir_.host("work"), {"0 0:1\n", "100 1:1\n", "300 0:1\n"}, false);
  ASSERT_EQ(RunWith(peer), 0) << listing_;
  const std::vector<std::string> got = peer.Received();
  std::string all;
  for (const std::string& l : got) all += "[" + l + "]";

  const double low = 5.0 * 10 / (1e6 + 10), high = 5.0 * 1e6 / (1e6 + 10);
  EXPECT_NEAR(At(0, 98e-9), low, 1e-4) << all;
  EXPECT_NEAR(At(0, 200e-9), high, 1e-4);
  EXPECT_NEAR(At(0, 380e-9), low, 1e-4);
  EXPECT_NEAR(Crossing(0, 2.5, true), 100.5e-9, 1e-9 / 7);
  EXPECT_NEAR(Crossing(0, 2.5, false, 200e-9), 300.5e-9, 1e-9 / 7);

  // At the start: the states at 0 (the digital set-up hands them over
  // first), the time line before the line of time 0 is read, and the next
  // question at the first step.
  ASSERT_GE(got.size(), 3u) << all;
  EXPECT_EQ(got[0], "          0  0:1") << all;
  EXPECT_EQ(got[1], "          0") << all;
  EXPECT_EQ(got[2], "          0") << all;
  // The line for 100 steps is read when it is due: the question after it
  // is asked at 10 output steps, the one after the line for 300 at 30.
  auto index = [&](const std::string& l) {
    for (std::size_t i = 0; i < got.size(); ++i)
      if (got[i] == l) return static_cast<long>(i);
    return -1L;
  };
  EXPECT_GT(index("         10"), 2) << all;
  EXPECT_GT(index("         30"), index("         10")) << all;
  // The O device's changes at the output steps after the crossings.
  EXPECT_GT(index("         11  1:1"), index("         10")) << all;
  EXPECT_GT(index("         31  0:1"), index("         30")) << all;
  // The O device's state lines are the one at 0 and the two changes.
  EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string& l) { return l.find(':') != std::string::npos; }),
            3)
      << all;
  // Last: one input step beyond the final time, in output steps (401 ns).
  EXPECT_EQ(got.back(), "         40") << all;
}

// A logic simulator that ends its mailbox ends the transient analysis.
TEST_F(Mailboxes, EndOfMailboxEndsTheAnalysis) {
  MakePipes();
  LogicPeer peer(dir_.host("work"), {"0 0:1\n", "100 1:1\n"}, true);
  RunWith(peer);
  peer.Received();
  EXPECT_TRUE(Has("Transient analysis terminated by logic simulator")) << listing_;
  ASSERT_FALSE(trace_.points.empty());
  // It asked for the line after the one of 100 steps when that was due,
  // and the analysis ended there.
  EXPECT_GT(trace_.points.back().time, 90e-9);
  EXPECT_LE(trace_.points.back().time, 100e-9);
  EXPECT_NEAR(At(0, 98e-9), 5.0 * 10 / (1e6 + 10), 1e-4);
}

}  // namespace

}  // namespace io_devices_test
}  // namespace
