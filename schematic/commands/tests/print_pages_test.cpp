// The Print and quick print commands with a scripted editor around them, on
// the platform's PDF printer (Letter portrait, 300 dpi) and the design
// render/tests/devices/devices.sch: page 1 is a user page of 600 x 400
// (with the user size's border margins 38 x 25: 676 x 450), page 2 one of
// 700 x 600 (776 x 650). Expected numbers are worked out by hand in the
// comments; page counts come from poppler's pdfinfo.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/abortdlg.h"
#include "common/frame_printer.h"
#include "common/printer_info.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/app.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/commands/print_pages.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/render/printer_device.h"
#include "schematic/shell/editor_settings.h"

namespace {
namespace print_pages_test {

namespace td = kstv::testdriver;

// The editor as a script: the dialog's answer and edits, the printer there
// is, and a log of what the pages were drawn with.
class ScriptedUi : public CPrintUi {
 public:
  int dialogAnswer = 1;
  std::function<void(CPrintDialogRecord*)> edit;
  std::string templateSeen;
  bool havePrinter = true;
  std::string deviceName;          // replaces the printer's name when set
  int cancelAtSheet = 0;           // the Cancel button is pressed while this sheet draws
  std::vector<int> zooms;          // the device's zoom at each sheet
  std::vector<CSchPoint> origins;  // the page rectangle's corner at each sheet
  int repaints = 0;

  int RunDialog(const char* templateName, CDialogRecord* record) override {
    templateSeen = templateName;
    if (edit) edit(static_cast<CPrintDialogRecord*>(record));
    return dialogAnswer;
  }
  bool ReadPrinter(int orientation, CPrinterFigures* figures) override {
    if (!havePrinter) return false;
    CPrintUi::ReadPrinter(orientation, figures);
    if (!deviceName.empty()) figures->device = deviceName.c_str();
    return true;
  }
  int SetCursorShape(int shape) override {
    const int previous = m_cursor;
    m_cursor = shape;
    return previous;
  }
  void RepaintView() override { ++repaints; }
  void DrawPage(CSchPage* page, COutputDevice* device, const CSchRect* clip) override {
    zooms.push_back(device->GetZoom());
    CSchPoint origin;
    device->GetView(&origin, nullptr);
    origins.push_back(origin);
    if (cancelAtSheet == static_cast<int>(zooms.size()) && CAbortDlg::GetWindow())
      PostMessage(CAbortDlg::GetWindow(), WM_COMMAND, IDCANCEL, 0);
    CPrintUi::DrawPage(page, device, clip);
  }
  int Cursor() const { return m_cursor; }

 private:
  int m_cursor = 0;
};

class PrintPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    setenv("KSTV_PRINT_DIR", dir_.host("work").c_str(), 1);
    DesktopReset();
    // The program's printer information outlives a test: a device mode
    // kept by an earlier one names a printer of another desktop.
    AppPrinterInfo().FreeDevMode();
    ASSERT_TRUE(InitStandardControls());
    td::ClearMessageBoxLog();
    dir_.write("work/devices.sch", ReadFixture());
    ASSERT_EQ(GetSchematicList()->Open(dir_.win("work/devices.sch").c_str(), nullptr, nullptr, nullptr, &design_, 0),
              0);
    context_.design = design_;
    ASSERT_EQ(design_->GetPage(1, &context_.page, 1), 0);
    context_.pageNumber = 1;
    SaveSettings();
  }
  void TearDown() override {
    RestoreSettings();
    GetSchematicList()->Release(&design_, 1);
    DestroySchematicList();
    AppPrinterInfo().FreeDevMode();
    unsetenv("KSTV_PRINT_DIR");
    DesktopReset();
  }
  static std::string ReadFixture() {
    std::string out;
    kstv::testing::RunCapture({"/bin/cat", std::string(KSTV_SCH_TEST_DIR) + "/render/tests/devices/devices.sch"},
                              &out);
    return out;
  }
  void SaveSettings() {
    saved_[0] = g_prtScaleType.m_value;
    saved_[1] = g_prtScaleFactor.m_value;
    saved_[2] = g_prtOrient.m_value;
    for (int i = 0; i < 4; ++i) margins_[i] = Margin(i)->m_value;
  }
  void RestoreSettings() {
    g_prtScaleType.m_value = saved_[0];
    g_prtScaleFactor.m_value = saved_[1];
    g_prtOrient.m_value = saved_[2];
    for (int i = 0; i < 4; ++i) {
      Margin(i)->Set(margins_[i].c_str());
      Margin(i)->m_changed = 0;
    }
    g_prtScaleType.m_changed = g_prtScaleFactor.m_changed = g_prtOrient.m_changed = 0;
  }
  static CStringSetting* Margin(int i) {
    CStringSetting* const all[4] = {&g_prtMargLeft, &g_prtMargTop, &g_prtMargRight, &g_prtMargBottom};
    return all[i];
  }
  std::string Pdf() const { return dir_.host("work/Tornvik.pdf"); }

