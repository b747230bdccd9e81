// The printer device on the platform's PDF printer (Letter, 300 dpi: 216 x
// 279 mm, 2550 x 3300 pixels) and on printer figures of a page that has an
// unprintable border: the margins' viewport origin, the sheet mapping and
// the zoom, nested jobs, what happens without a printer or without a place
// for the file, cancelling, erasing on paper and character placement.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/abortdlg.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/render/printer_device.h"

namespace {
namespace printer_device_test {

namespace td = kstv::testdriver;

class PrinterDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    setenv("KSTV_PRINT_DIR", dir_.host("work").c_str(), 1);
    DesktopReset();
    ASSERT_TRUE(InitStandardControls());
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    unsetenv("KSTV_PRINT_DIR");
    DesktopReset();
  }
  // True when a message box with this text was shown.
  static bool Shown(const std::string& text) {
    for (const std::string& line : td::MessageBoxLog())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  kstv::testing::TestDir dir_;
};

TEST_F(PrinterDeviceTest, MarginsMoveTheViewportOriginLessThePrintingOffset) {
  // A 600-dpi printer with 216 mm of printable paper in 5100 pixels and an
  // offset of 60 pixels: trunc(5100 / 216 * mm - 60), never below 0.
  CPrinterFigures f;
  f.paperWidthMm = 216;
  f.printableWidth = 5100;
  f.offsetX = 60;
  f.paperHeightMm = 279;
  f.printableHeight = 6600;
  f.offsetY = 30;
  const struct {
    double x, y;
    bool metric;
    int ox, oy;
  } cases[] = {
      {100, 100, false, 539, 570},   // one inch: 5100 / 216 * 25.4 - 60 = 539.7
      {5, 0, false, 0, 0},           // inside the unprintable border
      {25.4, 10, true, 539, 206},    // the same inch in millimetres; 6600 / 279 * 10 - 30
      {0, 0, true, 0, 0},
  };
  for (const auto& c : cases) {
    CPrinterDevice d(f);
    d.SetPageOffset(c.x, c.y, c.metric);
    EXPECT_EQ(d.GetViewportOrigin(), CSchPoint(c.ox, c.oy)) << c.x << " " << c.y << " " << c.metric;
  }
}

TEST_F(PrinterDeviceTest, TheSheetIsHundredthsOfAnInchOnThePrintablePixels) {
  CPrinterDevice d(DefaultPrinterFigures(1));
  d.SetOutputFile(dir_.host("work/sheet.pdf").c_str());
  ASSERT_TRUE(d.BeginDocument(0, nullptr, nullptr));
  CSchPoint origin, extent;
  d.GetView(&origin, &extent);
  // 216 and 279 mm * 3.937007874015748, truncated.
  EXPECT_EQ(extent, CSchPoint(850, 1098));
  EXPECT_EQ(d.GetViewportExtent(), CSchPoint(2550, 3300));
  // Zoom 99 (what 100 % prints at): the extent is the base * 100 / 99.
  d.SetZoomValue(99);
  d.Zoom(0, nullptr);
  d.GetView(&origin, &extent);
  EXPECT_EQ(extent, CSchPoint(858, 1109));
  // Isotropic: the y scale (3300 / 1109) is the larger one and gives way to
  // 2550 / 858; the point (100, 200) lands at round(100 * 2550 / 858) and
  // round(200 * 3296 / 1109), 3296 being round(1109 * 2550 / 858).
  CSchPoint p(100, 200);
  d.LogicalToDevice(&p);
  EXPECT_EQ(p, CSchPoint(297, 594));
  EXPECT_TRUE(d.BeginPage());
  EXPECT_TRUE(d.EndPage(true));
  d.EndDocument(0, 0);
  EXPECT_TRUE(d.JobSucceeded());
  EXPECT_EQ(kstv::testing::PdfPageCount(dir_.host("work/sheet.pdf")), 1);
}

TEST_F(PrinterDeviceTest, ASecondBeginOnAnOpenJobOnlyCounts) {
  CPrinterDevice d(DefaultPrinterFigures(1));
  d.SetOutputFile(dir_.host("work/nested.pdf").c_str());
  ASSERT_TRUE(d.BeginDocument(0, nullptr, nullptr));
  HDC job = d.GetContext();
  ASSERT_TRUE(d.BeginDocument(0, nullptr, nullptr));
  EXPECT_EQ(d.GetContext(), job);
  EXPECT_TRUE(d.BeginPage());
  EXPECT_TRUE(d.EndPage(false));
  d.EndDocument(0, 0);
  EXPECT_EQ(d.GetContext(), job);  // only the count went down
  EXPECT_FALSE(dir_.exists("work/nested.pdf"));
  d.EndDocument(0, 0);
  EXPECT_EQ(d.GetContext(), nullptr);
  EXPECT_EQ(kstv::testing::PdfPageCount(dir_.host("work/nested.pdf")), 1);
  EXPECT_EQ(CAbortDlg::GetWindow(), nullptr);  // the progress dialog is closed
}

TEST_F(PrinterDeviceTest, NoPrinterOrNoPlaceForTheFilePrintsNothing) {
  CPrinterFigures missing = DefaultPrinterFigures(1);
  missing.device = "Printer That Is Not There";
  missing.driver = "nodriver";
  CPrinterDevice none(missing);
  EXPECT_FALSE(none.BeginDocument(0, nullptr, nullptr));
  EXPECT_FALSE(none.JobSucceeded());
  EXPECT_TRUE(Shown("Can't find printer."));

  td::ClearMessageBoxLog();
  CPrinterDevice nowhere(DefaultPrinterFigures(1));
  nowhere.SetOutputFile(dir_.host("work/no/such/folder/out.pdf").c_str());
  EXPECT_FALSE(nowhere.BeginDocument(0, nullptr, nullptr));
  EXPECT_FALSE(nowhere.JobSucceeded());
  EXPECT_TRUE(Shown("Can't start printing."));
  EXPECT_EQ(nowhere.GetContext(), nullptr);
  EXPECT_EQ(CAbortDlg::GetWindow(), nullptr);
}

TEST_F(PrinterDeviceTest, CancelEndsTheJobWithTheSheetInProgress) {
  CPrinterDevice d(DefaultPrinterFigures(1));
  d.SetOutputFile(dir_.host("work/cancelled.pdf").c_str());
  ASSERT_TRUE(d.BeginDocument(0, nullptr, nullptr));
  ASSERT_NE(CAbortDlg::GetWindow(), nullptr);
  ASSERT_TRUE(d.BeginPage());
  d.SetLineColor(RGB(0, 0, 0));
  d.DrawLine(0, 0, 500, 500);
  // The Cancel button, pressed while the sheet goes out: the sheet is not
  // ended, yet the device is made ready again and answers true, as for any
  // sheet; the page loop stops on the cancel itself.
  PostMessage(CAbortDlg::GetWindow(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(d.EndPage(false));
  EXPECT_TRUE(CPrinterDevice::IsPrintingCancelled());
  EXPECT_FALSE(d.BeginPage() && d.EndPage(true));  // nothing more goes out
  d.EndDocument(0, 0);
  EXPECT_FALSE(d.JobSucceeded());
  EXPECT_FALSE(dir_.exists("work/cancelled.pdf"));
  EXPECT_FALSE(Shown("canceled"));  // the user's own cancel is no error
}

TEST_F(PrinterDeviceTest, PaperIsNotPaintedButErasedShapesAreAndGapsAreDrawn) {
  CPrinterDevice d(DefaultPrinterFigures(1));
  d.SetOutputFile(dir_.host("work/erase.pdf").c_str());
  ASSERT_TRUE(d.BeginDocument(0, nullptr, nullptr));
  ASSERT_TRUE(d.BeginPage());
  HDC dc = d.GetContext();
  auto pixel = [&](int x, int y) {
    CSchPoint p(x, y);
    d.LogicalToDevice(&p);
    const int saved = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    const COLORREF c = GetPixel(dc, p.x, p.y);
    RestoreDC(dc, saved);
    return c;
  };
  d.SetLineColor(RGB(0, 0, 255));
  d.SetLineWidth(3);
  d.DrawLine(100, 100, 400, 100);
  d.DrawGappedLine(100, 200, 400, 200);
  EXPECT_EQ(d.EraseBackground(nullptr), 0);
  EXPECT_EQ(pixel(250, 100), RGB(0, 0, 255));  // the paper keeps what is on it
  EXPECT_EQ(pixel(250, 200), RGB(0, 0, 255));  // no gap in the middle third
  d.EraseLine(100, 100, 400, 100);
  EXPECT_EQ(pixel(250, 100), RGB(255, 255, 255));
  EXPECT_TRUE(d.IsTextLegible(0));
  EXPECT_TRUE(d.EndPage(true));
  d.EndDocument(0, 0);
}

TEST_F(PrinterDeviceTest, CharacterPlacementFollowsTheSettingOnThisPrinter) {
  const int saved = g_printCharPlacement.m_value;
  CPrinterDevice d(DefaultPrinterFigures(1));
  g_printCharPlacement.m_value = 0;
  EXPECT_FALSE(d.UseCharacterPlacement());
  g_printCharPlacement.m_value = 1;
  EXPECT_TRUE(d.UseCharacterPlacement());
  d.SetOutputFile(dir_.host("work/placement.pdf").c_str());
  ASSERT_TRUE(d.BeginDocument(0, nullptr, nullptr));
  // The PDF printer takes no PostScript pass-through data.
  EXPECT_EQ(Escape(d.GetContext(), QUERYESCSUPPORT, sizeof(int),
                   reinterpret_cast<const char*>(&POSTSCRIPT_PASSTHROUGH), nullptr),
            0);
  EXPECT_TRUE(d.UseCharacterPlacement());
  d.EndDocument(0, 0);
  g_printCharPlacement.m_value = saved;
}

}  // namespace printer_device_test
}  // namespace

namespace {
namespace printer_device_test {

// A sheet the printer refuses to end (here: one ended twice, which the
// platform's printer answers with SP_ERROR) is reported with 2208 and
// answered false, and the job no longer counts as done.
TEST_F(PrinterDeviceTest, ASheetThePrinterRefusesIsReported) {
  CPrinterDevice d(DefaultPrinterFigures(1));
  d.SetOutputFile(dir_.host("work/refused.pdf").c_str());
  ASSERT_TRUE(d.BeginDocument(0, nullptr, nullptr));
  ASSERT_TRUE(d.BeginPage());
  EXPECT_TRUE(d.EndPage(false));
  EXPECT_FALSE(Shown("The printer reported an error; printing stopped."));
  EXPECT_FALSE(d.EndPage(false));
  EXPECT_TRUE(Shown("The printer reported an error; printing stopped."));
  d.EndDocument(0, 0);
  EXPECT_FALSE(d.JobSucceeded());
}

}  // namespace printer_device_test
}  // namespace
