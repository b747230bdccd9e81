// Section list lines and section checks over hand-made sections. The
// expected lines are written out by hand from the line layouts
// " %-39.39s %-21.21s %-10.10s" and " %-61.61s %-10.10s": the temperature
// field begins at column 63 in both.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/window/testdriver.h"
#include "plot/model/plot_host.h"
#include "zovad/app/viewer_host.h"
#include "zovad/data/section_list.h"

namespace {
namespace section_list_test {

// Fills s with blanks on the right, so Pad("Amp", 39) adds 36. s must not be longer than width:
// the unsigned difference would wrap to a huge count and the string constructor would throw.
std::string Pad(const std::string& s, size_t width) { return s + std::string(width - s.size(), ' '); }

// Name lists by section number; a status instead of a list fails the read.
class ListReader : public DataFileReader {
 public:
  // The calls are counted before the status is looked at, so a failed request counts too. The size
  // is in bytes, zero bytes included, and lists.at throws for a section number without a list.
  int AnalogNameListSize(const DataSection& s, std::int32_t* size) override {
    ++sizeCalls;
    if (sizeStatus) return sizeStatus;
    *size = static_cast<std::int32_t>(lists.at(static_cast<size_t>(s.sectionNumber)).size());
    return 0;
  }
  int AnalogNameList(const DataSection& s, std::vector<char>* bytes) override {
    ++listCalls;
    if (listStatus) return listStatus;
    const std::string& l = lists.at(static_cast<size_t>(s.sectionNumber));
    bytes->assign(l.begin(), l.end());
    return 0;
  }
  int ReadColumns(DataSection&, const std::vector<int>&) override { return 0; }
  int MessageText(const DataSection&, int, int, std::string*) override { return 0; }
  std::vector<std::string> lists;
  int sizeStatus = 0, listStatus = 0, sizeCalls = 0, listCalls = 0;
};

// Holds the entry the tests build. Sections made by Add and a reader a test assigns must come from
// new, because TearDown deletes them; a test neither frees them nor points the reader at a local
// object.
class SectionListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPlotHost(&host_);
    kstv::testdriver::ClearMessageBoxLog();
  }
  void TearDown() override {
    SetPlotHost(nullptr);
    // Takes away the question function a test installed, so the next test does not start with it.
    SetInconsistentSectionsQuestion(nullptr);
    for (DataSection* s : entry_.sections) delete s;
    entry_.sections.clear();
    delete entry_.reader;
    entry_.reader = nullptr;
  }
  DataSection& Add(const std::string& analysis, const std::string& title, const std::string& subtitle,
                   double temperature) {
    auto* s = new DataSection;
    s->entry = &entry_;
    // Taken before the push_back, so the count does not yet include this section: numbers run from
    // 0 and equal the index in entry_.sections, which ListReader relies on to pick the list.
    s->sectionNumber = entry_.SectionCount();
    s->analysisName = analysis;
    s->circuitName = title;
    s->subtitle = subtitle;
    s->temperature = temperature;
    entry_.sections.push_back(s);
    return *s;
  }
  ViewerPlotHost host_;
  DataFileEntry entry_;
};

