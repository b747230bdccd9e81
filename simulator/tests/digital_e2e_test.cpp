// Digital circuits end to end: whole jobs (reader, digital set-up, the
// transient with its digital advances, the digital data stream) whose
// waveform data file is read back by the independent reader (datread.py,
// written from the file layout alone). Every net's change times are
// compared with Icarus Verilog (iverilog + vvp, Debian), an independent
// event-driven simulator, on the equivalent netlist: a gate with rise delay
// r and fall delay f here is a Verilog gate primitive with #(r,f), which is
// an inertial delay there too.
//
// Verilog starts every net at X and lets the delays settle them; this
// engine settles the whole circuit at time 0 (its bias point). So every
// stimulus holds still until kSettle, the Verilog values at kSettle must be
// the values of the complete row at time 0, and only the changes after it
// are compared.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/ipcclient.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/tools.h"
#include "simulator/program/job_statistics.h"
#include "simulator/program/run_record.h"
#include "simulator/output/output_points.h"
#include "simulator/tests/circuit_run.h"

extern char** environ;

namespace {
namespace digital_e2e_test {

// Times of this file are whole picoseconds; the engine's default tick is
// 100 ps, so every delay and stimulus time is a multiple of 100.
constexpr long kSettle = 10000;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// One net's history: (time in ps, level character) for its first value and
// every change of level after it.
using History = std::vector<std::pair<long, char>>;
using Histories = std::map<std::string, History>;

void Note(History& h, long t, char level) {
  if (!h.empty() && h.back().second == level) return;
  if (!h.empty() && h.back().first == t) {
    // A second value at one time: the last one stands.
    h.back().second = level;
    if (h.size() >= 2 && h[h.size() - 2].second == level) h.pop_back();
    return;
  }
  h.push_back({t, level});
}

std::string Show(const History& h) {
  std::string s;
  for (const auto& [t, l] : h) s += std::to_string(t) + ":" + l + " ";
  return s;
}

// --- the netlist, written for both simulators ---------------------------------------------

struct Gate {
  std::string kind;  // INV BUF AND OR NAND NOR XOR NXOR
  std::vector<std::string> in;
  std::string out;
  long rise, fall;  // ps
};

struct Stimulus {
  std::string net;
  std::vector<std::pair<long, int>> changes;  // (ps, 0 or 1), the first at 0
};

struct Netlist {
  std::vector<Stimulus> stimuli;
  std::vector<Gate> gates;
  long end;  // ps
};

std::string Ns(long ps) {
  char b[32];
  std::snprintf(b, sizeof b, "%gns", static_cast<double>(ps) / 1000.0);
  return b;
}

std::string OurCircuit(const Netlist& n, const std::string& title, const std::string& extra = "") {
  std::string text = title + "\nVPWR $G_DPWR 0 5\nVGND $G_DGND 0 0\n";
  int u = 0;
  for (const Stimulus& s : n.stimuli) {
    text += "U" + std::to_string(++u) + " STIM(1,1) $G_DPWR $G_DGND " + s.net + " IO_STM\n";
    for (const auto& [t, v] : s.changes) text += "+ " + Ns(t) + " " + std::to_string(v) + "\n";
  }
  std::map<std::string, std::pair<long, long>> models;
  for (const Gate& g : n.gates) {
    const std::string model = "D" + std::to_string(g.rise) + "_" + std::to_string(g.fall);
    models[model] = {g.rise, g.fall};
    std::string kind = g.kind;
    if (kind == "AND" || kind == "OR" || kind == "NAND" || kind == "NOR") kind += "(" + std::to_string(g.in.size()) + ")";
    text += "U" + std::to_string(++u) + " " + kind + " $G_DPWR $G_DGND";
    for (const std::string& i : g.in) text += " " + i;
    text += " " + g.out + " " + model + " IO_STD\n";
  }
  for (const auto& [name, d] : models)
    text += ".MODEL " + name + " UGATE (TPLHTY=" + Ns(d.first) + " TPHLTY=" + Ns(d.second) + ")\n";
  text += ".MODEL IO_STD UIO" + extra + "\n.MODEL IO_STM UIO\n";
  text += ".TRAN 1ns " + Ns(n.end) + "\n.ZOVAD\n.END\n";
  return text;
}

std::vector<std::string> Nets(const Netlist& n) {
  std::vector<std::string> nets;
  for (const Stimulus& s : n.stimuli) nets.push_back(s.net);
  for (const Gate& g : n.gates) nets.push_back(g.out);
  return nets;
}

std::string VerilogText(const Netlist& n) {
  std::string v = "`timescale 1ps/1ps\nmodule top;\n";
  for (const Stimulus& s : n.stimuli) v += "  reg " + s.net + ";\n";
  for (const Gate& g : n.gates) v += "  wire " + g.out + ";\n";
  int k = 0;
  for (const Gate& g : n.gates) {
    std::string prim = g.kind == "INV" ? "not" : g.kind == "NXOR" ? "xnor" : g.kind;
    for (char& c : prim) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    v += "  " + prim + " #(" + std::to_string(g.rise) + "," + std::to_string(g.fall) + ") g" + std::to_string(++k) +
         "(" + g.out;
    for (const std::string& i : g.in) v += ", " + i;
    v += ");\n";
  }
  for (const Stimulus& s : n.stimuli) {
    v += "  initial begin\n";
    long at = 0;
    for (const auto& [t, value] : s.changes) {
      v += "    ";
      if (t > at) v += "#" + std::to_string(t - at) + " ";
      v += s.net + " = " + std::to_string(value) + ";\n";
      at = t;
    }
    v += "  end\n";
  }
  const std::vector<std::string> nets = Nets(n);
  v += "  initial $monitor(\"%0t";
  for (size_t i = 0; i < nets.size(); ++i) v += " %b";
  v += "\", $time";
  for (const std::string& net : nets) v += ", " + net;
  v += ");\n  initial #" + std::to_string(n.end) + " $finish;\nendmodule\n";
  return v;
}

// --- reading the two results ----------------------------------------------------------------

// Digital names and rows of the dump of datread.py.
Histories DataFileHistories(const std::string& dump) {
  std::istringstream in(dump);
  std::string line;
  std::vector<std::string> names;
  Histories h;
  enum { kNone, kNames, kRows } at = kNone;
  while (std::getline(in, line)) {
    if (line.rfind("digital names", 0) == 0) {
      at = kNames;
      continue;
    }
    if (line.rfind("digital rows", 0) == 0) {
      at = kRows;
      continue;
    }
    if (line.rfind("  ", 0) != 0) {
      at = kNone;
      continue;
    }
    const size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    std::string rest = line.substr(colon + 2);
    if (at == kNames) {
      names.push_back(rest.substr(0, rest.find(';')));
    } else if (at == kRows) {
      std::istringstream row(rest);
      double seconds = 0;
      row >> seconds;
      const long t = std::lround(seconds * 1e12);
      std::string entry;
      while (row >> entry) {
        // "n=ss/L": node index from 1, strength, level.
        const int node = std::atoi(entry.c_str());
        if (node < 1 || node > static_cast<int>(names.size())) continue;
        Note(h[names[static_cast<size_t>(node - 1)]], t, entry.back());
      }
    }
  }
  return h;
}

// The $monitor lines "time v1 v2 ...": the values at kSettle as the first
// entry, then every change after it.
Histories VerilogHistories(const std::string& output, const std::vector<std::string>& nets) {
  Histories h;
  std::istringstream in(output);
  std::string line;
  std::vector<char> settled(nets.size(), 'X');
  bool started = false;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    long t = 0;
    if (!(row >> t)) continue;
    std::vector<char> values;
    std::string v;
    while (row >> v) values.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(v[0]))));
    if (values.size() != nets.size()) continue;
    if (t <= kSettle) {
      settled = values;
      continue;
    }
    if (!started) {
      for (size_t i = 0; i < nets.size(); ++i) Note(h[nets[i]], 0, settled[i]);
      started = true;
    }
    for (size_t i = 0; i < nets.size(); ++i) Note(h[nets[i]], t, values[i]);
  }
  if (!started)
    for (size_t i = 0; i < nets.size(); ++i) Note(h[nets[i]], 0, settled[i]);
  return h;
}

