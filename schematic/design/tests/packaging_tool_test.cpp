// kstv-schtool package on the demo design with the example package library:
// the records written into the saved design are read back by targets.py,
// an independent reader of the "@targets" lines. The expected designators
// are worked out by hand: DUAL2 has the gates A and B, so three DUAL2
// parts fill U1 (A, B) and open U2; R? starts at R1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace packaging_tool_test {

namespace fs = std::filesystem;
using kstv::testing::RunCapture;
using kstv::testing::TestDir;

const char kDual[] = "\tCOMPONENT=7400\tPKGTYPE=DIP8\tGATETYPE=NAND\tSYMREF=U?\tREFDES=U?\tpackage=DUAL2"
                     "\t+shared(VCC)=VCC\t+shared(GND)=0\n";

class PackagingTool : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string examples = kstv::testing::SourceDir() + "/examples/";
    fs::copy_file(examples + "libraries/packages.plb", dir.host("work/packages.plb"));
    // The demo design with the example package library as its only local
    // library (a package library alone: "[,.plb]").
    std::ifstream in(examples + "designs/demo.sch", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string design = text.str();
    const std::string from = "\"local\" [.slb,.plb]";
    ASSERT_NE(design.find(from), std::string::npos);
    design.replace(design.find(from), from.size(), "\"packages\" [,.plb]");
    dir.write("work/d.sch", design);
    python = kstv::testing::FindTool("python3");
  }
  int Package(const std::string& records, const char* mode, std::string* out) {
    dir.write("work/parts.txt", records);
    return RunCapture({tool, "package", dir.win("work/d.sch"), dir.win("work/parts.txt"), mode}, out, true);
  }

  TestDir dir;
  std::string python;
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-schtool";
  const std::string reader = kstv::testing::SourceDir() + "/schematic/design/tests/targets.py";
};

TEST_F(PackagingTool, WrittenRecordsAreReadBackFromTheSavedDesign) {
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  std::string out;
  const std::string records = std::string("part\tpage=1\tid=20") + kDual + "part\tpage=1\tid=21" + kDual +
                              "part\tpage=2\tid=30" + kDual +
                              "# a comment line\n"
                              "part\tpage=1\tid=22\tSYMREF=R?\tREFDES=R?\t+PKGTYPE=RC05\n"
                              "part\tpage=1\tid=23\tSYMREF=U?\tPKGREF=123\tREFDES=123\n";
  ASSERT_EQ(Package(records, "0", &out), 0) << out;
  const std::string written =
      "1;20: PKGREF=U1\n1;20: GATE=A\n1;21: PKGREF=U1\n1;21: GATE=B\n2;30: PKGREF=U2\n2;30: GATE=A\n"
      "1;22: PKGREF=R1\n1;22: PKGTYPE=RC05\n";
  EXPECT_NE(out.find("Bad reference designator - no alpha base:  123"), std::string::npos) << out;
  EXPECT_NE(out.find(written), std::string::npos) << out;
  // The demo design's own record (part 23, whose 123 is left as it is)
  // comes first in the saved design.
  const std::string held = "1;23: PKGREF=U1\n";
  std::string readBack;
  ASSERT_EQ(RunCapture({python, reader, dir.host("work/d.sch")}, &readBack, true), 0) << readBack;
  EXPECT_EQ(readBack, held + written);
  // The saved design still reads as a design.
  std::string info;
  EXPECT_EQ(RunCapture({tool, "design-info", dir.win("work/d.sch")}, &info, true), 0) << info;

  // Packaging again gives every value once: the records the design holds
  // take the values again, a changed one (the resistor's package type)
  // in place of the old.
  const std::string again = records.substr(0, records.find("+PKGTYPE=RC05")) + "+PKGTYPE=RC07" +
                            records.substr(records.find("+PKGTYPE=RC05") + 13);
  ASSERT_EQ(Package(again, "0", &out), 0) << out;
  ASSERT_EQ(RunCapture({python, reader, dir.host("work/d.sch")}, &readBack, true), 0) << readBack;
  std::string changed = written;
  changed.replace(changed.find("RC05"), 4, "RC07");
  EXPECT_EQ(readBack, held + changed);
}

TEST_F(PackagingTool, ABlockingProblemLeavesTheDesignAsItWas) {
  const std::string before = dir.read("work/d.sch");
  std::string out;
  // Both gates of U1 are taken; a third U1 without gate finds none.
  const std::string records = std::string("part\tpage=1\tid=1\tPKGREF=U1\tGATE=A") + kDual +
                              "part\tpage=1\tid=2\tPKGREF=U1\tGATE=B" + kDual + "part\tpage=1\tid=3\tPKGREF=U1" +
                              kDual + "part\tpage=1\tid=4\tSYMREF=R?\n";
  EXPECT_EQ(Package(records, "0", &out), 2) << out;
  EXPECT_NE(out.find("error 2415"), std::string::npos) << out;
  EXPECT_EQ(dir.read("work/d.sch"), before);
}

TEST_F(PackagingTool, BadRecordFilesAreRefused) {
  const std::string before = dir.read("work/d.sch");
  struct Case {
    const char* records;
    const char* message;
  } cases[] = {
      {"gate\tpage=1\n", "line 1: not a part record"},
      {"part\tpage=x\n", "line 1: bad number page=x"},
      {"part\tpackage=NONE\n", "line 1: no package NONE in the design's libraries"},
      {"part\tcolour=red\n", "line 1: unknown field colour"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(Package(c.records, "0", &out), 2) << c.records;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
  EXPECT_EQ(dir.read("work/d.sch"), before);
}

}  // namespace packaging_tool_test
}  // namespace