TEST_F(SectionListTest, LinesShowTitleSubtitleAndAlignedTemperature) {
  const std::string sub30 = "abcdefghijklmnopqrstuvwxyz0123";
  // Both names are too long for their column: 45 is cut to 36 + 3 dots = 39, and 62 to 58 + 3 =
  // 61. Each cut has a partner case of exactly 39, 61 or 21 characters, the longest text that
  // stays whole.
  const std::string name45(45, 'N');
  const std::string name62(62, 'M');
  struct Case {
    std::string title, subtitle;
    double temperature;
    std::string line;
  };
  const Case cases[] = {
      // 27 degrees: the number text " 27.0" starts one column right (64).
      {"RC Filter", "Step R=1k", 27, " " + Pad("RC Filter", 39) + " " + Pad("Step R=1k", 21) + " " + "  27.0 Deg"},
      {"RC Filter", "Step R=1k", 125, " " + Pad("RC Filter", 39) + " " + Pad("Step R=1k", 21) + " " + " 125.0 Deg"},
      {"RC Filter", "Step R=1k", -40, " " + Pad("RC Filter", 39) + " " + Pad("Step R=1k", 21) + " " + "-40.0 Deg "},
      {"RC Filter", "", -10, " " + Pad("RC Filter", 61) + " " + " -10.0 Deg"},
      {"RC Filter", "", 100, " " + Pad("RC Filter", 61) + " " + " 100.0 Deg"},
      // A subtitle of 30 characters: "..." and its last 18.
      {"Amp", sub30, 27, " " + Pad("Amp", 39) + " ...mnopqrstuvwxyz0123" + " " + "  27.0 Deg"},
      {"Amp", sub30.substr(0, 21), 27, " " + Pad("Amp", 39) + " " + sub30.substr(0, 21) + " " + "  27.0 Deg"},
      {"Amp", sub30.substr(0, 22), 27, " " + Pad("Amp", 39) + " ...efghijklmnopqrstuv" + " " + "  27.0 Deg"},
      // Names too long for their column end in "..." at columns 37-39 / 59-61.
      {name45, "x", 27, " " + name45.substr(0, 36) + "... " + Pad("x", 21) + " " + "  27.0 Deg"},
      {name45.substr(0, 39), "x", 27, " " + name45.substr(0, 39) + " " + Pad("x", 21) + " " + "  27.0 Deg"},
      {name62, "", 27, " " + name62.substr(0, 58) + "... " + "  27.0 Deg"},
      {name62.substr(0, 61), "", 27, " " + name62.substr(0, 61) + " " + "  27.0 Deg"},
  };
  // All cases share one analysis and one entry, so line i and index i belong to case i.
  for (const Case& c : cases) Add("Transient", c.title, c.subtitle, c.temperature);
  std::vector<int> indexes;
  std::vector<std::string> lines;
  // An assertion that stops the test, because the loop below indexes both vectors by this count.
  ASSERT_EQ(SectionListLines(entry_, &indexes, &lines, 'T'), static_cast<int>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(lines[i], cases[i].line) << "case " << i;
    EXPECT_EQ(indexes[i], static_cast<int>(i));
    // A full line has 1 + 39 + 1 + 21 + 1 + 10 = 73 characters, and without a subtitle 1 + 61 + 1
    // + 10 = 73 as well.
    EXPECT_LE(lines[i].size(), 80u);
  }
  // The rule the layout serves: 27 degrees one column right of 125 and -40.
  EXPECT_EQ(lines[0].find("27.0"), 65u);
  // The field starts at column 63, where " 125.0" and "-40.0" begin. " 27.0" is found at 64,
  // behind one more blank.
  EXPECT_EQ(lines[0].find(" 27.0"), lines[1].find(" 125.0") + 1);
  EXPECT_EQ(lines[0].find(" 27.0"), lines[2].find("-40.0") + 1);
}

TEST_F(SectionListTest, LinesAndKindsFollowTheAnalysisLetter) {
  Add("AC", "a", "", 27);
  Add("Transient", "b", "", 27);
  Add("AC", "c", "", 27);
  // The kinds are bits: 1 for AC, 2 for DC, 4 for transient. They are combined with or, so the two
  // AC sections set bit 1 once.
  EXPECT_EQ(DataFileAnalysisKinds(entry_), 1 | 4);
  Add("DC transfer", "d", "", 27);
  Add("", "e", "", 27);  // no analysis name: no kind
  EXPECT_EQ(DataFileAnalysisKinds(entry_), 1 | 2 | 4);

  std::vector<int> indexes;
  std::vector<std::string> lines;
  EXPECT_EQ(SectionListLines(entry_, &indexes, &lines, 'A'), 2);
  EXPECT_EQ(indexes, (std::vector<int>{0, 2}));
  EXPECT_EQ(lines[1].substr(0, 3), " c ");
  // The vectors still hold the AC result; the call replaces their contents instead of adding to
  // them, so only section 3 is left.
  EXPECT_EQ(SectionListLines(entry_, &indexes, &lines, 'D'), 1);
  EXPECT_EQ(indexes, (std::vector<int>{3}));
}

TEST_F(SectionListTest, SectionsWithoutEnoughRowsAreRefusedWithTheTwoLines) {
  struct Case {
    int dataType;
    int analogRows, digitalRows;
    int usable;
  };
  // Analog and mixed sections are judged by their analog rows alone: 5 digital rows do not help
  // when there are none, and one analog row is enough. A digital section needs 2 digital rows.
  const Case cases[] = {
      {kDataAnalog, 0, 5, 0},  {kDataMixed, 0, 5, 0},  {kDataDigital, 0, 1, 0}, {kDataDigital, 0, 0, 0},
      {kDataAnalog, 1, 0, 1},  {kDataMixed, 3, 0, 1},  {kDataDigital, 0, 2, 1},
  };
  for (const Case& c : cases) {
    kstv::testdriver::ClearMessageBoxLog();
    DataSection s;
    s.dataType = c.dataType;
    s.analogRows = c.analogRows;
    s.digitalRows = c.digitalRows;
    // The second argument is an index from 0, while the message counts from 1: index 2 is reported
    // as section 3.
    EXPECT_EQ(SectionUsable(s, 2), c.usable) << c.dataType << " " << c.analogRows << " " << c.digitalRows;
    const auto& log = kstv::testdriver::MessageBoxLog();
    if (c.usable) {
      EXPECT_TRUE(log.empty());
    } else {
      ASSERT_EQ(log.size(), 1u);
      EXPECT_EQ(log[0], "Zovad|Skipping section 3.Section 3 has less than 2 rows of data.");
    }
  }
}