  kstv::testing::TestDir dir_;
  CSchematic* design_ = nullptr;
  CPrintContext context_;
  int saved_[3] = {};
  std::string margins_[4];
};

TEST_F(PrintPagesTest, EmptyMarginsShowTheDefaultMarginOfTheUnits) {
  for (int i = 0; i < 4; ++i) Margin(i)->Set("");
  g_prtScaleFactor.m_value = 250;
  CPrintOptions metric, inch;
  const CPrinterFigures figures = DefaultPrinterFigures(1);
  LoadPrintOptions('m', &metric, &figures);
  LoadPrintOptions('i', &inch, &figures);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(metric.margins[i], "15");
    EXPECT_EQ(inch.margins[i], "0.50");
  }
  EXPECT_EQ(inch.zoomText, "250");
  EXPECT_EQ(inch.printerText, "Kestrava PDF on FILE:");
  Margin(kMarginTop)->Set("0.75");
  LoadPrintOptions('i', &inch, &figures);
  EXPECT_EQ(inch.margins[kMarginTop], "0.75");
}

TEST_F(PrintPagesTest, TheFitPercentageTakesThePrintableSizeInPixelsOf96ToTheInch) {
  const CPrinterFigures f = DefaultPrinterFigures(1);
  CPrintOptions options;
  for (int i = 0; i < 4; ++i) Margin(i)->Set("0.10");
  LoadPrintOptions('i', &options, &f);
  // Hand computation (checked with python3): printable 216 and 279 mm *
  // 3.779527559055118 -> 816 x 1054; the physical size in hundredths of an
  // inch (216 and 279 mm * 3.937 -> 850 x 1098) less that leaves 34 x 44
  // unprintable, more than the margins (0.10 + 0.10 inch = 20), so nothing
  // comes off: 816 / 676 * 100 = 120.7 and 1054 / 450 * 100 = 234.2: the
  // smaller, 120, less one.
  EXPECT_EQ(ComputeFitScale(676, 450, false, options, f), 119);
  // Default margins of half an inch (sums 100): 816 - (100 - 34) = 750 and
  // 1054 - (100 - 44) = 998; 750 / 676 * 100 = 110.9 -> 109.
  for (int i = 0; i < 4; ++i) Margin(i)->Set("");
  LoadPrintOptions('i', &options, &f);
  EXPECT_EQ(ComputeFitScale(676, 450, false, options, f), 109);
  // A tall extent is limited by the height: 998 / 2000 * 100 = 49.9 -> 48.
  EXPECT_EQ(ComputeFitScale(100, 2000, false, options, f), 48);

  // The Print command fitting page 1 prints it at that scale.
  for (int i = 0; i < 4; ++i) Margin(i)->Set("0.10");
  ScriptedUi ui;
  ui.edit = [](CPrintDialogRecord* r) { r->options.scaleType = 1; };
  ASSERT_EQ(OnPrint(&ui, &context_), 1);
  EXPECT_EQ(ui.templateSeen, "DLGPRINT");
  EXPECT_EQ(ui.zooms, std::vector<int>{119});
  EXPECT_EQ(ui.origins, std::vector<CSchPoint>{CSchPoint(-38, -25)});
  EXPECT_EQ(kstv::testing::PdfPageCount(Pdf()), 1);
}

