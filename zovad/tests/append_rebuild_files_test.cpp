// File Append on a window over the real simulator's file
// (tests/circuits/temp_divider.cir, two sections at 27 and 50 degrees):
// appending a copy of the file rebuilds the plot over the four sections
// (the copy's traces carry exactly the values of the original's, section by
// section) and keeps the user x range; a plot in the Fourier view comes
// back in it through the temporary display, which is gone afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_window.h"
#include "zovad/app/axis_commands.h"
#include "zovad/app/current_document.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/fourier_view.h"
#include "zovad/app/trace_add.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/commands/append_rebuild.h"
#include "zovad/context/viewer_context.h"
#include "zovad/data/trace_values.h"
#include "zovad/definitions/display_definitions.h"
#include "zovad/tests/simulated_files.h"

namespace {
namespace append_rebuild_files_test {

namespace fs = std::filesystem;

class AppendRebuildFiles : public simulatedfiles::PlotWindowSuite<AppendRebuildFiles> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/temp_divider.cir"});
  }

 protected:
  void SetUp() override {
    PlotWindowSuite::SetUp();
    OpenWindow("KstvAppendRebuildView", DefWindowProc, WS_OVERLAPPED);
    doc_.openedForOptimizer = true;  // every section without asking
    ASSERT_TRUE(doc_.OpenDataFile(files_->host("work/temp_divider.dat").c_str()));
    AttachPlot();
    ASSERT_NE(plot_, nullptr);
    ASSERT_EQ(TraceAdd(0, "V(out)", 1, 0, 0), 0);
    ASSERT_EQ(plot_->yAxes[0]->traceCount, 2);
    copy_ = files_->host("work/appended.dat");
    fs::remove(copy_);
    fs::copy_file(files_->host("work/temp_divider.dat"), copy_);
  }
  // The append as File Append makes it, between the two set-up steps.
  bool Append() {
    AppendSavedState saved;
    SaveTemporaryDisplay(&saved);
    saved_ = saved;
    std::string path = copy_;
    DataFileEntry* entry = nullptr;
    int previous = 0;
    const bool appended =
        doc_.AppendDataFile(&path, &entry, &previous, true, false) && doc_.AppendDataFileFinish(path.c_str(), entry, previous);
    SetUpPlotWindowAfterAppend(saved, appended);
    return appended;
  }
  static std::vector<double> Values(PlotTrace* t) {
    if (!t->values) TraceComputeValues(t, nullptr, 0, 1);
    return t->values ? t->values.Widened(t->pointCount) : std::vector<double>();
  }

  std::string copy_;
  AppendSavedState saved_;
};

TEST_F(AppendRebuildFiles, TheTracesAreMadeForTheAppendedSectionsAndTheUserXRangeStays) {
  ASSERT_EQ(XAxisSetRange(0.2e-3, 0.8e-3, ' ', kAxisRequestUnchecked), 1);
  ASSERT_TRUE(Append());
  EXPECT_TRUE(saved_.xRange);
  EXPECT_FALSE(saved_.temporaryDisplay);
  ASSERT_EQ(doc_.sections.size(), 4u);
  Plot& p = *data_.plots[0];
  EXPECT_EQ(p.xVariable->pointCount, doc_.mergedX.Count());
  // One V(out) per section: the copy's two sections are the original's
  // two, value for value, so the four traces are two equal pairs.
  ASSERT_EQ(p.yAxes[0]->traceCount, 4);
  std::vector<std::vector<double>> values;
  for (int t = 0; t < 4; ++t) values.push_back(Values(p.yAxes[0]->traces[t]));
  std::sort(values.begin(), values.end());
  ASSERT_FALSE(values[0].empty());
  EXPECT_EQ(values[0].size(), static_cast<std::size_t>(doc_.mergedX.Count()));
  EXPECT_EQ(values[0], values[1]);
  EXPECT_EQ(values[2], values[3]);
  EXPECT_NE(values[1], values[2]);  // the resistor drifts with temperature
  EXPECT_EQ(p.xAxis->rangeMode, kRangeManual);
  EXPECT_DOUBLE_EQ(p.xAxis->userMin, 0.2e-3);
  EXPECT_DOUBLE_EQ(p.xAxis->userMax, 0.8e-3);
}

TEST_F(AppendRebuildFiles, AFourierViewComesBackThroughTheTemporaryDisplay) {
  ASSERT_EQ(FourierOn(0, 0), 1);
  ASSERT_TRUE(Append());
  EXPECT_TRUE(saved_.temporaryDisplay);
  EXPECT_EQ(DisplayFind(kTemporaryDisplay), nullptr);
  ASSERT_EQ(doc_.sections.size(), 4u);
  Plot& p = *data_.plots[0];
  EXPECT_EQ(p.xAxis->xMode, kXModeFourier);
  EXPECT_EQ(p.yAxes[0]->traceCount, 4);
}

TEST_F(AppendRebuildFiles, AFailedAppendPutsTheFourierViewBack) {
  ASSERT_EQ(FourierOn(0, 0), 1);
  copy_ = files_->host("work/missing.dat");
  EXPECT_FALSE(Append());
  EXPECT_TRUE(saved_.temporaryDisplay);
  EXPECT_EQ(DisplayFind(kTemporaryDisplay), nullptr);
  EXPECT_EQ(doc_.sections.size(), 2u);
  EXPECT_EQ(data_.plots[0]->xAxis->xMode, kXModeFourier);
  EXPECT_EQ(data_.plots[0]->yAxes[0]->traceCount, 2);
}

}  // namespace append_rebuild_files_test
}  // namespace
