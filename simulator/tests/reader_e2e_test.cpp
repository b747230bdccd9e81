// End to end: the reader driver kstv-readckt on small circuit files, and the
// run set-up, reading and teardown in process.
//
// The golden listings below were worked out by hand from the listing layout,
// not taken from a first run of the program:
// - title block with the fixed-title run option t: "\n\n" + the placeholder
//   banner " ******** 00/00/00 ******** VERSION 0.00 ******** 00:00:00 ********"
//   + "\n", then "\n " + the title line, then "\n\n\n ****     " + the section
//   title "CIRCUIT DESCRIPTION" + "\n\n", then a rule of 78 '*' and "\n\n";
// - every line read after the title is echoed as read (comments included,
//   TABs expanded to the next multiple of 8 columns);
// - a circuit-file error stands right under its statement: (column - 1)
//   dashes, "$" under the first character of the offending token, a line
//   end, "ERROR -- " and the message.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"

extern char** environ;

namespace {
namespace reader_e2e_test {

const std::string kFixedBanner =
    "\n\n ******** 00/00/00 ******** VERSION 0.00 ******** 00:00:00 ********\n";
const std::string kRule78(78, '*');
const std::string kNoDevices = "\nWARNING -- There are no devices in this circuit";

// The title block of the circuit description section for a title line.
std::string DescriptionHead(const std::string& title) {
  return kFixedBanner + "\n " + title + "\n\n\n ****     CIRCUIT DESCRIPTION\n\n" + kRule78 +
         "\n\n";
}

struct DriverResult {
  int exitCode = -1;
  std::string out;      // standard output: the database dump
  std::string listing;  // the listing file
};

class ReaderE2E : public ::testing::Test {
 protected:
  // Runs kstv-readckt in the test's work folder on work/<circuit>.
  DriverResult Run(const std::string& circuit, std::vector<std::string> options = {"-t"}) {
    std::vector<std::string> args = {KSTV_READCKT};
    for (auto& o : options) args.push_back(o);
    args.push_back(circuit);
    args.push_back("out.lst");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string stdoutPath = dir_.host("work/stdout.txt");
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    DriverResult r;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      ADD_FAILURE() << "cannot start " << argv[0];
      return r;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = dir_.read("work/stdout.txt");
    if (dir_.exists("work/out.lst")) r.listing = dir_.read("work/out.lst");
    return r;
  }

  kstv::testing::TestDir dir_;
};

// Lines of the dump that start with a prefix.
std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) v.push_back(line);
  return v;
}

TEST_F(ReaderE2E, ListingShowsTitleEchoAndCaretErrorsAndTheRunEndsAfterReading) {
  dir_.write("work/errs.cir",
             "Divider with errors\n"
             "* a comment line\n"
             "V1 1 0 10\n"
             ".FOO bar\n"
             ".OP extra\n"
             "\tY1 1 2\n"
             ".END\n");
  DriverResult r = Run("errs.cir");
  EXPECT_EQ(1, r.exitCode) << r.out;  // errors reported: nothing is simulated
  const std::string expected = DescriptionHead("Divider with errors") +
                               "* a comment line\n"
                               "V1 1 0 10\n"
                               ".FOO bar\n"
                               "$\nERROR -- Unrecognizable command\n"
                               ".OP extra\n"
                               "----$\nERROR -- Extra text on line\n"  // "extra" is at column 5
                               "        Y1 1 2\n"
                               "--------$\nERROR -- Invalid device\n"  // TAB: Y1 at column 9
                               ".END\n";
  EXPECT_EQ(expected, r.listing);
  EXPECT_NE(std::string::npos, r.out.find("FLAGS error=1 warning=0 stop=0"));
  EXPECT_EQ(3u, Lines(r.out, "MESSAGE").size()) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("BLOCKS NOT FREED 0")) << r.out;
}

TEST_F(ReaderE2E, CleanCircuitReadsWithoutErrorAndFreesEverything) {
  dir_.write("work/ok.cir", "Clean\n.OP\n.END\n");
  DriverResult r = Run("ok.cir");
  // No device line is read yet, so the checks end with their warning, which
  // SimError writes as a line end and the prefixed text.
  EXPECT_EQ(0, r.exitCode) << r.out;
  EXPECT_EQ(DescriptionHead("Clean") + ".OP\n.END\n" + kNoDevices, r.listing);
  EXPECT_NE(std::string::npos, r.out.find("TITLE Clean\n"));
  EXPECT_NE(std::string::npos, r.out.find("ANALOG NODES 1\n  1 0\n")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("BLOCKS NOT FREED 0")) << r.out;
}

