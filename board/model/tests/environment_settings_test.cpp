// The design settings' sub-records of the "*Environment" block: the
// selection filter line, the snap grid block and the three style blocks,
// read from and written to real files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/model/selection_filter.h"
#include "board/model/snap_grids.h"
#include "board/model/style_lists.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"

namespace environment_settings_test {

using Reader = std::function<char*(CManagedFile*, char*, int, int*)>;

// Reads text's first line and hands it to read: the line the reader
// answered ("<eof>" for none) and its status.
struct ReadResult {
  // A copy, because the line buffer the reader answers into is gone when ReadWith returns.
  std::string next;
  int status = 0;
};

// The first line is read here because the sub-record readers expect their keyword line already in
// the buffer, as the settings block hands it to them. They go on reading from the same file, and
// into the same buffer when they need more lines.
ReadResult ReadWith(const std::string& text, const Reader& read) {
  kstv::testing::TestDir dir;
  dir.write("in.tza", text);
  CManagedFile file(CPathName(dir.win("in.tza").c_str()), "rb");
  char line[256];
  int code = 0;
  char* first = file.ReadLine(line, sizeof line, &code);
  ReadResult result;
  // The size is that of the whole buffer, the same limit the first line was read with.
  char* next = read(&file, first, sizeof line, &result.status);
  result.next = next != nullptr ? next : "<eof>";
  return result;
}

// Answers the file's whole text. The inner scope ends the file object before the text is read
// back, and the checked Close makes sure that no buffered byte is missing from it.
std::string WriteWith(const std::function<int(CManagedFile*)>& write) {
  kstv::testing::TestDir dir;
  {
    CManagedFile file(CPathName(dir.win("out.tza").c_str()), "wb");
    EXPECT_EQ(write(&file), 0);
    EXPECT_EQ(file.Close(), 0);
  }
  return dir.read("out.tza");
}

// --- the selection filter

TEST(SelectionFilter, TheLettersSetTheirBitsWhereverTheyStand) {
  // The word before the read matters as much as the line: 0xFFFFFFFF read with thirteen dashes
  // loses the letter bits 0x1FFF and the four above them, which leaves 0xFFFE0000. In the last
  // case both old bits go and only e's 0x1000 is left.
  struct Case {
    const char* line;
    std::uint32_t before;
    std::uint32_t after;
  };
  // Bits by the letter table: p 0x1, s 0x2, r 0x8, e 0x1000; bits above
  // 0x10000 survive a read, 0x2000-0x10000 do not.
  const Case cases[] = {
      {"selFilter ps-r---------", 0, 0x1 | 0x2 | 0x8},
      {"selFilter -------------", 0xFFFFFFFFu, 0xFFFE0000u},
      {"selFilter psvrfgthkmcae", 0, 0x1FFF},
      {"selFilter xyz?p", 0, 0x1},
      {"selFilter e", 0x2000 | 0x10000, 0x1000},
  };
  for (const Case& c : cases) {
    PCBSelectionFilter filter;
    filter.word = c.before;
    ReadResult r = ReadWith(std::string(c.line) + "\n*next\n", [&](CManagedFile* f, char* l, int n, int* s) {
      return filter.ReadLine(nullptr, f, l, n, s);
    });
    EXPECT_EQ(filter.word, c.after) << c.line;
    // The filter is a single line, so the reader must fetch the line after it and hand that back.
    EXPECT_EQ(r.next, "*next") << c.line;
    EXPECT_EQ(r.status, 0) << c.line;
  }
}

TEST(SelectionFilter, ALineWithoutLettersIsReportedOnce) {
  KeptBoardReports reports;
  PCBSelectionFilter filter;
  // A word that is not 0 shows that the old letters are cleared even when the line turns out to
  // have none.
  filter.word = 0x7;
  ReadResult r = ReadWith("selFilter\n*next\n", [&](CManagedFile* f, char* l, int n, int* s) {
    return filter.ReadLine(nullptr, f, l, n, s);
  });
  EXPECT_EQ(r.status, 10321);
  EXPECT_EQ(r.next, "*next");
  EXPECT_EQ(filter.word, 0u);
  ASSERT_EQ(reports.client.Texts().size(), 1u);
  EXPECT_EQ(reports.client.Texts()[0], "selFilter : syntax error:  selFilter ctx ");
}

TEST(SelectionFilter, WritesThirteenLettersAndNoHigherBit) {
  PCBSelectionFilter filter;
  // Bit 0x4 belongs to v, the third letter, so its place gets a dash. The place of a letter in the
  // written line follows its bit, though a read takes the letters in any place.
  filter.word = 0x1 | 0x2 | 0x8;
  EXPECT_EQ(WriteWith([&](CManagedFile* f) { return filter.WriteLine(nullptr, f); }), "selFilter ps-r---------\n");
  // With all 32 bits set the line still has thirteen letters: the bits above 0x1000 are not saved
  // in the file.
  filter.word = 0xFFFFFFFFu;
  EXPECT_EQ(WriteWith([&](CManagedFile* f) { return filter.WriteLine(nullptr, f); }), "selFilter psvrfgthkmcae\n");
}

// --- snap grids

std::vector<double> Values(SnapGridSettings& grids) {
  // Walks with the list's own First and Next, which is why the settings are not const here: the
  // walk moves the position the list keeps.
  std::vector<double> values;
  for (double* v = grids.Grids().First(); v != nullptr; v = grids.Grids().Next()) values.push_back(*v);
  return values;
}

TEST(SnapGrids, DefaultsAndEmpty) {
  SnapGridSettings defaults;
  const std::vector<double> expected = {0.001, 0.002, 0.005, 0.008, 0.01, 0.0125, 0.025, 0.05, 0.1,
                                        0.125, 0.15,  0.25,  0.3,   0.5,  0.6,    0.75,  1.0,  1.2};
  EXPECT_EQ(Values(defaults), expected);
  EXPECT_EQ(defaults.current, 0.05);
  EXPECT_EQ(defaults.flags, PCB_SNAP_ON | PCB_GRID_DISPLAYED);
  // The false argument leaves out the default spacings, so tests that write a block can name each
  // line they expect.
  SnapGridSettings empty(false);
  EXPECT_TRUE(Values(empty).empty());
  EXPECT_EQ(empty.current, 0.0);
  EXPECT_EQ(empty.flags, 0u);
}

TEST(SnapGrids, TheCurrentSpacingIsWrittenWithItsTwoBits) {
  SnapGridSettings grids(false);
  grids.Grids().Append(0.01);
  grids.Grids().Append(0.025);
  grids.Grids().Append(0.1);
  // The writer finds the current spacing by its value and gives that entry the other keyword in
  // its own place in the list. The two numbers after it are snap, then display: here 0 1, as only
  // the display flag is set.
  grids.current = 0.025;
  grids.flags = PCB_GRID_DISPLAYED;
  EXPECT_EQ(WriteWith([&](CManagedFile* f) { return grids.WriteBlock(nullptr, f); }),
            "@snapGrids\nsnapGrid 0.01\ncurrentSnapGrid 0.025 0 1\nsnapGrid 0.1\n");
}

TEST(SnapGrids, ReadingReplacesTheListAndTakesTheCurrentSpacing) {
  SnapGridSettings grids;
  ReadResult r = ReadWith("@snapGrids\nsnapGrid 0.01\ncurrentSnapGrid 0.025 3 2\nsnapGrid 0.1\n*next\n",
                          [&](CManagedFile* f, char* l, int n, int* s) { return grids.ReadBlock(nullptr, f, l, n, s); });
  EXPECT_EQ(r.next, "*next");
  EXPECT_EQ(r.status, 0);
  // The eighteen default spacings are gone, and the current line counts as a list entry too,
  // between its neighbours, not only as the choice of a spacing.
  EXPECT_EQ(Values(grids), (std::vector<double>{0.01, 0.025, 0.1}));
  EXPECT_EQ(grids.current, 0.025);
  // Only bit 0 of each number counts: 3 snaps, 2 hides the grid.
  EXPECT_EQ(grids.flags, PCB_SNAP_ON);
}

TEST(SnapGrids, ACurrentSpacingMissingFromTheListWritesNoCurrentLine) {
  // The block read has no current line, so the spacing stays at 0.05, which equals neither 0.01
  // nor 0.02. The two flags are written only on the current line, so they are missing from this
  // text as well.
  SnapGridSettings grids;  // current 0.05
  ReadWith("@snapGrids\nsnapGrid 0.01\nsnapGrid 0.02\n",
           [&](CManagedFile* f, char* l, int n, int* s) { return grids.ReadBlock(nullptr, f, l, n, s); });
  EXPECT_EQ(WriteWith([&](CManagedFile* f) { return grids.WriteBlock(nullptr, f); }),
            "@snapGrids\nsnapGrid 0.01\nsnapGrid 0.02\n");
}

TEST(SnapGrids, MissingValuesAreReported) {
  // The first text lacks the spacing itself, the second only the last of the current line's three
  // numbers: a part of the values is as faulty as none.
  const char* texts[] = {"@snapGrids\nsnapGrid\n*next\n", "@snapGrids\ncurrentSnapGrid 0.05 1\n*next\n"};
  for (const char* text : texts) {
    // Made anew for each text, so that the count of one report holds for that text alone.
    KeptBoardReports reports;
    SnapGridSettings grids;
    ReadResult r = ReadWith(text, [&](CManagedFile* f, char* l, int n, int* s) { return grids.ReadBlock(nullptr, f, l, n, s); });
    EXPECT_EQ(r.status, 10312) << text;
    EXPECT_EQ(r.next, "*next") << text;
    EXPECT_EQ(reports.client.records.size(), 1u) << text;
    // The bad line was the first entry: the old list stays.
    EXPECT_EQ(Values(grids).size(), 18u) << text;
  }
}

TEST(SnapGrids, ALineWithAMissingValueIsReportedAndTheSpacingsAfterItStillRead) {
  KeptBoardReports reports;
  SnapGridSettings grids;
  // Two of the five lines are faulty, which gives two reports, and the three good ones fill the
  // list. The faulty "currentSnapGrid 0.5" changes nothing: 0.02 stays current with its flags. A
  // style block differs here, as it ends at its first faulty entry.
  ReadResult r = ReadWith("@snapGrids\nsnapGrid 0.01\nsnapGrid\ncurrentSnapGrid 0.02 1 0\ncurrentSnapGrid 0.5\nsnapGrid 0.1\n*next\n",
                          [&](CManagedFile* f, char* l, int n, int* s) { return grids.ReadBlock(nullptr, f, l, n, s); });
  EXPECT_EQ(r.status, 10312);
  EXPECT_EQ(r.next, "*next");
  EXPECT_EQ(reports.client.records.size(), 2u);
  EXPECT_EQ(Values(grids), (std::vector<double>{0.01, 0.02, 0.1}));
  EXPECT_EQ(grids.current, 0.02);
  EXPECT_EQ(grids.flags, PCB_SNAP_ON);
}

TEST(SnapGrids, SetGridsDropsTinySpacingsAndAddsTheCurrentOne) {
  CPtrDList list;
  GridValueList given(&list);
  // Far below any usable spacing, so SetGrids leaves it out; the other two are given out of order
  // to show when the list is sorted.
  given.Append(0.000001);
  given.Append(0.02);
  given.Append(0.01);
  SnapGridSettings grids;  // current 0.05, not given: appended, then sorted
  grids.SetGrids(given);
  EXPECT_EQ(Values(grids), (std::vector<double>{0.01, 0.02, 0.05}));
  grids.current = 0.02;  // in the list: the order stays as given
  // The same given list serves again, so SetGrids must not change it. With 0.02 present nothing is
  // appended, and without an append there is no sort.
  grids.SetGrids(given);
  EXPECT_EQ(Values(grids), (std::vector<double>{0.02, 0.01}));
  given.Clear();
}

// --- style lists

template <typename List>
ReadResult ReadList(List& list, const std::string& text, typename List::Compare = nullptr) {
  // The null last argument is the place for the current style, which a caller may leave out; the
  // list keeps its own current style either way.
  return ReadWith(text, [&](CManagedFile* f, char* l, int n, int* s) {
    return list.ReadBlock(nullptr, f, l, n, s, nullptr);
  });
}

TEST(StyleLists, NonPositiveTraceValuesBecomeTheLeast) {
  TraceStyleList list;
  // Both values are raised to 0.001 without a report, and the status stays 0. The fuzz entry's
  // check that no width or clearance is 0 or less rests on this.
  ReadResult r = ReadList(list, "@traceStyles\ntraceStyle T1 0 -1 V20\n");
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.At(0)->name, "T1");
  EXPECT_EQ(list.At(0)->width, 0.001);
  EXPECT_EQ(list.At(0)->clearance, 0.001);
  EXPECT_EQ(list.At(0)->viaPadstack, "V20");
  GraphicStyleList graphics;
  ReadList(graphics, "@graphicStyles\ngraphicStyle G -0.5\n");
  ASSERT_EQ(graphics.Count(), 1);
  EXPECT_EQ(graphics.At(0)->width, 0.001);
}

