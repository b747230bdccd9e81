// Merged x values of hand-made sections. Every expected list below was
// worked by hand, pass by pass, from the merge rules: each pass appends the
// last value plus the finest step some section offers there, or the value
// all sections offer next when it is no farther.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "zovad/app/viewer_document.h"
#include "zovad/data/data_file_loading.h"
#include "zovad/data/merged_x_values.h"

namespace {
namespace merged_x_values_test {

// Serves column reads of hand-made sections: the x column is i * 10 + the
// column number for row i, unless the section's own values are given.
class CountingReader : public DataFileReader {
 public:
  int AnalogNameListSize(const DataSection&, std::int32_t*) override { return -1; }
  int AnalogNameList(const DataSection&, std::vector<char>*) override { return -1; }
  int MessageText(const DataSection&, int, int, std::string*) override { return 0; }
  int ReadColumns(DataSection& s, const std::vector<int>& columns) override {
    ++calls;
    lastColumns = columns;
    if (fail) return 0;
    for (int c : columns) {
      AnalogColumnValues& v = s.analogValues[static_cast<size_t>(c)];
      v.re.resize(static_cast<size_t>(s.analogRows));
      for (int i = 0; i < s.analogRows; ++i) v.re.Mine()[static_cast<size_t>(i)] = i * 10.0 + c;
      v.loaded = true;
    }
    return 1;
  }
  int calls = 0;
  bool fail = false;
  std::vector<int> lastColumns;
};

// A document over sections with the given x values (and a second column
// of 100 + the row index, so that a reversal shows), with a variable table
// that lists every column.
class Doc {
 public:
  explicit Doc(const std::vector<std::vector<double>>& xs) {
    entry_.reader = reader_ = new CountingReader;
    for (const std::vector<double>& x : xs) AddSection(x, kDataAnalog);
  }
  ~Doc() {
    for (auto& s : owned_) FreeDataSection(s.get());
    delete entry_.reader;
  }
  DataSection& AddSection(const std::vector<double>& x, int dataType) {
    owned_.push_back(std::make_unique<DataSection>());
    DataSection& s = *owned_.back();
    s.entry = &entry_;
    s.dataType = dataType;
    s.analogColumns = dataType == kDataDigital ? 0 : 2;
    s.analogRows = dataType == kDataDigital ? 0 : static_cast<std::int32_t>(x.size());
    s.analogValues.resize(static_cast<size_t>(s.analogColumns));
    if (!s.analogValues.empty()) {
      s.analogValues[0] = AnalogColumnValues{true, x, {}};
      s.analogValues[1].loaded = true;
      for (size_t i = 0; i < x.size(); ++i) s.analogValues[1].re.push_back(100.0 + static_cast<double>(i));
    }
    const int index = static_cast<int>(doc.sections.size());
    doc.sections.push_back(&s);
    doc.firstAnalogIndex.push_back(dataType == kDataDigital ? -1 : static_cast<int>(doc.analogTable.size()));
    for (int c = 0; c < s.analogColumns; ++c)
      doc.analogTable.push_back(AnalogVariable{nullptr, &s.analogValues[static_cast<size_t>(c)], index, c});
    return s;
  }
  DUzavuZer doc;
  CountingReader* reader_;

