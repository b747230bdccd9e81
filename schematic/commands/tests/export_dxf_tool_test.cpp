// kstv-schtool dxf on real design files: pages 1 and 3 of
// examples/designs/three_pages.sch (with its local symbol library), an area
// of page 3, a refused output name and a design mixing inch and metric
// pages. The files are read back by dxf_check.py with ezdxf; every expected
// number is worked by hand below from the page sizes and the border
// defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace export_dxf_tool_test {

namespace fs = std::filesystem;
using kstv::testing::RunCapture;
using kstv::testing::TestDir;

class DxfTool : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string examples = kstv::testing::SourceDir() + "/examples/";
    fs::create_directories(dir_.host("work/designs"));
    fs::create_directories(dir_.host("work/libraries"));
    fs::copy_file(examples + "designs/three_pages.sch", dir_.host("work/designs/three_pages.sch"));
    fs::copy_file(examples + "libraries/symbols.slb", dir_.host("work/libraries/symbols.slb"));
  }
  // Runs the tool; its exit code, standard error in *err.
  int Tool(const std::vector<std::string>& args, std::string* err) {
    std::vector<std::string> argv{kstv::testing::BinaryDir() + "/bin/kstv-schtool", "dxf"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCapture(argv, err, true);
  }
  std::string Check(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"/usr/bin/python3", std::string(KSTV_SCH_TEST_DIR) + "/render/tests/dxf_check.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    const int rc = RunCapture(argv, &out, true);
    return rc == 0 ? out : "exit " + std::to_string(rc) + ": " + out;
  }
  TestDir dir_;
};

// Page 1 is size A (970 x 720 at pin-to-pin 10, margins 38 and 25), page 3
// size C (2020 x 1520, margins 75 and 50). Page 3 is drawn first, at the
// bottom: $LIMMAX = (max(970 + 76, 2020 + 150), 720 + 50 + 1520 + 100) x 0.01
// = (21.7, 23.9).
TEST_F(DxfTool, PagesOneAndThreeOfAThreePageDesign) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("ezdxf"), "python3-ezdxf");
  std::string err;
  const std::string out = dir_.host("work/out.dxf");
  ASSERT_EQ(Tool({dir_.win("work/designs/three_pages.sch"), "1,3", dir_.win("work/out.dxf")}, &err), 0) << err;
  EXPECT_EQ(Check({"prologue", out, "0", "0", "2170", "2390"}), "OK\n");
  EXPECT_EQ(Check({"stack", out, "2020 1520 75 50", "970 720 38 25"}), "OK\n");
  // Page 3's box (200,200)-(1200,900): x + 75, y to 50 + 1520 - y. Page 1's
  // box (50,50)-(400,300) above it: x + 38, y to 1620 + 25 + 720 - y.
  EXPECT_EQ(Check({"points", out, "2.75", "13.7", "12.75", "13.7", "12.75", "6.7", "2.75", "6.7", "0.88", "23.15",
                   "4.38", "23.15", "4.38", "20.65", "0.88", "20.65"}),
            "OK\n");
  // The part on page 1 comes from the design's local library: its name and
  // value attributes are drawn, and its symbol's text of two lines is one
  // text value.
  const std::string texts = Check({"textvalues", out});
  for (const char* line : {"\nR1\n", "\n1k\n", "\nValue shown in two lines\n"})
    EXPECT_NE(texts.find(line), std::string::npos) << line << " in " << texts;
}

// The area (100,100)-(1300,1000) of page 3: the limits are the area x 0.01,
// the page border lies outside it and is not drawn, the box keeps its x and
// its y flips inside the area (100 + 1000 - y).
TEST_F(DxfTool, AnAreaOfOnePage) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("ezdxf"), "python3-ezdxf");
  std::string err;
  const std::string out = dir_.host("work/area.dxf");
  ASSERT_EQ(Tool({dir_.win("work/designs/three_pages.sch"), "3:100,100,1300,1000", dir_.win("work/area.dxf")}, &err),
            0)
      << err;
  EXPECT_EQ(Check({"prologue", out, "100", "100", "1300", "1000"}), "OK\n");
  EXPECT_EQ(Check({"points", out, "2", "9", "12", "9", "12", "2", "2", "2"}), "OK\n");
  EXPECT_EQ(Check({"textvalues", out}).find("A\n"), std::string::npos);  // no border labels
}

TEST_F(DxfTool, ANameThatIsNotDxfIsRefusedBeforeAnyFile) {
  std::string err;
  EXPECT_EQ(Tool({dir_.win("work/designs/three_pages.sch"), "1", dir_.win("work/out.txt")}, &err), 2);
  EXPECT_NE(err.find("warning 2662: Export file name specified is not legal"), std::string::npos) << err;
  EXPECT_FALSE(dir_.exists("work/out.txt"));
  EXPECT_EQ(Tool({dir_.win("work/designs/three_pages.sch"), "4", dir_.win("work/out.dxf")}, &err), 1);  // no page 4
  EXPECT_FALSE(dir_.exists("work/out.dxf"));
}

// A design of an inch page (A) and a metric one (A4: 297 x 210 mm at
// pin-to-pin 10 is 1188 x 840 units, margins 10 and 6 mm are 40 and 24): the
// whole file is written, then the warning follows. $LIMMAX = (max(1046,
// 1268), 770 + 888) x 0.01.
TEST_F(DxfTool, MixedInchAndMetricPagesGiveACompleteFileThenTheWarning) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("ezdxf"), "python3-ezdxf");
  const std::string page1 = "*page 1 0 0 0 iA\n@graphics\nr 5 r 0 10 10 90 90\n";
  const std::string page2 = "*page 2 0 0 0 ma\n@graphics\nr 6 r 0 10 10 90 90\n";
  dir_.write("work/designs/mixed.sch", "*version 8.0 0\nu 10\n@attributes\n@index\npageloc 1 0 " +
                                           std::to_string(page1.size()) + " Inches\npageloc 2 " +
                                           std::to_string(page1.size()) + " " + std::to_string(page2.size()) +
                                           " Metric\n@status\n" + page1 + page2);
  std::string err;
  const std::string out = dir_.host("work/mixed.dxf");
  ASSERT_EQ(Tool({dir_.win("work/designs/mixed.sch"), "all", dir_.win("work/mixed.dxf")}, &err), 0) << err;
  EXPECT_NE(err.find("warning 2661: Warning: mixed page modes (English/Metric)."), std::string::npos) << err;
  EXPECT_EQ(Check({"prologue", out, "0", "0", "1268", "1658"}), "OK\n");
  EXPECT_EQ(Check({"stack", out, "1188 840 40 24", "970 720 38 25"}), "OK\n");
}

}  // namespace export_dxf_tool_test
}  // namespace
