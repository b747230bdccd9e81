// The IBIS checker and translator on a hand-worked corpus
// (parts/ibis/tests/corpus): each file with the message list and counts
// worked out by hand from its lines (<name>.expected: the messages, then
// "bugs errors warnings"), the valid file with its model file. good.mod was
// checked line by line by hand against the templates and good.ibs's values:
// best case minimum package values (R_pkg 0.1, L_pkg 4n, C_pkg "NA" taking
// the typical 1p, C_comp 4p), the maximum ramp (0.3 ns x 5/3 = 0.5 ns; the
// fall's maximum "NA" takes 0.9 ns, 1.5 ns written) and maximum currents;
// typical 0.6 ns x 5/3 = 1 ns; worst case maximum package values, minimum
// currents; V-I rows sorted by voltage; an all-"NA" column falls back to
// the typical one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "parts/ibis/ibis_checker.h"
#include "parts/ibis/ibis_command.h"
#include "parts/ibis/ibis_translator.h"
#include "parts/ibis/tests/support/corpus_files.h"
#include "platform/testing/testdir.h"

namespace ibis_checker_test {

namespace kt = kstv::testing;
using ibis_test_support::Corpus;
using ibis_test_support::Slurp;

// Turns a message into its finished text as it arrives, through ibisMessageLine, so the tests
// compare both the wording and the "(line    N)" part. The order of arrival is kept and matters:
// the tests compare whole lists, so a message that comes too early, twice or not at all fails
// them.
struct collected : ibisMessageSink {
  void message(int kind, const std::string& text, long line) override {
    lines.push_back(ibisMessageLine(kind, text, line));
  }
  std::vector<std::string> lines;
};


// Same order as the last line of an .expected file, so one error and nothing else reads "0 1 0".
std::string CountsText(const ibisCounts& c) {
  return std::to_string(c.bugs) + " " + std::to_string(c.errors) + " " + std::to_string(c.warnings);
}

// Checks text as a file named name in a fresh folder: the messages, the
// counts, the model file written (empty when none).
struct runResult {
  // In the order the checker sent them, already formatted.
  std::vector<std::string> messages;
  ibisCounts counts;
  // Also empty when the model file exists but holds nothing, so a test for a non-empty model
  // covers both cases.
  std::string model;
};
// The input is written first, then translated, and the model file is read back last. The name must
// end in an extension of four characters, dot included, because the last four are cut to find the
// model file: "good.ibs" gives "good.mod".
runResult Check(kt::TestDir& dir, const std::string& name, const std::string& text) {
  dir.write(name, text);
  collected sink;
  runResult r;
  std::string out;
  // The status texts are dropped here; a test that needs them calls ibisTranslateFile itself with
  // a callback that keeps them.
  r.counts = ibisTranslateFile(dir.host(name), sink, [](const std::string&) {}, &out);
  r.messages = sink.lines;
  // This asks only whether a file of that name is in the folder, so one put there before the run
  // passes as well. The test of an aborted run therefore reads its older file through dir and does
  // not look at model.
  if (dir.exists(name.substr(0, name.size() - 4) + ".mod")) r.model = Slurp(out);
  return r;
}

// A new folder for each name keeps one file's model from being taken for another's.
TEST(IbisCorpus, EachFileGivesItsHandWorkedMessagesAndCounts) {
  for (const char* name : {"good", "long81", "cmtchar", "indent", "norev", "nacols", "reserved", "rampsec"}) {
    kt::TestDir dir;
    const runResult r = Check(dir, std::string(name) + ".ibs", Slurp(Corpus(std::string(name) + ".ibs")));
    std::vector<std::string> expected;
    std::istringstream in(Slurp(Corpus(std::string(name) + ".expected")));
    for (std::string line; std::getline(in, line);) expected.push_back(line);
    // back() and pop_back() are undefined on an empty vector, so an expectation without lines has
    // to end the test here. The names after it are then not run.
    ASSERT_FALSE(expected.empty()) << name;
    // The counts are the last line and must come off the list before it is compared with the
    // messages.
    const std::string counts = expected.back();
    expected.pop_back();
    EXPECT_EQ(expected, r.messages) << name;
    EXPECT_EQ(counts, CountsText(r.counts)) << name;
    // An error does not keep the model file from being written: long81 draws one and must still
    // have its model.
    EXPECT_FALSE(r.model.empty()) << name;
  }
}

// The comparison is of the whole text, so a change of a template, of the number format or of the
// blanks and tabs between fields shows up here and needs good.mod worked out again.
TEST(IbisCorpus, TheValidFileWritesItsHandWrittenModelFile) {
  kt::TestDir dir;
  const runResult r = Check(dir, "good.ibs", Slurp(Corpus("good.ibs")));
  EXPECT_FALSE(r.counts.failed());
  EXPECT_EQ(Slurp(Corpus("good.mod")), r.model);
}

TEST(IbisCorpus, AnUnsuffixedRampTimeIsSeconds) {
  // 6e-10 s is the valid file's 0.6n: the same model file but for its name.
  kt::TestDir dir;
  const runResult r = Check(dir, "rampsec.ibs", Slurp(Corpus("rampsec.ibs")));
  std::string expected = Slurp(Corpus("good.mod"));
  // The 8 is the length of "good.ibs". Only the first occurrence is replaced, so the input's name
  // may stand just once in the model file. If it were not there, find would give npos and replace
  // would throw.
  expected.replace(expected.find("good.ibs"), 8, "rampsec.ibs");
  EXPECT_EQ(expected, r.model);
  // The time traced through: 6e-10 s is 0.6 ns, and 0.6 x 5/3 gives the 1n written here. Read as
  // nanoseconds, the plain number would come out a billion times too small.
  EXPECT_NE(r.model.find("+ t_r = 1n\t"), std::string::npos);
}

TEST(IbisCorpus, ATypicalNaRowIsLeftOutOfTheTypicalCaseOnly) {
  kt::TestDir dir;
  const runResult r = Check(dir, "nacols.ibs", Slurp(Corpus("nacols.ibs")));
  const size_t typical = r.model.find(".subckt OUTBUF_T");
  const size_t worst = r.model.find(".subckt OUTBUF_W");
  // substr throws when its start is npos, so the typical subcircuit has to be found first.
  ASSERT_NE(typical, std::string::npos);
  // Cut off where the worst case begins, so that a table found in this text can only be the
  // typical one.
  const std::string t = r.model.substr(typical, worst - typical);
  // The text searched for runs from the head of the table to the Rdum6 after it without a gap. A
  // third row anywhere between them would break the match, so this one search also proves that the
  // row is gone.
  EXPECT_NE(t.find("TABLE {v(220,840)}\n+ -5 , -50m\n+ 0 , 0m\nRdum6"), std::string::npos);
  // The worst case takes the minimum column, which has all three rows.
  EXPECT_NE(r.model.find("TABLE {v(220,840)}\n+ -5 , -40m\n+ 0 , 0m\n+ 5 , 40m\nRdum6", worst), std::string::npos);
}

// SPICE reads the letter M as milli in either case, so mega has to be written "meg": 2 with 'M'
// becomes "2meg". The scale 'N' marks an "NA" and gives no text whatever the value beside it, here
// 3. A blank scale is written out, hence "0.2 " with its trailing blank.
TEST(IbisNumbers, ScaleLettersAreWrittenAsTheModelFileReadsThem) {
  struct row {
    ibisNumber n;
    const char* text;
  } rows[] = {{{1.5f, 'n'}, "1.5n"}, {{2, 'M'}, "2meg"}, {{0.2f, ' '}, "0.2 "}, {{3, 'N'}, ""}, {{5, 'p'}, "5p"}};
  for (const row& r : rows) EXPECT_EQ(r.text, ibisNumberText(r.n)) << r.text;
  // Times in nanoseconds: a plain number is seconds.
  EXPECT_NEAR(2.5, ibisNanoseconds({2.5e-9f, ' '}), 1e-6);
  // 0.6f is really about 0.60000002, which is some 0.00002 off once multiplied by 1000; the
  // tolerance has to be wider than that.
  EXPECT_NEAR(600, ibisNanoseconds({0.6f, 'u'}), 1e-4);
  // 300 is exact as a float, so this tolerance can be much tighter than the one above.
  EXPECT_NEAR(0.3, ibisNanoseconds({300, 'p'}), 1e-9);
}

TEST(IbisOutput, TheModelFileIsTheInputsNameWithMod) {
  // The ".ibs" gives way to ".mod" and the folder stays, so the model file lands beside its input.
  EXPECT_EQ("/a/b/chip.mod", ibisOutputPath("/a/b/chip.ibs"));
  // Another ending is part of the name: ".y" is kept and ".mod" goes after it.
  EXPECT_EQ("x.y.mod", ibisOutputPath("x.y"));
  // A name without extension gets ".ibs" before it is opened.
  kt::TestDir dir;
  std::string text = Slurp(Corpus("good.ibs"));
  dir.write("good.ibs", text);
  collected sink;
  std::string out;
  // The name is passed without its extension while the file in the folder is good.ibs. The run
  // passes only if the extension is added before opening, and the path handed back must be
  // good.mod in the same folder.
  const ibisCounts c = ibisTranslateFile(dir.host("good"), sink, [](const std::string&) {}, &out);
  EXPECT_FALSE(c.failed());
  EXPECT_EQ(dir.host("good.mod"), out);
}

// Opening the output for writing would empty the input if both were one file, so the run has to
// stop before that.
TEST(IbisOutput, AnOutputThatIsTheInputFileIsRefused) {
  kt::TestDir dir;
  const std::string text = Slurp(Corpus("good.ibs"));
  dir.write("good.ibs", text);
  // A hard link gives one file two names. The two paths differ as text, so comparing the names
  // would not notice that they are the same file; the files themselves have to be compared.
  ASSERT_EQ(0, link(dir.host("good.ibs").c_str(), dir.host("good.mod").c_str()));
  collected sink;
  const ibisCounts c = ibisTranslateFile(dir.host("good.ibs"), sink, [](const std::string&) {});
  EXPECT_TRUE(c.failed());
  ASSERT_EQ(1u, sink.lines.size());
  EXPECT_EQ("ERROR - Output File '" + dir.host("good.mod") + "' Is The Input File", sink.lines[0]);
  // The refusal must come before anything is written: the input still has its full text.
  EXPECT_EQ(text, dir.read("good.ibs"));
}

TEST(IbisOutput, AnUnreadableInputIsNamedWholeHoweverLongItsPath) {
  kt::TestDir dir;
  // Three folders of 120 letters that do not exist: a path past 360 characters.
  const std::string part(120, 'd');
  // host() only builds the path here; the folders are not created, so the open must fail. The path
  // is longer than 360 characters, and the message has to carry it uncut.
  const std::string path = dir.host(part + "/" + part + "/" + part + "/chip.ibs");
  collected sink;
  const ibisCounts c = ibisTranslateFile(path, sink, [](const std::string&) {});
  EXPECT_TRUE(c.failed());
  EXPECT_EQ(1, c.errors);
  EXPECT_EQ((std::vector<std::string>{"ERROR - Unable To Open File '" + path + "'"}), sink.lines);
}

TEST(IbisOutput, AnAbortedRunLeavesTheOlderModelFile) {
  kt::TestDir dir;
  dir.write("old.mod", "older\n");
  const runResult r = Check(dir, "old.ibs", "[IBIS Ver] 2.1\n[End]\n");
  EXPECT_TRUE(r.counts.aborted);
  EXPECT_EQ((std::vector<std::string>{"ERROR (line    1) - Invalid IBIS Version (2.1).  ABORTING!!!",
                                      "ERROR - Missing Keyword: IBIS VER"}),
            r.messages);
  // The older text survives, so an aborted run neither empties nor replaces the model file that
  // was there.
  EXPECT_EQ("older\n", dir.read("old.mod"));
}

// The bad inputs of a file: each edit of the valid file with the messages
// it draws (line numbers counted by hand on good.ibs).
TEST(IbisBadInput, EachIsReportedAndCountedAndNothingPastATableIsKept) {
  // The edits start from this text, so a change to the corpus file shifts the indexes and line
  // numbers used in the cases below.
  const std::string good = Slurp(Corpus("good.ibs"));
  // Gives a new copy on each call, so the edit of one case does not reach the next.
  auto lines = [&] {
    std::vector<std::string> v;
    std::istringstream in(good);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  };
  // Puts a newline after each element. An element that contains newlines of its own becomes
  // several lines, which is how the cases add pins and rows.
  auto join = [](const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& l : v) s += l + "\n";
    return s;
  };
  struct badCase {
    // Only names the case when an expectation fails, except that the loop below also picks out
    // "101 V-I rows" by this text; the two must be changed together.
    const char* what;
    std::function<void(std::vector<std::string>&)> edit;
    std::vector<std::string> messages;
  };
  std::string pins;
  // 998 pins numbered from 5, each with its own name, so none is refused as a repeat. They name
  // OUTBUF, which the file defines, so no undefined model is reported either.
  for (int k = 5; k <= 1002; ++k) pins += std::to_string(k) + " S" + std::to_string(k) + " OUTBUF\n";
  std::string rows;
  // Rows 4 to 101 of the pulldown table: lines 33 to 130.
  for (int k = 0; k < 98; ++k) rows += "  " + std::to_string(k + 1) + ".0V 1mA 1mA 1mA\n";
  // Element v[k] is line k + 1. The last newline of pins and rows is cut off because join adds
  // one; otherwise a blank line would follow. One fault may draw two messages: a line of 1101
  // characters breaks both length limits, and a refused R_pkg or C_comp value counts as not given,
  // so the subparameter is reported missing too.
  const std::vector<badCase> cases = {
      {"a line past 1022 characters",
       [](auto& v) { v[1] = "|" + std::string(1100, 'y'); },
       {"ERROR (line    2) - Line Over 1022 Characters Long", "ERROR (line    2) - Exceeds 80 characters"}},
      {"1001 pins", [&](auto& v) { v[20] += "\n" + pins.substr(0, pins.size() - 1); },
       {"PROGRAM BUG - Reached Maximum Pin Count On Component 'TESTCHIP'"}},
      {"101 V-I rows", [&](auto& v) { v[31] += "\n" + rows.substr(0, rows.size() - 1); },
       {"ERROR (line  130) - Exceeding 100 Points For Pulldown"}},
      {"an unbalanced bracket", [](auto& v) { v[3] = "[File Rev 1.0"; },
       {"ERROR (line    4) - Keyword Missing Ending Bracket (']')", "ERROR - Missing Keyword: FILE REV"}},
      {"a keyword of 14 characters", [](auto& v) { v[3] = "[File Revision] 1.0"; },
       {"ERROR (line    4) - Invalid Keyword", "ERROR - Missing Keyword: FILE REV"}},
      {"a binary byte", [](auto& v) { v[13] = std::string("R_pkg 0.2 \x01 0.3"); },
       {"ERROR (line   14) - Invalid Byte (0x01) In Line",
        "ERROR - Package 'R_pkg' Subparameter Not Defined For Component 'TESTCHIP'"}},
      {"1e99999", [](auto& v) { v[13] = "R_pkg 1e99999 0.1 0.3"; },
       {"ERROR (line   14) - Invalid R_pkg Value (1e99999)",
        "ERROR - Package 'R_pkg' Subparameter Not Defined For Component 'TESTCHIP'"}},
      {"an R_pin of 10 characters", [](auto& v) { v[17] = "1      OUT1         OUTBUF      0.12345678 3nH 0.5pF"; },
       {"ERROR (line   18) - R_pin Over 9 Characters Long"}},
      {"NAN", [](auto& v) { v[25] = "C_comp NAN 4pF 6pF"; },
       {"ERROR (line   26) - Invalid C_comp Value (NAN)",
        "ERROR - 'C_comp' Subparameter Not Defined for Model 'OUTBUF'"}},
  };
  for (const badCase& c : cases) {
    std::vector<std::string> v = lines();
    c.edit(v);
    kt::TestDir dir;
    const runResult r = Check(dir, "good.ibs", join(v));
    EXPECT_EQ(c.messages, r.messages) << c.what;
    // The case with too many pins draws only a program bug and no error, so failed() has to count
    // bugs as well.
    EXPECT_TRUE(r.counts.failed()) << c.what;
    // None of these faults stops the run: the rest of the file is read and a model file is
    // written.
    EXPECT_FALSE(r.model.empty()) << c.what;
    if (std::string(c.what) == "101 V-I rows") {
      // The typical pulldown keeps the table's first 100 rows: 3 of the
      // file's and 98 added, less the 101st.
      const size_t t = r.model.find("TABLE {v(220,840)}\n", r.model.find(".subckt OUTBUF_T"));
      const std::string rowsText = r.model.substr(t, r.model.find("Rdum6", t) - t);
      size_t n = 0;
      // A row starts with a newline, a plus and a blank. The text begins at the table's head, so
      // the newline before the first row is inside it and that row is counted too.
      for (size_t at = rowsText.find("\n+ "); at != std::string::npos; at = rowsText.find("\n+ ", at + 1)) ++n;
      EXPECT_EQ(100u, n);
      // The added rows run from 1 V to 98 V. With the file's three before them, the 97 V row is
      // the 100th and is kept, and the 98 V row is the 101st and is dropped.
      EXPECT_EQ(std::string::npos, rowsText.find("+ 98 , 1m"));
      EXPECT_NE(std::string::npos, rowsText.find("+ 97 , 1m"));
    }
  }
}