TEST_F(PrintPagesTest, AZoomOf100PercentPrintsAtDeviceScale99) {
  ScriptedUi ui;
  ui.edit = [](CPrintDialogRecord* r) {
    r->options.scaleType = 2;
    r->options.zoomText = "100";
  };
  ASSERT_EQ(OnPrint(&ui, &context_), 1);
  EXPECT_EQ(ui.zooms, std::vector<int>{99});
  EXPECT_EQ(ui.Cursor(), 0);  // the hourglass is gone again
  EXPECT_EQ(ui.repaints, 1);
  // The dialog's choices are kept in the settings.
  EXPECT_EQ(g_prtScaleType.m_value, 2);
  EXPECT_EQ(g_prtScaleFactor.m_value, 100);
}

TEST_F(PrintPagesTest, TwoHundredPercentOnAPageOfTwoByTwoSheetsGoesDownEachColumn) {
  // Page 2 printed at 199: 1.99 * 776 = 1544 wide against 850 - 50 = 800
  // usable (tiles of 51 %), 1.99 * 650 = 1293 high against 1050 (81 %): two
  // columns at 0 and 51 % of 700 (357), two rows at 0 and 81 % of 600
  // (486); the first row and column start at minus the border.
  ScriptedUi ui;
  ui.edit = [](CPrintDialogRecord* r) {
    r->options.scaleType = 2;
    r->options.zoomText = "200";
    r->pageFlags = {0, 1};
  };
  ASSERT_EQ(OnPrint(&ui, &context_), 1);
  EXPECT_EQ(ui.origins,
            (std::vector<CSchPoint>{CSchPoint(-38, -25), CSchPoint(-38, 486), CSchPoint(357, -25), CSchPoint(357, 486)}));
  EXPECT_EQ(ui.zooms, (std::vector<int>{199, 199, 199, 199}));
  EXPECT_EQ(kstv::testing::PdfPageCount(Pdf()), 4);
}

TEST_F(PrintPagesTest, AnAreaIsPrintedOnlyWhenTheSelectionHasABox) {
  ScriptedUi ui;
  ui.edit = [](CPrintDialogRecord* r) { r->options.selectedAreaOnly = 1; };
  EXPECT_EQ(OnPrint(&ui, &context_), 1);
  EXPECT_TRUE(ui.zooms.empty());
  context_.hasArea = true;
  context_.area = CSchRect(250, 200, 50, 50);
  ScriptedUi boxed;
  boxed.edit = ui.edit;
  EXPECT_EQ(OnPrint(&boxed, &context_), 1);
  EXPECT_EQ(boxed.origins, std::vector<CSchPoint>{CSchPoint(50, 50)});
  // 200 x 150 fitted: 750 / 200 and 998 / 150 -> 375 less one.
  EXPECT_EQ(boxed.zooms, std::vector<int>{374});
  // At 500 %: 4.99 * 200 = 998 against 800 usable (tiles of 80 %), 4.99 *
  // 150 = 748 against 1050 (one row): two sheets from the area's corner,
  // the second 80 % of 200 further right.
  ScriptedUi zoomed;
  zoomed.edit = [](CPrintDialogRecord* r) {
    r->options.selectedAreaOnly = 1;
    r->options.scaleType = 2;
    r->options.zoomText = "500";
  };
  EXPECT_EQ(OnPrint(&zoomed, &context_), 1);
  EXPECT_EQ(zoomed.origins, (std::vector<CSchPoint>{CSchPoint(50, 50), CSchPoint(210, 50)}));
  EXPECT_EQ(zoomed.zooms, (std::vector<int>{499, 499}));
}

TEST_F(PrintPagesTest, CancelledDialogPrintsNothingAndKeepsTheSettings) {
  ScriptedUi ui;
  ui.dialogAnswer = 2;
  ui.edit = [](CPrintDialogRecord* r) {
    r->options.scaleType = 2;
    r->options.margins[kMarginLeft] = "1.00";
  };
  EXPECT_EQ(OnPrint(&ui, &context_), 0);
  EXPECT_TRUE(ui.zooms.empty());
  EXPECT_EQ(g_prtScaleType.m_changed, 0);
  EXPECT_EQ(g_prtMargLeft.m_changed, 0);
  EXPECT_FALSE(dir_.exists("work/Tornvik.pdf"));
  // A margin changed only in letter case is not stored either.
  Margin(kMarginLeft)->Set("0.5in");
  Margin(kMarginLeft)->m_changed = 0;
  ScriptedUi ok;
  ok.edit = [](CPrintDialogRecord* r) { r->options.margins[kMarginLeft] = "0.5IN"; };
  EXPECT_EQ(OnPrint(&ok, &context_), 1);
  EXPECT_EQ(g_prtMargLeft.m_changed, 0);
}

