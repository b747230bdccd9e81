// End to end: the real simulator writes the mixed example (inverters B and
// C behind an RC-filtered pulse), the viewer opens it, and digital trace
// definitions over its nodes are evaluated through the viewer's signal
// table. The expected entries are worked by hand from the file's digital
// rows as the independent reader datread.py prints them:
//   B: 0 1, 35n X, 68.6n 0, 293.7n X, 385.3n 1, 400n 1 (end of data)
//   C: 0 0, 40n X, 73.6n 1, 300.7n X, 392.3n 0, 400n 0 (end of data)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "plot/model/digital_definition.h"
#include "plot/model/digital_evaluate.h"
#include "plot/model/digital_program.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_records.h"
#include "platform/window/testdriver.h"
#include "zovad/app/axis_commands.h"
#include "zovad/app/current_document.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/data/data_file_entry.h"
#include "zovad/data/variable_tables.h"
#include "zovad/expression/trace_parse.h"
#include "zovad/tests/simulated_files.h"
#include "zovad/tests/trace_fixture.h"
#include "zovad/app/trace_add.h"
#include "zovad/app/trace_remove.h"
#include "zovad/context/viewer_context.h"

namespace {
namespace digital_trace_files_test {

namespace fs = std::filesystem;

// (time, state letter of "01XRFZ", or for a bus its value, -1 for X).
using Entries = std::vector<std::pair<double, int>>;

// The viewer's host with the reads of one digital signal failing, as when
// its events cannot be read from the file; it records every read asked of
// it (the indexes, in order).
class SignalReadsHost : public ViewerPlotHost {
 public:
  int DigitalColumnsLoad(const std::int32_t* indexes, int count) override {
    loads.emplace_back(indexes, indexes + count);
    if (std::find(indexes, indexes + count, unreadable) != indexes + count) return 0;
    return ViewerPlotHost::DigitalColumnsLoad(indexes, count);
  }
  std::int32_t unreadable = -1;  // -1: every signal reads
  std::vector<std::vector<std::int32_t>> loads;
};

class DigitalTraceFiles : public simulatedfiles::SimulatedSuite<DigitalTraceFiles> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateMixedExample(*files_);
    if (simulated_ != 0) return;
    // The mixed example's inverters B and C inside a subcircuit: the
    // simulator names their nodes X1.D1 and X1.D0 (datread.py prints the
    // same events as B's and C's above for them).
    files_->write("hier.cir",
                  "* Hierarchical digital nodes\n"
                  "V1 IN 0 PULSE(0 5 10n 1n 1n 200n 400n)\n"
                  "R1 IN A 100\n"
                  "C1 A 0 1n\n"
                  "X1 A Q PAIR\n"
                  "R2 Q 0 1k\n"
                  ".SUBCKT PAIR IN OUT\n"
                  "U1 INV $G_DPWR $G_DGND IN D1 DLY IO_STD\n"
                  "U2 INV $G_DPWR $G_DGND D1 D0 DLY IO_STD\n"
                  "U3 INV $G_DPWR $G_DGND D0 OUT DLY IO_STD\n"
                  ".ENDS\n"
                  ".MODEL DLY UGATE (TPLHTY=5ns TPHLTY=7ns)\n"
                  ".LIB \"../circuits/digital_io.lib\"\n"
                  ".TRAN 20n 400n\n"
                  ".ZOVAD V([A]) D(X1.D1) D(X1.D0)\n"
                  ".END\n");
    simulated_ = simulatedfiles::SimulateCircuits(*files_, {files_->host("hier.cir")});
  }

 protected:
  void SetUp() override {
    ASSERT_EQ(simulated_, 0) << "the simulator did not write the mixed example";
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    SetPlotHost(&host_);
    doc_.openedForOptimizer = true;
    ASSERT_TRUE(doc_.OpenDataFile(files_->host("work/mixed.dat").c_str()));
    SetCurrentDocument(&doc_);
  }
  void TearDown() override {
    for (DigitalTrace*& t : traces_) DigitalTraceDelete(&t);
    SetCurrentDocument(nullptr);
    Release(doc_);
    SetPlotHost(nullptr);
    unsetenv("KSTV_DESKTOP");
    DesktopReset();
  }