TEST(IbisWarnings, WarningsAlonePass) {
  kt::TestDir dir;
  std::string text = Slurp(Corpus("good.ibs"));
  // Three characters replace three, so "5pF" becomes "5p2" and the column after it stays where it
  // was. The digit stands where a unit would, which draws a warning only.
  text.replace(text.find("5pF     4pF"), 3, "5p2");
  dir.write("good.ibs", text);
  collected sink;
  std::vector<std::string> status;
  const ibisCounts c =
      ibisTranslateFile(dir.host("good.ibs"), sink, [&](const std::string& t) { status.push_back(t); });
  // The callback gets two texts, one before the reading and one with the totals after it. A
  // warning is counted, but the result is still "Passed".
  EXPECT_EQ((std::vector<std::string>{"Checking for IBIS 1.1 Compatibility...",
                                      "Bugs=0, Errors=0, Warnings=1: Passed"}),
            status);
  EXPECT_EQ(1, c.warnings);
  // The same text is run again through Check, this time for the message, which the first run's
  // status texts do not show.
  const runResult r = Check(dir, "good.ibs", text);
  EXPECT_EQ((std::vector<std::string>{"WARNING - Suspicious C_comp Value (5p2); Numeric In Scale."}), r.messages);
  EXPECT_FALSE(r.counts.failed());
  EXPECT_EQ(1, r.counts.warnings);
}

