// kstv-schtool render and print on render/tests/devices/devices.sch: the
// shapes of page 1 are found in the PNG at 100 and 150 % and on the sheet
// printed at 100 % where device_check.py puts them from the isotropic
// mappings (poppler's pdftoppm turns the sheets into pixels); page 2 at
// 200 % comes out as four sheets (pdfinfo) whose boxes are those of the
// tiles top-left, bottom-left, top-right, bottom-right; a PDF that cannot
// be written leaves nothing and says so; a page's bitmap picture is drawn
// into its box by the same readers as the editor's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/objects/tests/support/design_text.h"

namespace {
namespace render_tool_test {

class RenderTool : public ::testing::Test {
 protected:
  void SetUp() override {
    KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("PIL"), "python3-pil");
    KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdftoppm").empty() && !kstv::testing::FindTool("pdfinfo").empty(),
                      "poppler-utils");
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
  }
  static std::string Fixture() { return std::string(KSTV_SCH_TEST_DIR) + "/render/tests/devices/devices.sch"; }
  // The tool's exit code; its output (both streams) in *out.
  int Tool(const std::vector<std::string>& args, std::string* out) {
    std::vector<std::string> argv{kstv::testing::BinaryDir() + "/bin/kstv-schtool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return kstv::testing::RunCapture(argv, out, true);
  }
  std::string Check(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"/usr/bin/python3", std::string(KSTV_SCH_TEST_DIR) + "/render/tests/device_check.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    const int rc = kstv::testing::RunCapture(argv, &out, true);
    return rc == 0 ? out : "exit " + std::to_string(rc) + ": " + out;
  }
  kstv::testing::TestDir dir_;
};

TEST_F(RenderTool, ThePageOnTheScreenAt100And150Percent) {
  for (const char* zoom : {"100", "150"}) {
    const std::string png = dir_.host(std::string("work/page1-") + zoom + ".png");
    std::string out;
    ASSERT_EQ(Tool({"render", Fixture(), "1", zoom, png}, &out), 0) << out;
    EXPECT_EQ(Check({"render", png, Fixture(), "1", zoom}), "OK\n") << zoom;
  }
}

TEST_F(RenderTool, ThePagePrintedAt100PercentHasItsShapesWhereThePrinterMapsThem) {
  const std::string pdf = dir_.host("work/page1.pdf");
  std::string out;
  ASSERT_EQ(Tool({"print", Fixture(), "1", "100", pdf}, &out), 0) << out;
  EXPECT_EQ(kstv::testing::PdfPageCount(pdf), 1);
  EXPECT_EQ(Check({"print", pdf, Fixture(), "1", "100"}), "OK\n");
}

TEST_F(RenderTool, APagePrintedAt200PercentOnFourSheetsGoesDownEachColumn) {
  const std::string pdf = dir_.host("work/page2.pdf");
  std::string out;
  ASSERT_EQ(Tool({"print", Fixture(), "2", "200", pdf}, &out), 0) << out;
  EXPECT_EQ(kstv::testing::PdfPageCount(pdf), 4);
  EXPECT_EQ(Check({"tiles", pdf, Fixture(), "2", "200"}), "OK\n");
}

TEST_F(RenderTool, WhatCannotBePrintedOrDrawnIsReported) {
  std::string out;
  EXPECT_EQ(Tool({"print", Fixture(), "1", "fit", dir_.host("work/missing/folder/x.pdf")}, &out), 2);
  EXPECT_NE(out.find("Can't start printing."), std::string::npos) << out;
  EXPECT_FALSE(dir_.exists("work/missing/folder/x.pdf"));
  EXPECT_EQ(Tool({"print", Fixture(), "3", "100", dir_.host("work/x.pdf")}, &out), 1);  // no page 3
  EXPECT_EQ(Tool({"render", Fixture(), "3", "100", dir_.host("work/x.png")}, &out), 2);
  EXPECT_NE(out.find("2820"), std::string::npos) << out;
  EXPECT_FALSE(dir_.exists("work/x.png"));
}

// A page picture of a bitmap of four quadrants (8 x 4 pixels written by
// PIL, in colours that neither the page's boxes nor its wires use), in the
// box (100, 100)-(300, 200), rendered at 100 and 150 %: device_check.py
// reads the bitmap with PIL and finds each of its pixels at the centre of
// that pixel's share of the box, mapped as the boxes are.
TEST_F(RenderTool, APagesBitmapPictureIsDrawnIntoItsBox) {
  dir_.write("work/quad.py",
             "import sys\n"
             "from PIL import Image\n"
             "im = Image.new('RGB', (8, 4))\n"
             "colours = [[(255, 0, 0), (255, 0, 255)], [(0, 255, 255), (255, 255, 0)]]\n"
             "for y in range(4):\n"
             "    for x in range(8):\n"
             "        im.putpixel((x, y), colours[y // 2][x // 4])\n"
             "im.save(sys.argv[1])\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", dir_.host("work/quad.py"), dir_.host("work/quad.bmp")},
                                      &out, true),
            0)
      << out;
  dir_.write("work/pic.sch", DesignFileText({"*page 1 0 600 400 iX\n@graphics\ni 3 i b 100 100 300 200 \"" +
                                             dir_.win("work/quad.bmp") + "\"\n"},
                                            10));
  for (const char* zoom : {"100", "150"}) {
    const std::string png = dir_.host(std::string("work/pic-") + zoom + ".png");
    ASSERT_EQ(Tool({"render", dir_.host("work/pic.sch"), "1", zoom, png}, &out), 0) << out;
    EXPECT_EQ(out.find("Graphics"), std::string::npos) << out;
    EXPECT_EQ(Check({"render", png, dir_.host("work/pic.sch"), "1", zoom}), "OK\n") << zoom;
  }
}

}  // namespace render_tool_test
}  // namespace
