// A trace of one column over a file of one section: the real simulator
// writes tests/circuits/sine_10k.cir (one transient section), the viewer
// opens it into a headless plot window and adds V(1) alone, then V(3) and
// V(3)*1 together. V(1) and V(3) show their columns as read, held as the
// floats the file stores, without a copy; V(3)*1 has values of its own,
// the same doubles.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/testing/testdir.h"
#include "platform/window/window.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_window.h"
#include "zovad/app/axis_commands.h"
#include "zovad/app/current_document.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/trace_add.h"
#include "zovad/app/viewer_document.h"
#include "zovad/tests/simulated_files.h"

namespace {
namespace column_shown_files_test {

namespace fs = std::filesystem;

class ColumnShownFiles : public simulatedfiles::PlotWindowSuite<ColumnShownFiles> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/sine_10k.cir"});
  }

 protected:
  // The column of the one section named name.
  const ColumnValues* Column(const char* name) {
    const DataSection& s = *doc_.sections[0];
    for (std::size_t c = 0; c < s.analogNames.size(); ++c)
      if (!s.analogNames[c].empty() && s.analogNames[c][0] == name) return &s.analogValues[c].re;
    return nullptr;
  }
};

TEST_F(ColumnShownFiles, ATraceOfOneColumnShowsTheColumnAsRead) {
  OpenWindow("KstvColumnShownView", DefWindowProc, WS_OVERLAPPED);
  ASSERT_TRUE(doc_.OpenDataFile(files_->host("work/sine_10k.dat").c_str()));
  ASSERT_EQ(doc_.sections.size(), 1u);
  AttachPlot();
  ASSERT_NE(plot_, nullptr);
  ASSERT_EQ(TraceAdd(0, "V(1)", 1, 0, 0), 0);
  ASSERT_EQ(TraceAdd(0, "V(3) V(3)*1", 1, 0, 0), 0);
  ASSERT_EQ(plot_->yAxes[0]->traceCount, 3);
  const PlotTrace* shown[] = {plot_->yAxes[0]->traces[0], plot_->yAxes[0]->traces[1]};
  const PlotTrace* own = plot_->yAxes[0]->traces[2];
  const char* names[] = {"V(1)", "V(3)"};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(names[k]);
    const ColumnValues* column = Column(names[k]);
    ASSERT_NE(column, nullptr);
    ASSERT_TRUE(column->Narrow());
    ASSERT_NE(shown[k]->values, nullptr);
    EXPECT_TRUE(TraceValuesAreLent(shown[k]->values));
    EXPECT_EQ(shown[k]->values.Floats(), column->NarrowData());
    EXPECT_EQ(static_cast<std::size_t>(shown[k]->pointCount), column->size());
  }
  ASSERT_NE(own->values, nullptr);
  EXPECT_FALSE(TraceValuesAreLent(own->values));
  ASSERT_EQ(own->pointCount, shown[1]->pointCount);
  const std::vector<double> widened = shown[1]->values.Widened(own->pointCount);
  EXPECT_EQ(std::memcmp(own->values.Doubles(), widened.data(), sizeof(double) * widened.size()), 0);
}

// V(3) (0.7 V throughout) made the x variable of a logarithmic auto-ranged
// x axis: its values are found for the check that they keep off zero while
// it is not yet the x variable, so its column's floats may be lent to it.
// The x variable is read as doubles by the drawing, the cursors and the
// ranges, so it holds the column's values as doubles of its own.
TEST_F(ColumnShownFiles, AColumnMadeTheXVariableOfALogarithmicAxisIsHeldAsDoubles) {
  OpenWindow("KstvColumnShownView", DefWindowProc, WS_OVERLAPPED);
  ASSERT_TRUE(doc_.OpenDataFile(files_->host("work/sine_10k.dat").c_str()));
  ASSERT_EQ(doc_.sections.size(), 1u);
  AttachPlot();
  ASSERT_NE(plot_, nullptr);
  ASSERT_EQ(TraceAdd(0, "V(1)", 1, 0, 0), 0);
  plot_->xAxis->logScale = 1;
  plot_->xAxis->rangeMode = kRangeAuto;
  ASSERT_EQ(XAxisSetVariable("V(3)", 0), 1);
  const PlotTrace& x = *plot_->xVariable;
  EXPECT_STREQ(x.text, "V(3)");
  const ColumnValues* column = Column("V(3)");
  ASSERT_NE(column, nullptr);
  ASSERT_TRUE(column->Narrow());
  ASSERT_EQ(static_cast<std::size_t>(x.pointCount), column->size());
  ASSERT_NE(x.values.Doubles(), nullptr);
  for (int i = 0; i < x.pointCount; ++i)
    ASSERT_EQ(x.values.Doubles()[i], static_cast<double>(column->NarrowData()[i])) << i;
  EXPECT_EQ(x.cachedMin, static_cast<double>(0.7f));
  EXPECT_EQ(x.cachedMax, static_cast<double>(0.7f));
}

}  // namespace column_shown_files_test
}  // namespace
