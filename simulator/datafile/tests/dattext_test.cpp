// The text form: header lines, names, rows under the line rule, numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/textmatch.h"
#include "simulator/datafile/datfile.h"
#include "simulator/datafile/datpriv.h"
#include "simulator/datafile/tests/datfile_testutil.h"

using namespace dattest;

namespace {
namespace dattext_test {

// Sends write requests to a text data file and compares the bytes that reach the disk with
// expected text. The fixture opens a.csd before a test, the test sends sections, names and rows,
// and Close() closes the file and returns its content. The digit setting belongs to no file
// handle, so it is set before the open and put back to 4 afterwards. Tests that need longer
// numbers change it before their first row.
class DatTextTest : public ::testing::Test {
 protected:
  kstv::testing::TestDir dir;
  DatFile* f = nullptr;
  void SetUp() override {
    DatSetPageOptions(-1, -1);
    // One digit stands before the point, so 4 gives three fraction digits: 1.5 is written as
    // 1.500E00.
    DatSetNumberDigits(4);
    f = DatOpen("a.csd", DAT_WRITE | DAT_TEXT);
    ASSERT_NE(f, nullptr);
  }
  // The content is read after the close, so output still held by the writer is included. Clearing
  // f keeps TearDown from closing the same file twice; a test that goes on writing must open a new
  // one first.
  std::string Close() {
    EXPECT_EQ(DatClose(f), 0);
    f = nullptr;
    return ReadFile("a.csd");
  }
  void TearDown() override {
    // Still open when a failed ASSERT ended the test before Close().
    if (f) DatClose(f);
    DatSetNumberDigits(4);
  }
};

// The digits argument counts fraction digits. Magnitudes below 1e-30 become zero without a sign,
// while 1e-30 itself is kept; those above 1e30 are held at 1e30 with their sign. Rounding can
// raise the exponent: 9.9996 at 3 digits becomes 10.000 and is written 1.000E01. With 0 digits the
// point stays, as in 1.E02.
TEST(DatTextNumbers, ENotationWithoutPlusSigns) {
  struct {
    double value;
    int digits;
    const char* text;
  } cases[] = {
      {1.5e-9, 4, "1.5000E-09"}, {2500, 4, "2.5000E03"},    {-2.5e-12, 5, "-2.50000E-12"},
      {0, 3, "0.000E00"},        {2e-31, 3, "0.000E00"},    {-2e-31, 3, "0.000E00"},
      {5e30, 3, "1.000E30"},     {-7e30, 3, "-1.000E30"},   {1e-30, 2, "1.00E-30"},
      {9.9996, 3, "1.000E01"},   {1e-6, 10, "1.0000000000E-06"}, {123.456, 0, "1.E02"},
  };
  for (const auto& c : cases) {
    char out[32];
    EXPECT_STREQ(DatFormatNumber(c.value, c.digits, out), c.text) << c.value;
  }
}

// -2.5E-12 at NUMDGT 6: NUMDGT - 1 = 5 fraction digits, column 1 in hex.
TEST_F(DatTextTest, ValueOfTheExampleAtSixDigits) {
  DatSetNumberDigits(6);
  double x = 1e-6, re = -2.5e-12, im = 0.5;
  DatSweepValue sv;
  // The count on the #C line is this number as given: it reads 2 although three values follow.
  sv.count = 2;
  sv.value = &x;
  ASSERT_EQ(Req(f, DAT_ANALOG_SWEEP, 1, &sv), 0);
  DatAnalogValue v;
  v.type = 1;
  v.column = 1;
  v.re = &re;
  ASSERT_EQ(Req(f, DAT_ANALOG_VALUE, 1, &v), 0);
  v.type = 2;
  // 26 is hexadecimal 1A. The complex form (type 2) writes it in capitals, the real form (type 1)
  // below in small letters, so the same column is sent in both.
  v.column = 26;
  v.im = &im;
  ASSERT_EQ(Req(f, DAT_ANALOG_VALUE, 1, &v), 0);
  v.type = 1;
  v.column = 26;
  ASSERT_EQ(Req(f, DAT_ANALOG_VALUE, 1, &v), 0);
  // The sweep value has ten fraction digits although the setting is 6. The break before #C belongs
  // to the row's start, and nothing ends the last line but the blank after its value.
  EXPECT_EQ(Close(), "\r\n#C 1.0000000000E-06 2\r\n-2.50000E-12:1 -2.50000E-12/5.00000E-01:1A -2.50000E-12:1a ");
}

// A run of values is written as the values one by one: consecutive
// columns, the line rule between any two of them.
TEST_F(DatTextTest, ARunOfValuesIsTheValuesOneByOne) {
  // Ten fraction digits make a real value 19 characters here and a complex one at least 36, so
  // both runs of twelve cross several line ends.
  DatSetNumberDigits(11);
  std::vector<double> re, im;
  for (int i = 0; i < 12; ++i) {
    re.push_back((i + 1) * 1.25e-3);
    im.push_back(-(i + 1) * 0.5);
  }
  double x = 2.0;
  DatSweepValue sv;
  sv.count = 24;
  sv.value = &x;
  ASSERT_EQ(Req(f, DAT_ANALOG_SWEEP, 1, &sv), 0);
  for (int i = 0; i < 12; ++i) {
    // Type and count keep their defaults, which must mean one real value for the two files to
    // agree.
    DatAnalogValue v;
    v.column = i + 1;
    v.re = &re[i];
    ASSERT_EQ(Req(f, DAT_ANALOG_VALUE, 1, &v), 0);
  }
  for (int i = 0; i < 12; ++i) {
    DatAnalogValue v;
    v.type = 2;
    v.column = i + 13;
    v.re = &re[i];
    v.im = &im[i];
    ASSERT_EQ(Req(f, DAT_ANALOG_VALUE, 1, &v), 0);
  }
  // Kept before the same name is opened for writing again, which replaces the file.
  const std::string single = Close();
  f = DatOpen("a.csd", DAT_WRITE | DAT_TEXT);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(Req(f, DAT_ANALOG_SWEEP, 1, &sv), 0);
  DatAnalogValue v;
  v.column = 1;
  v.re = re.data();
  // Value i of the run goes to column 1 + i, so the twelve values fill columns 1 to 12.
  v.count = 12;
  ASSERT_EQ(Req(f, DAT_ANALOG_VALUE, 1, &v), 0);
  v.type = 2;
  // Starts where the first run ended; re and count are still set from it, and im runs parallel to
  // re.
  v.column = 13;
  v.im = im.data();
  ASSERT_EQ(Req(f, DAT_ANALOG_VALUE, 1, &v), 0);
  const std::string runs = Close();
  EXPECT_EQ(runs, single);
  // Equal files could share one mistake, so two values are checked by hand: 12 * 1.25e-3 at column
  // 12 (c), and the first complex pair at column 13 (D).
  EXPECT_NE(runs.find("1.5000000000E-02:c "), std::string::npos) << runs;
  EXPECT_NE(runs.find("1.2500000000E-03/-5.0000000000E-01:D "), std::string::npos) << runs;
}

TEST_F(DatTextTest, FortyValuesWrapWithinTheRule) {
  DatSetNumberDigits(11);  // 10 fraction digits: 19 to 20 characters a value
  std::vector<double> values;
  for (int i = 0; i < 40; ++i) values.push_back((i % 2 ? -1 : 1) * (i + 1) * 1.2345678901e-3);
  ASSERT_EQ(WriteRow(f, 0.5, values), 0);
  const std::string text = Close();
  ASSERT_EQ(text.substr(0, 2), "\r\n");
  std::vector<std::string> lines;
  size_t at = 2;
  while (at <= text.size()) {
    size_t e = text.find("\r\n", at);
    // No line break follows the last value, so that line ends with the text; the step of 2 then
    // carries the position past the end and stops the loop.
    if (e == std::string::npos) e = text.size();
    lines.push_back(text.substr(at, e - at));
    at = e + 2;
  }
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "#C 5.0000000000E-01 40");
  // Joining would hide a number split over two lines; the check for a closing blank on each line
  // rules that out.
  std::string joined;
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 130u) << lines[i];
    EXPECT_EQ(lines[i].back(), ' ');  // every line ends between two values
    joined += lines[i];
  }
  // All forty values, whole and in order.
  int n = 0;
  for (const std::vector<std::string>& m :
       kstv::testing::AllMatches(joined, "(-?\\d\\.\\d{10}E-?\\d\\d):([0-9a-f]+) ")) {
    char expect[32];
    EXPECT_EQ(m[1], DatFormatNumber(values[n], 10, expect));
    // Columns are hexadecimal: the text 28 is column 40.
    EXPECT_EQ(std::stoi(m[2], nullptr, 16), n + 1);
    ++n;
  }
  EXPECT_EQ(n, 40);
}

