// Bias point save files written by whole jobs through RunOneCircuit.
//
// Node voltages are worked out by hand (noted at each test); the header
// layout is the fixed frame of 78 columns.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "simulator/program/job_statistics.h"
#include "simulator/program/interrupts.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/error_report.h"
#include "simulator/program/run_record.h"
#include "simulator/analyses/dc_sweep.h"
#include "simulator/analyses/save_bias.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace save_bias_test {

class SaveBiasJob : public AnalysisJobTest {
 protected:
  int Analyze(const std::string& text, const std::string& file = "t.cir") { return RunJob(text, file); }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  static bool Exists(const std::string& path) { return std::ifstream(path).good(); }
};

// A header line framed to 78 columns.
std::string Framed(const std::string& text) { return text + std::string(77 - text.size(), ' ') + "*"; }
const std::string kRule(78, '*');

// V1 = 10 V over R1 = 1k into R2 = 2k parallel with L1 + R3 = 2k: the
// inductor is a short at DC, so V(2) = V(3) = 10 * 1k / (1k + 1k) = 5 V and
// I(L1) = 5 V / 2k = 2.5 mA.
const char kLadder[] =
    "SAVE TEST\nV1 1 0 10\nR1 1 2 1k\nR2 2 0 2k\nL1 2 3 1m\nR3 3 0 2k\n";

TEST_F(SaveBiasJob, BiasPointFileLineByLine) {
  ASSERT_EQ(Analyze(std::string(kLadder) + ".OP\n.SAVEBIAS b.sav OP REUSE\n.END\n"), 0) << listing_;
  const std::vector<std::string> lines = Lines(Slurp("b.sav"));
  const std::string circuitPrefix = "*   CIRCUIT:     ";
  ASSERT_EQ(lines.size(), 21u) << Slurp("b.sav");
  const std::vector<std::string> expected = {
      kRule,
      Framed("*"),
      Framed("* Sorvan Bias Point Save File from:"),
      Framed("*"),
      "",  // the circuit path: checked below
      Framed("*"),
      Framed("*   TITLE:       \"SAVE TEST\""),
      Framed("*   DATE OF RUN:  00/00/00"),  // fixed title block of the test run
      Framed("*   TIME OF RUN:  00:00:00"),
      Framed("*"),
      Framed("*   ANALYSIS:    \"Small Signal Bias Point (OP)\""),
      Framed("*   TEMP:         27.0"),
      Framed("*   REUSE:        YES"),
      Framed("*"),
      kRule,
      ".NODESET",
      "+ V(1)         =  10.0000000000",
      "+ V(2)         =  5.0000000000",
      "+ V(3)         =  5.0000000000",
      "+ I(L1)        =  .002500000000",  // the compact node-value form
      kRule,
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    if (i == 4) {
      EXPECT_EQ(lines[i].rfind(circuitPrefix, 0), 0u) << lines[i];
      EXPECT_NE(lines[i].find("t.cir"), std::string::npos) << lines[i];
      EXPECT_EQ(lines[i].size(), 78u);
      EXPECT_EQ(lines[i].back(), '*');
      continue;
    }
    EXPECT_EQ(lines[i], expected[i]) << "line " << i;
  }
}

TEST_F(SaveBiasJob, OutputVariablesAndNoSubckt) {
  // Inside X1 a divider of two equal resistors halves V(2) = 5 V.
  const std::string sub =
      ".SUBCKT HALF A B\nRA A M 1k\nRB M B 1k\n.ENDS\nX1 2 0 HALF\n";
  ASSERT_EQ(Analyze(std::string(kLadder) + sub + ".OP\n.SAVEBIAS a.sav OP NOSUBCKT\n"
                                                 ".SAVEBIAS a.sav OP\n.END\n"),
            0)
      << listing_;
  // The later statement replaces the earlier one: all nodes, X1.M among them.
  std::string all = Slurp("a.sav");
  EXPECT_NE(all.find(".NODESET\n"), std::string::npos);
  EXPECT_NE(all.find("V(X1.M)"), std::string::npos) << all;

  ASSERT_EQ(Analyze(std::string(kLadder) + sub + ".OP\n.SAVEBIAS n.sav OP NOSUBCKT\n.END\n"), 0) << listing_;
  const std::string noSub = Slurp("n.sav");
  EXPECT_EQ(noSub.find("X1"), std::string::npos) << noSub;
  EXPECT_NE(noSub.find(Framed("*   NOSUBCKT:     YES") + "\n"), std::string::npos) << noSub;
  // X1 adds 2k at node 2: 2k || 2k || 2k = 2k/3, V(2) = 10 * (2k/3) / (1k + 2k/3) = 4 V.
  EXPECT_NE(noSub.find("+ V(2)         =  4.0000000000\n"), std::string::npos) << noSub;

  // Variables on the statement: one node ("%-15s") and a pair ("%-14s").
  ASSERT_EQ(Analyze(std::string(kLadder) + ".OP\n.SAVEBIAS v.sav OP V(2) V(1,2)\n.END\n"), 0) << listing_;
  const std::string vars = Slurp("v.sav");
  EXPECT_NE(vars.find(".NODESET\n+ V(2)          =  5.0000000000\n+ V(1,2)       =  5.0000000000\n" + kRule + "\n"),
            std::string::npos)
      << vars;
}