class DigitalE2E : public AnalysisJobTest {
 protected:
  // Runs the job with a binary data file, ends the run (which closes the
  // file) and returns the reader's dump of it; the reader must accept it.
  std::string RunWithData(const std::string& text, const std::string& data = "t.dat") {
    OpenRun(text);
    PrbioSetDataPaths(data.c_str(), data.c_str());
    listing_.clear();
    result_ = -1;
    Try([&] { result_ = RunOneCircuit(); });
    const std::string listing = listing_;
    Finish();
    listing_ = listing;
    return Dump(dir_.host("work/" + data));
  }

  // datread.py's dump of a data file; a check failure fails the test.
  std::string Dump(const std::string& path) {
    const std::string out = path + ".dump";
    const std::string command = std::string("python3 ") + KSTV_DATREAD + " '" + path + "' > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string dump = ReadFile(out);
    EXPECT_EQ(0, status) << dump;
    return dump;
  }

  // The Verilog run's $monitor output.
  std::string RunVerilog(const Netlist& n) {
    dir_.write("work/top.v", VerilogText(n));
    const std::string v = dir_.host("work/top.v"), vvp = dir_.host("work/top.vvp"), out = dir_.host("work/top.txt");
    const std::string command = "iverilog -o '" + vvp + "' '" + v + "' > '" + out + "' 2>&1 && vvp -n '" + vvp +
                                "' > '" + out + "' 2>&1";
    EXPECT_EQ(0, std::system(command.c_str())) << ReadFile(out);
    return ReadFile(out);
  }