TEST_F(DatTextTest, SectionWithHeaderNamesRowsAndEnd) {
  Header hd("Transient Analysis", 2, 1, "Time");
  hd.h.analogColumns = 2;  // the text form counts the analog variables alone
  ASSERT_EQ(BeginSection(f, hd), 0);
  // Each inner list names one column: its names are joined by semicolons, and a blank parts the
  // columns. Leading blanks inside the quotes go and a run of blanks shrinks to one, so 'I(R  1)'
  // becomes 'I(R 1)'.
  ASSERT_EQ(WriteNames(f, DAT_ANALOG_NAMES, {{"'V(IN)'", "'V1(R1)'", "'  V(1)'"}, {"'I(R  1)'"}}), 0);
  ASSERT_EQ(WriteRow(f, 0, {1.5, -2e-3}), 0);
  const std::int16_t flag = 1;
  EXPECT_EQ(Req(f, DAT_MESSAGE, 1, &flag), 0);  // no messages in the text form
  EXPECT_EQ(Req(f, DAT_MESSAGE, 3, nullptr), 0);
  double outer = 1;
  EXPECT_EQ(Req(f, DAT_BLOCK, 1, &outer), DAT_REFUSED);  // no blocks either
  DatBlockEnd end;
  ASSERT_EQ(Req(f, DAT_BLOCK, 2, &end), 0);
  // The whole file is compared, so the messages and the refused block must leave no trace between
  // the row and the closing #; line.
  EXPECT_EQ(Close(),
            "#H\r\n"
            "SOURCE='SORVAN' VERSION='Sorvan 8.0 (July 1997)'\r\n"
            "TITLE='RC test circuit'\r\n"
            "SUBTITLE=''\r\n"
            "TIME='04:40:00' DATE='12/17/26' TEMPERATURE='2.700E01'\r\n"
            "ANALYSIS='Transient Analysis' SERIALNO='1234'\r\n"
            "ALLVALUES='NO' COMPLEXVALUES='NO' NODES='2'\r\n"
            "SWEEPVAR='Time' SWEEPMODE='VAR_STEP'\r\n"
            "XBEGIN='0.000E00' XEND='1.000E-03'\r\n"
            "FORMAT='0 VOLTSorAMPS;EFLOAT : NODEorBRANCH;NODE  '\r\n"
            "DGTLDATA='NO' \r\n"
            "#N \r\n"
            "'V(IN)';'V1(R1)';'V(1)' 'I(R 1)' \r\n"
            "#C 0.0000000000E00 2\r\n"
            "1.500E00:1 -2.000E-03:2 \r\n"
            "#;\r\n");
}