TEST(StyleLists, TextStyleValuesAsRead) {
  // The angle is brought into one turn: 370 - 360 = 10 and -90 + 360 = 270. Negative sizes become
  // 0, but a line width left out becomes 0.01, so a missing value and a bad one end differently.
  struct Case {
    const char* line;
    int justification;
    double angle, height, width, lineWidth;
  };
  const Case cases[] = {
      {"textStyle S 0.1 0.02 370 9", 3, 10.0, 0.1, 0.02, 0.01},  // 9 -> 3, no line width -> 0.01
      {"textStyle S 0.1 0.02 -90 8 0.02", 8, 270.0, 0.1, 0.02, 0.02},
      {"textStyle S -1 -2 0 3 -1", 3, 0.0, 0.0, 0.0, 0.0},
      {"textStyle S 0.1 0.02 0 -1", 3, 0.0, 0.1, 0.02, 0.01},
      // An angle that is no number is kept in one turn as 0.
      {"textStyle S 0.1 0.02 nan 4", 4, 0.0, 0.1, 0.02, 0.01},
      {"textStyle S 0.1 0.02 -inf 4", 4, 0.0, 0.1, 0.02, 0.01},
  };
  for (const Case& c : cases) {
    TextStyleList list;
    ReadList(list, std::string("@textStyles\n") + c.line + "\n");
    ASSERT_EQ(list.Count(), 1) << c.line;
    const TextStyle& s = *list.At(0);
    EXPECT_EQ(s.justification, c.justification) << c.line;
    // The angle goes through arithmetic on its way into one turn, so it is compared with a small
    // tolerance; the other values must match exactly.
    EXPECT_DOUBLE_EQ(s.angle, c.angle) << c.line;
    EXPECT_EQ(s.height, c.height) << c.line;
    EXPECT_EQ(s.width, c.width) << c.line;
    EXPECT_EQ(s.lineWidth, c.lineWidth) << c.line;
  }
  // Every justification 0-8 but 3 stands; 3 and anything else is 3.
  for (int j = -1; j <= 10; ++j) {
    TextStyle s;
    s.SetJustificationAsRead(j);
    EXPECT_EQ(s.justification, (j >= 0 && j <= 8) ? j : 3) << j;
  }
}

