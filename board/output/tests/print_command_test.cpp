// kstv-boardtool print on the example board: the "Print" job gives one PDF
// page per job page (pdfinfo), and poppler's pdftoppm at the printer's 300
// dots per inch shows a pad of the [Top] layer where the origin, the scale
// and the printer's GetDeviceCaps put it, black in black and white and in
// the layer's red in colour, with the paper white between two pads; the
// view of a board wider than the paper takes the question's default (yes)
// and prints one sheet; a plot origin moves the sheet (and, past the
// board's lower left edge, warns); a PDF that cannot be written is not
// left behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/output/tests/support/printer_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace print_command_test {

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }
std::string CamDemo() { return kstv::testing::SourceDir() + "/examples/boards/cam-demo.tza"; }

// A colour picture as pdftoppm writes it (binary PPM, "P6").
struct Picture {
  int width = 0;
  int height = 0;
  std::string rgb;
  // The pixel's red, green and blue as 0xRRGGBB.
  unsigned At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return static_cast<unsigned char>(rgb[i]) << 16 | static_cast<unsigned char>(rgb[i + 1]) << 8 |
           static_cast<unsigned char>(rgb[i + 2]);
  }
};

bool ReadPpm(const std::string& path, Picture* out) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return false;
  int maxValue = 0;
  const bool head = std::fscanf(in, "P6 %d %d %d", &out->width, &out->height, &maxValue) == 3 &&
                    std::fgetc(in) != EOF && maxValue == 255;
  if (head) {
    out->rgb.resize(static_cast<std::size_t>(out->width) * out->height * 3);
    const std::size_t got = std::fread(out->rgb.data(), 1, out->rgb.size(), in);
    out->rgb.resize(got);
  }
  std::fclose(in);
  return head && out->rgb.size() == static_cast<std::size_t>(out->width) * out->height * 3;
}

class PrintCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdftoppm").empty() && !kstv::testing::FindTool("pdfinfo").empty(),
                      "poppler-utils");
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    // The printer's geometry as the program reads it.
    printer_ = print_test_support::ReadPrinterGeometry();
    ASSERT_GT(printer_.dpi, 0);
  }
  int Run(const std::vector<std::string>& args, std::string* out) {
    std::vector<std::string> argv{Tool()};
    argv.insert(argv.end(), args.begin(), args.end());
    return kstv::testing::RunCapture(argv, out, true);
  }
  // Page `page` of the PDF at the printer's resolution.
  Picture Page(const std::string& pdf, int page) {
    const std::string stem = dir_.host("work/page");
    std::string out;
    const std::string number = std::to_string(page);
    EXPECT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("pdftoppm"), "-r", std::to_string(printer_.dpi), "-f", number,
                                         "-l", number, "-singlefile", pdf, stem},
                                        &out, true),
              0)
        << out;
    Picture picture;
    EXPECT_TRUE(ReadPpm(stem + ".ppm", &picture));
    return picture;
  }
  // The pixel of the board point (x, y) on a sheet whose lower left corner
  // is the origin (0, 0) at scale 1: the sheet is HORZSIZE / 25.4 by
  // VERTSIZE / 25.4 inches mapped onto the printable pixels from 0 to
  // HORZRES - 1 (VERTRES - 1), y counted down from the last row.
  void PixelOf(double x, double y, int* px, int* py) const {
    const double across = (printer_.pixels[0] - 1) / (printer_.paperMm[0] / 25.4);
    const double down = (printer_.pixels[1] - 1) / (printer_.paperMm[1] / 25.4);
    *px = static_cast<int>(std::trunc(x * across + 0.5));
    *py = (printer_.pixels[1] - 1) - static_cast<int>(std::trunc(y * down + 0.5));
  }

  kstv::testing::TestDir dir_;
  print_test_support::PrinterGeometry printer_;
};