TEST_F(PrintPagesTest, NoPrinterMeansNothingHappensOrCantFindPrinter) {
  ScriptedUi none;
  none.havePrinter = false;
  EXPECT_EQ(OnPrint(&none, &context_), 0);
  EXPECT_EQ(OnQuickPrint(&none, &context_), 0);
  EXPECT_TRUE(none.templateSeen.empty());
  EXPECT_EQ(none.Cursor(), 0);

  ScriptedUi gone;
  gone.deviceName = "Printer That Is Not There";
  EXPECT_EQ(OnQuickPrint(&gone, &context_), 0);
  EXPECT_TRUE(gone.zooms.empty());
  bool shown = false;
  for (const std::string& line : td::MessageBoxLog()) shown = shown || line.find("Can't find printer.") != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_FALSE(dir_.exists("work/Tornvik.pdf"));
}

TEST_F(PrintPagesTest, CancelEndsThePrintingAfterTheSheetInProgress) {
  ScriptedUi ui;
  ui.cancelAtSheet = 1;
  ui.edit = [](CPrintDialogRecord* r) {
    r->options.scaleType = 2;
    r->options.zoomText = "200";
    r->pageFlags = {1, 1};
  };
  EXPECT_EQ(OnPrint(&ui, &context_), 0);
  EXPECT_EQ(ui.zooms.size(), 1u);  // neither the next tile nor page 2
  EXPECT_FALSE(dir_.exists("work/Tornvik.pdf"));
}

TEST_F(PrintPagesTest, QuickPrintUsesTheSavedSettings) {
  g_prtScaleType.m_value = 2;
  g_prtScaleFactor.m_value = 50;
  ScriptedUi ui;
  ASSERT_EQ(OnQuickPrint(&ui, &context_), 1);
  EXPECT_TRUE(ui.templateSeen.empty());
  EXPECT_EQ(ui.zooms, std::vector<int>{49});
  EXPECT_EQ(kstv::testing::PdfPageCount(Pdf()), 1);
}

TEST_F(PrintPagesTest, ThePrintedPaperIsTheOneTheApplicationsPrinterRecordsHold) {
  // A printer set-up that chose A4 changed the application's device mode:
  // the printing takes that paper, turned as the print orientation asks.
  // The expected size is A4 (210 x 297 mm) at the resolution an information
  // context of the printer reports.
  CWinApp app("Tornvik");
  SetPrinterDefaultsSource(FramePrinterDefaults);  // as the program's start-up does
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  ASSERT_TRUE(app.GetPrinterDeviceDefaults(&pd));
  auto* devMode = static_cast<DEVMODE*>(GlobalLock(pd.hDevMode));
  ASSERT_NE(devMode, nullptr);
  devMode->dmPaperSize = DMPAPER_A4;
  devMode->dmFields |= DM_PAPERSIZE;
  GlobalUnlock(pd.hDevMode);
  AppPrinterInfo().FreeDevMode();
  HDC ic = CreateIC(KSTV_PRINTER_DRIVER, KSTV_PRINTER_NAME, KSTV_PRINTER_PORT, nullptr);
  ASSERT_NE(ic, nullptr);
  const double dpiX = GetDeviceCaps(ic, LOGPIXELSX), dpiY = GetDeviceCaps(ic, LOGPIXELSY);
  DeleteDC(ic);
  ScriptedUi ui;  // its printer is the base class's
  CPrinterFigures portrait, landscape;
  ASSERT_TRUE(ui.ReadPrinter(1, &portrait));
  EXPECT_NEAR(portrait.physicalWidth, 210 / 25.4 * dpiX, 1.0);
  EXPECT_NEAR(portrait.physicalHeight, 297 / 25.4 * dpiY, 1.0);
  EXPECT_STREQ(portrait.device, AppPrinterInfo().GetDeviceName());
  ASSERT_TRUE(ui.ReadPrinter(2, &landscape));
  EXPECT_NEAR(landscape.physicalWidth, 297 / 25.4 * dpiX, 1.0);
  EXPECT_NEAR(landscape.physicalHeight, 210 / 25.4 * dpiY, 1.0);
  AppPrinterInfo().FreeDevMode();
}

