// Printing a board on the virtual printer: the example board's "Print" job
// page by page (status texts, the layer states given back, the scale kept
// within 0.01 to 10 and the sheet grid it makes, counted again by pdfinfo),
// and the view's window at 1 to 1 (centred when it fits, the question when
// it does not: yes one sheet of its centre, no the overlapping grid) and
// fitted (the longer way narrowed to keep the proportions).
//
// The printer's geometry comes from its information context: Letter at
// 300 dots per inch, HORZSIZE 216 and VERTSIZE 279 millimetres, HORZRES 2550
// and VERTRES 3300 pixels; the expected values are worked from those with
// the rules written beside each check.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/model/board_settings.h"
#include "board/model/jobs.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/output/print_canvas.h"
#include "board/output/tests/support/printer_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"

namespace board_print_test {

using print_test_support::LoadedBoard;
using print_test_support::PrinterTest;

constexpr double kInch = 0.03937007874015748;  // inches per millimetre

class BoardPrint : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdfinfo").empty(), "poppler-utils");
    printer_ = print_test_support::ReadPrinterGeometry();
    ASSERT_GT(printer_.dpi, 0);
    ASSERT_EQ(printer_.paperMm[0], 216);
    ASSERT_EQ(printer_.paperMm[1], 279);
    ASSERT_EQ(printer_.pixels[0], 2550);
    ASSERT_EQ(printer_.pixels[1], 3300);
    ASSERT_EQ(printer_.dpi, 300);
    ASSERT_EQ(board_.Read(Example("cam-demo.tza")), 0);
    view_.title = "cam-demo.tza";
    filter_.word = 0x13F7;
    view_.displayFilter = &filter_;
    previousCanvas_ = SetBoardCanvas(nullptr);
  }
  void TearDown() override {
    SetBoardCanvas(previousCanvas_);
    PrinterTest::TearDown();
  }
  // A print canvas on the board, writing into work/<name>.
  std::unique_ptr<PCBPrintCanvas> Canvas(const std::string& name, int blackAndWhite = 0) {
    auto canvas = std::make_unique<PCBPrintCanvas>(&view_, &board_.design, blackAndWhite);
    canvas->outputPath = dir_.host("work/" + name);
    SetBoardCanvas(canvas.get());
    return canvas;
  }
  const PCBJob* PrintJobOfBoard() { return board_.design.GetJobList().FindByName("Print"); }

  LoadedBoard board_;
  PCBPrintViewLink view_;
  PCBPickFilter filter_;
  print_test_support::PrinterGeometry printer_;

 private:
  PCBCanvas* previousCanvas_ = nullptr;
};

TEST_F(BoardPrint, TheExampleJobPrintsOneSheetPerPageAndGivesTheLayersBack) {
  const PCBJob* job = PrintJobOfBoard();
  ASSERT_NE(job, nullptr);
  ASSERT_EQ(job->GetPageCount(), 2);
  PCBLayerTable* table = board_.design.GetLayerTable();
  std::vector<int> before;
  for (int i = 0; i < table->GetCount(); ++i) before.push_back(table->GetAt(i)->TestFlag(PCB_LFLAG_DISPLAYED));
  filter_.word = 0x13F7 | 0x4000;
  // What the reading showed is not the printing's.
  status_.texts.clear();
  auto canvas = Canvas("job.pdf");
  EXPECT_EQ(canvas->PrintJob(job), PCB_PRINT_DONE);
  // The board (3 x 2 inches) fits on one sheet of 216 / 25.4 by 279 / 25.4
  // inches: one column, one row, no steps.
  EXPECT_EQ(canvas->columns, 1);
  EXPECT_EQ(canvas->rows, 1);
  EXPECT_EQ(canvas->stepX, 0.0);
  EXPECT_EQ(canvas->stepY, 0.0);
  EXPECT_NEAR(canvas->pageWidth, 216 * kInch, 1e-12);
  EXPECT_NEAR(canvas->pageHeight, 279 * kInch, 1e-12);
  EXPECT_EQ(kstv::testing::PdfPageCount(dir_.host("work/job.pdf")), 2);
  const std::vector<std::string> wanted = {"Getting printer information...", "Printing page 1 (1 of 2)...",
                                           "Printing page 2 (2 of 2)..."};
  EXPECT_EQ(status_.texts, wanted);
  for (int i = 0; i < table->GetCount(); ++i)
    EXPECT_EQ(table->GetAt(i)->TestFlag(PCB_LFLAG_DISPLAYED), before[i]) << table->GetAt(i)->GetName();
  // The last page's filter word stays with the view (its normal form:
  // 0x4000 cleared).
  EXPECT_EQ(filter_.word, job->GetPage(1)->filter);
  EXPECT_EQ(filter_.word & 0x4000u, 0u);
  EXPECT_EQ(canvas->drawContext, nullptr);
}

