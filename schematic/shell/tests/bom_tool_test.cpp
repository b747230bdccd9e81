// kstv-schtool bom, run as a program on the fixture board's layout netlist
// and component description file (schematic/shell/tests/bom), with the
// report's columns from the suite ini file. The text report is worked out by
// hand from the fixture (groups, descriptions, natural order of the Mfg IDs,
// field widths 8, 8, 16, 32, 16); the date line is C's asctime of the fixed
// clock; the database records are read back by bomdb.py (four fields, the
// last running to the ";").
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace bom_tool_test {

std::string Pad(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

std::string Line(const std::string& item, const std::string& count, const std::string& id, const std::string& attrs,
                 const std::string& refdes) {
  return Pad(item, 8) + Pad(count, 8) + Pad(id, 16) + Pad(attrs, 32) + Pad(refdes, 16) + "\n";
}

class BomToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("windows/kstv.ini", "[KESTRAVA]\r\nBOMATTRS=@PKGTYPE,@VALUE,Desc:@DESC\r\nCOMPDESCFILE=\r\n");
    setenv("KSTV_FAKE_TIME", "1000000000", 1);
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    unsetenv("KSTV_FAKE_TIME");
    unsetenv("TZ");
    tzset();
  }
  static std::string Fixture(const char* name) {
    return kstv::testing::SourceDir() + "/schematic/shell/tests/bom/" + name;
  }
  int Run(const std::vector<std::string>& args, std::string* out = nullptr) {
    std::vector<std::string> argv = {kstv::testing::BinaryDir() + "/bin/kstv-schtool", "bom"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string ignored;
    return kstv::testing::RunCapture(argv, out ? out : &ignored, true);
  }

  kstv::testing::TestDir dir_;
};

TEST_F(BomToolTest, TextReportOfTheFixtureBoard) {
  ASSERT_EQ(Run({Fixture("board.bnl"), Fixture("parts.cdf"), "text", dir_.host("work/board.bom")}), 0);
  const std::time_t moment = 1000000000;
  std::tm utc{};
  ASSERT_NE(gmtime_r(&moment, &utc), nullptr);
  char date[64];
  ASSERT_NE(asctime_r(&utc, date), nullptr);
  // C1-C3 are alike and described (CAP-100N); J1 has no value and package
  // NONE, so no columns; U1's pin attributes do not count; R3's tolerance
  // splits it from R1, R2, R10, which the description RES-1K-5 (value 1k,
  // tolerance 5%) names.
  const std::string blank(16, ' ');
  const std::string expected =
      std::string("Bill of Materials\nboard\n") + date + "\n\n" +
      Line("Item", "Count", "Mfg ID", "Attributes", "RefDes") + "\n" +
      Line("1", "3", "CAP-100N", "CK05 ", "C1, C2, C3") + Line("", " ", " ", "100n ", blank) +
      Line("", " ", " ", "Desc:X7R 50 V ", blank) + "\n" +
      Line("2", "1", "CONN", " ", "J1") + "\n" +
      Line("3", "1", "IC", "DIP14 ", "U1") + Line("", " ", " ", "74HC00 ", blank) + "\n" +
      Line("4", "1", "RES", "RC05 ", "R3") + Line("", " ", " ", "1k ", blank) + "\n" +
      Line("5", "3", "RES-1K-5", "RC05 ", "R1, R2, R10") + Line("", " ", " ", "1k ", blank) +
      Line("", " ", " ", "Desc:Thick film, 1/8 W ", blank) + "\n";
  EXPECT_EQ(dir_.read("work/board.bom"), expected);
}

TEST_F(BomToolTest, DatabaseRecordsOfTheFixtureBoard) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  ASSERT_EQ(Run({Fixture("board.bnl"), Fixture("parts.cdf"), "db", dir_.host("work/board.db")}), 0);
  // Every field stands as it is, the value with a comma too ("%s,%s,%s,%s;").
  const std::string raw = dir_.read("work/board.db");
  EXPECT_NE(raw.find("RES-1K-5,R1,DESC,Thick film, 1/8 W;\n"), std::string::npos) << raw;
  EXPECT_NE(raw.find("CAP-100N,C1,DESC,X7R 50 V;\n"), std::string::npos) << raw;
  std::string rows;
  const std::string reader = kstv::testing::SourceDir() + "/schematic/shell/tests/bomdb.py";
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", reader, dir_.host("work/board.db")}, &rows), 0);
  std::string expected;
  for (const char* refdes : {"C1", "C2", "C3"})
    expected += std::string("CAP-100N|") + refdes + "|PKGTYPE|CK05\nCAP-100N|" + refdes + "|VALUE|100n\nCAP-100N|" +
                refdes + "|DESC|X7R 50 V\n";
  expected += "CONN|J1||\nIC|U1|PKGTYPE|DIP14\nIC|U1|VALUE|74HC00\nRES|R3|PKGTYPE|RC05\nRES|R3|VALUE|1k\n";
  for (const char* refdes : {"R1", "R2", "R10"})
    expected += std::string("RES-1K-5|") + refdes + "|PKGTYPE|RC05\nRES-1K-5|" + refdes + "|VALUE|1k\nRES-1K-5|" +
                refdes + "|DESC|Thick film, 1/8 W\n";
  EXPECT_EQ(rows, expected);
}

TEST_F(BomToolTest, UsageAndFailures) {
  std::string out;
  EXPECT_EQ(Run({Fixture("board.bnl"), "pdf", dir_.host("work/x")}), 1);
  EXPECT_EQ(Run({Fixture("board.bnl")}), 1);
  EXPECT_EQ(Run({dir_.host("work/missing.bnl"), "text", dir_.host("work/x")}, &out), 2);
  EXPECT_NE(out.find("Unable to open layout netlist file: "), std::string::npos) << out;
  EXPECT_EQ(Run({Fixture("board.bnl"), dir_.host("work/missing.cdf"), "text", dir_.host("work/x")}, &out), 2);
  EXPECT_NE(out.find("Unable to open component description file: "), std::string::npos) << out;
  EXPECT_EQ(Run({Fixture("board.bnl"), "text", dir_.host("work/no/folder/x")}, &out), 2);
  EXPECT_NE(out.find("Cannot open file for writing "), std::string::npos) << out;
  EXPECT_FALSE(dir_.exists("work/x"));
}

// A report that cannot reach the disk (every file write past the size limit
// 0 fails, as on a full disk): the file layer's text with the path, exit 2,
// and the report of an earlier run stays as it was, with no temporary left.
TEST_F(BomToolTest, AFailedWriteKeepsTheOldReport) {
  dir_.write("work/out/board.bom", "old report\n");
  for (const char* format : {"text", "db"}) {
    SCOPED_TRACE(format);
    std::string out;
    const std::vector<std::string> argv = {"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 0; exec \"$0\" \"$@\"",
                                           kstv::testing::BinaryDir() + "/bin/kstv-schtool", "bom",
                                           Fixture("board.bnl"), format, dir_.host("work/out/board.bom")};
    EXPECT_EQ(kstv::testing::RunCapture(argv, &out, true, 60000), 2);
    EXPECT_NE(out.find("Unable to write to disk:  check if disk is full " + dir_.host("work/out/board.bom")),
              std::string::npos)
        << out;
    EXPECT_EQ(dir_.read("work/out/board.bom"), "old report\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.host("work/out")), {}), 1);
  }
}

}  // namespace bom_tool_test
}  // namespace