TEST(StyleLists, ABadFirstEntryKeepsTheOldList) {
  KeptBoardReports reports;
  TraceStyleList list;
  list.Append(new TraceStyle("A", 0.01, 0.01, "V"));
  list.Append(new TraceStyle("B", 0.02, 0.01, "V"));
  // The second entry is current so that a list wrongly emptied, or a current style wrongly reset
  // to the first one, would show.
  list.SetCurrent(list.At(1));
  // The via padstack is missing.
  ReadResult r = ReadList(list, "@traceStyles\ntraceStyle X 0.01 0.01\n*next\n");
  EXPECT_EQ(r.status, 10310);
  EXPECT_EQ(r.next, "*next");
  // The old entries are replaced only once a first good entry has been read. Dropping them at the
  // keyword line would lose the user's styles to one bad line and leave the current style pointing
  // at a deleted entry.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.At(0)->name, "A");
  EXPECT_EQ(list.GetCurrent(), list.At(1));
  ASSERT_EQ(reports.client.Texts().size(), 1u);
  EXPECT_EQ(reports.client.Texts()[0], "@traceStyles : syntax error:  traceStyle X 0.01 0.01 ctx ");
}

TEST(StyleLists, ABadLaterEntryEndsTheBlockAfterTheGoodOnes) {
  struct Case {
    const char* text;
    int status;
  };
  // The second text has a line of blanks only: inside a block it counts as a faulty entry, not as
  // an empty line to pass over or as the block's end.
  const Case cases[] = {
      {"@graphicStyles\ngraphicStyle G1 0.01\ngraphicStyle G2\n*next\n", 10313},
      {"@graphicStyles\ngraphicStyle G1 0.01\n \t \n*next\n", 10313},
  };
  for (const Case& c : cases) {
    GraphicStyleList list;
    // G1 is good, so it takes this entry's place before the faulty line is met; the block then
    // keeps what it has read.
    list.Append(new GraphicStyle("old", 0.5));
    ReadResult r = ReadList(list, c.text);
    EXPECT_EQ(r.status, c.status) << c.text;
    EXPECT_EQ(r.next, "*next") << c.text;
    ASSERT_EQ(list.Count(), 1) << c.text;
    EXPECT_EQ(list.At(0)->name, "G1") << c.text;
  }
  TextStyleList texts;
  // The text style ends after its angle. The justification must be there, while the line width
  // after it may be left out.
  EXPECT_EQ(ReadList(texts, "@textStyles\ntextStyle T 0.1 0.01 0\n").status, 10311);
}

