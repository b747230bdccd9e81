// The text (CSDF) import: statuses of malformed input, and what reaches the
// binary file, read back by the independent reader datread.py (written from
// the binary layout alone). Expected dumps are worked by hand from the
// input texts: datread prints values with "%.6g".
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "simulator/datafile/csdf_import.h"
#include "simulator/datafile/datfile.h"
#include "simulator/datafile/tests/datfile_testutil.h"

namespace {
namespace csdf_import_test {

constexpr char kRealFormat[] = "0 VOLTSorAMPS;EFLOAT : NODEorBRANCH;NODE  ";
constexpr char kAcFormat[] = "0 R_VOLTSorAMPS;EFLOAT / I_VOLTSorAMPS;EFLOAT : NODEorBRANCH;NODE  ";
constexpr char kDigitalFormat[] = "+ STRENGTHandLEVEL;TEXT : NODE;NODE  ";

// One text section as the suite's simulator writes it; fields may be
// changed per case.
struct Section {
  std::string source = "SORVAN";
  std::string title = "RC test";
  std::string temperature = "2.7000E01";
  std::string temperatureKey = "TEMPERATURE";
  std::string analysis = "Transient Analysis";
  std::string complexValues = "NO";
  std::string nodes = "2";
  std::string sweepVar = "Time";
  std::string sweepMode = "VAR_STEP";
  std::string xBegin = "0.000E00";
  std::string format = kRealFormat;
  std::string digitalData = "NO";
  std::string more;  // further records on the last header line
  std::string names = "'V(2)' 'I(R1)' ";
  std::string rows = "#C 0.0000000000E00 2\n1.000E00:1 5.000E-01:2 \n#C 1.0000000000E-03 2\n2.000E00:1 -2.500E-01:2 \n";
  bool end = true;

  std::string Text() const {
    return "#H\nSOURCE='" + source + "' VERSION='Sorvan 8.0 (July 1997)'\nTITLE='" + title +
           "'\nSUBTITLE=''\nTIME='04:40:00' DATE='12/17/26' " + temperatureKey + "='" + temperature +
           "'\nANALYSIS='" + analysis + "' SERIALNO='1'\nALLVALUES='NO' COMPLEXVALUES='" + complexValues +
           "' NODES='" + nodes + "'\nSWEEPVAR='" + sweepVar + "' SWEEPMODE='" + sweepMode + "'\nXBEGIN='" + xBegin +
           "' XEND='1.000E-03'\nFORMAT='" + format + "'\nDGTLDATA='" + digitalData + "' " + more + "\n#N \n" +
           names + "\n" + rows + (end ? "#;\n" : "");
  }
};

Section Digital() {
  Section d;
  d.format = kDigitalFormat;
  d.names = "'IN' 'OUT' ";
  d.rows = "#C 0.0000000000E00 2\n+410:1 +411:2 \n#C 1.0000000000E-08 1\n+41R:2 \n";
  return d;
}

std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

struct Converted {
  int result = 0;
  CsdfImportRecord record;
  std::string bytes;     // the binary file
  std::string dump;      // datread.py's dump of it
  int dumpStatus = -1;   // datread.py's exit status
};

class CsdfImportTest : public ::testing::Test {
 protected:
  kstv::testing::TestDir dir;