TEST_F(SaveBiasJob, LongTitleIsCut) {
  const std::string title(100, 'T');
  ASSERT_EQ(Analyze(title + std::string(kLadder).substr(9) + ".OP\n.SAVEBIAS b.sav OP\n.END\n"), 0) << listing_;
  // "*   TITLE:       \"" is 18 characters; the line is cut after 72.
  const std::string line = "*   TITLE:       \"" + std::string(54, 'T') + "...\"";
  EXPECT_NE(Slurp("b.sav").find(Framed(line) + "\n"), std::string::npos) << Slurp("b.sav");
}

TEST_F(SaveBiasJob, DcSweepPointSelection) {
  // V(1) follows V1; the point 1.0 is saved for DC 1.04 (within
  // [0.95, 1.05)), the second statement's value 5 is no point of the sweep.
  struct Case {
    std::string request;
    bool written;
    std::string header;
    std::string v1;
  };
  const std::vector<Case> cases = {
      {"DC 1.04", true, "*   DC SWEEP:     1", "+ V(1)         =  1.0000000000"},
      {"DC 0.96", true, "*   DC SWEEP:     1", "+ V(1)         =  1.0000000000"},
      {"DC 5", false, "", ""},
      {"", true, "", "+ V(1)         =  0.0000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    ASSERT_EQ(Analyze(std::string(kLadder) + ".DC V1 0 2 0.1\n.SAVEBIAS d.sav DC " + c.request + "\n.END\n"), 0)
        << listing_;
    EXPECT_EQ(Exists("d.sav"), c.written);
    if (!c.written) continue;
    const std::string text = Slurp("d.sav");
    EXPECT_NE(text.find(Framed("*   ANALYSIS:    \"DC Sweep (DC)\"")), std::string::npos) << text;
    if (!c.header.empty()) {
      EXPECT_NE(text.find(Framed(c.header)), std::string::npos) << text;
    }
    EXPECT_NE(text.find(c.v1 + "\n"), std::string::npos) << text;
    std::remove("d.sav");
  }
}

TEST_F(SaveBiasJob, TransientTimeAndRepeat) {
  // V(2) rises as 5 V * (1 - exp(-t / tau)) with tau = (1k || 1k) * 1n =
  // 500 ns.
  const std::string rc = "RC\nV1 1 0 10\nR1 1 2 1k\nR2 2 0 1k\nC1 2 0 1n\n.TRAN 1u 10u\n";
  ASSERT_EQ(Analyze(rc + ".SAVEBIAS t.sav TRAN TIME 5u\n.END\n"), 0) << listing_;
  const std::string text = Slurp("t.sav");
  EXPECT_NE(text.find(Framed("*   ANALYSIS:    \"Transient Analysis (TRAN)\"")), std::string::npos) << text;
  EXPECT_NE(text.find(Framed("*   TIME:         5.000E-06")), std::string::npos) << text;
  EXPECT_NE(listing_.find("TRANSIENT ANALYSIS CIRCUIT NODE VALUES AT TIME ="), std::string::npos);
  // Steady state long before 5 us (tau = 500 ns): V(2) = 5 V within RELTOL.
  const size_t at = text.find("+ V(2)         =  ");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_NEAR(std::stod(text.substr(at + 18)), 5.0, 5e-3);

  // REPEAT rewrites the file at 1, 2, ... 10 us.
  ASSERT_EQ(Analyze(rc + ".SAVEBIAS r.sav TRAN TIME 1u REPEAT\n.END\n"), 0) << listing_;
  EXPECT_EQ(gSaveBiasSchedule.count, 10);
  EXPECT_NE(Slurp("r.sav").find(Framed("*   REPEAT:       YES")), std::string::npos);
}

TEST_F(SaveBiasJob, TemperatureSelection) {
  for (const char* temp : {"50", "60"}) {
    SCOPED_TRACE(temp);
    ASSERT_EQ(Analyze(std::string(kLadder) + ".OP\n.TEMP 27 50\n.SAVEBIAS b.sav OP TEMP " + temp + "\n.END\n"), 0)
        << listing_;
    const bool match = std::string(temp) == "50";
    EXPECT_EQ(Exists("b.sav"), match);
    if (match) {
      EXPECT_NE(Slurp("b.sav").find(Framed("*   TEMP:         50.0")), std::string::npos) << Slurp("b.sav");
    }
    std::remove("b.sav");
  }
}

TEST_F(SaveBiasJob, UnwritableFileIsReportedAndTheJobGoesOn) {
  ASSERT_EQ(Analyze(std::string(kLadder) + ".OP\n.SAVEBIAS nodir/b.sav OP\n.END\n"), 0) << listing_;
  EXPECT_NE(listing_.find("Unable to open .SAVEBIAS file"), std::string::npos) << listing_;
  EXPECT_NE(listing_.find("SMALL SIGNAL BIAS SOLUTION"), std::string::npos) << listing_;
  EXPECT_FALSE(Exists("nodir/b.sav"));
}

TEST_F(SaveBiasJob, SavedFileStartsALaterRun) {
  ASSERT_EQ(Analyze(std::string(kLadder) + ".OP\n.SAVEBIAS b.sav OP\n.END\n"), 0) << listing_;
  const std::string first = Slurp("b.sav");
  ASSERT_EQ(Analyze(std::string(kLadder) + ".OP\n.LOADBIAS b.sav\n.SAVEBIAS c.sav OP\n.END\n"), 0) << listing_;
  EXPECT_EQ(listing_.find("ERROR"), std::string::npos) << listing_;
  // The values after the header agree line by line.
  const std::string second = Slurp("c.sav");
  EXPECT_EQ(first.substr(first.find(".NODESET")), second.substr(second.find(".NODESET")));
}

TEST_F(SaveBiasJob, NoInfoFileWithoutAliases) {
  ASSERT_EQ(Analyze(std::string(kLadder) + ".OP\n.END\n"), 0) << listing_;
  EXPECT_FALSE(Exists("t.1OP"));
}


TEST(SweepValueMatches, PointsOfEachSweepKind) {
  // present 1.0; linear step 0.1 accepts [0.95, 1.05) (swapped for -0.1);
  // logarithmic factor 2 accepts values below 1.0 * (1 + 2) / 2 = 1.5.
  struct Case {
    int kind;
    double step;
    double value;
    int result;
  };
  const Case cases[] = {
      {1, 0.1, 1.04, 0},  {1, 0.1, 0.95, 0},  {1, 0.1, 1.05, 1}, {1, 0.1, 0.94, 1},
      {1, -0.1, 1.04, 0}, {1, -0.1, 1.05, 1}, {2, 2.0, 1.49, 0}, {3, 2.0, 1.5, 1},
      {4, 0.0, 1.0, 0},   {4, 0.0, 1.0001, 1}, {0, 0.1, 1.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.step << " " << c.value);
    SweepCtx sweep;
    sweep.enabled = 1;
    sweep.varCount = 1;
    sweep.var[0].kind = c.kind;
    sweep.var[0].step = c.step;
    sweep.var[0].present = 1.0;
    double value = c.value;
    EXPECT_EQ(SweepValueMatches(&sweep, 0, &value), c.result);
    EXPECT_EQ(value, c.result == 0 ? 1.0 : c.value);
  }
  SweepCtx off;
  double v = 0.0;
  EXPECT_EQ(SweepValueMatches(&off, 0, &v), 1);  // no sweep never matches
}


// A reader of the bias-point information file.
struct InfoFile {
  std::uint32_t version = 0, stamp = 0, count = 0;
  std::vector<std::string> records;  // "n NAME VALUE", "p NAME VALUE", "s NAME S"
  bool ok = false;
};
InfoFile ReadInfo(const std::string& bytes) {
  InfoFile f;
  size_t at = 0;
  auto u32 = [&](std::uint32_t* v) {
    if (at + 4 > bytes.size()) return false;
    *v = 0;
    for (int i = 3; i >= 0; --i) *v = (*v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    at += 4;
    return true;
  };
  auto text = [&](std::string* t) {
    std::uint32_t n = 0;
    if (!u32(&n) || at + n > bytes.size()) return false;
    *t = bytes.substr(at, n);
    at += n;
    return true;
  };
  std::string header;
  if (!u32(&f.version) || !u32(&f.stamp) || !u32(&f.count) || !text(&header) || !header.empty()) return f;
  while (at < bytes.size()) {
    const char tag = bytes[at++];
    std::string name;
    if (!text(&name)) return f;
    if (tag == 's') {
      f.records.push_back(std::string("s ") + name + " " + bytes[at++]);
      continue;
    }
    double v = 0;
    if (at + 8 > bytes.size()) return f;
    std::memcpy(&v, bytes.data() + at, 8);  // little-endian host
    at += 8;
    char line[200];
    std::snprintf(line, sizeof line, "%c %s %g", tag, name.c_str(), v);
    f.records.push_back(line);
  }
  f.ok = true;
  return f;
}

TEST_F(SaveBiasJob, InfoFileOfAnAliasedCircuit) {
  const std::string circuit =
      "ALIASED\nV_V1 1 0 10\nR_R1 1 2 1k\nR_R2 2 0 1k\n.OP\n"
      ".ALIASES\nV_V1 V1(+=1 -=0)\nR_R1 R1(1=1 2=2)\n.ENDALIASES\n.END\n";
  // The node voltages: 10 V, and 5 V between the two equal resistors.
  ASSERT_EQ(Analyze(circuit, "alias.cir"), 0) << listing_;
  InfoFile plain = ReadInfo(Slurp("alias.1OP"));
  ASSERT_TRUE(plain.ok);
  EXPECT_EQ(plain.version, 80u);  // the format version the schematic editor reads
  EXPECT_EQ(plain.count, plain.records.size());
  EXPECT_EQ(plain.records, (std::vector<std::string>{"n 1 10", "n 2 5"}));
}

// An information file the disk does not take (/dev/full fails every
// write) is the run's I/O error in its words for a file it could not write
// whole, also in the dialog: a counted error of the run.
TEST_F(SaveBiasJob, InfoFileTheDiskDoesNotTakeIsAnIOError) {
  const std::string circuit =
      "ALIASED\nV_V1 1 0 10\nR_R1 1 2 1k\nR_R2 2 0 1k\n.OP\n"
      ".ALIASES\nV_V1 V1(+=1 -=0)\nR_R1 R1(1=1 2=2)\n.ENDALIASES\n.END\n";
  std::filesystem::create_directories(dir_.host("work"));
  std::filesystem::create_symlink("/dev/full", dir_.host("work/full.1OP"));
  Analyze(circuit, "full.cir");
  // The job concludes; the error fails the run (as the program counts it).
  EXPECT_TRUE(g_runFlags.errorSeen) << listing_;
  EXPECT_EQ(Count("\nI/O ERROR -- On file "), 1) << listing_;
  EXPECT_EQ(Count("full.1OP.  The disk is probably full"), 1) << listing_;
}

TEST_F(SaveBiasJob, StepSelectionAndRepeatRestart) {
  // R2 = RV: V(2) = 10 * RV / (1k + RV); the step RV = 3k gives 7.5 V.
  const std::string stepped =
      "STEPPED\n.PARAM RV=1k\nV1 1 0 10\nR1 1 2 1k\nR2 2 0 {RV}\n.STEP PARAM RV LIST 1k 3k\n";
  ASSERT_EQ(Analyze(stepped + ".OP\n.SAVEBIAS s.sav OP STEP 3k\n.END\n"), 0) << listing_;
  const std::string text = Slurp("s.sav");
  EXPECT_NE(text.find("+ V(2)         =  7.5000000000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("*   STEP:        \""), std::string::npos) << text;

  // Each step's transient starts the schedule again: 10 files per run.
  ASSERT_EQ(Analyze(stepped + "C1 2 0 1n\n.TRAN 1u 10u\n.SAVEBIAS r.sav TRAN TIME 1u REPEAT\n.END\n"), 0)
      << listing_;
  EXPECT_EQ(gSaveBiasSchedule.count, 10);
  const std::string last = Slurp("r.sav");
  const size_t at = last.find("+ V(2)         =  ");
  ASSERT_NE(at, std::string::npos) << last;
  EXPECT_NEAR(std::stod(last.substr(at + 18)), 7.5, 0.01);  // the last file is of the second step
}


TEST_F(SaveBiasJob, UnknownAnalysisKindIsReported) {
  OpenRun(std::string(kLadder) + ".END\n");
  listing_.clear();
  for (int kind : {0, 4, 7}) {
    SCOPED_TRACE(kind);
    listing_.clear();
    ASSERT_TRUE(Try([&] { SaveBias(kind); }));
    EXPECT_NE(listing_.find("Unknown .SAVEBIAS analysis type"), std::string::npos) << listing_;
  }
}

}  // namespace save_bias_test
}  // namespace
