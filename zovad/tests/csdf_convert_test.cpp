// The conversion step of a text data file: the report of every status (the
// texts are the viewer's own, compared byte for byte), and a malformed file
// that leaves no binary file behind while the program goes on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "plot/tests/test_host.h"
#include "plot/texts/plot_texts.h"
#include "simulator/datafile/csdf_import.h"
#include "simulator/datafile/datfile.h"
#include "zovad/data/csdf_convert.h"

namespace {
namespace csdf_convert_test {

TEST(CsdfReport, EveryStatusGivesItsText) {
  plottest::TestPlotHost host;
  struct Case {
    int status;
    int section;
    const char* text;
    int outcome;
  } cases[] = {
      {0, 3, "", 0},
      {1, 0, " Error in trying to read data file section 0\n The data file is empty.\n", 1},
      {2, 400, " Error in trying to read data file section 400\n The file has more than 400 sections\n"
               " Ignoring further data.\n", 0},
      {3, 0, " Error in trying to read data file section 0\n #H is not found at the beginning of the section.\n"
             " Ignoring further data.\n", 1},
      {3, 3, " Error in trying to read data file section 3\n #H is not found at the beginning of the section.\n"
             " Ignoring further data.\n", 0},
      {4, 3, " Error in trying to read data file section 3\n The value for 'TEMPERATURE' does not have proper format\n", 1},
      {5, 3, " Error in trying to read data file section 3\n The value for 'NODES' does not have proper format\n", 1},
      {6, 3, " Error in trying to read data file section 3\n The value for 'SWEEPMODE' does not have proper format\n", 1},
      {7, 3, " Error in trying to read data file section 3\n The value for 'XBEGIN' does not have proper format\n", 1},
      {8, 3, " Error in trying to read data file section 3\n The value for 'XEND' does not have proper format\n", 1},
      {9, 3, " Error in trying to read data file section 3\n The column count of section number 3 must be less than 10000\n", 1},
      {10, 3, " Error in trying to read data file section 3\n The value for 'SWEEP2VALUE' does not have proper format\n", 1},
      {11, 3, " Error in trying to read data file section 3\n #N not found or does not have proper format\n", 1},
      {12, 3, " Error in trying to read data file section 3\n #N not found or does not have proper format\n", 1},
      {13, 3, " Error in trying to read data file section 3\n End of file encountered before end of data.\n", 1},
      {14, 3, "Bad logic state U in input line: +410:1 +41U:2 \n", 1},
      {15, 3, " Error in trying to read data file section 3\n End of file encountered before end of data.\n", 1},
      {16, 3, " There are no data values in section number 3\n", 1},
      {17, 3, "One or more required header items are missing from the CSDF file", 1},
      {20, 3, "\n\n\nI/O ERROR on file C:\\w\\out.dat\nDisk is probably full\nRUZIVU ABORTING\n\n", 2},
      {40, 3, " Error in trying to read data file section 3\n End of file encountered before end of column names.\n", 1},
      {41, 3, " Error in trying to read data file section 3\n End of file encountered before end of column names.\n", 1},
      {99, 3, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    CsdfImportRecord r;
    r.status = static_cast<std::int16_t>(c.status);
    r.section = static_cast<std::int16_t>(c.section);
    std::strcpy(r.stateText, "U");
    std::strcpy(r.line, "+410:1 +41U:2 ");
    EXPECT_EQ(CsdfReportStatus(r, "C:\\w\\out.dat"), c.outcome);
    EXPECT_STREQ(MessageBufferText(), c.text);
    MessageBufferShow();
  }
}

class CsdfConvertTest : public ::testing::Test {
 protected:
  kstv::testing::TestDir dir;
  plottest::TestPlotHost host;

  int Convert(const std::string& text) {
    dir.write("work/in.csd", text);
    std::FILE* in = std::fopen("in.csd", "rb");
    DatFile* out = DatOpen("out.dat", DAT_WRITE);
    EXPECT_TRUE(in && out);
    if (!in || !out) return -99;
    return CsdfConvertDataFile(in, out, "out.dat");
  }
};

const char kGood[] =
    "#H\nSOURCE='SORVAN' VERSION='Sorvan 8.0 (July 1997)'\nTITLE='t'\nTIME='1' DATE='2' TEMPERATURE='27'\n"
    "ANALYSIS='Transient Analysis'\nCOMPLEXVALUES='NO' NODES='1'\nSWEEPVAR='Time' SWEEPMODE='VAR_STEP'\n"
    "XBEGIN='0' XEND='1'\nFORMAT='0 VOLTSorAMPS;EFLOAT : NODEorBRANCH;NODE  '\n#N\n'V(1)'\n#C 0 1\n1.0:1\n#;\n";

// A malformed file: the box tells why, the half-written binary file is
// gone, and the caller runs on to convert the next file.
TEST_F(CsdfConvertTest, MalformedFileLeavesNoBinaryFileBehind) {
  std::string bad = std::string(kGood) + kGood;
  bad.replace(bad.rfind("SWEEPMODE='VAR_STEP'"), 20, "SWEEPMODE='LIN'");
  EXPECT_EQ(Convert(bad), 1);
  EXPECT_FALSE(dir.exists("work/out.dat"));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0],
            "Zovad| Error in trying to read data file section 1\n The value for 'SWEEPMODE' does not have proper format\n");