  // A second document a test opens: released, with the fixture's made
  // current again, however the test ends (a failed assertion included), so
  // that the tests after it find no document freed under them.
  class OtherDocument {
   public:
    explicit OtherDocument(DUzavuZer* back) : back_(back) { doc.openedForOptimizer = true; }
    ~OtherDocument() {
      SetCurrentDocument(back_);
      Release(doc);
    }
    OtherDocument(const OtherDocument&) = delete;
    OtherDocument& operator=(const OtherDocument&) = delete;
    DUzavuZer doc;

   private:
    DUzavuZer* back_;
  };

  static void Release(DUzavuZer& doc) {
    std::vector<DataFileEntry*> files = doc.dataFiles;
    VariableTablesRelease(doc);
    doc.selectedSections.clear();
    doc.dataFiles.clear();
    for (DataFileEntry* e : files) {
      --e->referenceCount;
      DataFileEntryFree(e, true);
    }
  }

  static Entries EntriesOf(const DigitalTrace& t) {
    Entries out;
    for (std::int32_t i = 0; i < t.eventCount; ++i) {
      const DigitalEvent& e = DigitalTraceEntry(t, i);
      if (t.kind == 0) {
        out.push_back({e.time, e.state});
      } else {
        const DigitalBus bus{t.width, e.nonBinary, e.xOrZ, e.level};
        out.push_back({e.time, DigitalBusKind(bus) == 0 ? static_cast<int>(e.level) : -1});
      }
    }
    return out;
  }

  Entries Define(const char* text) {
    int count = 0;
    const std::size_t before = traces_.size();
    EXPECT_EQ(DefineDigitalTraces(text, &count, &traces_), 1) << text;
    if (traces_.size() != before + 1) return {};
    return EntriesOf(*traces_.back());
  }

  static void ExpectEntries(const Entries& actual, const Entries& expected, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(actual[i].first, expected[i].first, 1e-12) << what << " entry " << i;
      EXPECT_EQ(actual[i].second, expected[i].second) << what << " entry " << i;
    }
  }

  kstv::testing::TestDir dir_;
  SignalReadsHost host_;
  DUzavuZer doc_;
  std::vector<DigitalTrace*> traces_;
};

constexpr int k0 = kState0, k1 = kState1, kX = kStateX;

TEST_F(DigitalTraceFiles, DefinitionsOverTheNodesOfASimulatedFile) {
  ExpectEntries(Define("B"), {{0, k1}, {35e-9, kX}, {68.6e-9, k0}, {293.7e-9, kX}, {385.3e-9, k1}, {400e-9, k1}},
                "B");
  // X & 0 is 0: C's X at 40n and B's 0 at 68.6n bound the X run.
  ExpectEntries(Define("b & c"), {{0, k0}, {40e-9, kX}, {68.6e-9, k0}, {293.7e-9, kX}, {392.3e-9, k0}, {400e-9, k0}},
                "b & c");
  ExpectEntries(Define("~C"), {{0, k1}, {40e-9, kX}, {73.6e-9, k0}, {300.7e-9, kX}, {392.3e-9, k1}, {400e-9, k1}},
                "~C");
  // B is the high bit: 10 = 2, 01 = 1; every row with an X bit is X, and
  // each change of which bit is X is an entry of its own.
  ExpectEntries(Define("{B C};BC;d"),
                {{0, 2}, {35e-9, -1}, {40e-9, -1}, {68.6e-9, -1}, {73.6e-9, 1}, {293.7e-9, -1}, {300.7e-9, -1},
                 {385.3e-9, -1}, {392.3e-9, 2}, {400e-9, 2}},
                "{B C}");
  EXPECT_EQ(std::string(traces_.back()->displayName), "BC");
  EXPECT_EQ(traces_.back()->kind, 2u);
  EXPECT_EQ(traces_.back()->width, 2);
  // A constant reaches to the end the section's header announces.
  ExpectEntries(Define("'1"), {{0, k1}, {400e-9, k1}}, "'1");
  int count = 0;
  EXPECT_EQ(DefineDigitalTraces("Q", &count, &traces_), 0);
}