// A metric page (user size of 200 x 100 mm, 4 drawing units to the
// millimetre at the default pin spacing of 10, the border 10 x 6 mm: 40 x
// 24 units) is fitted by its size in millimetres, through the edit
// window's display units (hundredths of a millimetre) divided by 100, as
// is a selected area of it. Hand computation (checked with python3), with
// the default metric margins of 15 mm: margin sums 30 * 100 * 0.03937 =
// 118.11 against the unprintable 34 x 44 leave 816 - 84.11 = 731.89 by
// 1054 - 74.11 = 979.89 available.
//   page: 880 x 448 units -> 220 x 112 mm -> 866 x 440 hundredths of an
//   inch: min(979.89 / 440, 731.89 / 866) * 100 = 84.5 -> 84, less one;
//   area (40, 40)-(840, 440): 800 x 400 units -> 200 x 100 mm -> 787 x
//   393: min(249.3, 92.99) -> 92, less one.
// (Drawing units taken as millimetres would have given 20 and 22.)
TEST_F(PrintPagesTest, AMetricPageOrAreaIsFittedByItsSizeInMillimetres) {
  dir_.write("work/metric.sch", DesignFileText({"*page 1 0 200 100 mx\n@graphics\nr 3 r 0 40 40 840 440\n#=====\n"}, 10));
  CSchematic* metric = nullptr;
  ASSERT_EQ(GetSchematicList()->Open(dir_.win("work/metric.sch").c_str(), nullptr, nullptr, nullptr, &metric, 0), 0);
  CPrintContext context;
  context.design = metric;
  ASSERT_EQ(metric->GetPage(1, &context.page, 1), 0);
  ASSERT_EQ(context.page->GetUnits(), 'm');
  for (int i = 0; i < 4; ++i) Margin(i)->Set("");
  struct Case {
    bool area;
    int zoom;
    CSchPoint origin;
  };
  const Case cases[] = {{false, 83, CSchPoint(-40, -24)}, {true, 91, CSchPoint(40, 40)}};
  for (const Case& c : cases) {
    context.hasArea = c.area;
    context.area = CSchRect(840, 440, 40, 40);
    ScriptedUi ui;
    ui.edit = [&c](CPrintDialogRecord* r) {
      r->options.scaleType = 1;
      r->options.selectedAreaOnly = c.area ? 1 : 0;
    };
    ASSERT_EQ(OnPrint(&ui, &context), 1);
    EXPECT_EQ(ui.zooms, std::vector<int>{c.zoom}) << (c.area ? "area" : "page");
    EXPECT_EQ(ui.origins, std::vector<CSchPoint>{c.origin}) << (c.area ? "area" : "page");
  }
  // At 200 % the sheets are measured in millimetres too: the page prints
  // 1.99 * 220 = 437.8 mm wide against 216 - 15 = 201 mm usable (tiles of
  // 45 %) and 1.99 * 112 = 222.9 mm high against 279 - 15 = 264 (one row):
  // columns at 0 (less the border), 45 and 90 % of 800 (360, 720). Taken
  // as millimetres, its 880 x 448 units would have made 10 x 4 sheets.
  context.hasArea = false;
  ScriptedUi zoomed;
  zoomed.edit = [](CPrintDialogRecord* r) {
    r->options.scaleType = 2;
    r->options.zoomText = "200";
  };
  ASSERT_EQ(OnPrint(&zoomed, &context), 1);
  EXPECT_EQ(zoomed.origins,
            (std::vector<CSchPoint>{CSchPoint(-40, -24), CSchPoint(360, -24), CSchPoint(720, -24)}));
  GetSchematicList()->Release(&metric, 1);
}