TEST_F(BoardPrint, TheScaleStaysWithinAHundredthAndTenAndSetsTheSheetGrid) {
  struct Case {
    double asked;
    double printed;
  };
  for (const Case c : {Case{0.0, 1.0}, Case{0.005, 1.0}, Case{2.0, 2.0}, Case{25.0, 10.0}}) {
    SCOPED_TRACE(c.asked);
    PCBJob job(*PrintJobOfBoard(), nullptr, 0);
    job.translation.s = c.asked;
    status_.texts.clear();
    auto canvas = Canvas("scaled.pdf");
    ASSERT_EQ(canvas->PrintJob(&job), PCB_PRINT_DONE);
    EXPECT_EQ(canvas->translation.s, c.printed);
    // One sheet covers the paper's millimetres / scale in the design.
    EXPECT_NEAR(canvas->pageWidth, 216 * kInch / c.printed, 1e-12);
    EXPECT_NEAR(canvas->pageHeight, 279 * kInch / c.printed, 1e-12);
    // The grid reaches from the origin (0, 0) to the extent, the last sheet
    // ending there.
    EXPECT_EQ(canvas->columns, static_cast<int>(std::ceil(canvas->extentX / canvas->pageWidth)));
    EXPECT_EQ(canvas->rows, static_cast<int>(std::ceil(canvas->extentY / canvas->pageHeight)));
    if (canvas->columns > 1) {
      EXPECT_NEAR(canvas->stepX * (canvas->columns - 1) + canvas->pageWidth, canvas->extentX, 1e-9);
    }
    const int sheets = canvas->columns * canvas->rows;
    if (c.printed == 10.0) {
      // 3 inches over 0.85 a sheet, 2 over 1.098: 4 by 2.
      EXPECT_EQ(sheets, 8);
      ASSERT_GE(status_.texts.size(), 10u);
      EXPECT_EQ(status_.texts[1], "Printing page 1 (1 of 2), sheet 1...");
      EXPECT_EQ(status_.texts[8], "Printing page 1 (1 of 2), sheet 8...");
      EXPECT_EQ(status_.texts[9], "Printing page 2 (2 of 2), sheet 1...");
    }
    EXPECT_EQ(kstv::testing::PdfPageCount(dir_.host("work/scaled.pdf")), 2 * sheets);
  }
}

TEST_F(BoardPrint, AJobTheDesignCannotHoldOrThePrinterCannotWriteAnswersWhy) {
  const PCBJob* job = PrintJobOfBoard();
  {
    auto canvas = Canvas("none.pdf");
    EXPECT_EQ(canvas->PrintJob(nullptr), PCB_PRINT_NOTHING);
  }
  {
    PCBPrintCanvas canvas(nullptr, &board_.design, 0);
    EXPECT_EQ(canvas.PrintJob(job), PCB_PRINT_NO_VIEW);
  }
  {
    PCBPrintCanvas canvas(&view_, nullptr, 0);
    EXPECT_EQ(canvas.PrintJob(job), PCB_PRINT_NO_DESIGN);
  }
  // A folder that does not exist: the document does not start, no file.
  auto canvas = Canvas("missing/job.pdf");
  EXPECT_EQ(canvas->PrintJob(job), PCB_PRINT_NO_VIEW);
  EXPECT_FALSE(dir_.exists("work/missing/job.pdf"));
  EXPECT_EQ(canvas->dc, nullptr);
}