// One trace text may hold analog expressions and digital definitions: the
// blank splits them, each part tried as a digital definition first (the
// data has digital variables), then as an analog expression. A caller that
// takes analog traces only gets no digital ones tried.
TEST_F(DigitalTraceFiles, OneTextMakesAnalogAndDigitalTraces) {
  PlotWindowData window;
  CursorState cursors;
  g_plotCurrent.windowData = &window;
  g_plotCurrent.cursors = &cursors;
  Plot* plot = PlotWindowAttachData(doc_, 0, false);
  ASSERT_NE(plot, nullptr);
  std::vector<PlotTrace*> analog(static_cast<std::size_t>(MaxTracesPerAxis()));
  std::vector<DigitalTrace*> digital(static_cast<std::size_t>(MaxDigitalTraces()));
  int analogCount = 0, digitalCount = 0;
  ASSERT_EQ(TraceExprParse(&analogCount, analog.data(), &digitalCount, digital.data(), "V(OUT) B&C {B C};BC;d",
                           0, 1, 1),
            1);
  EXPECT_EQ(analogCount, 1);
  ASSERT_EQ(digitalCount, 2);
  EXPECT_STREQ(analog[0]->text, "V(OUT)");
  EXPECT_STREQ(digital[0]->displayName, "B&C");
  EXPECT_STREQ(digital[1]->displayName, "BC");
  EXPECT_GT(digital[0]->eventCount, 2);  // evaluated as made
  for (int i = 0; i < analogCount; ++i) TraceFree(analog[static_cast<std::size_t>(i)]);
  for (int i = 0; i < digitalCount; ++i) DigitalTraceFree(digital[static_cast<std::size_t>(i)]);
  // Analog only: B is no analog variable, so the text is refused.
  EXPECT_EQ(TraceExprParse(&analogCount, analog.data(), nullptr, nullptr, "B", 0, 1, 0), 0);
  EXPECT_EQ(analogCount, 0);
  // A digital x variable is refused with its reason; the old one stays.
  kstv::testdriver::ClearMessageBoxLog();
  PlotTrace* xVariable = plot->xVariable;
  EXPECT_EQ(XAxisSetVariable("B", 0), 0);
  EXPECT_EQ(plot->xVariable, xVariable);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("The X Variable may not be a Digital expression"),
            std::string::npos)
      << kstv::testdriver::MessageBoxLog()[0];
  PlotFree(plot);
  window.plots[0] = nullptr;
  window.plotCount = 0;
  g_plotCurrent.windowData = nullptr;
  g_plotCurrent.cursors = nullptr;
}

// Add Trace with analog and digital parts: the analog trace goes to the y
// axis, the digital ones behind the plot's digital traces (numbered rows,
// the caller's link flag), and the plot shows both parts; a selected
// digital trace takes new ones in front of it.
TEST_F(DigitalTraceFiles, AddTracePutsDigitalTracesIntoTheDigitalPart) {
  tracetest::TracePlot plot(doc_);
  ASSERT_NE(plot.plot, nullptr);
  ASSERT_EQ(TraceAdd(0, "V(OUT) B C", 0, 0, 1), 0);
  Plot& p = *plot.plot;
  EXPECT_EQ(p.yAxes[0]->traceCount, 1);
  ASSERT_NE(p.digital, nullptr);
  ASSERT_EQ(p.digital->traceCount, 2);
  EXPECT_EQ(p.digitalMode, kPlotBoth);
  EXPECT_STREQ(p.digital->traces[0]->displayName, "B");
  EXPECT_STREQ(p.digital->traces[1]->displayName, "C");
  EXPECT_EQ(p.digital->traces[1]->row, 1);
  EXPECT_EQ(p.digital->traces[1]->linkFlag, 1);
  EXPECT_EQ(p.digital->totalRows, 2);
  p.digital->traces[1]->selected = 1;
  ASSERT_EQ(TraceAdd(0, "~C", 0, 0, 0), 0);
  ASSERT_EQ(p.digital->traceCount, 3);
  EXPECT_STREQ(p.digital->traces[1]->displayName, "~C");
  EXPECT_STREQ(p.digital->traces[2]->displayName, "C");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p.digital->traces[i]->row, i);
  EXPECT_EQ(p.yAxes[0]->traceCount, 1);
}

