// What a plot window takes from the loaded data when the data is attached:
// the x variable's count and order, the x span of the sections and the
// live-update value of the files. The expected values are read off the
// hand-made sections: the span is the smallest and largest of their x
// starts and x ends, the live value that of the first file with a positive
// auto-update value.
#include <gtest/gtest.h>

#include <memory>

#include "plot/model/plot_records.h"
#include "zovad/commands/append_rebuild.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace data_attach_test {

using tracetest::HandDocument;
using tracetest::HandSection;
using tracetest::RecordingHost;
using tracetest::ThreeVoltageSection;
using tracetest::TracePlot;

TEST(DataAttach, AnalogDataTakesTheLiveValueAndTheSpanOfTheSections) {
  struct Case {
    int firstAutoUpdate, secondAutoUpdate, dataLimited;
  };
  RecordingHost host;
  for (const Case& c : {Case{0, 3, 3}, Case{2, 5, 2}, Case{0, 0, 0}}) {
    HandSection first = ThreeVoltageSection(1), second = ThreeVoltageSection(2);
    second.file = 1;
    HandDocument hand({first, second}, 2);
    // Only rows 0..3 are read; the files run from -1 to 10.
    hand.doc.sections[0]->sweepStart = 0;
    hand.doc.sections[0]->sweepEnd = 10;
    hand.doc.sections[1]->sweepStart = 5;
    hand.doc.sections[1]->sweepEnd = -1;
    hand.doc.mergedX.direction = 1;
    hand.doc.dataFiles[0]->autoUpdate = c.firstAutoUpdate;
    hand.doc.dataFiles[1]->autoUpdate = c.secondAutoUpdate;
    TracePlot t(hand.doc);
    ASSERT_NE(t.plot, nullptr);
    const PlotWindowData& w = *CurrentPlotData();
    EXPECT_EQ(w.dataLimited, c.dataLimited) << c.firstAutoUpdate << " " << c.secondAutoUpdate;
    EXPECT_EQ(w.fileXMin, -1);
    EXPECT_EQ(w.fileXMax, 10);
    EXPECT_EQ(t.plot->xVariable->pointCount, 4);
    EXPECT_EQ(t.plot->xVariable->dataWord, 1);
    EXPECT_EQ(t.plot->digitalMode, 0);
  }
}

// Sections of digital data only: the x variable has no points, rises, and
// its range is the span of the sections; mixed data gives the analog count
// together with that range.
TEST(DataAttach, DigitalDataGivesTheXVariableTheSpanOfTheSections) {
  RecordingHost host;
  for (const bool mixed : {false, true}) {
    DUzavuZer doc;
    std::unique_ptr<DataFileEntry> entry(new DataFileEntry);
    doc.dataFiles.push_back(entry.get());
    DataSection a, b;
    a.entry = b.entry = entry.get();
    a.dataType = mixed ? kDataMixed : kDataDigital;
    b.dataType = kDataDigital;
    a.sweepStart = 0;
    a.sweepEnd = 5e-6;
    b.sweepStart = 1e-6;
    b.sweepEnd = 8e-6;
    doc.sections = {&a, &b};
    // Values a digital-only document would not use.
    doc.mergedX.values = {1e-6, 2e-6};
    doc.mergedX.direction = -1;
    {
      TracePlot t(doc);
      ASSERT_NE(t.plot, nullptr);
      EXPECT_EQ(t.plot->digitalMode, mixed ? 0 : 1);
      EXPECT_EQ(t.plot->xVariable->cachedMin, 0);
      EXPECT_EQ(t.plot->xVariable->cachedMax, 8e-6);
      EXPECT_EQ(t.plot->xVariable->pointCount, mixed ? 2 : 0);
      EXPECT_EQ(t.plot->xVariable->dataWord, mixed ? -1 : 1);
    }
    doc.sections.clear();
    doc.dataFiles.clear();
  }
}

}  // namespace data_attach_test

namespace append_follow_test {

using tracetest::HandDocument;
using tracetest::HandSection;
using tracetest::RecordingHost;
using tracetest::ThreeVoltageSection;
using tracetest::TracePlot;

// After an append the plots are made again over all sections: with analog
// data the window's file x range is again the span of the sections' x
// starts and x ends, not of the x values read so far; digital data only
// leaves the file x range alone and gives the x variable (without points)
// that span as its range. Expected values read off the sections.
TEST(AppendFollow, TheFileXRangeIsTheSpanOfAllSectionsAfterAnAppend) {
  RecordingHost host;
  for (const bool digitalOnly : {false, true}) {
    HandDocument hand({ThreeVoltageSection(1)}, 1);
    DataSection& first = *hand.doc.sections[0];
    first.sweepStart = 0;
    first.sweepEnd = 10;
    if (digitalOnly) {
      first.dataType = kDataDigital;
      hand.doc.mergedX.values.clear();
    }
    TracePlot t(hand.doc);
    ASSERT_NE(t.plot, nullptr);
    // A window's plot 0 owns its x axis; the windowless one is made without.
    t.plot->startsGroup = 1;
    const PlotWindowData& w = *CurrentPlotData();
    // The appended section runs from 30 down to -2; the rows read so far
    // still lie within 0..3, as the merged x values do.
    HandDocument appended({ThreeVoltageSection(2)}, 1);
    DataSection* second = appended.doc.sections[0];
    second->sweepStart = 30;
    second->sweepEnd = -2;
    if (digitalOnly) second->dataType = kDataDigital;
    hand.doc.sections.push_back(second);
    EXPECT_EQ(RebuildPlots(), 1);
    EXPECT_EQ(w.fileXMin, digitalOnly ? 0 : -2) << digitalOnly;
    EXPECT_EQ(w.fileXMax, digitalOnly ? 0 : 30) << digitalOnly;
    if (digitalOnly) {
      EXPECT_EQ(t.plot->xVariable->pointCount, 0);
      EXPECT_EQ(t.plot->xVariable->cachedMin, -2);
      EXPECT_EQ(t.plot->xVariable->cachedMax, 30);
    }
    hand.doc.sections.pop_back();
  }
}

}  // namespace append_follow_test
}  // namespace