TEST_F(BoardPrint, ALongJobNameNamesTheDocumentByItsFirst99Characters) {
  PCBJob job(*PrintJobOfBoard(), nullptr, 0);
  std::string name;
  for (int i = 0; name.size() < 120; ++i) name += static_cast<char>('a' + i % 26);
  ASSERT_EQ(job.SetName(name.c_str()), 0);
  auto canvas = Canvas("named.pdf");
  ASSERT_EQ(canvas->PrintJob(&job), PCB_PRINT_DONE);
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("pdfinfo"), dir_.host("work/named.pdf")}, &out), 0);
  EXPECT_NE(out.find("Title:           " + name.substr(0, 99) + "\n"), std::string::npos) << out;
}

// The view's window (x0, y0)-(x1, y1) on a canvas of 1000 x 750 pixels.
class ViewPrint : public BoardPrint {
 protected:
  void ShowWindow(double x0, double y0, double x1, double y1) {
    viewCanvas_ = std::make_unique<PCBWindowCanvas>(&board_.design, nullptr);
    viewCanvas_->SetClientArea(0, 0, 999, 749);
    viewCanvas_->xmin = x0;
    viewCanvas_->ymin = y0;
    viewCanvas_->xmax = x1;
    viewCanvas_->ymax = y1;
    viewCanvas_->UpdateScale();
  }
  std::unique_ptr<PCBWindowCanvas> viewCanvas_;
};

TEST_F(ViewPrint, ANarrowWindowPrintsAtOneToOneCentredOnThePaper) {
  g_printBorderSpacing.m_changed = 0;
  // Inside the board: not cut; the border 0.25 makes it (0.25, 0.25) to
  // (2.75, 1.75), 2.5 by 1.5 inches.
  ShowWindow(0.5, 0.5, 2.5, 1.5);
  auto canvas = Canvas("narrow.pdf");
  ASSERT_EQ(canvas->PrintView(viewCanvas_.get(), 0), PCB_PRINT_DONE);
  EXPECT_EQ(kstv::testdriver::MessageBoxLog().size(), 0u);
  EXPECT_EQ(g_printBorderSpacing.m_changed, 1);
  EXPECT_EQ(g_printBorderSpacing.m_value, 0.25);
  EXPECT_EQ(canvas->columns, 1);
  EXPECT_EQ(canvas->rows, 1);
  EXPECT_NEAR(canvas->originX, 0.25, 1e-12);
  EXPECT_NEAR(canvas->originY, 0.25, 1e-12);
  EXPECT_NEAR(canvas->pageWidth, 2.5, 1e-12);
  EXPECT_NEAR(canvas->pageHeight, 1.5, 1e-12);
  // Moved right by trunc((216/25.4 - 2.5) * 300 / 2) = trunc(900.59) and
  // trunc(2.5 * 300) = 750 pixels wide; down by trunc((279/25.4 - 1.5) *
  // 300 / 2) = trunc(1422.64) and 450 high.
  EXPECT_EQ(canvas->clientLeft, 900);
  EXPECT_EQ(canvas->clientRight, 900 + 750 - 1);
  EXPECT_EQ(canvas->clientTop, 1422);
  EXPECT_EQ(canvas->clientBottom, 1422 + 450 - 1);
  EXPECT_EQ(status_.texts.back(), "Printing...");
  EXPECT_EQ(kstv::testing::PdfPageCount(dir_.host("work/narrow.pdf")), 1);
}

