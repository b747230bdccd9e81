// The "@analysis" section of the design file. Expected lines are written
// by hand from the section's line formats; tests/analysis.py, a reader
// written from the same formats, parses what the set writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/analysis/tests/analysis_test_support.h"

namespace {
namespace analysis_section_test {

using analysis_test_support::ReadSectionText;
using analysis_test_support::SectionText;
using kstv::testing::TestDir;

TEST(AnalysisSection, UntouchedRecordsAreNotWritten) {
  TestDir dir;
  CAnalysisSet set;
  // AC holds "101", "10" and "1.00K" and the bias point detail is enabled,
  // but neither was edited, enabled or read.
  EXPECT_EQ(SectionText(dir, &set), "@analysis\n");
  set.op.SetEnabled(1);  // no change: still not defined
  EXPECT_EQ(SectionText(dir, &set), "@analysis\n");
  set.op.SetEnabled(0);
  set.ac.SetEnabled(1);
  set.options.SetEnabled(1);  // the options have no enabled state
  set.ToggleOptParam();       // on is -1
  EXPECT_EQ(SectionText(dir, &set), "@analysis\n.AC 1 1 0\n+0 101\n+1 10\n+2 1.00K\n.OP 0\n.opt_param -1\n");
  EXPECT_FALSE(set.IsChanged());
}

// Options: the flags from the first line, values by name or by index; a
// name not among the options is ignored, and the next statement ends the
// block and goes to its own record.
TEST(AnalysisSection, OptionsBlockThenParametricSweep) {
  TestDir dir;
  CAnalysisSet set;
  set.PutOptionValue(31803, "9pC");  // CHGTOL before the read: back to its default first
  const auto read = ReadSectionText(dir, &set,
                                    "@analysis\n.OPT 0 0 1\nRELTOL 0.01\n1 0.1pC\nNOSUCH 5\nreltol 7\nITL1\n"
                                    ".STEP 1 0 4\n+ 0 RVAL\n+ 4 1k\n+ 5 2k\n+ 6 0.5k\n+ -1 1k 2k\n@targets\n");
  EXPECT_EQ(read.next, "@targets");
  EXPECT_TRUE(read.reports.empty());
  EXPECT_EQ(set.options.flags[2], 1);  // LIBRARY
  EXPECT_EQ(set.options.flags[0] + set.options.flags[1] + set.options.flags[3], 0);
  char value[100];
  EXPECT_STREQ(set.GetOptionValue(31851, value, sizeof value), "0.01");   // RELTOL
  EXPECT_STREQ(set.GetOptionValue(31803, value, sizeof value), "0.1pC");  // CHGTOL, by index 1
  EXPECT_STREQ(set.GetOptionValue(31835, value, sizeof value), "150");    // ITL1 without value: default
  EXPECT_EQ(set.step.sweep.enabled, 1);
  EXPECT_EQ(set.step.sweep.variableType, 4);
  EXPECT_EQ(set.step.sweep.texts[CSweepBlock::kName], "RVAL");
  EXPECT_EQ(set.step.sweep.texts[CSweepBlock::kIncrement], "0.5k");
  EXPECT_EQ(set.step.sweep.valueList, "1k 2k");
  EXPECT_EQ(SectionText(dir, &set),
            "@analysis\n.OPT 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0\nCHGTOL 0.1pC\nRELTOL 0.01\n"
            ".STEP 1 0 4\n+ 0 RVAL\n+ 4 1k\n+ 5 2k\n+ 6 0.5k\n+ -1 1k 2k\n");
}

TEST(AnalysisSection, LibraryListsRoundTrip) {
  TestDir dir;
  CAnalysisSet set;
  const auto read = ReadSectionText(dir, &set,
                                    "@analysis\n.LIB mylib.lib\n+ other.lib\n.INC  my params.inc\n"
                                    ".STMLIB stim.stl\n+\n@targets\n");
  EXPECT_EQ(read.next, "@targets");
  EXPECT_EQ(set.library.lists[CLibrarySetup::kLibraries], "\"mylib.lib\" \"other.lib\" ");
  EXPECT_EQ(set.library.lists[CLibrarySetup::kIncludes], "\"my params.inc\" ");
  EXPECT_EQ(set.library.lists[CLibrarySetup::kStimuli], "\"stim.stl\" ");
  EXPECT_EQ(SectionText(dir, &set), "@analysis\n.LIB mylib.lib\n+ other.lib\n.INC my params.inc\n.STMLIB stim.stl\n");
  EXPECT_EQ(set.AddLibraryFile("MYLIB.LIB", 0), 0);
  EXPECT_EQ(set.AddLibraryFile("new.lib", 3), 1);
  EXPECT_EQ(set.AddLibraryFile("a.stl", 1), 1);
  EXPECT_EQ(set.AddLibraryFile("b.inc", 2), 1);
  EXPECT_EQ(set.library.lists[CLibrarySetup::kLibraries], "\"mylib.lib\" \"other.lib\" \"new.lib\" ");
  EXPECT_EQ(set.library.lists[CLibrarySetup::kStimuli], "\"stim.stl\" \"a.stl\" ");
  EXPECT_EQ(set.library.lists[CLibrarySetup::kIncludes], "\"my params.inc\" \"b.inc\" ");
}

// The transfer function's texts stand on indexed lines, so an empty output
// variable and the source V1 read back as they were; the first line's two
// words are still read.
TEST(AnalysisSection, TransferFunctionTextsSurviveAnEmptyVariable) {
  TestDir dir;
  CAnalysisSet set;
  set.tf.enabled = 1;
  set.tf.inputSource = "V1";
  set.tf.defined = 1;
  const std::string written = SectionText(dir, &set);
  EXPECT_EQ(written, "@analysis\n.TF 1\n+1 V1\n");
  CAnalysisSet again;
  ReadSectionText(dir, &again, written);
  EXPECT_EQ(again.tf.outputVariable, "");
  EXPECT_EQ(again.tf.inputSource, "V1");

  CAnalysisSet old;
  ReadSectionText(dir, &old, "@analysis\n.TF 1 V(OUT) V1\n@x\n");
  EXPECT_EQ(old.tf.outputVariable, "V(OUT)");
  EXPECT_EQ(old.tf.inputSource, "V1");
  CAnalysisSet blanks;
  ReadSectionText(dir, &blanks, "@analysis\n.TF 0\n+0 V(OUT, IN)\n@x\n");
  EXPECT_EQ(blanks.tf.outputVariable, "V(OUT, IN)");
}

// Each malformed line is reported with its record's code and the line, the
// lines up to the next statement, comment or section line are skipped, and
// reading goes on: the ".TEMP" line after it is always read.
TEST(AnalysisSection, MalformedLinesAreReportedAndSkipped) {
  const std::string longText(100, '9');
  const struct {
    const char* lines;
    const char* report;  // what the report begins with
    const char* offending;
  } cases[] = {
      {"\n", "Improper analysis section format", ""},
      {".PRINT TRAN V(1)\n+ more\n", "Improper analysis section format", ".PRINT TRAN V(1)"},
      {".AC 1 2\n+0 5\n", "Invalid AC/Noise format in analysis section: ", ".AC 1 2"},
      {".AC 1 3 0\n+6 x\n", "Invalid AC/Noise format in analysis section: ", "+6 x"},
      {".noise V(OUT)\n", "Invalid AC/Noise format in analysis section: ", ".noise V(OUT)"},
      {".four 1meg\n", "Invalid Transient/Fourier format in analysis section: ", ".four 1meg"},
      {".TRAN 1 0 0\n", "Invalid Transient/Fourier format in analysis section: ", ".TRAN 1 0 0"},
      {".DC 1 0 0 0 0\n", "Invalid DC/SENS format in analysis section: ", ".DC 1 0 0 0 0"},
      {".DC 1 0 0 0 0 0\n+ 0 -1 x\n", "Invalid DC/SENS format in analysis section: ", "+ 0 -1 x"},
      {".MC 1 2 3 1 0 1 0 1\n", "Invalid MC/WCASE format in analysis section: ", ".MC 1 2 3 1 0 1 0 1"},
      {".MC 1 2 3 1 0 1 0 1 1\n+9 x\n", "Invalid MC/WCASE format in analysis section: ", "+9 x"},
      {".wc\n", "Invalid MC/WCASE format in analysis section: ", ".wc"},
      {".SAVEBIAS 1\n+17 x\n", "Invalid SAVEBIAS format in analysis section: ", "+17 x"},
      {".LOADBIAS\n", "Invalid LOADBIAS format in analysis section: ", ".LOADBIAS"},
      {".STEP 1 2\n", "Invalid STEP format in analysis section: ", ".STEP 1 2"},
      {".TEMPX 1 2\n", "Invalid TEMP format in analysis section: ", ".TEMPX 1 2"},
      {".TF V(OUT)\n", "Invalid TF format in analysis section: ", ".TF V(OUT)"},
      {".TF 1\n+2 x\n", "Invalid TF format in analysis section: ", "+2 x"},
      {".OP\n", "Invalid OP format in analysis section: ", ".OP"},
      {".ZOVAD 1\n", "Invalid Zovad format in analysis section: ", ".ZOVAD 1"},
      {".SENS\n", "Invalid SENS format in analysis section:", ".SENS"},
      {".LIBRARY x.lib\n", "Invalid .LIB or .INCL format in analysis section:  ", ".LIBRARY x.lib"},
      {".IMPL 1 2 3 4\n", "Invalid Implementation setup format: ", ".IMPL 1 2 3 4"},
      {".IMPL 1 2 3\n+3 x\n", "Invalid Implementation setup format: ", "+3 x"},
      {".opt_param on\n", "Invalid Devuzerev Parameters format: ", ".opt_param on"},
      {".XILINX 2\n+1 core.xnf\n", "Invalid XILINX setup format: ", "+1 core.xnf"},
  };
  for (const auto& c : cases) {
    TestDir dir;
    CAnalysisSet set;
    const auto read = ReadSectionText(dir, &set, std::string("@analysis\n") + c.lines + ".TEMP 1 50\n@targets\n");
    EXPECT_EQ(read.next, "@targets") << c.lines;
    ASSERT_EQ(read.reports.size(), 1u) << c.lines;
    EXPECT_EQ(read.reports[0], std::string(c.report) + " line = \"" + c.offending + "\"") << c.lines;
    EXPECT_EQ(set.temp.temperatures, "50") << c.lines;
    EXPECT_EQ(set.temp.defined, 1) << c.lines;
  }
}

// Texts are fields of 99 characters (the Fourier variables 1023, the XNF
// file 259): a longer one is the record's format error, not a cut.
TEST(AnalysisSection, TextsLongerThanTheirFieldsAreFormatErrors) {
  const std::string t99(99, 'a'), t100(100, 'a');
  const struct {
    std::string lines;
    bool fails;
  } cases[] = {
      {".AC 1 1 0\n+0 " + t99 + "\n", false},
      {".AC 1 1 0\n+0 " + t100 + "\n", true},
      {".TEMP 1 " + t100 + "\n", true},
      {".SENS 1 " + t99 + "\n", false},
      {".LOADBIAS 1 " + t100 + "\n", true},
      {".TRAN 1 0 0 1\n+5 " + std::string(1000, 'v') + "\n", false},
      {".XILINX 3\n+0 " + std::string(259, 'x') + "\n", false},
      {".XILINX 3\n+0 " + std::string(260, 'x') + "\n", true},
  };
  for (const auto& c : cases) {
    TestDir dir;
    CAnalysisSet set;
    const auto read = ReadSectionText(dir, &set, "@analysis\n" + c.lines + "@targets\n");
    EXPECT_EQ(read.reports.size(), c.fails ? 1u : 0u) << c.lines.substr(0, 12);
    EXPECT_EQ(read.next, "@targets");
  }
}

// A record that fails keeps what it read, but the read does not define it.
TEST(AnalysisSection, AFailedRecordKeepsWhatItReadButIsNotDefined) {
  TestDir dir;
  CAnalysisSet set;
  ReadSectionText(dir, &set, "@analysis\n.AC 1 3\n@x\n");
  EXPECT_EQ(set.ac.enabled, 1);
  EXPECT_EQ(set.ac.sweepType, 3);
  EXPECT_EQ(set.ac.defined, 0);
  ReadSectionText(dir, &set, "@analysis\n.MC 1 1 2 3 0 1 0 2 2\n+1 V(OUT)\n+0 5\n+12 x\n@x\n");
  EXPECT_EQ(set.monteCarlo.kind, 1);
  EXPECT_EQ(set.monteCarlo.texts[CMonteCarloAnalysis::kOutput], "V(OUT)");
  EXPECT_EQ(set.monteCarlo.texts[CMonteCarloAnalysis::kRuns], "5");
  EXPECT_EQ(set.monteCarlo.defined, 0);
  // A line that does not begin "@analysis" is answered as it came.
  char line[32] = "@targets";
  EXPECT_EQ(set.Read(nullptr, line, sizeof line, nullptr, nullptr), line);
  // Indexes 7 and above of the transient are ignored; the section's end
  // with the file.
  const auto read = ReadSectionText(dir, &set, "@analysis\n.TRAN 1 0 0 0\n+7 x\n+1 5us");
  EXPECT_EQ(read.next, "<end>");
  EXPECT_TRUE(read.reports.empty());
  EXPECT_EQ(set.tran.texts[CTranAnalysis::kFinalTime], "5us");
  EXPECT_EQ(set.tran.defined, 1);
}

// A transfer function whose two texts are single words is written on its
// first line, ".TF %d %s %s", and reads back the same, also when the
// source or both are empty; a text with a blank, or a source after an
// empty variable, keeps the indexed lines (above and below).
TEST(AnalysisSection, TransferFunctionWordsStandOnTheFirstLine) {
  struct Case {
    int enabled;
    const char* variable;
    const char* source;
    const char* written;
  };
  const Case cases[] = {
      {1, "V(OUT)", "V1", "@analysis\n.TF 1 V(OUT) V1\n"},
      {0, "VDB(R1:2,IN)", "I1", "@analysis\n.TF 0 VDB(R1:2,IN) I1\n"},
      {1, "V(OUT, IN)", "V1", "@analysis\n.TF 1\n+0 V(OUT, IN)\n+1 V1\n"},
      {1, "V(OUT)", "", "@analysis\n.TF 1 V(OUT) \n"},
      {1, "", "", "@analysis\n.TF 1  \n"},
  };
  for (const Case& c : cases) {
    TestDir dir;
    CAnalysisSet set;
    set.tf.enabled = c.enabled;
    set.tf.outputVariable = c.variable;
    set.tf.inputSource = c.source;
    set.tf.defined = 1;
    const std::string written = SectionText(dir, &set);
    EXPECT_EQ(written, c.written) << c.variable;
    CAnalysisSet again;
    ReadSectionText(dir, &again, written);
    EXPECT_EQ(again.tf.enabled, c.enabled) << c.variable;
    EXPECT_EQ(again.tf.outputVariable, c.variable);
    EXPECT_EQ(again.tf.inputSource, c.source);
  }
}

}  // namespace analysis_section_test
}  // namespace