TEST_F(DatTextTest, AcDigitalAndOuterSweepHeaders) {
  Header ac("AC Sweep", 1, 2, "Frequency");
  ac.h.analogColumns = 1;
  ac.h.allValues = 1;
  // Mode 2 is written as LOG; the DC section's mode 3 gives LIST.
  ac.h.sweepMode = 2;
  ac.h.startSweep = 10;
  ac.h.endSweep = 1e6;
  ASSERT_EQ(BeginSection(f, ac), 0);
  DatBlockEnd end;
  ASSERT_EQ(Req(f, DAT_BLOCK, 2, &end), 0);

  Header dc("DC Sweep", 1, 1, "V1");
  dc.h.analogColumns = 1;
  dc.h.sweepMode = 3;
  std::strcpy(dc.texts.outerName, "V2");
  ASSERT_EQ(BeginSection(f, dc), 0);
  Header outer("DC Sweep", 0, 1, "V1");
  outer.h.analogColumns = 1;  // the outer variable's number: written plus 1
  // Comes out as SWEEP2VALUE='1.500E00'.
  outer.h.startSweep = 1.5;
  std::strcpy(outer.texts.outerName, "V2");
  ASSERT_EQ(Req(f, DAT_SECTION, 2, &outer.h), 0);
  ASSERT_EQ(Req(f, DAT_BLOCK, 2, &end), 0);

  Header dig("Transient Analysis", 0, 1, "Time");
  // For digital data NODES is taken from digitalColumns, 12, and not from the analog count of 1.
  dig.h.dataType = 1;
  dig.h.analogColumns = 1;
  dig.h.digitalColumns = 12;
  ASSERT_EQ(BeginSection(f, dig), 0);
  ASSERT_EQ(WriteNames(f, DAT_DIGITAL_NAMES, {{"'A'"}, {"'U1:Y'", "'B'"}}), 0);
  // A change is written as strength in two digits, state, then column in hexadecimal capitals:
  // {10, 0, 'X', 7} gives +00X:A. Its last number does not appear.
  ASSERT_EQ(WriteDigitalRow(f, 2e-9, {{1, 63, 'R', 0}, {10, 0, 'X', 7}}), 0);
  ASSERT_EQ(Req(f, DAT_BLOCK, 2, &end), 0);

  const std::string text = Close();
  const std::vector<std::string> want = {
      "ALLVALUES='YES' COMPLEXVALUES='YES' NODES='1'\r\nSWEEPVAR='Frequency' SWEEPMODE='LOG'\r\n"
      "XBEGIN='1.000E01' XEND='1.000E06'\r\n"
      "FORMAT='0 R_VOLTSorAMPS;EFLOAT / I_VOLTSorAMPS;EFLOAT : NODEorBRANCH;NODE  '\r\nDGTLDATA='NO' \r\n#;\r\n#H",
      "SWEEPMODE='LIST'",
      "DGTLDATA='NO' SWEEP2PARM='V2' SWEEP2VALUE='1.500E00'\r\n#;\r\n#H",
      "ALLVALUES='NO' COMPLEXVALUES='NO' NODES='12'",
      "FORMAT='+ STRENGTHandLEVEL;TEXT : NODE;NODE  '",
      "#N \r\n'A' 'U1:Y';'B' \r\n#C 2.0000000000E-09 2\r\n+63R:1 +00X:A \r\n#;\r\n",
  };
  // Each piece is searched from the end of the one before, which checks their order too. A missing
  // piece leaves the position alone, so later ones are still tried.
  size_t at = 0;
  for (const std::string& piece : want) {
    size_t found = text.find(piece, at);
    EXPECT_NE(found, std::string::npos) << piece;
    if (found != std::string::npos) at = found + piece.size();
  }
  // The last piece must end the file: nothing may follow the final #; line.
  EXPECT_EQ(text.size(), at);
}

TEST_F(DatTextTest, RefusalsOfTheTextForm) {
  EXPECT_EQ(Req(f, DAT_ANALOG_NAMES, 2, "'x'"), DAT_REFUSED);  // list not open
  EXPECT_EQ(Req(f, DAT_DIGITAL_NAMES, 4, nullptr), DAT_REFUSED);
  EXPECT_EQ(Req(f, DAT_ANALOG_NAMES, 5, nullptr), DAT_REFUSED);
  EXPECT_EQ(Req(f, DAT_MESSAGE, 4, nullptr), DAT_REFUSED);
  EXPECT_EQ(Req(f, DAT_ANALOG_SWEEP, 2, nullptr), DAT_REFUSED);
  Header bad("Transient Analysis", 1, 1, "Time");
  // Refused before any header text is written: the file is still empty at the close, without even
  // its #H.
  bad.h.sweepMode = 7;
  EXPECT_EQ(BeginSection(f, bad), DAT_REFUSED);
  EXPECT_EQ(Close(), "");
}

}  // namespace dattext_test
}  // namespace