 private:
  DataFileEntry entry_;
  std::vector<std::unique_ptr<DataSection>> owned_;
};

class MergedXValuesTest : public ::testing::Test {
 protected:
  void TearDown() override { SetStartupSwitchN(false); }
};

TEST_F(MergedXValuesTest, SectionsMergeToTheFinestLocalStep) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> sections;
    bool switchN;
    std::vector<double> merged;
    int direction;
  };
  const Case cases[] = {
      {"0,1,2,3 with 0,1.5,3", {{0, 1, 2, 3}, {0, 1.5, 3}}, false, {0, 1, 2, 3}, 1},
      {"0,1,2,3 with 0,1.5,3, switch n", {{0, 1, 2, 3}, {0, 1.5, 3}}, true, {0, 1, 1.5, 2, 3}, 1},
      // The falling third section runs as 0, 1.5, 3 in the merge.
      {"two rising, one falling", {{0, 1, 2, 3}, {0, 2, 3}, {3, 1.5, 0}}, false, {0, 1, 2, 3}, 1},
      {"two rising, one falling, switch n", {{0, 1, 2, 3}, {0, 2, 3}, {3, 1.5, 0}}, true, {0, 1, 1.5, 2, 3}, 1},
      // Two falling sections against one rising: the merge runs downwards.
      {"falling majority", {{3, 2, 1, 0}, {3, 1.5, 0}, {0, 3}}, false, {3, 2, 1, 0}, -1},
      // A section that begins later: the merge steps to its first value.
      {"later start", {{0, 1, 2}, {1.5, 4}}, false, {0, 1, 1.5, 2, 4}, 1},
      {"one section", {{0, 0.5, 2}}, false, {0, 0.5, 2}, 1},
      {"one falling section", {{3, 2, 1, 0}}, false, {3, 2, 1, 0}, -1},
      {"one single-row section", {{5}}, false, {5}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetStartupSwitchN(c.switchN);
    Doc d(c.sections);
    ASSERT_EQ(MergedXValuesBuild(d.doc), 1);
    EXPECT_EQ(d.doc.mergedX.values, c.merged);
    EXPECT_EQ(d.doc.mergedX.direction, c.direction);
    EXPECT_EQ(d.reader_->calls, 0) << "columns in memory were read again";
  }
}

TEST_F(MergedXValuesTest, AFallingSectionIsRestoredAfterTheMerge) {
  Doc d({{0, 1, 2, 3}, {0, 2, 3}, {3, 1.5, 0}});
  ASSERT_EQ(MergedXValuesBuild(d.doc), 1);
  const DataSection& falling = *d.doc.sections[2];
  EXPECT_EQ(falling.analogValues[0].re, (std::vector<double>{3, 1.5, 0}));
  EXPECT_EQ(falling.analogValues[1].re, (std::vector<double>{100, 101, 102}));
  EXPECT_EQ(d.doc.sections[0]->analogValues[1].re, (std::vector<double>{100, 101, 102, 103}));
}

TEST_F(MergedXValuesTest, AStepBeyondTheValueLimitEndsTheMergeInsteadOfLoopingForEver) {
  // The second section's step from 0 is 2e30: no section offers a usable
  // step once the first is done. By hand: 0, 1, 2, then the largest upper
  // end 3e30; the list never exceeds its room of 5 + 2.
  Doc d({{0, 1, 2}, {0, 2e30, 3e30}});
  ASSERT_EQ(MergedXValuesBuild(d.doc), 1);
  EXPECT_EQ(d.doc.mergedX.values, (std::vector<double>{0, 1, 2, 3e30}));
}

TEST_F(MergedXValuesTest, SweepsThatRunBackStartANewRun) {
  // One section holds two runs of its sweep, 0, 1, 2 then 0, 1, 2, the other
  // holds 0, 2. By hand: 0, 1, 2; both sections done with the first still
  // before its last value: a new run starts at 0 again, then 1, 2 follow.
  Doc d({{0, 1, 2, 0, 1, 2}, {0, 2}});
  ASSERT_EQ(MergedXValuesBuild(d.doc), 1);
  EXPECT_EQ(d.doc.mergedX.values, (std::vector<double>{0, 1, 2, 0, 1, 2}));
  EXPECT_LE(d.doc.mergedX.Count(), 8);
}

TEST_F(MergedXValuesTest, ASectionWhoseLastValueIsPassedEndsWithoutANewRun) {
  // By hand: 0, 1 (B's step), 2 (B's step), then 3.5 (A's distance to the
  // value two ahead, 3.5 - 2, equal to B's last step): A's 3 is passed over
  // and A ends at its last value. No section runs back, so nothing follows.
  Doc d({{0, 3, 3.5}, {0, 1, 2, 3.5}});
  ASSERT_EQ(MergedXValuesBuild(d.doc), 1);
  EXPECT_EQ(d.doc.mergedX.values, (std::vector<double>{0, 1, 2, 3.5}));
}

TEST_F(MergedXValuesTest, DigitalSectionsTakeNoPartAndNoSectionsGiveAnEmptyList) {
  Doc d({{0, 1, 2, 3}});
  d.AddSection({}, kDataDigital);
  d.AddSection({0, 1.5, 3}, kDataAnalog);
  ASSERT_EQ(MergedXValuesBuild(d.doc), 1);
  EXPECT_EQ(d.doc.mergedX.values, (std::vector<double>{0, 1, 2, 3}));

  Doc none({});
  none.AddSection({}, kDataDigital);
  ASSERT_EQ(MergedXValuesBuild(none.doc), 1);
  EXPECT_EQ(none.doc.mergedX.Count(), 0);
}

TEST_F(MergedXValuesTest, XColumnsNotInMemoryAreReadFirst) {
  // The reader gives row i the x value i * 10: sections of 3 and 2 rows
  // merge to 0, 10, 20 (by hand: both step 10 from 0, then the first's 20).
  Doc d({{0, 0, 0}, {0, 0}});
  for (DataSection* s : d.doc.sections) s->analogValues[0] = AnalogColumnValues{};
  ASSERT_EQ(MergedXValuesBuild(d.doc), 1);
  EXPECT_EQ(d.reader_->calls, 2);
  EXPECT_EQ(d.reader_->lastColumns, (std::vector<int>{0}));
  EXPECT_EQ(d.doc.mergedX.values, (std::vector<double>{0, 10, 20}));

  // A failed read leaves no list.
  Doc f({{0, 0, 0}, {0, 0}});
  for (DataSection* s : f.doc.sections) s->analogValues[0] = AnalogColumnValues{};
  f.reader_->fail = true;
  EXPECT_EQ(MergedXValuesBuild(f.doc), 0);
  EXPECT_EQ(f.doc.mergedX.Count(), 0);
}

TEST_F(MergedXValuesTest, ColumnsLoadReadsOnlyWhatIsMissing) {
  Doc d({{0, 1, 2}});
  DataSection& s = *d.doc.sections[0];
  s.analogValues[1] = AnalogColumnValues{};
  const int column1 = 1;
  EXPECT_EQ(d.doc.ColumnsLoad(1, &column1), 1);
  EXPECT_EQ(d.reader_->lastColumns, (std::vector<int>{1}));
  EXPECT_EQ(s.analogValues[1].re, (std::vector<double>{1, 11, 21}));
  EXPECT_EQ(d.doc.ColumnsLoad(1, &column1), 1);
  EXPECT_EQ(d.reader_->calls, 1) << "a column in memory was read again";

  // The x column goes with any column of its section.
  s.analogValues[0] = AnalogColumnValues{};
  s.analogValues[1] = AnalogColumnValues{};
  EXPECT_EQ(d.doc.ColumnsLoad(1, &column1), 1);
  EXPECT_EQ(d.reader_->lastColumns, (std::vector<int>{0, 1}));

  const int outside[] = {-1, 2};
  for (int index : outside) EXPECT_EQ(d.doc.ColumnsLoad(1, &index), 0) << index;
}

// One section's merged values are its x column itself, not a copy: they
// follow the column as it grows (a file being written), and a copy of the
// list keeps the values it was made with.
TEST_F(MergedXValuesTest, OneSectionsListIsItsXColumn) {
  Doc d({{0, 1, 2}});
  DataSection& s = *d.doc.sections[0];
  ASSERT_EQ(MergedXValuesBuild(d.doc), 1);
  EXPECT_EQ(d.doc.mergedX.values.Kept(), &s.analogValues[0].re);
  EXPECT_EQ(d.doc.mergedX.values, (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(d.doc.mergedX.direction, 1);
  const XValueList copy = d.doc.mergedX;
  EXPECT_EQ(copy.values.Kept(), nullptr);

  // Two rows more, the column moved in memory as it grew.
  s.analogValues[0].re = {0, 1, 2, 3, 4};
  s.analogValues[1].re = {100, 101, 102, 103, 104};
  s.analogRows = 5;
  ASSERT_EQ(MergedXValuesExtend(d.doc), 1);
  EXPECT_EQ(d.doc.mergedX.values.Kept(), &s.analogValues[0].re);
  EXPECT_EQ(d.doc.mergedX.values, (std::vector<double>{0, 1, 2, 3, 4}));
  EXPECT_EQ(copy.values, (std::vector<double>{0, 1, 2}));

  // Written to, the list's values become its own; the column stays.
  XValueList& merged = d.doc.mergedX;
  merged.values.Own().push_back(5);
  EXPECT_EQ(merged.values.Kept(), nullptr);
  EXPECT_EQ(merged.values, (std::vector<double>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(s.analogValues[0].re, (std::vector<double>{0, 1, 2, 3, 4}));

  // Several sections merge into a list of its own.
  Doc two({{0, 1, 2}, {0, 2}});
  ASSERT_EQ(MergedXValuesBuild(two.doc), 1);
  EXPECT_EQ(two.doc.mergedX.values.Kept(), nullptr);
}

TEST_F(MergedXValuesTest, CountInAnInterval) {
  struct Case {
    std::vector<double> merged;
    double a, b;
    int count;
  };
  const Case cases[] = {
      {{0, 1, 2, 3}, 0.25, 2.5, 4},  // 1 and 2 inside, neither end a merged value
      {{0, 1, 2, 3}, 2.5, 0.25, 4},  // the ends in either order
      {{3, 2, 1, 0}, 0.25, 2.5, 4},  // a falling list
      {{0, 1, 2, 3}, 1, 2, 2},       // both ends merged values
      {{0, 1, 2, 3}, 1, 2.5, 3},
      {{0, 1, 2, 3}, 0, 3, 4},
      {{0, 1, 2, 3}, 1, 1.5, 2},     // one value inside, one end beside it
      {{0, 1, 2, 3}, 0.5, 0.7, 2},   // nothing inside: the two ends
      {{0, 1, 2, 3}, 0.5, 0.5, 1},
      {{}, 0, 1, 2},
  };
  for (const Case& c : cases) {
    MergedXValues m;
    m.values = c.merged;
    EXPECT_EQ(MergedXValuesCountIn(m, c.a, c.b), c.count) << c.a << " .. " << c.b;
  }
}

TEST_F(MergedXValuesTest, SectionsOneValueEach) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> sections;
    int expected;
  };
  const Case cases[] = {
      {"one row each at x = 0", {{0}, {0}, {0}}, 1},
      {"no sections", {}, 1},
      {"one row each, different x", {{0}, {1}}, 0},
      {"one section with two rows", {{0}, {0, 1}}, 0},
  };
  for (const Case& c : cases) {
    Doc d(c.sections);
    EXPECT_EQ(SectionsOneValueEach(d.doc), c.expected) << c.what;
  }
  // A digital-only section and a section without rows do not count.
  Doc d({{0}, {0}});
  d.AddSection({}, kDataDigital);
  d.AddSection({}, kDataAnalog);
  EXPECT_EQ(SectionsOneValueEach(d.doc), 1);
}

std::vector<std::string> g_statusTexts;
void RecordStatus(const char* text) { g_statusTexts.push_back(text ? text : ""); }

// The status line tells what the merge is doing while it runs, for one
// section as for several.
TEST_F(MergedXValuesTest, TheStatusLineShowsTheSetUpWhileItRuns) {
  const std::vector<std::vector<std::vector<double>>> documents = {{{0, 1, 2, 3}, {0, 1.5, 3}}, {{0, 0.5, 2}}};
  for (const auto& sections : documents) {
    Doc d(sections);
    g_statusTexts.clear();
    SetStatusLineShow(RecordStatus);
    ASSERT_EQ(MergedXValuesBuild(d.doc), 1);
    SetStatusLineShow(nullptr);
    EXPECT_EQ(g_statusTexts, std::vector<std::string>{"Setting up data structure...  "});
  }
}

// The live update of several sections builds the merged values again; no
// loading shows its own text afterwards, so the set-up text is cleared.
TEST_F(MergedXValuesTest, TheSetUpTextGoesAwayAfterTheUpdateBuildsAgain) {
  Doc d({{0, 1, 2, 3}, {0, 1.5, 3}});
  g_statusTexts.clear();
  SetStatusLineShow(RecordStatus);
  ASSERT_EQ(MergedXValuesExtend(d.doc), 1);
  SetStatusLineShow(nullptr);
  EXPECT_EQ(g_statusTexts, (std::vector<std::string>{"Setting up data structure...  ", ""}));
}

}  // namespace merged_x_values_test
}  // namespace