  void SetUp() override { KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3"); }

  Converted Convert(const std::string& text) {
    Converted c;
    dir.write("work/in.csd", text);
    c.record.text = std::fopen("in.csd", "rb");
    c.record.binary = DatOpen("out.dat", DAT_WRITE);
    EXPECT_TRUE(c.record.text && c.record.binary);
    if (!c.record.text || !c.record.binary) return c;
    c.result = CsdfImport(&c.record);
    EXPECT_EQ(c.record.text, nullptr);  // closed by the import
    EXPECT_EQ(DatClose(c.record.binary), DAT_OK);
    c.record.binary = nullptr;
    c.bytes = dattest::ReadFile("out.dat");
    return c;
  }

  // Converts and reads the result with the independent reader.
  Converted ConvertAndRead(const std::string& text) {
    Converted c = Convert(text);
    c.dumpStatus = kstv::testing::RunCapture({"/usr/bin/python3", KSTV_DATREAD, "out.dat"}, &c.dump);
    return c;
  }
};

// Every malformed header or list, and where it stops the import.
TEST_F(CsdfImportTest, MalformedInputGivesItsStatus) {
  Section lin;
  lin.sweepMode = "LIN";
  Section nodes;
  nodes.nodes = "many";
  Section negative;
  negative.nodes = "-3";
  Section wide = Digital();
  wide.nodes = "40000";  // more than a 16-bit column count holds
  Section xbegin;
  xbegin.xBegin = "start";
  Section tooMany;
  tooMany.nodes = "9999";  // 10000 columns with the sweep
  Section wayTooMany;
  wayTooMany.nodes = "40000";  // an analog count is too many nodes, however large
  Section sweep2;
  sweep2.more = "SWEEP2PARM='V2' SWEEP2VALUE='two'";
  Section cut;
  cut.names = "'V(2)' ";
  cut.rows = "";
  cut.end = false;
  Section listCut;
  listCut.names = "'V(2)' ";  // the data begin before the second name
  Section noData;
  noData.more = "SWEEP2PARM='V2' SWEEP2VALUE='1.000E00'";
  noData.rows = "";
  noData.end = false;
  std::string header = Section().Text();
  const std::string noList = header.substr(0, header.find("#N"));
  std::string noTitle = header;
  noTitle.erase(noTitle.find("\nTITLE="), std::string("\nTITLE='RC test'").size());
  std::string xend = header;
  xend.replace(xend.find("XEND='1.000E-03'"), 16, "XEND=''");

  struct Case {
    const char* what;
    std::string text;
    int result;
    int status;
    int section;
  } cases[] = {
      {"empty file", "", -1, CSDF_EMPTY, 0},
      {"blank lines only", "  \n\r\n\t\n", -1, CSDF_EMPTY, 0},
      {"no #H first", "#N\n" + header, -1, CSDF_NO_HEADER_LINE, 0},
      {"LIN is no sweep mode", lin.Text(), -1, CSDF_BAD_SWEEPMODE, 0},
      {"NODES not a number", nodes.Text(), -1, CSDF_BAD_NODES, 0},
      {"NODES negative", negative.Text(), -1, CSDF_BAD_NODES, 0},
      {"NODES beyond 16 bits", wide.Text(), -1, CSDF_BAD_NODES, 0},
      {"XBEGIN not a number", xbegin.Text(), -1, CSDF_BAD_XBEGIN, 0},
      {"XEND empty", xend, -1, CSDF_BAD_XEND, 0},
      {"9999 analog nodes", tooMany.Text(), -1, CSDF_TOO_MANY_NODES, 0},
      {"40000 analog nodes", wayTooMany.Text(), -1, CSDF_TOO_MANY_NODES, 0},
      {"SWEEP2VALUE not a number", sweep2.Text(), -1, CSDF_BAD_SWEEP2VALUE, 0},
      {"TITLE missing", noTitle, -1, CSDF_MISSING_KEYWORD, 0},
      {"file ends before #N", noList, -1, CSDF_NO_NODE_LIST, 0},
      {"file ends inside the names", cut.Text(), -1, CSDF_NODE_LIST_CUT, 0},
      {"data inside the names", listCut.Text(), -1, CSDF_NODE_LIST_CUT, 0},
      {"no data in a subsection", noData.Text(), -1, CSDF_NO_SUBSECTION_DATA, 0},
      {"second section without #H", header + "#X\n" + header, 0, CSDF_NO_HEADER_LINE, 1},
      {"error in the third section", header + header + nodes.Text(), -1, CSDF_BAD_NODES, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Converted r = Convert(c.text);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.record.status, c.status);
    EXPECT_EQ(r.record.section, c.section);
  }
}

// State U is not a digital state: status 14 with the state and the line.
TEST_F(CsdfImportTest, UnknownDigitalStateGivesTheStateAndItsLine) {
  Section d = Digital();
  d.rows = "#C 0.0000000000E00 2\n+410:1 +41U:2 \n";
  Converted r = Convert(d.Text());
  EXPECT_EQ(r.result, -1);
  EXPECT_EQ(r.record.status, CSDF_BAD_STATE);
  EXPECT_STREQ(r.record.stateText, "U");
  EXPECT_STREQ(r.record.line, "+410:1 +41U:2 ");
}

// Names (a ';' joins two names of one node), sweep values and values, the
// same from LF and CR LF files. Worked by hand: the two rows of the
// section, datread's "%.6g" form.
TEST_F(CsdfImportTest, NamesAndRowsReachTheBinaryFile) {
  Section s;
  s.names = "'V(2)';'V2(R1)' 'I(R1)' ";
  const std::string expected =
      "analog names 3\n  0: Time\n  1: V(2);V2(R1)\n  2: I(R1)\nanalog rows 2\n  0: 0 1 0.5\n  1: 0.001 2 -0.25\n";
  for (const std::string& text : {s.Text(), Crlf(s.Text())}) {
    Converted r = ConvertAndRead(text);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.record.status, CSDF_OK);
    ASSERT_EQ(r.dumpStatus, 0) << r.dump;
    EXPECT_NE(r.dump.find(expected), std::string::npos) << r.dump;
    EXPECT_NE(r.dump.find("  AnaCols=3\n"), std::string::npos) << r.dump;
    EXPECT_NE(r.dump.find("  Temp=27\n"), std::string::npos) << r.dump;
  }
}

// Values continued over lines, complex values with blanks after '/', a
// short row ended by the next row (its missing value stays 0).
TEST_F(CsdfImportTest, ValuesOverLinesComplexAndShortRows) {
  Section ac;
  ac.analysis = "AC Sweep";
  ac.sweepVar = "Frequency";
  ac.sweepMode = "log";
  ac.complexValues = "YES";
  ac.format = kAcFormat;
  ac.rows = "#C 1.0000000000E03 2\n1.000E00/-2.000E00:1 \n3.000E00/ 4.000E00:2 \n#C 1.0000000000E04 2\n5.000E-01/0.000E00:1 \n";
  Converted r = ConvertAndRead(ac.Text());
  EXPECT_EQ(r.result, 0);
  ASSERT_EQ(r.dumpStatus, 0) << r.dump;
  EXPECT_NE(r.dump.find("analog rows 2\n  0: 1000 1/-2 3/4\n  1: 10000 0.5/0 0/0\n"), std::string::npos) << r.dump;
  EXPECT_NE(r.dump.find("  SweepMode=2\n"), std::string::npos) << r.dump;
}

// A row ended by the next row after some of its values keeps the missing
// ones as 0; a row ended before its first value, by the next row or by
// "#;", fails with status 15 and nothing is converted.
TEST_F(CsdfImportTest, ARowEndedShortKeepsZerosUnlessItHasNoValue) {
  Section s;
  s.rows = "#C 0.0000000000E00 2\n1.000E00:1\n#C 1.0000000000E-03 2\n2.000E00:1 -2.500E-01:2 \n";
  Converted r = ConvertAndRead(s.Text());
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.record.status, CSDF_OK);
  ASSERT_EQ(r.dumpStatus, 0) << r.dump;
  EXPECT_NE(r.dump.find("analog rows 2\n  0: 0 1 0\n  1: 0.001 2 -0.25\n"), std::string::npos) << r.dump;
  // A word of digits after the sweep value with no marked value after it
  // is the row's first value, not a value count: these rows hold one
  // value, 2, and keep the second as 0.
  const struct {
    const char* rows;
    const char* expected;
  } shortRows[] = {
      {"#C 0.0000000000E00 2\n#C 1.0000000000E-03 2\n2.000E00:1 -2.500E-01:2 \n",
       "analog rows 2\n  0: 0 2 0\n  1: 0.001 2 -0.25\n"},
      {"#C 0.0000000000E00 2\n1.000E00:1 5.000E-01:2 \n#C 1.0000000000E-03 2\n",
       "analog rows 2\n  0: 0 1 0.5\n  1: 0.001 2 0\n"},
  };
  for (const auto& c : shortRows) {
    SCOPED_TRACE(c.rows);
    s.rows = c.rows;
    Converted one = ConvertAndRead(s.Text());
    EXPECT_EQ(one.result, 0);
    EXPECT_EQ(one.record.status, CSDF_OK);
    ASSERT_EQ(one.dumpStatus, 0) << one.dump;
    EXPECT_NE(one.dump.find(c.expected), std::string::npos) << one.dump;
  }
  for (const std::string& rows : {std::string("#C 0.0000000000E00\n#C 1.0000000000E-03 2\n2.000E00:1 -2.500E-01:2 \n"),
                                 std::string("#C 0.0000000000E00 2\n1.000E00:1 5.000E-01:2 \n#C 1.0000000000E-03\n")}) {
    SCOPED_TRACE(rows);
    s.rows = rows;
    Converted cut = ConvertAndRead(s.Text());
    EXPECT_EQ(cut.result, -1);
    EXPECT_EQ(cut.record.status, CSDF_ROW_CUT);
  }
}

// An analog section announcing digital data and the digital section after
// it make one binary section of both.
TEST_F(CsdfImportTest, DigitalDataOfAnAnalogSectionMakeOneSection) {
  Section a;
  a.digitalData = "YES";
  Converted r = ConvertAndRead(a.Text() + Digital().Text());
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.record.status, CSDF_OK);
  ASSERT_EQ(r.dumpStatus, 0) << r.dump;
  EXPECT_EQ(r.dump.find("section 2"), std::string::npos) << r.dump;
  EXPECT_NE(r.dump.find("  DataType=2\n"), std::string::npos) << r.dump;
  EXPECT_NE(r.dump.find("  DigCols=2\n"), std::string::npos) << r.dump;
  EXPECT_NE(r.dump.find("digital names 2\n  0: IN\n  1: OUT\n"), std::string::npos) << r.dump;
  EXPECT_NE(r.dump.find("analog rows 2\n"), std::string::npos) << r.dump;
  EXPECT_NE(r.dump.find("digital rows 2\n  0: 0 1=41/0 2=41/1\n  1: 1e-08 2=41/R\n"), std::string::npos) << r.dump;
  // A digital section alone is a section of its own.
  r = ConvertAndRead(Digital().Text());
  ASSERT_EQ(r.dumpStatus, 0) << r.dump;
  EXPECT_NE(r.dump.find("  DataType=1\n"), std::string::npos) << r.dump;
  EXPECT_NE(r.dump.find("analog names 1\n  0: Time\ndigital names 2\n"), std::string::npos) << r.dump;
}

