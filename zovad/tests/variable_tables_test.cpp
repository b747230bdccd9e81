// The variable tables over hand-made sections (no data file: a section with
// no analog names gives its sweep variable's name), the event lists of
// digital signals, the live-update progress, and the section choice with
// scripted answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/tests/test_host.h"
#include "zovad/app/viewer_document.h"
#include "zovad/data/data_file_loading.h"
#include "zovad/data/signal_events.h"
#include "zovad/data/variable_tables.h"

namespace {
namespace variable_tables_test {

TEST(VariableTablesTest, DigitalOnlyDataGivesOnePlaceholderAndNoAnalogIndex) {
  DataSection a, b;
  for (DataSection* s : {&a, &b}) {
    s->dataType = kDataDigital;
    s->analogColumns = 1;  // the time column a digital section still announces
    s->sweepName = "  Time ";
  }
  DUzavuZer doc;
  doc.sections = {&a, &b};
  ASSERT_TRUE(VariableTablesBuild(doc, 0));
  ASSERT_EQ(doc.analogTable.size(), 1u);
  EXPECT_EQ(*doc.analogTable[0].names, VariableNames{"Time"});
  EXPECT_EQ(doc.firstAnalogIndex, (std::vector<int>{-1, -1}));
  EXPECT_EQ(a.useCount, 1);
  EXPECT_EQ(b.useCount, 1);
  // A second build from section 1 keeps the one placeholder.
  ASSERT_TRUE(VariableTablesBuild(doc, 1));
  EXPECT_EQ(doc.analogTable.size(), 1u);
  VariableTablesRelease(doc);
  EXPECT_EQ(a.useCount, 0);
  EXPECT_TRUE(doc.analogTable.empty());
  EXPECT_TRUE(doc.sections.empty());
}

TEST(VariableTablesTest, ANamelessSweepFailsTheBuildWithTheFormatMessage) {
  plottest::TestPlotHost host;
  DataSection a;
  a.dataType = kDataDigital;
  DUzavuZer doc;
  doc.sections = {&a};
  EXPECT_FALSE(VariableTablesBuild(doc, 0));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], "Zovad|Invalid zovad data file format\n");
}

TEST(SignalEventsTest, ChangesAreStoredAsStrengthOrZAndFlagExtendedValues) {
  // (delivered state value, strength, extended) -> stored state; worked
  // from the rule: 5 (Z) for state value 0, else the strength; bit 3 set
  // with an extended value.
  struct Case {
    int stateValue, strength, extended;
    int stored;
  } cases[] = {
      {0, 0, 0, 5}, {0, 3, 0, 5}, {1, 0, 0, 0}, {1, 1, 0, 1}, {2, 7, 0, 7},
      {3, 4, 0, 4}, {1, 2, 9, 2 | 8}, {0, 6, 12, 5 | 8}, {1, 0xF, 0, 7},
  };
  SignalEvents events;
  int extendedCount = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    ASSERT_TRUE(events.AppendChange(static_cast<double>(i), c.stateValue, c.strength, c.extended));
    EXPECT_EQ(events.At(static_cast<int>(i)).state, c.stored) << i;
    EXPECT_EQ(events.At(static_cast<int>(i)).time, static_cast<double>(i));
    if (c.extended) {
      EXPECT_EQ(events.ExtendedAt(extendedCount).state, c.extended);
      EXPECT_EQ(events.ExtendedAt(extendedCount).time, static_cast<double>(i));
      ++extendedCount;
    }
  }
  EXPECT_EQ(events.count, static_cast<int>(std::size(cases)));
  EXPECT_EQ(events.extendedCount, extendedCount);
}

TEST(SignalEventsTest, BlocksOf64AreLinkedInOrder) {
  SignalEvents events;
  for (int i = 0; i < 130; ++i) ASSERT_TRUE(events.AppendChange(i * 0.5, 1, i % 8, 0));
  int blocks = 0;
  for (DigitalEventBlock* b = events.first; b; b = b->next) {
    EXPECT_EQ(b->prev == nullptr, blocks == 0);
    ++blocks;
  }
  EXPECT_EQ(blocks, 3);  // 64 + 64 + 2
  EXPECT_EQ(events.last->next, nullptr);
  for (int i : {0, 63, 64, 127, 128, 129}) {
    EXPECT_EQ(events.At(i).time, i * 0.5) << i;
    EXPECT_EQ(events.At(i).state, i % 8) << i;
  }
  // Moving hands the blocks over.
  SignalEvents moved(std::move(events));
  EXPECT_EQ(moved.count, 130);
  EXPECT_EQ(events.first, nullptr);
}