TEST(IbisKeywords, ALowerCaseKeywordIsReadAndAModelWithoutPulldownKeepsItsClamps) {
  std::string text = Slurp(Corpus("good.ibs"));
  text.replace(text.find("[File Rev]"), 10, "[file rev]");
  // Lines 28 to 32: the pulldown table and its rows.
  const size_t from = text.find("[Pulldown]");
  // Everything from the pulldown keyword up to the pullup keyword goes, so no rows are left
  // without a keyword above them.
  text.erase(from, text.find("[Pullup]") - from);
  kt::TestDir dir;
  const runResult r = Check(dir, "good.ibs", text);
  // A missing pulldown draws no message at all, unlike a missing ramp or voltage range.
  EXPECT_TRUE(r.messages.empty());
  EXPECT_FALSE(r.counts.failed());
  const size_t worst = r.model.find(".subckt OUTBUF_W");
  // Ends where the next model begins, so the search for a pulldown looks at OUTBUF alone.
  const std::string outbuf = r.model.substr(0, r.model.find("MODEL         INBUF"));
  EXPECT_EQ(std::string::npos, outbuf.find("Output Pulldown"));
  EXPECT_NE(std::string::npos, r.model.find("Output clamp to GND", worst));
  // The value behind the lower-case keyword must reach the header, which shows that the keyword
  // was taken and not just passed over.
  EXPECT_NE(std::string::npos, r.model.find("* FILE REV      1.0\n"));
}

}  // namespace ibis_checker_test