// A design of an inch page (1: user size 700 x 600, border 38 x 25) and a
// metric one (2: 200 x 100 mm, 800 x 400 units, border 40 x 24), each
// printed from a window on the other: the page is fitted and cut by its
// own units, the margins (default ones, shown in the window page's units)
// converted into them. Hand computation (checked with python3), Letter
// paper with nothing unprintable beyond the margins:
//   metric page from the inch window, margins 0.50 in = 12.7 mm:
//   fit: margin sums 25.4 * 100 * 0.03937 = 100 against the unprintable
//   34 x 44 leave 750 x 998; 220 x 112 mm -> 866 x 440 hundredths:
//   min(998 / 440, 750 / 866) * 100 = 86.6 -> 86, less one.
//   200 %: 1.99 * 220 = 437.8 mm wide against 216 - 12.7 = 203.3 (tiles of
//   46 %), 1.99 * 112 = 222.9 high against 266.3 (one row): columns at 0
//   (less the border), 46 and 92 % of 800 (368, 736).
//   inch page from the metric window, margins 15 mm = 59.06 hundredths:
//   200 %: 1.99 * 776 = 1544.2 wide against 850.4 - 59.06 = 791.3 (51 %),
//   1.99 * 650 = 1293.5 high against 1098.4 - 59.06 = 1039.4 (80 %): two
//   columns at 0 and 51 % of 700 (357), two rows at 0 and 80 % of 600
//   (480).
// (Cut by the window page's units, the metric page at 200 % would have
// taken one sheet and the inch page 40.)
TEST_F(PrintPagesTest, APageOfOtherUnitsThanTheWindowsIsFittedAndCutByItsOwn) {
  dir_.write("work/mixed.sch", DesignFileText({"*page 1 0 700 600 iX\n@graphics\nr 3 r 0 40 40 640 540\n#=====\n",
                                               "*page 2 0 200 100 mx\n@graphics\nr 3 r 0 40 40 840 440\n#=====\n"},
                                              10));
  CSchematic* mixed = nullptr;
  ASSERT_EQ(GetSchematicList()->Open(dir_.win("work/mixed.sch").c_str(), nullptr, nullptr, nullptr, &mixed, 0), 0);
  for (int i = 0; i < 4; ++i) Margin(i)->Set("");
  struct Case {
    int window;  // the page the window shows; the other is printed
    int scaleType;
    std::vector<int> zooms;
    std::vector<CSchPoint> origins;
  };
  const Case cases[] = {
      {1, 1, {85}, {CSchPoint(-40, -24)}},
      {1, 2, {199, 199, 199}, {CSchPoint(-40, -24), CSchPoint(368, -24), CSchPoint(736, -24)}},
      {2, 2,
       {199, 199, 199, 199},
       {CSchPoint(-38, -25), CSchPoint(-38, 480), CSchPoint(357, -25), CSchPoint(357, 480)}},
  };
  for (const Case& c : cases) {
    CPrintContext context;
    context.design = mixed;
    context.pageNumber = c.window;
    ASSERT_EQ(mixed->GetPage(c.window, &context.page, 1), 0);
    ASSERT_EQ(context.page->GetUnits(), c.window == 1 ? 'i' : 'm');
    std::remove(Pdf().c_str());  // each job's file takes the name when it is free
    ScriptedUi ui;
    ui.edit = [&c](CPrintDialogRecord* r) {
      r->options.scaleType = c.scaleType;
      r->options.zoomText = "200";
      r->pageFlags = c.window == 1 ? std::vector<int>{0, 1} : std::vector<int>{1, 0};
    };
    ASSERT_EQ(OnPrint(&ui, &context), 1);
    EXPECT_EQ(ui.zooms, c.zooms) << "window on page " << c.window << ", scale type " << c.scaleType;
    EXPECT_EQ(ui.origins, c.origins) << "window on page " << c.window << ", scale type " << c.scaleType;
    EXPECT_EQ(kstv::testing::PdfPageCount(Pdf()), static_cast<int>(c.origins.size()));
  }
  GetSchematicList()->Release(&mixed, 1);
}

}  // namespace print_pages_test
}  // namespace