// An empty FORMAT: one strength digit, the state, then the node number in
// hex after blanks. A word that does not begin with '+' is passed over and
// counts as one of the row's changes (so "+11 1" is the third and last);
// strength 0 is stored as Z whatever the state says.
TEST_F(CsdfImportTest, DigitalRowsWithOneStrengthDigit) {
  Section d = Digital();
  d.format = "";
  d.rows = "#C 0.0000000000E00 3\n+41 2 junk +11 1 +0X 2\n#C 2.0000000000E-09 1\n+0X  2\n";
  Converted r = ConvertAndRead(d.Text());
  EXPECT_EQ(r.result, 0);
  ASSERT_EQ(r.dumpStatus, 0) << r.dump;
  EXPECT_NE(r.dump.find("digital rows 2\n  0: 0 2=04/1 1=01/1\n  1: 2e-09 2=00/Z\n"), std::string::npos) << r.dump;
}

// Which text sections share a binary section: the steps of a DC sweep over
// a second parameter are subsections of one; transient sections are never
// continued, so two temperatures give two sections.
TEST_F(CsdfImportTest, SectionsAndSubsections) {
  Section step1;
  step1.analysis = "DC Sweep";
  step1.sweepVar = "V1";
  step1.sweepMode = "LINEAR";
  step1.more = "SWEEP2PARM='V2' SWEEP2VALUE='1.000E00'";
  Section step2 = step1;
  step2.more = "SWEEP2PARM='V2' SWEEP2VALUE='2.000E00'";
  Converted r = ConvertAndRead(step1.Text() + step2.Text());
  EXPECT_EQ(r.result, 0);
  ASSERT_EQ(r.dumpStatus, 0) << r.dump;
  EXPECT_EQ(r.dump.find("section 2"), std::string::npos) << r.dump;
  EXPECT_NE(r.dump.find("  Param2=V2\n"), std::string::npos) << r.dump;
  EXPECT_NE(r.dump.find("block 1 Param2Val=1\nanalog rows 2\n"), std::string::npos) << r.dump;
  EXPECT_NE(r.dump.find("block 2 Param2Val=2\nanalog rows 2\n"), std::string::npos) << r.dump;

  // Another title starts a new section even for a sweep step.
  step2.title = "other";
  r = ConvertAndRead(step1.Text() + step2.Text());
  ASSERT_EQ(r.dumpStatus, 0) << r.dump;
  EXPECT_NE(r.dump.find("section 2"), std::string::npos) << r.dump;

  Section hot;
  hot.temperature = "8.5000E01";
  r = ConvertAndRead(Section().Text() + hot.Text());
  ASSERT_EQ(r.dumpStatus, 0) << r.dump;
  EXPECT_NE(r.dump.find("  Temp=27\n"), std::string::npos) << r.dump;
  EXPECT_NE(r.dump.find("section 2"), std::string::npos) << r.dump;
  EXPECT_NE(r.dump.find("  Temp=85\n"), std::string::npos) << r.dump;
}