TEST_F(PrintCommand, ThePrintJobPutsThePadsWhereTheOriginScaleAndPrinterPutThem) {
  // U1 stands at (1, 1.2); its pin 1 is at (-0.3, 0): a round pad 0.06
  // across with a 0.035 hole at (0.7, 1.2) on [Top]. Midway across its
  // copper ring, 0.02375 right of the centre, the paper is inked; at (0.8,
  // 1.2), halfway to pin 2 (its oval ends near x = 0.85), it is white.
  struct Case {
    const char* what;
    std::vector<std::string> options;
    unsigned ink;
  };
  const Case cases[] = {
      {"black and white", {"bw"}, 0x000000},
      // The [Top] layer's colour in the board file: 255 0 0.
      {"colour", {}, 0xFF0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string pdf = dir_.host("work/print.pdf");
    std::vector<std::string> args{"print", CamDemo(), "Print", pdf};
    args.insert(args.end(), c.options.begin(), c.options.end());
    std::string out;
    ASSERT_EQ(Run(args, &out), 0) << out;
    EXPECT_EQ(kstv::testing::PdfPageCount(pdf), 2);
    const Picture page = Page(pdf, 1);
    ASSERT_EQ(page.width, printer_.pixels[0]);
    ASSERT_EQ(page.height, printer_.pixels[1]);
    int px = 0;
    int py = 0;
    PixelOf(0.7 + 0.02375, 1.2, &px, &py);
    // The ring is 3.75 pixels wide: the pixel and its four neighbours.
    for (const auto& d : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
      EXPECT_EQ(page.At(px + d.first, py + d.second), c.ink) << px + d.first << "," << py + d.second;
    PixelOf(0.8, 1.2, &px, &py);
    EXPECT_EQ(page.At(px, py), 0xFFFFFFu);
  }
}

TEST_F(PrintCommand, APlotOriginMovesTheSheetAndOnePastTheBoardsEdgeWarns) {
  // The "Print" job with its plot origin at (1, 0.5): the sheet's lower
  // left corner is that point, so U1's pin 3 (a square 0.06 across with a
  // 0.035 hole at (1.1, 1.2)) shows 0.024 right of its centre at (0.124,
  // 0.7) of the sheet; the board's left and bottom edges lie below the
  // origin, which the warning tells.
  std::string board;
  {
    FILE* in = std::fopen(CamDemo().c_str(), "rb");
    ASSERT_NE(in, nullptr);
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) board.append(chunk, n);
    std::fclose(in);
  }
  const std::string job = "*job Print\ntype print\nflags -\ntranslation\n";
  const std::size_t at = board.find(job);
  ASSERT_NE(at, std::string::npos);
  board.replace(at, job.size(), "*job Print\ntype print\nflags -\ntranslation dx 1 dy 0.5\n");
  dir_.write("work/moved.tza", board);
  const std::string pdf = dir_.host("work/moved.pdf");
  std::string out;
  ASSERT_EQ(Run({"print", dir_.host("work/moved.tza"), "Print", pdf, "bw"}, &out), 0) << out;
  EXPECT_NE(out.find("kstv-boardtool: Possible off-page data - check job offsets"), std::string::npos) << out;
  const Picture page = Page(pdf, 1);
  int px = 0;
  int py = 0;
  PixelOf(0.1 + 0.024, 0.7, &px, &py);
  EXPECT_EQ(page.At(px, py), 0x000000u) << px << "," << py;
  // At the board's own origin nothing warns: the outline's lines, whose
  // end points make their extents, start at x = 0 and y = 0 and nothing
  // lies below or left of them.
  ASSERT_EQ(Run({"print", CamDemo(), "Print", pdf, "bw"}, &out), 0) << out;
  EXPECT_EQ(out.find("Possible off-page data"), std::string::npos) << out;
}

TEST_F(PrintCommand, AViewWiderThanThePaperTakesTheDefaultAnswerAndPrintsOneSheet) {
  // 12 inches wide with the border: two sheets of 8.5 inches at 1 to 1.
  const std::string wide = print_test_support::WriteWideCamDemo(dir_);
  setenv("KSTV_LOG_DIALOGS", "1", 1);
  std::string out;
  const int rc = Run({"print", wide, "view", dir_.host("work/view.pdf")}, &out);
  unsetenv("KSTV_LOG_DIALOGS");
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("At 1 to 1 Scale, this view will require 2 pages to print."), std::string::npos) << out;
  EXPECT_EQ(kstv::testing::PdfPageCount(dir_.host("work/view.pdf")), 1);
  // Fitted, the same view asks nothing.
  ASSERT_EQ(Run({"print", wide, "view", dir_.host("work/fit.pdf"), "fit"}, &out), 0) << out;
  EXPECT_EQ(out.find("At 1 to 1 Scale"), std::string::npos) << out;
  EXPECT_EQ(kstv::testing::PdfPageCount(dir_.host("work/fit.pdf")), 1);
}

TEST_F(PrintCommand, WhatCannotBePrintedIsToldAndLeavesNoFile) {
  std::string out;
  EXPECT_EQ(Run({"print", CamDemo(), "Print", dir_.host("work/missing/x.pdf")}, &out), 2);
  EXPECT_NE(out.find("kstv-boardtool: The board was not printed (print result, PDF file): 2 "), std::string::npos)
      << out;
  EXPECT_FALSE(dir_.exists("work/missing/x.pdf"));
  EXPECT_EQ(Run({"print", CamDemo(), "Nothing", dir_.host("work/x.pdf")}, &out), 2);
  EXPECT_NE(out.find("kstv-boardtool: There is no job of that name: Nothing"), std::string::npos) << out;
  EXPECT_FALSE(dir_.exists("work/x.pdf"));
  EXPECT_EQ(Run({"print", CamDemo(), "Print", dir_.host("work/x.pdf"), "colour"}, &out), 1);
}

}  // namespace print_command_test