TEST(StyleLists, AnotherWordEndsTheBlockAndIsHandedBack) {
  GraphicStyleList list;
  GraphicStyle* current = nullptr;
  // The current keyword differs from the plain one but belongs to the same block, so G2 is the
  // second entry. "selFilter" does not, and must come back unread for the caller to dispatch:
  // reading on would lose that record.
  ReadResult r = ReadWith("@graphicStyles\ngraphicStyle G1 0.01\ncurrentGraphicStyle G2 0.02\nselFilter ps\n",
                          [&](CManagedFile* f, char* l, int n, int* s) {
                            return list.ReadBlock(nullptr, f, l, n, s, &current);
                          });
  EXPECT_EQ(r.next, "selFilter ps");
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(list.Count(), 2);
  // The caller's pointer and the list's own current style name the same entry, owned by the list,
  // not a copy of it.
  EXPECT_EQ(current, list.At(1));
  EXPECT_EQ(list.GetCurrent(), list.At(1));
}

TEST(StyleLists, BlocksAreWrittenWithTheCurrentKeyword) {
  TraceStyleList traces;
  traces.Append(new TraceStyle("T1", 0.01, 0.012, "none"));
  traces.Append(new TraceStyle("T2", 0.02, 0.008, "VIA"));
  // The current style is the one passed in, not the one the list keeps: SetCurrent was not called
  // here, and T2 still gets the current keyword.
  EXPECT_EQ(WriteWith([&](CManagedFile* f) { return traces.WriteBlock(nullptr, f, traces.At(1)); }),
            "@traceStyles\ntraceStyle T1 0.01 0.012 none\ncurrentTraceStyle T2 0.02 0.008 VIA\n");
  GraphicStyleList graphics;
  graphics.Append(new GraphicStyle("G", 0.0125));
  EXPECT_EQ(WriteWith([&](CManagedFile* f) { return graphics.WriteBlock(nullptr, f, graphics.At(0)); }),
            "@graphicStyles\ncurrentGraphicStyle G 0.0125\n");
  TextStyleList texts;
  auto* t = new TextStyle;
  t->name = "Small";
  t->SetAngle(90);
  texts.Append(t);
  // With no current style each entry gets the plain keyword. Only the name and the angle were set,
  // so the other numbers fix a new style's defaults: height 0.06, width 0.008, justification 4 and
  // line width 0.01.
  EXPECT_EQ(WriteWith([&](CManagedFile* f) { return texts.WriteBlock(nullptr, f, nullptr); }),
            "@textStyles\ntextStyle Small 0.06 0.008 90 4 0.01\n");
}