namespace ibis_checker_test {

// The keyword and item checks, one edit of the valid file each (v[k] is
// line k + 1 of good.ibs) with the messages worked out by hand from the
// checker's rules: the message, its kind and the line being read.
TEST(IbisChecks, EachKeywordAndItemRuleDrawsItsMessage) {
  const std::string good = Slurp(Corpus("good.ibs"));
  std::vector<std::string> base;
  {
    std::istringstream in(good);
    for (std::string l; std::getline(in, l);) base.push_back(l);
  }
  // One character past the 40 allowed for a date. The model type case adds another x to make 42;
  // its second message shows just these 41, so an oversized item is cut to 41 characters and then
  // checked like any other.
  const std::string x41(41, 'x');
  struct checkCase {
    const char* what;
    std::function<void(std::vector<std::string>&)> edit;
    std::vector<std::string> messages;
  };
  const std::vector<checkCase> cases = {
      {"comment letter", [](auto& v) { v[1] = "[Comment Char] a_char"; },
       {"ERROR (line    2) - Invalid Comment Character 'a'"}},
      {"comment definition", [](auto& v) { v[1] = "[Comment Char] #_chr"; },
       {"ERROR (line    2) - Invalid Comment Character Definition"}},
      {"comment second word", [](auto& v) { v[1] = "[Comment Char] |_char x"; },
       {"ERROR (line    2) - Too Many Line Items For 'COMMENT CHAR'"}},
      {"version missing", [](auto& v) { v[0] = "[IBIS Ver]"; },
       {"ERROR (line    1) - Incorrect Number of Line Items (0) For Keyword 'IBIS Ver': Expecting 1",
        "ERROR (line    1) - IBIS Version Cannot Be Determined.  ABORTING!!!", "ERROR - Missing Keyword: IBIS VER"}},
      {"version not first", [](auto& v) { v[0] = "[Disclaimer] x", v[1] = "[IBIS Ver] 1.1"; },
       {"ERROR (line    2) - 'IBIS Ver' Keyword Not First In File"}},
      {"file name case and extension", [](auto& v) { v[2] = "[File Name] GOOD.IBS"; },
       {"ERROR (line    3) - Invalid Character (G) In File name",
        "ERROR (line    3) - File name Requires 'ibs' Extension"}},
      {"file name long and other", [](auto& v) { v[2] = "[File Name] goodfile9.ibs"; },
       {"ERROR (line    3) - File name (goodfile9.ibs) Does Not Match Internal Name (good.ibs)",
        "ERROR (line    3) - File name Too Long"}},
      {"file rev twice", [](auto& v) { v[1] = "[File Rev] 2.0"; },
       {"ERROR (line    4) - 'File Rev' Keyword Already Defined"}},
      {"date of 41", [&](auto& v) { v[4] = "[Date] " + x41; }, {"ERROR (line    5) - Date Over 40 Characters Long"}},
      {"data outside", [](auto& v) { v[1] = "stray"; }, {"ERROR (line    2) - Expecting Keyword.  Invalid Line"}},
      {"orphan of a model", [](auto& v) { v[1] = "[Ramp]"; },
       {"ERROR (line    2) - Orphaned Keyword 'Ramp'.  Needs a 'Model'"}},
      {"orphan of a component", [](auto& v) { v[1] = "[Manufacturer] X"; },
       {"ERROR (line    2) - Orphaned Keyword 'Manufacturer'.  Needs a 'Component'"}},
      {"component unnamed", [](auto& v) { v[9] = "[Component]"; },
       {"ERROR (line   10) - 'Component' Keyword Missing Name"}},
      {"package unknown line", [](auto& v) { v[12] = "X_pkg 1 1 1"; },
       {"ERROR (line   13) - Unknown Line Among Package Data"}},
      {"package column missing", [](auto& v) { v[14] = "L_pkg 5nH 4nH"; },
       {"ERROR (line   15) - 'L_pkg' Definition Missing 'Maximum' Data",
        "ERROR - Package 'L_pkg' Subparameter Not Defined For Component 'TESTCHIP'"}},
      {"pin header order", [](auto& v) { v[16] = "[Pin] model_name signal_name R_pin L_pin C_pin"; },
       {"ERROR (line   17) - Second Pin Subparameter Must Be 'signal_name'",
        "ERROR (line   17) - Third Pin Subparameter Must Be 'model_name'"}},
      {"pin header repeat", [](auto& v) { v[16] = "[Pin] signal_name model_name R_pin L_pin L_pin"; },
       {"ERROR (line   17) - Pin Subparameter 'L_pin' Defined Multiple Times",
        "ERROR (line   17) - Pin Subparameter 'C_pin' Is Missing",
        "ERROR (line   18) - 6 Line Items Not Allowed For These Pin Definitions",
        "ERROR (line   19) - 6 Line Items Not Allowed For These Pin Definitions"}},
      {"pin twice", [](auto& v) { v[18] = "1 IN1 INBUF"; }, {"ERROR (line   19) - Pin '1' Already Defined"}},
      {"model type unknown", [](auto& v) { v[22] = "Model_type Outpt"; },
       {"ERROR (line   23) - Invalid Model_type (Outpt) for Model 'OUTBUF'",
        "ERROR - 'Model_type' Subparameter Not Defined for Model 'OUTBUF'"}},
      {"model type item of 42", [&](auto& v) { v[22] = "Model_type " + x41 + "x"; },
       {"ERROR (line   23) - Maximum Item Size Exceeded",
        "ERROR (line   23) - Invalid Model_type (" + x41 + ") for Model 'OUTBUF'",
        "ERROR - 'Model_type' Subparameter Not Defined for Model 'OUTBUF'"}},
      {"enable near miss", [](auto& v) { v[24] = "Enable ActiveHigh"; },
       {"ERROR (line   25) - Invalid Enable (ActiveHigh) for Model 'OUTBUF' (try 'Active-High')"}},
      {"c_comp twice", [](auto& v) { v[23] = "C_comp 5pF 4pF 6pF"; },
       {"ERROR (line   26) - C_comp Already Defined For Model 'OUTBUF'"}},
      {"model unknown line", [](auto& v) { v[23] = "Foo 1"; }, {"ERROR (line   24) - Unknown Line Among Model Data"}},
      {"no voltage range", [](auto& v) { v[26] = "|"; },
       {"ERROR - 'Voltage Range' Keyword Not Defined For Model 'OUTBUF'"}},
      {"pullup of one row", [](auto& v) { v[34] = v[35] = "|"; },
       {"ERROR - Model 'OUTBUF': 'Pullup' Curve Requires More Than 1 Entry"}},
      {"gnd clamp without rows", [](auto& v) { v[37] = v[38] = "|"; },
       {"ERROR - 'GND_clamp' Keyword Missing Data For Model 'OUTBUF'"}},
      {"no ramp", [](auto& v) { v[42] = v[43] = v[44] = "|"; },
       {"ERROR - 'Ramp' Keyword Not Defined For Model 'OUTBUF'"}},
      {"fall twice", [](auto& v) { v[43] = "dV/dt_f 2.0/0.9n NA NA"; },
       {"ERROR (line   45) - Ramp Subparameter 'dV/dt_f' Already Defined For Model 'OUTBUF'",
        "ERROR - Ramp 'dV/dt_r' Subparameter Not Defined for Model 'OUTBUF'"}},
      {"ramp without slash", [](auto& v) { v[43] = "dV/dt_r 2.0 NA NA"; },
       {"ERROR (line   44) - Invalid dV/dt_r Value (2.0)",
        "ERROR - Ramp 'dV/dt_r' Subparameter Not Defined for Model 'OUTBUF'"}},
      {"model name again", [](auto& v) { v[45] = "[Model] outbuf"; },
       {"ERROR (line   46) - Model Name Previously Defined (outbuf)",
        "ERROR (line   55) - Model Name 'INBUF' Undefined For Pin '2'"}},
      {"a line after end", [](auto& v) { v.back() += "\nstray"; },
       {"ERROR (line   56) - Non-Comment Line Exists After 'End' Keyword"}},
  };
  for (const checkCase& c : cases) {
    // Works on a copy, so base stays the valid file for the next case.
    std::vector<std::string> v = base;
    c.edit(v);
    std::string text;
    for (const std::string& l : v) text += l + "\n";
    kt::TestDir dir;
    const runResult r = Check(dir, "good.ibs", text);
    EXPECT_EQ(c.messages, r.messages) << c.what;
    // Holds only because the messages in this table are errors; a case that draws a warning or a
    // program bug would need its own count.
    EXPECT_EQ(static_cast<int>(c.messages.size()), r.counts.errors) << c.what;
    EXPECT_TRUE(r.counts.failed()) << c.what;
  }
}

}  // namespace ibis_checker_test