// Keys by their first letters, analysis names of HSPICE files, the sweep
// mode without regard to case. The header records are read from the bytes
// (datread refuses analyses other than the suite's three).
TEST_F(CsdfImportTest, KeywordsAndAnalysisNames) {
  struct Case {
    const char* source;
    const char* analysis;
    const char* key;
    const char* record;
  } cases[] = {
      {"HSPICE", "TR", "TEMPERATURE", "Analysis=Transient"},
      {"hspice", "AC", "TEMPERATURE", "Analysis=AC Sweep"},
      {"HSPICE", "DC", "TEMPERATURE", "Analysis=DC Sweep"},
      {"OTHER", "TR", "TEMPERATURE", "Analysis=TR"},
      {"SORVAN", "TR", "TEMP", "Temp=55"},
      {"SORVAN", "TR", "temp", "Temp=55"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + c.analysis + " " + c.key);
    Section s;
    s.source = c.source;
    s.analysis = c.analysis;
    s.temperatureKey = c.key;
    s.temperature = "55";
    s.sweepMode = "LINEAR";
    Converted r = Convert(s.Text());
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.record.status, CSDF_OK);
    EXPECT_NE(r.bytes.find(std::string(c.record) + '\0'), std::string::npos);
    EXPECT_NE(r.bytes.find(std::string("SweepMode=1") + '\0'), std::string::npos);
  }
}