TEST(StyleLists, NewTraceStylesTakeTheDefaultPadstack) {
  EXPECT_STREQ(g_defaultPadstack.m_value, "none");
  EXPECT_EQ(TraceStyle().viaPadstack, "none");
  // Kept as a string of its own, since Set replaces the value the setting holds.
  const std::string saved = g_defaultPadstack.m_value;
  g_defaultPadstack.Set("V30");
  EXPECT_EQ(TraceStyle().viaPadstack, "V30");
  // The setting is shared by the whole process, so its value and its change mark are put back for
  // the tests that run after this one.
  g_defaultPadstack.Set(saved.c_str());
  g_defaultPadstack.m_changed = 0;
}

TEST(StyleLists, SortIsTheShellSortByName) {
  // Worked by hand (and by a Python copy of the sort): a, b, a, a (widths
  // 10, 11, 12, 13 mil) in four entries: gap 2 swaps b with the last a;
  // gap 1 finds nothing out of order, so the two later a's stay crossed.
  GraphicStyleList list;
  const char* names[] = {"a", "b", "a", "a"};
  const double widths[] = {0.010, 0.011, 0.012, 0.013};
  for (int i = 0; i < 4; ++i) list.Append(new GraphicStyle(names[i], widths[i]));
  list.Sort();
  std::vector<std::pair<std::string, double>> got;
  for (GraphicStyle* s = list.First(); s != nullptr; s = list.Next()) got.emplace_back(s->name, s->width);
  // The entry of 0.013 stands before that of 0.012, though it was appended later. A stable sort
  // would give 0.010, 0.012, 0.013 for the three a's, so exchanging the sort changes the order in
  // which styles of equal name are kept.
  const std::vector<std::pair<std::string, double>> expected = {{"a", 0.010}, {"a", 0.013}, {"a", 0.012}, {"b", 0.011}};
  EXPECT_EQ(got, expected);
  // Byte order: capitals first.
  GraphicStyleList cases;
  cases.Append(new GraphicStyle("top", 0.01));
  cases.Append(new GraphicStyle("Top", 0.01));
  cases.Sort();
  EXPECT_EQ(cases.At(0)->name, "Top");
  // The search tells capitals from small letters, as the sort does: "top" is found behind "Top",
  // and "TOP" matches neither, which gives -1.
  EXPECT_EQ(cases.IndexOf("top"), 1);
  EXPECT_EQ(cases.IndexOf("TOP"), -1);
  // A given comparison: by width, widest first.
  list.Sort([](const GraphicStyle* a, const GraphicStyle* b) { return a->width < b->width ? 1 : a->width > b->width ? -1 : 0; });
  // The given comparison takes the place of the one by name for this call: b, last by name, now
  // stands third by its width of 0.011.
  EXPECT_EQ(list.At(0)->width, 0.013);
  EXPECT_EQ(list.At(3)->width, 0.010);
}