  // Runs both simulators on the netlist and compares every net.
  void CompareWithVerilog(const Netlist& n) {
    const std::string dump = RunWithData(OurCircuit(n, "digital e2e"));
    ASSERT_EQ(0, result_) << listing_;
    const Histories ours = DataFileHistories(dump);
    const Histories theirs = VerilogHistories(RunVerilog(n), Nets(n));
    for (const std::string& net : Nets(n)) {
      SCOPED_TRACE(net);
      ASSERT_TRUE(ours.count(net)) << dump;
      ASSERT_TRUE(theirs.count(net));
      EXPECT_NE('X', theirs.at(net).front().second) << "the circuit has not settled by " << kSettle << " ps";
      EXPECT_EQ(Show(theirs.at(net)), Show(ours.at(net)));
    }
  }

  int result_ = -1;
};

// A stimulus from its level at 0 and the times (ps) at which it toggles.
Stimulus Toggles(const std::string& net, int first, const std::vector<long>& times) {
  Stimulus s{net, {{0, first}}};
  int v = first;
  for (long t : times) s.changes.push_back({t, v ^= 1});
  return s;
}

TEST_F(DigitalE2E, NetsChangeWhenIcarusVerilogChangesThem) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("iverilog").empty() && !kstv::testing::FindTool("vvp").empty(),
                    "Icarus Verilog (iverilog)");
  struct Case {
    const char* what;
    Netlist netlist;
  };
  const std::vector<Case> cases = {
      {"gate chain with rise and fall delays",
       {{Toggles("IN", 0, {20000, 30000, 45000, 47300, 60000, 60400, 70000, 72100}),
         Toggles("EN", 1, {52000, 80000})},
        {{"INV", {"IN"}, "A", 1200, 1700},
         {"BUF", {"A"}, "B", 800, 500},
         {"NAND", {"B", "EN"}, "C", 1300, 900},
         {"NOR", {"C", "IN"}, "D", 2100, 1100},
         {"AND", {"D", "EN"}, "E", 600, 1400},
         {"OR", {"E", "A"}, "F", 1000, 1000}},
        100000}},
      {"pulse filtering around the delays",
       // Pulses on P shorter than, between and longer than the rise and
       // fall delays, and two short pulses in a row. Q's pulses end just
       // before and just after its inverter's fall delay; the last one is so
       // short that the change back would fall due before the pending
       // change. Q1's one low pulse is shorter than Q2's fall delay.
       {{Toggles("P", 0, {20000, 20500, 30000, 31500, 40000, 42500, 50000, 53500, 60000, 60900, 61800, 62700}),
         Toggles("Q", 0, {20000, 22500, 30000, 32900, 40000, 43100, 60000, 60800})},
        {{"INV", {"P"}, "P1", 1000, 2000},
         {"BUF", {"P"}, "P2", 3000, 1000},
         {"INV", {"P1"}, "P3", 1000, 1000},
         {"INV", {"Q"}, "Q1", 2000, 3000},
         {"BUF", {"Q1"}, "Q2", 500, 2600}},
        80000}},
      {"full adder from gates",
       // Every input combination, then changes of two inputs close
       // together (glitches on the sum and carry paths).
       {{Toggles("A", 0, {20000, 40000, 60000, 80000, 90300, 100000}),
         Toggles("B", 0, {30000, 50000, 70000, 80400, 91100}),
         Toggles("CI", 0, {40000, 55000, 70000, 80700, 100600})},
        {{"XOR", {"A", "B"}, "X1", 1500, 1300},
         {"XOR", {"X1", "CI"}, "S", 1500, 1300},
         {"AND", {"A", "B"}, "G", 900, 700},
         {"AND", {"X1", "CI"}, "PC", 900, 700},
         {"OR", {"G", "PC"}, "CO", 800, 1100}},
        120000}},
      {"two-bit ripple adder",
       {{Toggles("A0", 0, {20000, 40000, 60000, 80000, 100000, 110200}),
         Toggles("A1", 0, {30000, 60000, 90000, 110500}),
         Toggles("B0", 0, {20000, 50000, 70000, 100000, 110300}),
         Toggles("B1", 0, {40000, 70000, 95000}),
         Toggles("C0", 0, {35000, 75000, 100400})},
        {{"XOR", {"A0", "B0"}, "X0", 1500, 1300},
         {"XOR", {"X0", "C0"}, "S0", 1500, 1300},
         {"AND", {"A0", "B0"}, "G0", 900, 700},
         {"AND", {"X0", "C0"}, "P0", 900, 700},
         {"OR", {"G0", "P0"}, "C1", 800, 1100},
         {"XOR", {"A1", "B1"}, "X1", 1500, 1300},
         {"XOR", {"X1", "C1"}, "S1", 1500, 1300},
         {"AND", {"A1", "B1"}, "G1", 900, 700},
         {"AND", {"X1", "C1"}, "P1", 900, 700},
         {"OR", {"G1", "P1"}, "CO", 800, 1100}},
        130000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CompareWithVerilog(c.netlist);
  }
}

// The inverter pair of the data file tests: IN rises at 10 ns and falls
// at 30 ns; A = not IN falls 3 ns (TPHLTY) and rises 2 ns (TPLHTY) later,
// B = not A follows A the same way.
const char kInverters[] =
    "inverter pair\n"
    "VPWR $G_DPWR 0 5\nVGND $G_DGND 0 0\n"
    "U1 STIM(1,1) $G_DPWR $G_DGND IN IO_STM\n+ 0ns 0\n+ 10ns 1\n+ 30ns 0\n"
    "U2 INV $G_DPWR $G_DGND IN A DLY IO_STD\n"
    "U3 INV $G_DPWR $G_DGND A B DLY IO_STD\n"
    ".MODEL DLY UGATE (TPLHTY=2ns TPHLTY=3ns)\n"
    ".MODEL IO_STD UIO\n.MODEL IO_STM UIO\n"
    ".TRAN 1ns 50ns\n";

// The digital rows: a complete row at 0, one row per change time, and the
// final complete row at 50 ns, inside the section (the reader checks that
// the header's DigRows counts every row). Entries are node=strength/level;
// the strength 41 is that of the default 50 ohm drives: floor(63 ln(20000/50)
// / ln(20000/2) + 0.5) with DIGDRVZ 20 kohm and DIGDRVF 2 ohm.
TEST_F(DigitalE2E, DataFileCarriesTheDigitalNamesAndEveryRow) {
  struct Case {
    const char* zovad;
    const char* data;
    const char* names;
    const char* rows;
  };
  const std::vector<Case> cases = {
      {".ZOVAD", "all.dat", "digital names 3\n  0: IN\n  1: A\n  2: B\n",
       "digital rows 8\n  0: 0 1=41/0 2=41/1 3=41/0\n  1: 1e-08 1=41/1\n  2: 1.3e-08 2=41/0\n"
       "  3: 1.5e-08 3=41/1\n  4: 3e-08 1=41/0\n  5: 3.2e-08 2=41/1\n  6: 3.5e-08 3=41/0\n"
       "  7: 5e-08 1=41/0 2=41/1 3=41/0\n"},
      {".ZOVAD/CSDF", "all.csd", "digital names 3\n  0: IN\n  1: A\n  2: B\n",
       "digital rows 8\n  0: 0 1=41/0 2=41/1 3=41/0\n  1: 1e-08 1=41/1\n  2: 1.3e-08 2=41/0\n"
       "  3: 1.5e-08 3=41/1\n  4: 3e-08 1=41/0\n  5: 3.2e-08 2=41/1\n  6: 3.5e-08 3=41/0\n"
       "  7: 5e-08 1=41/0 2=41/1 3=41/0\n"},
      // Selected nets are numbered by their place in the .ZOVAD line; an
      // analog item opens the data file (digital items alone do not).
      {".ZOVAD I(VPWR) D(B) D(IN)", "sel.dat", "digital names 2\n  0: B\n  1: IN\n",
       "digital rows 6\n  0: 0 2=41/0 1=41/0\n  1: 1e-08 2=41/1\n  2: 1.5e-08 1=41/1\n"
       "  3: 3e-08 2=41/0\n  4: 3.5e-08 1=41/0\n  5: 5e-08 2=41/0 1=41/0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zovad);
    const std::string dump = RunWithData(std::string(kInverters) + c.zovad + "\n.END\n", c.data);
    ASSERT_EQ(0, result_) << listing_;
    EXPECT_NE(std::string::npos, dump.find(c.names)) << dump;
    EXPECT_NE(std::string::npos, dump.find(c.rows)) << dump;
  }
}

// The job statistics count the digital run: time slots at 0 (bias point),
// 10, 13, 15, 30, 32 and 35 ns; events: at 0 the stimulus, its output and
// the two inverter outputs, at 10 and 30 ns the stimulus and its output, and
// one output event at each of the other four times.
TEST_F(DigitalE2E, JobStatisticsCountTheDigitalRun) {
  // The fixed title of the test runs would cut the statistics short.
  OpenRun(std::string(kInverters) + ".OPTIONS ACCT\n.END\n");
  g_job->fixedTitle = 0;
  listing_.clear();
  Try([&] { result_ = RunOneCircuit(); });
  ASSERT_EQ(0, result_) << listing_;
  const size_t header = listing_.find("  NUMTTP  NUMRTP  NUMNIT   DIGTP  DIGEVT  DIGEVL      MEMUSE\n");
  ASSERT_NE(std::string::npos, header) << listing_;
  long numttp = 0, numrtp = 0, numnit = 0, digtp = 0, digevt = 0, digevl = 0;
  ASSERT_EQ(6, std::sscanf(listing_.c_str() + listing_.find('\n', header) + 1, "%ld %ld %ld %ld %ld %ld", &numttp, &numrtp,
                           &numnit, &digtp, &digevt, &digevl));
  EXPECT_EQ(7, digtp);
  EXPECT_EQ(12, digevt);
  EXPECT_GE(digevl, 4);  // at least the four evaluations after time 0
  EXPECT_NE(std::string::npos, listing_.find("\n          DIGITAL SIMULATION ")) << listing_;
}

// Where this engine and Verilog part on purpose: with a pulse width
// threshold (TPWRT) below the delay, a pulse at least as wide as the
// threshold but narrower than the delay is not filtered but reported and
// shown as an ambiguity. The inverter has 5 ns both ways and TPWRT 2 ns: the
// 3 ns input pulse from 10 ns posts A's fall for 15 ns; at 13 ns the change
// back finds that pending fall 3 ns old (>= 2 ns, < 5 ns), so the fall
// becomes F at 15 ns and A returns to 1 at 13 + 5 = 18 ns. The 1 ns pulse
// from 30 ns is under the threshold and filtered, as a Verilog inertial
// delay would filter both.
TEST_F(DigitalE2E, PulseBetweenThresholdAndDelayIsAnAmbiguity) {
  const Netlist n{{Toggles("IN", 0, {10000, 13000, 30000, 31000})}, {{"INV", {"IN"}, "A", 5000, 5000}}, 50000};
  const std::string dump = RunWithData(OurCircuit(n, "pulse threshold", " (TPWRT=2ns)"));
  ASSERT_EQ(0, result_) << listing_;
  const Histories ours = DataFileHistories(dump);
  ASSERT_TRUE(ours.count("A")) << dump;
  EXPECT_EQ("0:1 15000:F 18000:1 ", Show(ours.at("A"))) << dump;
  EXPECT_NE(std::string::npos, listing_.find("Pulse width is")) << listing_;
}

// The program itself, headless and in batch mode beside a hub of the
// test's own desktop, runs the inverter pair and every text the data stream
// writes lands in its data file: the same rows as the in-process job.
class DigitalProgramE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* d = std::getenv("KSTV_DESKTOP")) oldDesktop_ = d, hadDesktop_ = true;
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    unsetenv("PARENT");
    DesktopReset();
  }
  void TearDown() override {
    if (hub_ > 0) {
      kill(hub_, SIGKILL);
      waitpid(hub_, nullptr, 0);
    }
    if (hadDesktop_)
      setenv("KSTV_DESKTOP", oldDesktop_.c_str(), 1);
    else
      unsetenv("KSTV_DESKTOP");
    DesktopReset();
  }
  static pid_t Spawn(const std::vector<std::string>& args, const std::string& errPath) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
  }
  // The exit code of a program that must end by itself; -1 when it had to
  // be killed.
  static int Wait(pid_t pid, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid) {
      if (std::chrono::steady_clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  kstv::testing::TestDir dir_;
  pid_t hub_ = -1;
  std::string oldDesktop_;
  bool hadDesktop_ = false;
};

TEST_F(DigitalProgramE2E, BatchRunWritesTheDigitalRows) {
  const std::string program = KSTV_SORVANAD;
  const std::string bin = program.substr(0, program.rfind('/') + 1);
  hub_ = Spawn({bin + "quenta"}, "/dev/null");
  ASSERT_GT(hub_, 0);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!IpcFindHubWindow()) {
    ASSERT_LT(std::chrono::steady_clock::now(), end) << "the hub window did not appear within 10 s";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  dir_.write("work/inv.cir", std::string(kInverters) + ".ZOVAD\n.END\n");
  const std::string err = dir_.host("work/stderr.txt");
  const int code = Wait(Spawn({program, "-s", "-wonly", "inv.cir"}, err), 60);
  ASSERT_EQ(0, code) << ReadFile(err);
  EXPECT_NE(std::string::npos, dir_.read("work/inv.out").find("JOB CONCLUDED"));
  const std::string out = dir_.host("work/dump.txt");
  const std::string command =
      std::string("python3 ") + KSTV_DATREAD + " '" + dir_.host("work/inv.dat") + "' > '" + out + "' 2>&1";
  ASSERT_EQ(0, std::system(command.c_str())) << ReadFile(out);
  const Histories h = DataFileHistories(ReadFile(out));
  ASSERT_EQ(3u, h.size()) << ReadFile(out);
  EXPECT_EQ("0:0 10000:1 30000:0 ", Show(h.at("IN")));
  EXPECT_EQ("0:1 13000:0 32000:1 ", Show(h.at("A")));
  EXPECT_EQ("0:0 15000:1 35000:0 ", Show(h.at("B")));
}

}  // namespace digital_e2e_test
}  // namespace