// Delete All takes the digital traces too and Undelete brings them back in
// their order behind the analog trace; removing a selected digital trace
// closes the rows up (the traces behind it move up by one row) and Undelete
// appends it again at the end.
TEST_F(DigitalTraceFiles, UndeleteBringsBackTheDigitalTraces) {
  tracetest::TracePlot plot(doc_);
  ASSERT_NE(plot.plot, nullptr);
  struct Context {
    Context() { g_viewerContextSlot = ViewerContextCreate(); }
    ~Context() {
      ViewerContextDelete(g_viewerContextSlot);
      g_viewerContextSlot = nullptr;
    }
  } context;
  Plot& p = *plot.plot;
  ASSERT_EQ(TraceAdd(0, "V(OUT) B C ~C", 0, 0, 0), 0);
  ASSERT_NE(p.digital, nullptr);
  const auto names = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < p.digital->traceCount; ++i) out.push_back(p.digital->traces[i]->displayName);
    return out;
  };
  const auto rows = [&] {
    std::vector<int> out;
    for (int i = 0; i < p.digital->traceCount; ++i) out.push_back(p.digital->traces[i]->row);
    return out;
  };
  using Names = std::vector<std::string>;
  using Rows = std::vector<int>;
  ASSERT_EQ(names(), (Names{"B", "C", "~C"}));

  DeleteAllCommand();
  EXPECT_EQ(p.yAxes[0]->traceCount, 0);
  EXPECT_EQ(p.digital->traceCount, 0);
  EXPECT_EQ(g_viewerContextSlot->undeleteCounts[0][3], 3);
  UndeleteBufferRestore();
  ASSERT_EQ(p.yAxes[0]->traceCount, 1);
  EXPECT_STREQ(p.yAxes[0]->traces[0]->text, "V(OUT)");
  EXPECT_EQ(names(), (Names{"B", "C", "~C"}));
  EXPECT_EQ(rows(), (Rows{0, 1, 2}));
  EXPECT_EQ(p.digitalMode, kPlotBoth);
  EXPECT_EQ(g_viewerContextSlot->undeleteCounts[0][3], 0);

  p.digital->traces[0]->selected = 1;
  ASSERT_EQ(DeleteCommand(), 1);
  EXPECT_EQ(names(), (Names{"C", "~C"}));
  EXPECT_EQ(rows(), (Rows{0, 1}));
  EXPECT_EQ(p.digital->totalRows, 2);
  UndeleteBufferRestore();
  EXPECT_EQ(names(), (Names{"C", "~C", "B"}));
  EXPECT_EQ(rows(), (Rows{0, 1, 2}));
  EXPECT_EQ(p.yAxes[0]->traceCount, 1);

  // With the cursors on digital traces: one on the removed C moves to the
  // nearest remaining trace (~C, now the first), one on B follows it to its
  // new place; with no digital trace left both leave the digital part.
  CurrentPlotData()->cursorsOn = 1;
  CursorRecord* cursor = g_plotCurrent.cursors->cursors;
  for (int k = 0; k < 2; ++k) {
    cursor[k].digitalOn = 1;
    cursor[k].digitalPlot = 0;
  }
  cursor[0].digitalTrace = 0;  // C
  cursor[1].digitalTrace = 2;  // B
  p.digital->traces[0]->selected = 1;
  ASSERT_EQ(DeleteCommand(), 1);
  ASSERT_EQ(names(), (Names{"~C", "B"}));
  EXPECT_EQ(cursor[0].digitalOn, 1u);
  EXPECT_EQ(cursor[0].digitalTrace, 0);
  EXPECT_EQ(cursor[1].digitalOn, 1u);
  EXPECT_EQ(cursor[1].digitalTrace, 1);
  p.digital->traces[0]->selected = p.digital->traces[1]->selected = 1;
  ASSERT_EQ(DeleteCommand(), 1);
  EXPECT_EQ(p.digital->traceCount, 0);
  EXPECT_EQ(cursor[0].digitalOn, 0u);
  EXPECT_EQ(cursor[1].digitalOn, 0u);
  CurrentPlotData()->cursorsOn = 0;
}

