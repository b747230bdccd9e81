// kstv-schtool symbol-dxf and symbol-print on the box symbols of
// symedit/tests/symbol_output/boxes.slb (A 2000 x 40, B 3000 x 70, C 1500 x
// 50, D 300 x 30). The DXF file is read back by dxf_check.py (ezdxf, clean
// audit), the PDF files by pdfinfo; the expected numbers are worked by hand
// from the symbols' sizes (an image-only layout is the box plus 10 below).
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace symbol_output_tool_test {

namespace fs = std::filesystem;
using kstv::testing::RunCapture;

class SymbolOutputTool : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.host("work"));
    fs::copy_file(std::string(KSTV_SCH_TEST_DIR) + "/symedit/tests/symbol_output/boxes.slb", dir.host("work/boxes.slb"));
  }
  int Tool(const std::string& command, const std::vector<std::string>& args, std::string* err) {
    std::vector<std::string> argv{kstv::testing::BinaryDir() + "/bin/kstv-schtool", command,
                                  dir.win("work/boxes.slb")};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCapture(argv, err, true);
  }
  kstv::testing::TestDir dir;
};

// Three pages; the document's extent is the sum of the laid-out widths,
// 2000 + 3000 + 1500, by the sum of the laid-out heights plus 80 each,
// (50 + 80) + (80 + 80) + (60 + 80): $LIMMAX (65, 4.3) at scale 0.01.
TEST_F(SymbolOutputTool, DxfOfThreeChosenSymbols) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("ezdxf"), "python3-ezdxf");
  std::string err;
  ASSERT_EQ(Tool("symbol-dxf", {dir.win("work/abc.dxf"), "A", "b", "C"}, &err), 0) << err;
  std::string out;
  const int rc = RunCapture({"/usr/bin/python3", std::string(KSTV_SCH_TEST_DIR) + "/render/tests/dxf_check.py",
                             "limits", dir.host("work/abc.dxf"), "0", "0", "65", "4.3"},
                            &out, true);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_EQ(out, "OK\n");
  // A name the library does not hold writes nothing.
  EXPECT_EQ(Tool("symbol-dxf", {dir.win("work/none.dxf"), "A", "NOSUCH"}, &err), 2);
  EXPECT_NE(err.find("NOSUCH"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dir.host("work/none.dxf")));
}

// An export that cannot reach the disk (every file write past the size
// limit 0 fails, as on a full disk; the tool inherits the limit): the file
// layer's text with the path, exit 2, and the file an earlier export left
// stays as it was, with no temporary beside it.
TEST_F(SymbolOutputTool, AFailedDxfWriteKeepsTheOldFile) {
  fs::create_directories(dir.host("work/out"));
  dir.write("work/out/abc.dxf", "last export\n");
  std::string err;
  int status = -1;
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(
      0, [&] { status = Tool("symbol-dxf", {dir.win("work/out/abc.dxf"), "A", "b", "C"}, &err); }));
  EXPECT_EQ(status, 2) << err;
  EXPECT_NE(err.find("Unable to write to disk:  check if disk is full " + dir.win("work/out/abc.dxf")), std::string::npos)
      << err;
  EXPECT_EQ(dir.read("work/out/abc.dxf"), "last export\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.host("work/out")), {}), 1);
}

TEST_F(SymbolOutputTool, PrintFitsEachSymbolOnASheetAndRefusesZoomsTheDialogRefuses) {
  ASSERT_NE(kstv::testing::FindTool("pdfinfo"), "") << "poppler-utils";
  std::string err;
  ASSERT_EQ(Tool("symbol-print", {dir.win("work/fit.pdf"), "fit", "A", "B", "D"}, &err), 0) << err;
  EXPECT_EQ(kstv::testing::PdfPageCount(dir.host("work/fit.pdf")), 3);
  // The default orientation setting (1) prints landscape letter sheets.
  std::string info;
  RunCapture({kstv::testing::FindTool("pdfinfo"), dir.host("work/fit.pdf")}, &info, true);
  EXPECT_NE(info.find("792 x 612"), std::string::npos) << info;
  // Without names every symbol; at 10 % even B (3000 wide, about 300
  // hundredths of an inch printed) lies within one sheet: four sheets.
  ASSERT_EQ(Tool("symbol-print", {dir.win("work/ten.pdf"), "10"}, &err), 0) << err;
  EXPECT_EQ(kstv::testing::PdfPageCount(dir.host("work/ten.pdf")), 4);
  for (const char* zoom : {"9", "1001", "abc", "-50"}) {
    SCOPED_TRACE(zoom);
    EXPECT_EQ(Tool("symbol-print", {dir.win("work/bad.pdf"), zoom}, &err), 1);
    EXPECT_NE(err.find("10 to 1000"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir.host("work/bad.pdf")));
  }
}

}  // namespace symbol_output_tool_test
}  // namespace