// Copies a bundled example circuit into the work folder.
std::string Example(const std::string& name) {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/circuits/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(ReaderE2E, ZeroValuedResistorIsReportedUnderItsValue) {
  dir_.write("work/divider_zero_r.cir", Example("divider_zero_r.cir"));
  DriverResult r = Run("divider_zero_r.cir");
  EXPECT_EQ(1, r.exitCode) << r.out;
  // The value "0" of R1 stands at column 8: seven dashes, then the caret.
  EXPECT_EQ(DescriptionHead("Voltage divider with a zero-valued resistor") +
                "V1 1 0 DC 10\n"
                "R1 1 2 0\n"
                "-------$\nERROR -- Value may not be 0\n"
                "R2 2 0 1k\n"
                ".END\n",
            r.listing);
  EXPECT_NE(std::string::npos, r.out.find("BLOCKS NOT FREED 0")) << r.out;
}

TEST_F(ReaderE2E, DividerNodesAreNumberedInFileOrder) {
  dir_.write("work/divider.cir", Example("divider.cir"));
  DriverResult r = Run("divider.cir");
  EXPECT_EQ(0, r.exitCode) << r.out;
  // Ground is always 1; nodes 1 and 2 follow in the order the lines name them.
  EXPECT_NE(std::string::npos, r.out.find("ANALOG NODES 3\n  1 0\n  2 1\n  3 2\n")) << r.out;
  // The dump shows the list's length; its order is checked in process below.
  EXPECT_NE(std::string::npos, r.out.find("LIST r 2\n")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("BLOCKS NOT FREED 0")) << r.out;
}

// In process: after the circuit checks the R list runs in file order.
TEST_F(ReaderE2E, DividerResistorsAreListedInFileOrderAfterTheChecks) {
  dir_.write("work/divider.cir", Example("divider.cir"));
  RunOptionsReset();
  g_runOptions.t = true;
  ASSERT_EQ(0, RunSetup("divider.cir", "divider.lst"));
  double start = 0;
  int mc = 0;
  try {
    int err = BeginCircuit(&start, &mc);
    EXPECT_EQ(0, err);
    CheckCircuit(err != 0, mc, start);
    std::vector<std::string> names;
    for (DeviceRec* d = GetHeads('R'); d; d = d->link) names.push_back(d->name);
    EXPECT_EQ((std::vector<std::string>{"R1", "R2"}), names);
    auto* r1 = reinterpret_cast<ResistorRec*>(GetHeads('r'));
    ASSERT_NE(nullptr, r1);
    EXPECT_EQ(2, r1->nodes[0]);  // node "1"
    EXPECT_EQ(3, r1->nodes[1]);  // node "2"
    EXPECT_EQ(1000.0, r1->resistance.value);
    CircuitFree();
  } catch (const SimAbort& a) {
    FAIL() << "aborted " << a.code();
  }
  RunRecordsFree();
  EXPECT_EQ(0, RunTeardown());
  RunOptionsReset();
}

TEST_F(ReaderE2E, TwoCircuitsInOneFileGiveTwoRuns) {
  dir_.write("work/two.cir",
             "First circuit\n"
             ".OP\n"
             ".END\n"
             "Second circuit\n"
             ".BAD\n"
             ".END\n");
  DriverResult r = Run("two.cir");
  EXPECT_EQ((std::vector<std::string>{"TITLE First circuit", "TITLE Second circuit"}),
            Lines(r.out, "TITLE"));
  // The error of the second circuit does not leak into the first.
  EXPECT_EQ((std::vector<std::string>{"FLAGS error=0 warning=1 stop=0",
                                      "FLAGS error=1 warning=0 stop=0"}),
            Lines(r.out, "FLAGS"));
  EXPECT_EQ(DescriptionHead("First circuit") + ".OP\n.END\n" + kNoDevices +
                DescriptionHead("Second circuit") + ".BAD\n$\nERROR -- Unrecognizable command\n.END\n",
            r.listing);
  EXPECT_NE(std::string::npos, r.out.find("BLOCKS NOT FREED 0")) << r.out;
}

TEST_F(ReaderE2E, CircuitWithoutEndIsOneRun) {
  dir_.write("work/noend.cir", "No end\n.OP\n");
  DriverResult r = Run("noend.cir");
  EXPECT_EQ(1u, Lines(r.out, "CIRCUIT").size()) << r.out;
}

TEST_F(ReaderE2E, SixIncludeLevelsAreReadAndTheSeventhIsRefused) {
  // nest.cir includes inc1.inc, which includes inc2.inc, ... inc7.inc: six
  // levels below the circuit file are read, the seventh ".INCLUDE" is refused.
  dir_.write("work/nest.cir", "Nesting\n.INCLUDE inc1.inc\n.OP\n.END\n");
  for (int i = 1; i <= 7; ++i) {
    std::string body = "* level " + std::to_string(i) + "\n";
    if (i < 7) body += ".INCLUDE inc" + std::to_string(i + 1) + ".inc\n";
    dir_.write("work/inc" + std::to_string(i) + ".inc", body);
  }
  DriverResult r = Run("nest.cir");
  EXPECT_EQ(1, r.exitCode);
  std::vector<std::string> msgs = Lines(r.out, "MESSAGE");
  ASSERT_EQ(1u, msgs.size()) << r.out;
  EXPECT_NE(std::string::npos, msgs[0].find("text=Nesting level exceeded"));
  // The sixth level was read (its comment is listed), the seventh was not.
  EXPECT_NE(std::string::npos, r.listing.find("* level 6\n"));
  EXPECT_EQ(std::string::npos, r.listing.find("* level 7\n"));
  // Each include is announced behind its statement and each return names
  // the file being resumed; reading goes on in the circuit file.
  std::string expected = DescriptionHead("Nesting") + ".INCLUDE inc1.inc\n";
  for (int i = 1; i <= 6; ++i) {
    expected += "\n**** INCLUDING inc" + std::to_string(i) + ".inc ****\n";
    expected += "* level " + std::to_string(i) + "\n";
    expected += ".INCLUDE inc" + std::to_string(i + 1) + ".inc\n";
  }
  expected += "$\nERROR -- Nesting level exceeded\n";
  for (int i = 5; i >= 1; --i) expected += "\n**** RESUMING inc" + std::to_string(i) + ".inc ****\n";
  expected += "\n**** RESUMING nest.cir ****\n.OP\n.END\n";
  EXPECT_EQ(expected, r.listing);
  EXPECT_NE(std::string::npos, r.out.find("BLOCKS NOT FREED 0")) << r.out;
}

TEST_F(ReaderE2E, SixIncludeLevelsAloneReadCleanly) {
  dir_.write("work/nest6.cir", "Nesting\n.INCLUDE inc1.inc\n.END\n");
  for (int i = 1; i <= 6; ++i) {
    std::string body = "* level " + std::to_string(i) + "\n";
    if (i < 6) body += ".INCLUDE inc" + std::to_string(i + 1) + ".inc\n";
    dir_.write("work/inc" + std::to_string(i) + ".inc", body);
  }
  DriverResult r = Run("nest6.cir");
  EXPECT_EQ(0, r.exitCode) << r.out << r.listing;
  EXPECT_NE(std::string::npos, r.out.find("FLAGS error=0")) << r.out;
  EXPECT_NE(std::string::npos, r.listing.find("* level 6\n"));
  EXPECT_EQ(std::string::npos, r.listing.find("ERROR --")) << r.listing;
}

TEST_F(ReaderE2E, DotCommandAbbreviations) {
  dir_.write("work/abbr.cir",
             "Abbreviations\n"
             ".OPT NOECHO\n"
             ".opt\n"
             ".O\n"
             ".END\n");
  DriverResult r = Run("abbr.cir");
  std::vector<std::string> msgs = Lines(r.out, "MESSAGE");
  ASSERT_EQ(1u, msgs.size()) << r.out;  // only ".O": OPTIONS or OP
  EXPECT_NE(std::string::npos, msgs[0].find("text=Not unique"));
  EXPECT_NE(std::string::npos, r.listing.find(".opt\n.O\n$\nERROR -- Not unique\n.END\n"))
      << r.listing;
}

TEST_F(ReaderE2E, DriverRefusesBadArgumentsAndMissingFiles) {
  EXPECT_EQ(2, Run("missing.cir").exitCode);
  EXPECT_EQ(2, Run("x.cir", {"-q"}).exitCode);
}

// In process: the analog node table numbers nodes in the order they are
// entered, with the ground node "0" always 1, and everything a circuit
// allocated is freed with it.
TEST_F(ReaderE2E, NodeTableNumbersNodesInEntryOrder) {
  dir_.write("work/nodes.cir", "Nodes\n.END\n");
  RunOptionsReset();
  g_runOptions.t = true;
  const MemStats before = MemGetStats();
  ASSERT_EQ(0, RunSetup("nodes.cir", "nodes.lst"));
  double start = 0;
  int mc = 0;
  try {
    EXPECT_EQ(0, BeginCircuit(&start, &mc));
    ASSERT_NE(nullptr, gSymtab.analog);
    STEntry* n1 = STAddEntry(gSymtab.analog, "1", 0, 0, ST_FIND_OR_ADD);
    STEntry* n2 = STAddEntry(gSymtab.analog, "2", 0, 0, ST_FIND_OR_ADD);
    STEntry* again = STAddEntry(gSymtab.analog, "1", 0, 0, ST_FIND_OR_ADD);
    ASSERT_TRUE(n1 && n2);
    EXPECT_EQ(2, n1->number);
    EXPECT_EQ(3, n2->number);
    EXPECT_EQ(n1, again);
    STEntry* ground = STFindName(gSymtab.analog, "0");
    ASSERT_NE(nullptr, ground);
    EXPECT_EQ(1, ground->number);
    EXPECT_STREQ("2", STNodeEntry(gSymtab.analog, 3)->name);
    CircuitFree();
  } catch (const SimAbort& a) {
    FAIL() << "aborted " << a.code();
  }
  RunTeardown();
  const MemStats& after = MemGetStats();
  EXPECT_EQ(after.allocCount - before.allocCount, after.freeCount - before.freeCount);
}

}  // namespace reader_e2e_test
}  // namespace