  host.boxes.clear();
  EXPECT_EQ(Convert(kGood), 0);
  EXPECT_TRUE(dir.exists("work/out.dat"));
  EXPECT_TRUE(host.boxes.empty());
  // Sections after a missing "#H" are left out; those before are kept.
  EXPECT_EQ(Convert(std::string(kGood) + "#X\n"), 0);
  EXPECT_TRUE(dir.exists("work/out.dat"));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].find(" Ignoring further data.\n"), std::string::npos);
}

// The program: kstv-wave convert answers the failure code and leaves no
// output file; a text file that cannot be read is code 2.
TEST_F(CsdfConvertTest, ConvertCommandAnswersTheFailure) {
  std::string bad = kGood;
  bad.replace(bad.find("NODES='1'"), 9, "NODES='one'");
  dir.write("work/bad.csd", bad);
  dir.write("work/good.csd", kGood);
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({KSTV_WAVE, "convert", "bad.csd", "bad.dat"}, &out), 1);
  EXPECT_FALSE(dir.exists("work/bad.dat"));
  EXPECT_EQ(kstv::testing::RunCapture({KSTV_WAVE, "convert", "none.csd", "none.dat"}, &out), 2);
  EXPECT_FALSE(dir.exists("work/none.dat"));
  EXPECT_EQ(kstv::testing::RunCapture({KSTV_WAVE, "convert", "good.csd"}, &out), 1);
  EXPECT_EQ(kstv::testing::RunCapture({KSTV_WAVE, "convert", "good.csd", "good.dat"}, &out), 0);
  EXPECT_TRUE(dir.exists("work/good.dat"));
}