// CountedQuestion takes no arguments, so the test sets the answer and reads the number of calls
// through these two variables.
int g_questions = 0;
int g_answer = kAnswerSkipInconsistent;
int CountedQuestion() {
  ++g_questions;
  return g_answer;
}

TEST_F(SectionListTest, CompatibilityAndTheInconsistentSectionsQuestion) {
  auto* reader = new ListReader;
  entry_.reader = reader;
  SetInconsistentSectionsQuestion(CountedQuestion);
  // The lengths are given because the lists contain zero bytes; without them the string would end
  // after "TIME". Each name takes its own end mark: 4 + 1 + 4 + 1 = 10, and V(10) makes it 11.
  reader->lists = {std::string("TIME\0V(1)\0", 10), std::string("TIME\0V(1)\0", 10), std::string("TIME\0V(2)\0", 10),
                   std::string("TIME\0V(10)\0", 11)};
  // The four sections agree in column count, sweep name and value width, so in the cases below
  // only the name lists can differ.
  for (int i = 0; i < 4; ++i) {
    DataSection& s = Add("Transient", "c", "", 27);
    s.analogColumns = 2;
    s.sweepName = "TIME";
  }
  DataSection& same = *entry_.sections[1];
  DataSection& otherByte = *entry_.sections[2];
  DataSection& otherSize = *entry_.sections[3];
  DataSection& ref = *entry_.sections[0];

  // State 1 means not asked yet, 2 skip, 3 do not skip. The result stays 1 even when the lists
  // differ: the difference is told through the state, not through the result.
  struct Case {
    const char* what;
    DataSection* other;
    int stateIn, answer;
    int result, stateOut, questions;
  };
  const Case cases[] = {
      {"equal lists", &same, 1, kAnswerSkipInconsistent, 1, 1, 0},
      {"a byte differs, skip", &otherByte, 1, kAnswerSkipInconsistent, 1, 2, 1},
      {"a byte differs, do not skip", &otherByte, 1, kAnswerDoNotSkip, 1, 3, 1},
      // A replayed dialog answers 0: only the Skip button skips.
      {"a byte differs, replayed answer", &otherByte, 1, 0, 1, 3, 1},
      {"sizes differ", &otherSize, 1, kAnswerDoNotSkip, 1, 3, 1},
      {"already answered", &otherByte, 2, kAnswerDoNotSkip, 1, 2, 0},
      {"already answered, do not skip", &otherByte, 3, kAnswerSkipInconsistent, 1, 3, 0},
  };
  for (const Case& c : cases) {
    g_questions = 0;
    // The already answered cases get the opposite answer here, so a question asked by mistake
    // would also show in the state.
    g_answer = c.answer;
    // A copy for each case, as the call writes the new state through the pointer.
    int state = c.stateIn;
    EXPECT_EQ(SectionsCompatible(ref, *c.other, &state, 1), c.result) << c.what;
    EXPECT_EQ(state, c.stateOut) << c.what;
    EXPECT_EQ(g_questions, c.questions) << c.what;
  }

  // Without compare nothing is read and nothing asked.
  g_questions = 0;
  reader->sizeCalls = reader->listCalls = 0;
  int state = 1;
  EXPECT_EQ(SectionsCompatible(ref, otherByte, &state, 0), 1);
  EXPECT_EQ(reader->sizeCalls + reader->listCalls + g_questions, 0);

  // A different column count differs without a read.
  otherByte.analogColumns = 3;
  EXPECT_EQ(SectionsCompatible(ref, otherByte, &state, 1), 1);
  EXPECT_EQ(reader->sizeCalls + reader->listCalls, 0);
  // The state was 1 and g_answer is still the skip answer of the last case, so the question was
  // asked and gave 2.
  EXPECT_EQ(state, 2);
  otherByte.analogColumns = 2;

  // Value width and sweep name decide the result (name letter case ignored).
  same.sweepName = "time";
  // These checks run with compare 0 too, where no list is read.
  EXPECT_EQ(SectionsCompatible(ref, same, &state, 0), 1);
  same.sweepName = "FREQ";
  EXPECT_EQ(SectionsCompatible(ref, same, &state, 0), 0);
  // Put back before the width is changed, so that the 0 below can come from the width alone.
  same.sweepName = "TIME";
  same.valueWidth = 2;
  EXPECT_EQ(SectionsCompatible(ref, same, &state, 0), 0);
  same.valueWidth = 1;

  // A failed request ends the comparison with its status.
  reader->listStatus = -3;
  // The column check left 2 here; the failing reads start from an unanswered state and must leave
  // it as it was.
  state = 1;
  EXPECT_EQ(SectionsCompatible(ref, same, &state, 1), -3);
  EXPECT_EQ(state, 1);
  // Cleared so that the -1 below can come only from the size request.
  reader->listStatus = 0;
  reader->sizeStatus = -1;
  EXPECT_EQ(SectionsCompatible(ref, same, &state, 1), -1);
}

}  // namespace section_list_test
}  // namespace