TEST(StyleLists, CopiesAndDifferences) {
  TextStyleList a;
  for (const char* name : {"x", "y"}) {
    auto* s = new TextStyle;
    s->name = name;
    a.Append(s);
  }
  TextStyleList b;
  a.CopyTo(b);
  EXPECT_EQ(a.Differs(b), 0);
  // The change shows as a difference only because CopyTo made new entries: with shared ones both
  // lists would have changed together.
  b.At(1)->lineWidth = 0.02;
  EXPECT_EQ(a.Differs(b), 1);
  // Emptied first, so that the next difference comes from the appended entry alone, not from the
  // line width changed above.
  b.DeleteAll();
  a.CopyTo(b);
  b.Append(new TextStyle);
  EXPECT_EQ(a.Differs(b), 1);
  TextStyleList swapped;
  // The same two styles in the other order count as a difference, so Differs compares entry by
  // entry, not as sets. New copies are appended so that no style belongs to two lists.
  swapped.Append(new TextStyle(*a.At(1)));
  swapped.Append(new TextStyle(*a.At(0)));
  EXPECT_EQ(a.Differs(swapped), 1);
}

TEST(StyleLists, SquashBlanks) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"  a \t b  ", "a b"}, {"", ""}, {"ab", "ab"}, {"\t \t", ""}, {"a  b   c", "a b c"}};
  for (const Case& c : cases) {
    std::string text = c.in;
    // Works in place, which it can because the result is never longer than the input. The string
    // object keeps its old size, so the result is compared as a C string up to its new end.
    SquashBlanks(text.data());
    EXPECT_STREQ(text.c_str(), c.out) << '"' << c.in << '"';
  }
}

TEST(StyleLists, TheStyleAndLayerBoxEnumerations) {
  struct Case {
    PCBEnumValue value;
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {PCBStyleKind(1), "trace", "Trace Style"},       {PCBStyleKind(2), "lineArc", "Line/Arc Style"},
      {PCBStyleKind(3), "text", "Text Style"},         {PCBStyleKind(4), "padstack", "Padstack"},
      {PCBStyleKind(5), "invalid", "Invalid"},         {PCBLayerChoice(1), "current", "Current Layer"},
      {PCBLayerChoice(2), "layerPairs", "Layer Pairs"}, {PCBLayerChoice(0), "invalid", "Invalid"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.value.Name(), c.name);
    char text[100];
    // The text is looked up and compared instead of its number, so the string table's entry is
    // tested together with the value that names it.
    LoadString(nullptr, c.value.TextId(), text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.name;
  }
}

}  // namespace environment_settings_test