TEST(VariableTablesTest, TheProgressRisesAndNeverFalls) {
  DataFileEntry entry;
  entry.autoUpdate = 1;
  DataSection s;
  s.entry = &entry;
  s.sweepStart = 0;
  s.sweepEnd = 4e-3;
  DUzavuZer doc;
  doc.dataFiles = {&entry};
  doc.sections = {&s};
  // p = round(x / 4 ms * 100), by hand.
  const std::pair<double, int> steps[] = {
      {1e-3, 25}, {0.5e-3, 25}, {2.02e-3, 51}, {1.99e-3, 51}, {4e-3, 100}, {3e-3, 100}};
  for (const auto& [x, expected] : steps) {
    AutoUpdateProgressRaise(doc, x);
    EXPECT_EQ(entry.autoUpdate, expected) << x;
  }
  // A file nobody follows keeps 0.
  entry.autoUpdate = 0;
  AutoUpdateProgressRaise(doc, 2e-3);
  EXPECT_EQ(entry.autoUpdate, 0);
}

// --- section choice with scripted answers ---------------------------------------

std::vector<std::vector<int>> g_answers;  // one per question; {-1}: Cancel
int g_asked = 0;
std::vector<int> g_preselected;
bool ScriptedSections(const std::vector<std::string>& lines, std::vector<int>* chosen) {
  EXPECT_EQ(lines.size(), 3u);
  if (g_asked == 0) g_preselected = *chosen;
  const std::vector<int> answer = g_answers.at(static_cast<size_t>(g_asked++));
  if (answer == std::vector<int>{-1}) return false;
  *chosen = answer;
  return true;
}

class SectionChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    g_asked = 0;
    g_preselected.clear();
    SetSectionsQuestion(ScriptedSections);
    for (int i = 0; i < 3; ++i) {
      DataSection* s = new DataSection();
      s->entry = &entry_;
      s->sectionNumber = i;
      s->analysisName = "Transient Analysis";
      s->dataType = kDataDigital;  // taken without a name comparison
      s->digitalRows = 5 + i;
      s->totalDigitalRows = 5 + i;
      entry_.sections.push_back(s);
    }
    entry_.name = "run.dat";
    doc_.dataFiles = {&entry_};
  }
  void TearDown() override {
    SetSectionsQuestion(nullptr);
    for (DataSection* s : entry_.sections) delete s;
  }
  plottest::TestPlotHost host_;
  DataFileEntry entry_;
  DUzavuZer doc_;
};

TEST_F(SectionChoice, AnEmptyChoiceAsksAgainAndCancelChangesNothing) {
  g_answers = {{}, {2, 0}};
  EXPECT_EQ(doc_.SelectSections(DUzavuZer::kSelectOpen, 4, false, false), 2);
  EXPECT_EQ(g_asked, 2);
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0], "Kestrava|You must select at least one section");
  ASSERT_EQ(doc_.selectedSections.size(), 2u);
  EXPECT_EQ(doc_.selectedSections[0], entry_.sections[2]);
  EXPECT_EQ(doc_.selectedSections[1], entry_.sections[0]);
  EXPECT_EQ(doc_.totalDigitalRows, 7 + 5);
  EXPECT_EQ(doc_.analysisLetter, 'T');
  EXPECT_STREQ(StatusLineText(), "Loading data file...\n");

  // Choosing again preselects what is selected; Cancel leaves it.
  g_asked = 0;
  g_answers = {{-1}};
  EXPECT_EQ(doc_.SelectSections(DUzavuZer::kSelectAgain, 4, false, false), 0);
  EXPECT_EQ(g_preselected, (std::vector<int>{0, 2}));
  EXPECT_EQ(doc_.selectedSections.size(), 2u);
}

TEST_F(SectionChoice, AFollowedFileTakesItsLastSectionAndDontAskTakesAll) {
  g_answers = {};
  entry_.autoUpdate = 1;
  EXPECT_EQ(doc_.SelectSections(DUzavuZer::kSelectOpen, 4, false, false), 1);
  ASSERT_EQ(doc_.selectedSections.size(), 1u);
  EXPECT_EQ(doc_.selectedSections[0], entry_.sections[2]);
  entry_.autoUpdate = 0;
  EXPECT_EQ(doc_.SelectSections(DUzavuZer::kSelectOpen, 4, true, false), 3);
  EXPECT_EQ(g_asked, 0);
  // No section of the analysis: the box names the kind and the file.
  host_.boxes.clear();
  EXPECT_EQ(doc_.SelectSections(DUzavuZer::kSelectOpen, 1, true, false), 0);
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0], "Kestrava|Append aborted.\n\nThere are no AC sections in\nrun.dat");
  EXPECT_EQ(doc_.selectedSections.size(), 3u);
}

}  // namespace variable_tables_test
}  // namespace
