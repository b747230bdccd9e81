// Stimulus files: FSTIM devices driven from text files through whole jobs
// (read, checked and simulated as the program runs a job), the header
// parser and the binding of outputs to signals, and the reports of bad
// headers and bad data lines.
//
// DIGFREQ is 1 GHz in every circuit, so one tick is one nanosecond. The
// traces record, after every digital time the engine finishes, each watched
// node whose state character changed: "tick:state".

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "simulator/digital/stimulus_files.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_processing.h"
#include "simulator/util/memory.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace stimulus_files_test {

using Trace = std::vector<std::string>;

// Watches digital nodes by name during a job.
struct NodeWatch {
  std::vector<std::string> names;
  std::map<std::string, char> last;
  std::map<std::string, Trace> traces;
  void (*inner)() = nullptr;
  bool seen = false;
  // Taken at the first digital time: the "(fstim)" devices and the column
  // and bit of every binding of the first one, in posting order.
  int fileDevices = 0;
  std::vector<std::string> bound;
};
NodeWatch* gWatch = nullptr;

void WatchAfterDigitalTime() {
  if (!gWatch->seen) {
    gWatch->seen = true;
    for (void* r = *DevListHead('u'); r; r = static_cast<DigDevice*>(r)->link) {
      auto* d = static_cast<DigDevice*>(r);
      if (d->type != kDigPrimFstimFile) continue;
      if (gWatch->fileDevices++ > 0) continue;
      const FileStimRecord* record = FileStimRecordOf(d);
      if (!record) continue;
      for (const FileStimBinding& b : record->bindings)
        gWatch->bound.push_back(std::to_string(b.column) + "." + std::to_string(b.bit));
    }
  }
  for (const std::string& name : gWatch->names) {
    const STEntry* e = gSymtab.digital ? STFindName(gSymtab.digital, name.c_str()) : nullptr;
    const DigNode* node = e ? DigNodeAt(e->number) : nullptr;
    if (!node) continue;
    const char c = DigStateChar(node->state);
    auto at = gWatch->last.find(name);
    if (at != gWatch->last.end() && at->second == c) continue;
    gWatch->last[name] = c;
    gWatch->traces[name].push_back(std::to_string(static_cast<long>(gDigRun->now)) + ":" + c);
  }
  if (gWatch->inner) gWatch->inner();
}

class FileStim : public AnalysisJobTest {
 protected:
  void SetUp() override {
    AnalysisJobTest::SetUp();
    flush_ = gDigLinks.flushChanges;
  }
  void TearDown() override {
    gDigLinks.flushChanges = flush_;
    gWatch = nullptr;
    AnalysisJobTest::TearDown();
    FileStimReleaseAll();
  }
  // Runs the circuit (title, lines, ".END") as a job, watching the nodes.
  int Job(const std::vector<std::string>& lines, const std::vector<std::string>& watched = {}) {
    watch_ = NodeWatch{};
    watch_.names = watched;
    watch_.inner = flush_;
    gWatch = &watch_;
    gDigLinks.flushChanges = WatchAfterDigitalTime;
    return RunJob(CircuitText("file stimulus", lines));
  }
  Trace TraceOf(const std::string& name) { return watch_.traces[name]; }
  // Supply, models and the analysis around the circuit's own lines.
  static std::vector<std::string> Circuit(std::vector<std::string> lines, const char* final = "40n") {
    lines.insert(lines.begin(), {"VPWR $G_DPWR 0 5", "VGND $G_DGND 0 0", ".OPTIONS DIGFREQ=1G", ".MODEL IO UIO",
                                 ".MODEL DLY UGATE (TPLHTY=2ns TPHLTY=3ns)"});
    lines.push_back(std::string(".TRAN 1n ") + final);
    return lines;
  }

  NodeWatch watch_;
  void (*flush_)() = nullptr;  // the data stream's own entry
};

// A hexadecimal group, a binary column, TIMESCALE with a relative time,
// commas and blanks between columns, lower-case digits and the letters, and
// an inverter driven by the binary column.
TEST_F(FileStim, FileDrivesGatesThroughAJob) {
  dir_.write("work/bus.stm",
             "* a bus of four signals and a strobe\n"
             "TIMESCALE 1n\n"
             "HEX(A B C D) S\n"
             "\n"
             "0    0 0\n"
             "10   9,1\n"
             "+5   F 0 ; relative to the line before: 15 ns\n"
             "* a comment line\n"
             "\n"
             "20   a z\n");
  ASSERT_EQ(Job(Circuit({"U1 FSTIM(5) $G_DPWR $G_DGND A B C D S IO FILE=\"bus.stm\" SIGNAMES=A B C D S",
                         "U2 INV $G_DPWR $G_DGND S Y DLY IO"}),
                {"A", "B", "C", "D", "S", "Y"}),
            0)
      << listing_;
  // '9' = 1001 with A the most significant bit; F (hex) = 1111; a = 1010.
  // Every node starts at X; the first data line takes effect at 0.
  EXPECT_EQ(TraceOf("A"), (Trace{"0:X", "0:0", "10:1"}));
  EXPECT_EQ(TraceOf("B"), (Trace{"0:X", "0:0", "15:1", "20:0"}));
  EXPECT_EQ(TraceOf("C"), (Trace{"0:X", "0:0", "15:1"}));
  EXPECT_EQ(TraceOf("D"), (Trace{"0:X", "0:0", "10:1", "20:0"}));
  EXPECT_EQ(TraceOf("S"), (Trace{"0:X", "0:0", "10:1", "15:0", "20:Z"}));
  // The inverter: falls 3 ns after S rises, rises 2 ns after S falls; an
  // undriven input makes it X after the falling delay (from 1 towards X).
  EXPECT_EQ(TraceOf("Y"), (Trace{"0:X", "0:1", "13:0", "17:1", "23:X"}));
  EXPECT_EQ(watch_.fileDevices, 1);
}