TEST_F(ViewPrint, TheWindowIsCutToTheDesignUnlessItHasNoExtents) {
  // A window far around the board is cut to the board's extents (the
  // design's own, as its items give them), then widened by 0.25; an empty
  // design has none and keeps the window.
  PCBRect box;
  {
    PCBWindowCanvas measure(&board_.design, nullptr);
    ASSERT_EQ(measure.DesignExtents(&box), 0);
  }
  ASSERT_LT(box.left, 0.5);
  ASSERT_GT(box.right, 2.5);
  LoadedBoard empty;
  struct Case {
    const char* what;
    PCBDesign* design;
    double left, bottom, right, top;
  };
  const Case cases[] = {
      {"the example board", &board_.design, box.left - 0.25, box.bottom - 0.25, box.right + 0.25, box.top + 0.25},
      {"an empty design", &empty.design, -5.25, -5.25, 5.25, 5.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    viewCanvas_ = std::make_unique<PCBWindowCanvas>(c.design, nullptr);
    viewCanvas_->SetClientArea(0, 0, 999, 749);
    viewCanvas_->xmin = viewCanvas_->ymin = -5.0;
    viewCanvas_->xmax = viewCanvas_->ymax = 5.0;
    viewCanvas_->UpdateScale();
    PCBPrintCanvas canvas(&view_, c.design, 0);
    canvas.outputPath = dir_.host("work/cut.pdf");
    SetBoardCanvas(&canvas);
    ASSERT_EQ(canvas.PrintView(viewCanvas_.get(), 1), PCB_PRINT_DONE);
    EXPECT_NEAR(canvas.originX, c.left, 1e-12);
    EXPECT_NEAR(canvas.originY, c.bottom, 1e-12);
    EXPECT_NEAR(canvas.extentX, c.right, 1e-12);
    EXPECT_NEAR(canvas.extentY, c.top, 1e-12);
  }
}

// A board 12 inches wide (a line added along its bottom edge) seen from
// 0 to 12 across: cut to its extents and widened by 0.25, the window is
// about 12.51 inches wide, two sheets of 216 / 25.4 = 8.504 inches at 1
// to 1.
TEST_F(ViewPrint, AWindowWiderThanThePaperAsksAndPrintsOneSheetOrTheGrid) {
  LoadedBoard wide;
  ASSERT_EQ(wide.Read(print_test_support::WriteWideCamDemo(dir_)), 0);
  const std::string question =
      "Print Current View|At 1 to 1 Scale, this view will require 2 pages to print.  Would you rather print a single "
      "page of the center of the view?";
  for (int yes : {1, 0}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    kstv::testdriver::ClearMessageBoxLog();
    viewCanvas_ = std::make_unique<PCBWindowCanvas>(&wide.design, nullptr);
    viewCanvas_->SetClientArea(0, 0, 999, 749);
    viewCanvas_->xmin = 0.0;
    viewCanvas_->xmax = 12.0;
    viewCanvas_->ymin = -1.0;
    viewCanvas_->ymax = 3.0;
    viewCanvas_->UpdateScale();
    PCBPrintCanvas canvas(&view_, &wide.design, 0);
    canvas.outputPath = dir_.host(yes ? "work/centre.pdf" : "work/grid.pdf");
    SetBoardCanvas(&canvas);
    kstv::testdriver::QueueMessageBoxAnswer(yes ? IDYES : IDNO);
    ASSERT_EQ(canvas.PrintView(viewCanvas_.get(), 0), PCB_PRINT_DONE);
    ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
    EXPECT_EQ(kstv::testdriver::MessageBoxLog()[0], question);
    const double sheet = 216 * kInch;
    if (yes) {
      // One sheet about the view's own centre (6, 1): 6 -+ 8.504 / 2
      // across; down, the centre's sheet reaches past the window, which
      // keeps its edges.
      EXPECT_EQ(canvas.columns * canvas.rows, 1);
      EXPECT_NEAR(canvas.originX, 6.0 - sheet / 2, 1e-9);
      EXPECT_NEAR(canvas.extentX, 6.0 + sheet / 2, 1e-9);
      EXPECT_EQ(kstv::testing::PdfPageCount(dir_.host("work/centre.pdf")), 1);
    } else {
      // Two overlapping sheets, the second ending at the window's edge.
      EXPECT_EQ(canvas.columns, 2);
      EXPECT_EQ(canvas.rows, 1);
      EXPECT_NEAR(canvas.originX + canvas.stepX + sheet, canvas.extentX, 1e-9);
      EXPECT_GT(canvas.extentX, 12.0);
      EXPECT_EQ(status_.texts.back(), "Printing sheet 2...");
      EXPECT_EQ(kstv::testing::PdfPageCount(dir_.host("work/grid.pdf")), 2);
    }
  }
}

// The same board seen from 0 to 40 across, zoomed out with the board in
// its left corner: the view's centre x = 20 lies beyond the printed window
// (cut to about -0.25 .. 12.26), so the one sheet of its centre is taken
// about the window's nearest edge x1: from x1 - 8.504 / 2 to x1, a strip
// half a sheet wide, centred on the paper: moved right by trunc(4.252 *
// 300 / 2) = 637 pixels and trunc(4.252 * 300) = 1275 wide.
TEST_F(ViewPrint, OneSheetOfTheCentreOfAViewBeyondTheDesignKeepsToItsEdge) {
  LoadedBoard wide;
  ASSERT_EQ(wide.Read(print_test_support::WriteWideCamDemo(dir_)), 0);
  viewCanvas_ = std::make_unique<PCBWindowCanvas>(&wide.design, nullptr);
  viewCanvas_->SetClientArea(0, 0, 999, 749);
  viewCanvas_->xmin = 0.0;
  viewCanvas_->xmax = 40.0;
  viewCanvas_->ymin = -14.0;
  viewCanvas_->ymax = 16.0;
  viewCanvas_->UpdateScale();
  PCBPrintCanvas canvas(&view_, &wide.design, 0);
  canvas.outputPath = dir_.host("work/edge.pdf");
  SetBoardCanvas(&canvas);
  kstv::testdriver::ClearMessageBoxLog();
  kstv::testdriver::QueueMessageBoxAnswer(IDYES);
  ASSERT_EQ(canvas.PrintView(viewCanvas_.get(), 0), PCB_PRINT_DONE);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  const double sheet = 216 * kInch;
  EXPECT_EQ(canvas.columns * canvas.rows, 1);
  EXPECT_GT(canvas.extentX, 12.0);
  EXPECT_LT(canvas.extentX, 12.5);
  EXPECT_NEAR(canvas.originX, canvas.extentX - sheet / 2, 1e-9);
  EXPECT_NEAR(canvas.pageWidth, sheet / 2, 1e-9);
  EXPECT_EQ(canvas.clientLeft, 637);
  EXPECT_EQ(canvas.clientRight, 637 + 1275 - 1);
  EXPECT_EQ(kstv::testing::PdfPageCount(dir_.host("work/edge.pdf")), 1);
}

TEST_F(ViewPrint, FittingNarrowsTheLongerWayAndCentresIt) {
  struct Case {
    const char* what;
    double x0, y0, x1, y1;  // the window, inside the board
    int left, top, right, bottom;
  };
  // Each window grows by 0.25 on every side. Mapped onto 2550 x 3300
  // pixels, the pixels per inch across over those down, both over 300 dots
  // per inch, give R.
  const Case cases[] = {
      // 1 x 2 inches: R = (2549 / 1) / (3299 / 2) = 1.5453; the width 2550
      // becomes trunc(2550 / R) = 1650, moved right by (2550 - 1650) / 2.
      {"tall and narrow", 1.0, 0.25, 1.5, 1.75, 450, 0, 450 + 1650 - 1, 3299},
      // 3 x 0.7 inches: R = (2549 / 3) / (3299 / 0.7) = 0.18029; the height
      // 3300 becomes trunc(3300 R) = 594, moved down by (3300 - 594) / 2.
      {"wide and flat", 0.25, 0.9, 2.75, 1.1, 0, 1353, 2549, 1353 + 594 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShowWindow(c.x0, c.y0, c.x1, c.y1);
    auto canvas = Canvas("fit.pdf");
    ASSERT_EQ(canvas->PrintView(viewCanvas_.get(), 1), PCB_PRINT_DONE);
    EXPECT_EQ(canvas->clientLeft, c.left);
    EXPECT_EQ(canvas->clientTop, c.top);
    EXPECT_EQ(canvas->clientRight, c.right);
    EXPECT_EQ(canvas->clientBottom, c.bottom);
    EXPECT_EQ(canvas->columns * canvas->rows, 1);
    EXPECT_NEAR(canvas->pageWidth, c.x1 - c.x0 + 0.5, 1e-12);
    EXPECT_NEAR(canvas->pageHeight, c.y1 - c.y0 + 0.5, 1e-12);
    EXPECT_EQ(kstv::testing::PdfPageCount(dir_.host("work/fit.pdf")), 1);
  }
}

}  // namespace board_print_test
