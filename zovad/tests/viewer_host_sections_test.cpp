// What the viewer's plot host tells the zoom code about the current
// document: whether a data file is followed (its rows limited), and the
// loaded sections with the time span of the digital-only ones.
#include <gtest/gtest.h>

#include "zovad/app/current_document.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"

namespace {
namespace viewer_host_sections_test {

TEST(ViewerHostSections, LimitedRowsAndSectionTimeSpans) {
  ViewerPlotHost host;
  DUzavuZer* saved = CurrentDocument();
  SetCurrentDocument(nullptr);
  double start = 7, end = 7;
  EXPECT_EQ(host.DataRowsLimited(), 0);
  EXPECT_EQ(host.LoadedSectionTimeSpan(0, &start, &end), -1);

  DUzavuZer doc;
  DataFileEntry followed, finished;
  followed.autoUpdate = 1;
  DataSection analog, digital;
  digital.dataType = kDataDigital;
  digital.sweepStart = -1e-6;
  digital.sweepEnd = 5e-6;
  analog.sweepStart = 3;
  doc.dataFiles = {&finished};
  doc.sections = {&analog, &digital};
  SetCurrentDocument(&doc);
  EXPECT_EQ(host.DataRowsLimited(), 0);
  doc.dataFiles = {&finished, &followed};
  EXPECT_EQ(host.DataRowsLimited(), 1);
  EXPECT_EQ(host.LoadedSectionTimeSpan(0, &start, &end), 0);
  EXPECT_EQ(start, 7);  // an analog section gives no span
  EXPECT_EQ(host.LoadedSectionTimeSpan(1, &start, &end), 1);
  EXPECT_EQ(start, -1e-6);
  EXPECT_EQ(end, 5e-6);
  EXPECT_EQ(host.LoadedSectionTimeSpan(2, &start, &end), -1);
  EXPECT_EQ(host.LoadedSectionTimeSpan(-1, &start, &end), -1);
  SetCurrentDocument(saved);
}

}  // namespace viewer_host_sections_test
}  // namespace