// Two FSTIM devices naming one file (in another case) share one "(fstim)"
// device; without SIGNAMES the outputs take the signals of their node
// names; 'F' is falling in a binary column and 15 in a hexadecimal one;
// an octal group binds its bits most significant first.
TEST_F(FileStim, SharedFileBindingsAndRadixes) {
  dir_.write("work/two.stm",
             "P Q OCT(O2 O1 O0)\n"
             "HEX(H3 H2 H1 H0)\n"
             "\n"
             "0ns 0 1 0 0\n"
             "4ns 1 F 6 F\n");
  ASSERT_EQ(Job(Circuit({"U1 FSTIM(2) $G_DPWR $G_DGND P Q IO FILE=\"two.stm\"",
                         "U2 FSTIM(4) $G_DPWR $G_DGND W X Y Z IO FILE=\"TWO.STM\" SIGNAMES=O0 O2 H3 H0"},
                        "10n"),
                {"P", "Q", "W", "X", "Y", "Z"}),
            0)
      << listing_;
  EXPECT_EQ(TraceOf("P"), (Trace{"0:X", "0:0", "4:1"}));
  EXPECT_EQ(TraceOf("Q"), (Trace{"0:X", "0:1", "4:F"}));
  // 6 = 110: O2 = 1, O1 = 1, O0 = 0.
  EXPECT_EQ(TraceOf("W"), (Trace{"0:X", "0:0"}));
  EXPECT_EQ(TraceOf("X"), (Trace{"0:X", "0:0", "4:1"}));
  EXPECT_EQ(TraceOf("Y"), (Trace{"0:X", "0:0", "4:1"}));
  EXPECT_EQ(TraceOf("Z"), (Trace{"0:X", "0:0", "4:1"}));

  ASSERT_EQ(watch_.fileDevices, 1);
  // Column and bit of every bound output, in posting order (last bound
  // first); the devices are bound newest first, so U1's last output leads.
  EXPECT_EQ(watch_.bound, (std::vector<std::string>{"1.1", "0.1", "3.1", "3.4", "2.3", "2.1"}));
}