// A logarithmic y axis refuses V(A), which starts at 0 with the pulse
// (V1 is 0 before 10 ns; "which includes 0"): the call answers -1, and the
// digital traces of the same text, which the plot took first, are kept with
// the plot made a digital-only plot so that they show (not left in an analog
// plot that never draws them).
TEST_F(DigitalTraceFiles, DigitalTracesOfATextWhoseAnalogTraceIsRefusedAreShown) {
  tracetest::TracePlot plot(doc_);
  ASSERT_NE(plot.plot, nullptr);
  Plot& p = *plot.plot;
  p.yAxes[0]->logScale = 1;
  EXPECT_EQ(TraceAdd(0, "V(A) B C", 0, 0, 0), -1);
  EXPECT_EQ(p.yAxes[0]->traceCount, 0);
  ASSERT_NE(p.digital, nullptr);
  EXPECT_EQ(p.digital->traceCount, 2);
  EXPECT_EQ(p.digitalMode, kPlotDigitalOnly);
  EXPECT_EQ(p.digital->totalRows, 2);
}

// Add Trace reads the signals of all its digital traces in one request and
// evaluates the traces again: the first that cannot be evaluated is
// dropped with every one behind it, the box says so, and the traces in
// front of it stay with their events.
TEST_F(DigitalTraceFiles, AddTraceDropsTheDigitalTracesFromTheFirstThatCannotBeEvaluated) {
  std::int32_t b = -1, c = -1;
  int found = 0;
  ASSERT_NE(host_.DigitalSignalLookup("B", &b, 1, &found), 0);
  found = 0;
  ASSERT_NE(host_.DigitalSignalLookup("C", &c, 1, &found), 0);
  tracetest::TracePlot plot(doc_);
  ASSERT_NE(plot.plot, nullptr);
  Plot& p = *plot.plot;
  const auto lastLoads = [&](std::size_t n) {
    EXPECT_GE(host_.loads.size(), n);
    return std::vector<std::vector<std::int32_t>>(host_.loads.end() - static_cast<std::ptrdiff_t>(std::min(n, host_.loads.size())),
                                                  host_.loads.end());
  };
  // Every signal reads: B and C in one request (in the order they first
  // appear), then each trace's own.
  ASSERT_EQ(TraceAdd(0, "B C ~B", 0, 0, 0), 0);
  ASSERT_NE(p.digital, nullptr);
  ASSERT_EQ(p.digital->traceCount, 3);
  EXPECT_EQ(lastLoads(4), (std::vector<std::vector<std::int32_t>>{{b, c}, {b}, {c}, {b}}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p.digital->traces[i]->eventCount, 6) << i;

  // C cannot be read: B stays, C and the ~B behind it go.
  kstv::testdriver::ClearMessageBoxLog();
  host_.unreadable = c;
  host_.loads.clear();
  ASSERT_EQ(TraceAdd(0, "B C ~B", 0, 0, 0), 0);
  ASSERT_EQ(p.digital->traceCount, 4);
  EXPECT_STREQ(p.digital->traces[3]->displayName, "B");
  EXPECT_EQ(p.digital->traces[3]->eventCount, 6);
  EXPECT_EQ(lastLoads(3), (std::vector<std::vector<std::int32_t>>{{b, c}, {b}, {c}}));
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("There is not enough memory for all traces."), std::string::npos)
      << kstv::testdriver::MessageBoxLog()[0];

  // The first trace already: nothing is added, and the plot keeps its own.
  host_.unreadable = b;
  ASSERT_EQ(TraceAdd(0, "B C", 0, 0, 0), 0);
  EXPECT_EQ(p.digital->traceCount, 4);
  host_.unreadable = -1;
}