// 450 sections: 400 are converted, then status 2 at the boundary.
TEST_F(CsdfImportTest, FourHundredSectionsAreKept) {
  std::string text;
  for (int i = 0; i < 450; ++i) text += Section().Text();
  Converted r = ConvertAndRead(text);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.record.status, CSDF_TOO_MANY_SECTIONS);
  EXPECT_EQ(r.record.section, 400);
  ASSERT_EQ(r.dumpStatus, 0) << r.dump.substr(0, 400);
  EXPECT_NE(r.dump.find("\nsection 400 "), std::string::npos);
  EXPECT_EQ(r.dump.find("\nsection 401 "), std::string::npos);
}

// A row's first value written as digits alone ("0", "5") is a value; only
// the value count of the suite's own writer, whose values carry column
// marks, is passed over. Expected rows read off the texts: sweep value,
// then the two node values in order.
TEST_F(CsdfImportTest, DigitsAfterTheSweepValueAreAValueUnlessMarkedValuesFollow) {
  struct Case {
    const char* what;
    const char* rows;
    const char* expected;
  } cases[] = {
      {"values on the row line", "#C 0 1 2\n#C 1 3 4\n#C 2 5 6\n", "analog rows 3\n  0: 0 1 2\n  1: 1 3 4\n  2: 2 5 6\n"},
      {"first value equal to the node count", "#C 0 2 2\n#C 1 2 7\n", "analog rows 2\n  0: 0 2 2\n  1: 1 2 7\n"},
      {"values continued on the next line", "#C 0 1\n2\n#C 1 3\n4\n", "analog rows 2\n  0: 0 1 2\n  1: 1 3 4\n"},
      {"writer's count, marked values on the same line", "#C 0 2 1:1 2:2 \n#C 1 2 3:1 4:2 \n",
       "analog rows 2\n  0: 0 1 2\n  1: 1 3 4\n"},
      {"writer's count, marked values on the next line", "#C 0 2\n1:1 2:2 \n#C 1 2\n3:1 4:2 \n",
       "analog rows 2\n  0: 0 1 2\n  1: 1 3 4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Section s;
    s.rows = c.rows;
    Converted r = ConvertAndRead(s.Text());
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.record.status, CSDF_OK);
    ASSERT_EQ(r.dumpStatus, 0) << r.dump;
    EXPECT_NE(r.dump.find(c.expected), std::string::npos) << r.dump;
  }
  // One node: a row of the sweep value and one value in digits alone,
  // each row ended by the next row or by "#;".
  Section one;
  one.nodes = "1";
  one.names = "'V(2)' ";
  one.rows = "#C 0 5\n#C 1 7\n";
  Converted r = ConvertAndRead(one.Text());
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.record.status, CSDF_OK);
  ASSERT_EQ(r.dumpStatus, 0) << r.dump;
  EXPECT_NE(r.dump.find("analog rows 2\n  0: 0 5\n  1: 1 7\n"), std::string::npos) << r.dump;
}

}  // namespace csdf_import_test
}  // namespace