// Header faults end the checks before any run, with the file's line.
TEST_F(FileStim, HeaderErrors) {
  std::string many;
  for (int i = 1; i <= 256; ++i) many += "S" + std::to_string(i) + (i % 40 == 0 ? "\n" : " ");
  const struct {
    const char* header;
    const char* signals;
    std::vector<std::string> texts;
  } cases[] = {
      {"A HEX(B C D E F\n", "A", {"stimulus file \"s.stm\", line 1:\nA HEX(B C D E F\n", "              $\n",
                                  "Expecting \")\"\n"}},
      {"TIMESCALE -1n\nA\n", "A", {"stimulus file \"s.stm\", line 1:\nTIMESCALE -1n\n",
                                   "Invalid TIMESCALE value \"-1n\".\n"}},
      {"A\nTIMESCALE fast\n", "A", {"line 2:\nTIMESCALE fast\n", "Invalid TIMESCALE value \"fast\".\n"}},
      {many.c_str(), "S1", {"Too many signals in stimulus file \"s.stm\".  Maximum is 255.\n"}},
      {"A B\n", "A Q", {"Unable to find signal Q in stimulus file \"s.stm\".\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    dir_.write("work/s.stm", std::string(c.header) + "\n0 0\n");
    const int width = std::string(c.signals).find(' ') == std::string::npos ? 1 : 2;
    const std::string nodes = width == 1 ? "N1" : "N1 N2";
    EXPECT_NE(Job(Circuit({"U1 FSTIM(" + std::to_string(width) + ") $G_DPWR $G_DGND " + nodes +
                           " IO FILE=\"s.stm\" SIGNAMES=" + c.signals})),
              0);
    for (const std::string& t : c.texts) EXPECT_TRUE(Has(t)) << t << "\n" << listing_;
    EXPECT_FALSE(Has("TRANSIENT ANALYSIS")) << listing_;
  }

  EXPECT_NE(Job(Circuit({"U1 FSTIM(1) $G_DPWR $G_DGND N1 IO FILE=\"none.stm\" SIGNAMES=A"})), 0);
  EXPECT_TRUE(Has("Unable to open stimulus file \"none.stm\".")) << listing_;
}

// The file name and a signal name written as expressions of text
// parameters take their values before the file is read.
TEST_F(FileStim, FileAndSignalNamesFromExpressions) {
  dir_.write("work/s.stm", "A B\n\n0 01\n5n 10\n");
  ASSERT_EQ(Job(Circuit({".TEXT STIMFILE=\"s.stm\"", ".TEXT SECOND=\"A\"",
                         "U1 FSTIM(2) $G_DPWR $G_DGND P Q IO FILE={STIMFILE} SIGNAMES=B {SECOND}"},
                        "10n"),
                {"P", "Q"}),
            0)
      << listing_;
  EXPECT_EQ(TraceOf("P"), (Trace{"0:X", "0:1", "5:0"}));
  EXPECT_EQ(TraceOf("Q"), (Trace{"0:X", "0:0", "5:1"}));
}

// A group left open by the end of the header is a warning; its names keep
// their bits from the most significant one.
TEST_F(FileStim, GroupOpenAtTheEndOfTheHeader) {
  dir_.write("work/s.stm", "HEX(A B\n\n0 c\n");
  ASSERT_EQ(Job(Circuit({"U1 FSTIM(2) $G_DPWR $G_DGND A B IO FILE=\"s.stm\""}, "5n"), {"A", "B"}), 0) << listing_;
  // The line count is of the lines read, the blank one included.
  EXPECT_TRUE(Has("stimulus file \"s.stm\", line 2: expecting 2 more nodes.")) << listing_;
  // c = 1100: A the bit of 8, B the bit of 4.
  EXPECT_EQ(TraceOf("A"), (Trace{"0:X", "0:1"}));
  EXPECT_EQ(TraceOf("B"), (Trace{"0:X", "0:1"}));
}

// A bad data line stops the digital run with the line and the fault; the
// lines before it took effect.
TEST_F(FileStim, DataLineErrors) {
  const struct {
    const char* header;
    const char* line;
    std::vector<std::string> texts;
  } cases[] = {
      {"A B", "10n 0", {"10n 0\nToo few data columns in line.  Expecting 2, 1 were found.\n"}},
      {"A B", "10n 0,1 1", {"10n 0,1 1\nToo many data columns in line.  Expecting 2, 3 were found.\n"}},
      {"A B", "10n ; nothing", {"10n ; nothing\nMissing data columns.\n"}},
      {"A B", "ten 01", {"ten 01\n$\nInvalid time value \"ten\".\n"}},
      {"A B", "1n 01", {"1n 01\nTransition times must be in ascending order.\n"}},
      {"A B", "10n 1 2", {"12\n $\nData column 2: invalid BINARY value - must be 0, 1, X, Z, R, or F\n"}},
      {"OCT(A B C)", "10n 8", {"8\n$\nData column 1: invalid OCTAL value - must be 0-7, X, Z, R, or F\n"}},
      {"HEX(A B C D)", "10n G", {"G\n$\nData column 1: invalid HEX value - must be 0-F, X, Z, or R\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string header = c.header;
    const bool two = header == "A B";
    // A is the first (most significant) signal in every header.
    const std::string low = two ? "00" : "0", high = two ? "11" : header[0] == 'H' ? "8" : "4";
    dir_.write("work/s.stm", header + "\n\n2n " + low + "\n5n " + high + "\n" + c.line + "\n");
    Job(Circuit({"U1 FSTIM(" + std::string(two ? "2" : "1") + ") $G_DPWR $G_DGND " + (two ? "A B" : "A") +
                 " IO FILE=\"s.stm\""}),
        {"A"});
    EXPECT_TRUE(Has("ERROR -- stimulus file \"s.stm\", line 5:\n\n")) << listing_;
    for (const std::string& t : c.texts) EXPECT_TRUE(Has(t)) << t << "\n" << listing_;
    EXPECT_TRUE(Has("Fatal Digital Simulator Error")) << listing_;
    // The faulty line is read at 5 ns, when the line before it is due.
    const Trace a = TraceOf("A");
    ASSERT_GE(a.size(), 2u);
    EXPECT_EQ(Trace(a.begin(), a.begin() + 2), (Trace{"0:X", "2:0"}));
    EXPECT_LE(a.size(), 3u);
  }
}

// A data line at the present time is accepted; the end of the file ends
// the stimulus quietly, and a second run of the job starts from the top.
TEST_F(FileStim, EqualTimesAndTheEndOfTheFile) {
  dir_.write("work/s.stm", "A\n\n2n 1\n2n 0\n+0 1\n6n 0\n");
  ASSERT_EQ(Job(Circuit({"U1 FSTIM(1) $G_DPWR $G_DGND A IO FILE=\"s.stm\"", ".STEP PARAM P LIST 1 2",
                         ".PARAM P=1"},
                        "10n"),
                {"A"}),
            0)
      << listing_;
  // Per run: X until 2 ns, the last value of 2 ns (1), 0 at 6 ns. The second
  // run of the .STEP list starts again from X at time 0.
  EXPECT_EQ(TraceOf("A"), (Trace{"0:X", "2:1", "6:0", "0:X", "2:1", "6:0"})) << listing_;
}

}  // namespace stimulus_files_test
}  // namespace