// A file whose digital data cannot be read (the tag of its "D" chunk
// damaged; the chunk found through the section index, which follows the
// 8-byte marker and gives positions relative to itself): the constant in
// front stays with its two entries, the traces over nodes go, and the box
// says so.
TEST_F(DigitalTraceFiles, AddTraceOnAFileWhoseDigitalDataCannotBeReadKeepsWhatItCouldEvaluate) {
  std::string bytes = files_->read("work/hier.dat");
  const std::size_t record = bytes.find("D=0x");
  ASSERT_NE(record, std::string::npos);
  const std::size_t chunk = 8 + std::stoul(bytes.substr(record + 4, 8), nullptr, 16);
  ASSERT_LT(chunk, bytes.size());
  ASSERT_EQ(bytes[chunk], 'D');
  bytes[chunk] = 'Q';
  dir_.write("damaged.dat", bytes);
  OtherDocument damaged(&doc_);
  ASSERT_TRUE(damaged.doc.OpenDataFile(dir_.host("damaged.dat").c_str()));
  {
    tracetest::TracePlot plot(damaged.doc);
    ASSERT_NE(plot.plot, nullptr);
    kstv::testdriver::ClearMessageBoxLog();
    ASSERT_EQ(TraceAdd(0, "'1 X1.D1 X1.D0", 0, 0, 0), 0);
    const Plot& p = *plot.plot;
    ASSERT_NE(p.digital, nullptr);
    ASSERT_EQ(p.digital->traceCount, 1);
    EXPECT_STREQ(p.digital->traces[0]->displayName, "'1");
    ExpectEntries(EntriesOf(*p.digital->traces[0]), {{0, k1}, {400e-9, k1}}, "'1");
    ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
    EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("There is not enough memory for all traces."),
              std::string::npos)
        << kstv::testdriver::MessageBoxLog()[0];
  }
}

// While the cursors are on, a cursor on a digital trace follows it when new
// digital traces go in front of it, and one on an analog trace follows its
// trace too; traces appended behind every cursor move none. A cursor on no
// analog trace takes one of the plot when analog traces come.
TEST_F(DigitalTraceFiles, CursorsFollowTheirDigitalAndAnalogTraces) {
  tracetest::TracePlot plot(doc_);
  ASSERT_NE(plot.plot, nullptr);
  ASSERT_EQ(TraceAdd(0, "V(OUT) B C", 0, 0, 0), 0);
  Plot& p = *plot.plot;
  CurrentPlotData()->cursorsOn = 1;
  CursorRecord* c = g_plotCurrent.cursors->cursors;
  for (int k = 0; k < 2; ++k) {
    c[k].analogOn = c[k].digitalOn = 1;
    c[k].analogPlot = c[k].digitalPlot = 0;
    c[k].analogTrace = 0;
  }
  c[0].digitalTrace = 1;  // C
  c[1].digitalTrace = 0;  // B
  const auto digitalName = [&](int k) { return std::string(p.digital->traces[c[k].digitalTrace]->displayName); };
  p.digital->traces[1]->selected = 1;
  ASSERT_EQ(TraceAdd(0, "~C", 0, 0, 0), 0);  // B ~C C
  EXPECT_EQ(c[0].digitalTrace, 2);
  EXPECT_EQ(digitalName(0), "C");
  EXPECT_EQ(c[1].digitalTrace, 0);
  EXPECT_EQ(c[0].analogTrace + c[1].analogTrace, 0);  // no analog trace came
  // An analog trace in front of the selected V(OUT), a digital one behind
  // the others.
  p.digital->traces[2]->selected = 0;
  p.yAxes[0]->traces[0]->selected = 1;
  ASSERT_EQ(TraceAdd(0, "V(A) B", 0, 0, 0), 0);  // V(A) V(OUT); B ~C C B
  ASSERT_EQ(p.yAxes[0]->traceCount, 2);
  ASSERT_EQ(p.digital->traceCount, 4);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(c[k].analogTrace, 1);
    EXPECT_STREQ(p.yAxes[0]->traces[c[k].analogTrace]->text, "V(OUT)");
  }
  EXPECT_EQ(digitalName(0), "C");
  EXPECT_EQ(c[1].digitalTrace, 0);
  // A cursor on the digital part alone is put on an analog trace.
  c[1].analogOn = 0;
  ASSERT_EQ(TraceAdd(0, "V(A)", 0, 0, 0), 0);
  EXPECT_EQ(c[1].analogOn, 1u);
  EXPECT_EQ(c[1].analogPlot, 0);
  EXPECT_EQ(c[0].analogTrace, 2);
  CurrentPlotData()->cursorsOn = 0;
}