// Files the import cannot convert whole, through kstv-wave convert onto a
// target that exists already: the failure code and the report's own text,
// the target byte for byte as it was, and no other file left in the
// folder. kGood has one node (NODES='1'), so a row holds the sweep value
// and one value; the texts are those of the viewer's report table.
TEST_F(CsdfConvertTest, ConvertRefusesWhatItCannotConvertAndKeepsTheTarget) {
  const std::string good = kGood;
  const std::string row = "#C 0 1\n1.0:1\n";
  auto withRow = [&](const std::string& rows) {
    std::string text = good;
    text.replace(text.find(row), row.size(), rows);
    return text;
  };
  const struct {
    const char* what;
    std::string text;
    const char* report;
  } cases[] = {
      {"a #H line alone", "#H\n", " Error in trying to read data file section 0\n End of file encountered before end of column names.\n"},
      {"a row of its sweep value alone", withRow("#C 0\n"), " Error in trying to read data file section 0\n End of file encountered before end of data.\n"},
      {"a row cut by the next row", withRow("#C 0\n#C 1 1\n2.0:1\n"),
       " Error in trying to read data file section 0\n End of file encountered before end of data.\n"},
      {"a row line alone", withRow("#C\n"), " There are no data values in section number 0\n"},
      {"a sweep value that is not a number", withRow("#C x 2\n"),
       " There are no data values in section number 0\n"},
  };
  const std::string before = "not a data file, and kept\n";
  for (const auto& c : cases) {
    dir.write("work/in.csd", c.text);
    dir.write("work/out.dat", before);
    std::string out;
    // KSTV_LOG_DIALOGS: the report box, answered headless, is written to
    // standard error.
    EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/env", "KSTV_LOG_DIALOGS=1", KSTV_WAVE, "convert", "in.csd", "out.dat"},
                                        &out, true, 20000),
              1)
        << c.what << ": " << out;
    // The log writes the box on one line, each line break as "\\n".
    std::string logged = "message box: Zovad: ";
    for (const char* p = c.report; *p; ++p) logged += *p == '\n' ? std::string("\\n") : std::string(1, *p);
    EXPECT_NE(out.find(logged + " -> OK"), std::string::npos) << c.what << ": " << out;
    EXPECT_EQ(dir.read("work/out.dat"), before) << c.what;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.host("work")))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"in.csd", "out.dat"})) << c.what;
  }
  // The same target takes a file that converts, and reads as a data file;
  // it keeps the permissions of the file it replaces, and a new file gets
  // those of any file the program makes (0666 less the umask), not the
  // temporary's own.
  namespace fs = std::filesystem;
  dir.write("work/in.csd", kGood);
  fs::permissions(dir.host("work/out.dat"), fs::perms(0640));
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({KSTV_WAVE, "convert", "in.csd", "out.dat"}, &out, true, 20000), 0) << out;
  EXPECT_NE(dir.read("work/out.dat"), before);
  EXPECT_EQ(fs::status(dir.host("work/out.dat")).permissions() & fs::perms::all, fs::perms(0640));
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(kstv::testing::RunCapture({KSTV_WAVE, "convert", "in.csd", "new.dat"}, &out, true, 20000), 0) << out;
  EXPECT_EQ(fs::status(dir.host("work/new.dat")).permissions() & fs::perms::all, fs::perms(0666 & ~mask));
  EXPECT_EQ(kstv::testing::RunCapture({KSTV_WAVE, "sections", dir.host("work/out.dat")}, &out, true, 20000), 0)
      << out;
}

// A converted file the disk does not take whole (a file size limit of two
// 512-byte blocks, far below the binary of 3000 rows) is the conversion's
// I/O error with the name asked for; the target stays byte for byte as it
// was and no temporary is left behind. The report's text is the viewer's
// report table's, the lines written as the headless log writes them.
TEST_F(CsdfConvertTest, ConvertTheDiskDoesNotTakeIsAnIOErrorAndKeepsTheTarget) {
  std::string text = kGood;
  std::string rows;
  for (int i = 0; i < 3000; ++i) rows += "#C " + std::to_string(i) + "e-3 1\n" + std::to_string(i) + ":1\n";
  text.replace(text.find("#C 0 1\n1.0:1\n"), 13, rows);
  dir.write("work/in.csd", text);
  const std::string before = "an earlier file of the name\n";
  dir.write("work/out.dat", before);
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 2; exec \"$0\" \"$@\"", "/usr/bin/env",
                                       "KSTV_LOG_DIALOGS=1", KSTV_WAVE, "convert", "in.csd", "out.dat"},
                                      &out, true, 20000),
            2)
      << out;
  EXPECT_NE(out.find("message box: Zovad: \\n\\n\\nI/O ERROR on file out.dat\\nDisk is probably full\\nRUZIVU "
                     "ABORTING\\n\\n -> OK"),
            std::string::npos)
      << out;
  EXPECT_EQ(dir.read("work/out.dat"), before);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.host("work"))) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"in.csd", "out.dat"}));
}

}  // namespace csdf_convert_test
}  // namespace