// A range over the hierarchical nodes of a simulated file: X1.D[1:0] names
// X1.D1 and X1.D0, both from a display's definition list and from Add
// Trace, and each trace holds its node's events (as datread.py prints
// them: B's and C's of the mixed example).
TEST_F(DigitalTraceFiles, RangesOverHierarchicalNodesMakeATracePerNode) {
  OtherDocument hier(&doc_);
  ASSERT_TRUE(hier.doc.OpenDataFile(files_->host("work/hier.dat").c_str()));
  SetCurrentDocument(&hier.doc);
  const Entries d1 = {{0, k1}, {35e-9, kX}, {68.6e-9, k0}, {293.7e-9, kX}, {385.3e-9, k1}, {400e-9, k1}};
  const Entries d0 = {{0, k0}, {40e-9, kX}, {73.6e-9, k1}, {300.7e-9, kX}, {392.3e-9, k0}, {400e-9, k0}};
  int count = 0;
  std::vector<DigitalTrace*> listed;
  EXPECT_EQ(DefineDigitalTraceList("X1.D[1:0]", &count, &listed), 0);
  ASSERT_EQ(count, 2);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_STREQ(listed[0]->displayName, "X1.D1");
  EXPECT_STREQ(listed[1]->displayName, "X1.D0");
  ExpectEntries(EntriesOf(*listed[0]), d1, "X1.D1 of the list");
  ExpectEntries(EntriesOf(*listed[1]), d0, "X1.D0 of the list");
  for (DigitalTrace*& t : listed) DigitalTraceDelete(&t);
  {
    tracetest::TracePlot plot(hier.doc);
    ASSERT_NE(plot.plot, nullptr);
    ASSERT_EQ(TraceAdd(0, "X1.D[1:0] {X1.D[1:0]};BUS;b", 0, 0, 0), 0);
    const Plot& p = *plot.plot;
    ASSERT_NE(p.digital, nullptr);
    ASSERT_EQ(p.digital->traceCount, 3);
    EXPECT_STREQ(p.digital->traces[0]->displayName, "X1.D1");
    EXPECT_STREQ(p.digital->traces[1]->displayName, "X1.D0");
    EXPECT_STREQ(p.digital->traces[2]->displayName, "BUS");
    EXPECT_EQ(p.digital->traces[2]->width, 2);
    ExpectEntries(EntriesOf(*p.digital->traces[0]), d1, "X1.D1 of Add Trace");
    ExpectEntries(EntriesOf(*p.digital->traces[1]), d0, "X1.D0 of Add Trace");
  }
}

}  // namespace digital_trace_files_test
}  // namespace
