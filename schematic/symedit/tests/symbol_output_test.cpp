// The symbol editor's DXF export and printing run in the process on the
// box symbols of tests/symbol_output/boxes.slb (A 2000 x 40, B 3000 x 70,
// C 1500 x 50, D 300 x 30, each one box), with the dialogs answered by the
// test. The DXF files are read back by dxf_check.py (ezdxf, clean audit),
// the PDF files by pdfinfo; the fit zoom is worked by hand below in
// hundredths of an inch. A laid-out symbol with only its image is its box
// plus 10 below (the data sheet's title stays narrower than these boxes).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "common/settings.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/commands/print_pages.h"
#include "schematic/dialogs/import_export_dialogs.h"
#include "schematic/dialogs/print_dialogs.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/render/printer_device.h"
#include "schematic/symedit/symbol_command_ui.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_editor_settings.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {
namespace symbol_output_test {

namespace fs = std::filesystem;
namespace td = kstv::testdriver;
using kstv::testing::RunCapture;

class TestUi : public CSymCommandUi {
 public:
  int ChooseSymbols(CSymbolLibrary*, CSymExportContents* contents, int* only,
                    std::vector<std::int32_t>* chosen) override {
    asked.push_back("export");
    if (!exportOk) return 2;
    contents->image = 1;
    *only = currentOnly;
    *chosen = flags;
    return 1;
  }
  int ChooseFile(const char* title, unsigned filterId, const char* extension, const char* proposed,
                 std::string* path) override {
    asked.push_back(std::string("file ") + title + " " + std::to_string(filterId) + " " + extension + " " + proposed);
    if (out.empty()) return 0;
    *path = out;
    return 1;
  }
  int ChoosePrint(CSymbolLibrary*, CPrintSymbolsRecord* record) override {
    seen = *record;
    record->orientation = orientation;
    record->scaling = 1;
    for (int i = 0; i < 4; ++i) record->margins[i] = "0.25";
    return 1;
  }
  bool ReadPrinter(int o, CPrinterFigures* figures) override {
    orientations.push_back(o);
    return CSymCommandUi::ReadPrinter(o, figures);
  }
  const char* PrintOutputFile() override { return out.c_str(); }
  void ShowStatus(const char* text) override { status.push_back(text); }

  bool exportOk = true;
  int currentOnly = 0;
  std::vector<std::int32_t> flags;
  std::string out;
  int orientation = 2;
  CPrintSymbolsRecord seen;
  std::vector<int> orientations;
  std::vector<std::string> asked, status;
};

// A printer device that notes each sheet's window origin.
class NotingPrinter : public CPrinterDevice {
 public:
  using CPrinterDevice::CPrinterDevice;
  int SetPageRect(const CSchPoint* origin, const CSchPoint* second) override {
    if (origin) origins.push_back(*origin);
    return CPrinterDevice::SetPageRect(origin, second);
  }
  std::vector<CSchPoint> origins;
};

// The dark columns and rows of a greyscale page image (pdftoppm -gray; the lines are a light colour):
// the x (y) positions, as fractions of the width (height), of the columns
// (rows) in which more than a quarter of the pixels are dark.
struct PageInk {
  std::vector<double> columns, rows;
};
bool ReadInk(const std::string& pgm, PageInk* ink) {
  std::ifstream in(pgm, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic >> width >> height >> maximum;
  in.get();
  if (magic != "P5" || width <= 0 || height <= 0) return false;
  std::vector<unsigned char> pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (pixels.size() < static_cast<std::size_t>(width) * height) return false;
  auto dark = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x] < 245; };
  for (int x = 0; x < width; ++x) {
    int n = 0;
    for (int y = 0; y < height; ++y) n += dark(x, y);
    if (n * 4 > height) ink->columns.push_back(static_cast<double>(x) / width);
  }
  for (int y = 0; y < height; ++y) {
    int n = 0;
    for (int x = 0; x < width; ++x) n += dark(x, y);
    if (n * 4 > width) ink->rows.push_back(static_cast<double>(y) / height);
  }
  return true;
}

class SymbolOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string fixture = std::string(KSTV_SCH_TEST_DIR) + "/symedit/tests/symbol_output/boxes.slb";
    fs::create_directories(dir.host("work"));
    fs::copy_file(fixture, dir.host("work/boxes.slb"));
    ASSERT_EQ(library.Read(CPathName(dir.win("work/boxes.slb").c_str())), 0);
    context.symbolLibrary = &library;
    context.ownsLibraries = false;
    ASSERT_EQ(library.FindEntry("A", &context.symbol), 0);
    previous = SetSymCommandUi(&ui);
    td::ClearMessageBoxLog();
    // Kept as ParseValue takes them back: a string setting's own text (its
    // ini form is quoted, and would come back with the quotes).
    for (CSettingKey* s : Settings()) {
      char text[256] = "";
      if (auto* string = dynamic_cast<CStringSetting*>(s))
        kept.push_back(string->m_value);
      else {
        s->FormatValue(text, sizeof text);
        kept.push_back(text);
      }
    }
  }
  void TearDown() override {
    SetSymCommandUi(previous);
    const std::vector<CSettingKey*> settings = Settings();
    for (std::size_t i = 0; i < settings.size(); ++i) {
      settings[i]->ParseValue(kept[i].c_str());
      settings[i]->m_changed = 0;
    }
    context.symbol = nullptr;
    context.symbolLibrary = nullptr;
  }
  static std::vector<CSettingKey*> Settings() {
    return {&g_symPrtOrient, &g_symPrtScaleType, &g_symPrtScaleFactor, &g_symPrtMargLeft,
            &g_symPrtMargTop, &g_symPrtMargRight, &g_symPrtMargBottom};
  }
  std::string DxfCheck(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"/usr/bin/python3", std::string(KSTV_SCH_TEST_DIR) + "/render/tests/dxf_check.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    const int rc = RunCapture(argv, &out, true);
    return rc == 0 ? out : "exit " + std::to_string(rc) + ": " + out;
  }

  kstv::testing::TestDir dir;
  CSymbolLibrary library;
  CSymEditContext context{nullptr};
  TestUi ui;
  CSymCommandUi* previous = nullptr;
  CSymEditCommands commands;
  std::vector<std::string> kept;
};

TEST_F(SymbolOutput, TheCurrentSymbolIsOnePageOfItsLaidOutSizePlusTheMargins) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("ezdxf"), "python3-ezdxf");
  ui.currentOnly = 1;
  ui.out = dir.win("work/a.dxf");
  ASSERT_TRUE(commands.ExportDxf(&context));
  // The file dialog is asked with the library's base name.
  ASSERT_EQ(ui.asked.size(), 2u);
  EXPECT_EQ(ui.asked[1], "file Export File Specification 29318 .dxf boxes");
  EXPECT_EQ(ui.status.front(), "Exporting...");
  EXPECT_EQ(ui.status.back(), "Export complete.");
  // A laid out as 2000 by 50: the page (2000 + 180) x (50 + 70), x 0.01.
  EXPECT_EQ(DxfCheck({"limits", dir.host("work/a.dxf"), "0", "0", "21.8", "1.2"}), "OK\n");
}

TEST_F(SymbolOutput, ChosenSymbolsMakeADocumentOfTheirSummedSizes) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("ezdxf"), "python3-ezdxf");
  ui.flags = {1, 1, 1, 0};
  ui.out = dir.win("work/abc.dxf");
  ASSERT_TRUE(commands.ExportDxf(&context));
  // Widths 2000 + 3000 + 1500; heights (50 + 80) + (80 + 80) + (60 + 80).
  EXPECT_EQ(DxfCheck({"limits", dir.host("work/abc.dxf"), "0", "0", "65", "4.3"}), "OK\n");
}

TEST_F(SymbolOutput, AnExportThatWritesNothingEndsAsCompleteAFailedOneClearsThePrompt) {
  // Cancel in the export dialog, in the file dialog, and nothing chosen:
  // each ends as the export ends, with "Export complete.".
  ui.exportOk = false;
  EXPECT_FALSE(commands.ExportDxf(&context));
  ui.exportOk = true;
  ui.flags = {1, 0, 0, 0};
  EXPECT_FALSE(commands.ExportDxf(&context));
  ui.flags = {0, 0, 0, 0};
  ui.out = dir.win("work/none.dxf");
  EXPECT_FALSE(commands.ExportDxf(&context));
  const std::vector<std::string> ends = {"Exporting...", "Export complete.", "Exporting...", "Export complete.",
                                         "Exporting...", "Export complete."};
  EXPECT_EQ(ui.status, ends);
  EXPECT_FALSE(fs::exists(dir.host("work/none.dxf")));
  EXPECT_TRUE(td::MessageBoxLog().empty());
  // A file that cannot be opened is reported with the file layer's code
  // (805, the file layer's) and the command answers false.
  ui.flags = {1, 0, 0, 0};
  ui.out = dir.win("work/missing/folder/out.dxf");
  EXPECT_FALSE(commands.ExportDxf(&context));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("missing\\folder\\out.dxf"), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_EQ(ui.status.back(), "");
  EXPECT_FALSE(fs::exists(dir.host("work/missing")));
}

// Shares of 40 % by 60 %: three columns of two sheets, column by column;
// a column starts at X / 100 with X = 50 + 40 * 1000 per column, a sheet
// at Y / 100 with Y = 50 + 60 * 500 per row.
TEST_F(SymbolOutput, ASymbolWiderThanASheetIsTiledColumnByColumn) {
  NotingPrinter device(DefaultPrinterFigures(2));
  device.SetOutputFile(dir.host("work/tiles.pdf").c_str());
  COutputDevice* before = SetCurrentOutputDevice(&device);
  ASSERT_TRUE(device.BeginDocument(0, nullptr, nullptr));
  EXPECT_EQ(commands.PrintSymbolPages(&context, &device, context.symbol, 40, 60, 1000, 500), 1);
  device.EndDocument(0, 0);
  SetCurrentOutputDevice(before);
  const std::vector<CSchPoint> expected = {{0, 0}, {0, 300}, {400, 0}, {400, 300}, {800, 0}, {800, 300}};
  EXPECT_EQ(device.origins, expected);
  ASSERT_NE(kstv::testing::FindTool("pdfinfo"), "") << "poppler-utils";
  EXPECT_EQ(kstv::testing::PdfPageCount(dir.host("work/tiles.pdf")), 6);
}

// A box symbol 2.5 sheets wide and 1 2/3 sheets high printed at 100 %: a
// sheet holds 40 % of its width and 60 % of its height, so three columns
// of two sheets. Column by column, the sheets show: the left edge near the
// sheet's left side (1, 2), no upright edge (3, 4), the right edge half
// way across (0.8 + 0.4 / 2 of the width: 5, 6); each shows the top or the
// bottom edge.
TEST_F(SymbolOutput, TheSheetsOfATiledSymbolShowItColumnByColumn) {
  const std::string pdftoppm = kstv::testing::FindTool("pdftoppm");
  ASSERT_NE(pdftoppm, "") << "poppler-utils";
  const CPrinterFigures figures = DefaultPrinterFigures(2);
  // A sheet in hundredths of an inch.
  const int sheetWidth = (figures.paperWidthMm * 1000 + 128) / 254;
  const int sheetHeight = (figures.paperHeightMm * 1000 + 128) / 254;
  const int printedWidth = sheetWidth * 5 / 2, printedHeight = sheetHeight * 5 / 3;
  CSymbol* a = nullptr;
  ASSERT_EQ(library.FindEntry("A", &a), 0);
  // Printed size = laid-out size + (20, 30); laid out = the box + 10 below.
  a->SetSize(printedWidth - 20, printedHeight - 40);
  a->DeleteGraphics();
  a->AddGraphic(new CBoxItem(0, 0, printedWidth - 20, printedHeight - 40, DE_SYMBOLS));
  CPrintSymbolsRecord record;
  record.scaling = 2;
  record.zoomText = "100";
  record.image = 1;
  NotingPrinter device(figures);
  device.SetOutputFile(dir.host("work/columns.pdf").c_str());
  COutputDevice* before = SetCurrentOutputDevice(&device);
  ASSERT_TRUE(device.BeginDocument(0, nullptr, nullptr));
  EXPECT_EQ(commands.PrintSymbol(&context, &device, a, &record), 1);
  device.EndDocument(0, 0);
  SetCurrentOutputDevice(before);
  ASSERT_EQ(kstv::testing::PdfPageCount(dir.host("work/columns.pdf")), 6);
  std::string out;
  ASSERT_EQ(RunCapture({pdftoppm, "-r", "20", "-gray", dir.host("work/columns.pdf"), dir.host("work/sheet")}, &out,
                       true),
            0)
      << out;
  for (int page = 1; page <= 6; ++page) {
    SCOPED_TRACE(page);
    PageInk ink;
    ASSERT_TRUE(ReadInk(dir.host("work/sheet-" + std::to_string(page) + ".pgm"), &ink));
    EXPECT_FALSE(ink.rows.empty());
    if (page <= 2) {
      ASSERT_FALSE(ink.columns.empty());
      EXPECT_LT(ink.columns.front(), 0.15);
    } else if (page <= 4) {
      EXPECT_TRUE(ink.columns.empty());
    } else {
      ASSERT_FALSE(ink.columns.empty());
      EXPECT_NEAR(ink.columns.front(), 0.5, 0.08);
    }
  }
}

// The fit on a printer of 254 by 203 mm printable (in pixels of 96 to the
// inch: 254 x 3.7795 = 960 by 203 x 3.7795 = 767, truncated) whose paper
// is 2550 by 1980 pixels for 2400 by 1800 printable: 269.875 by 223.3 mm,
// 1062 by 879 hundredths of an inch, so unprintable borders of 102 and
// 112. Margins of 0.50 inch on each side (100 by 100 in all) stay within
// them: 960 by 767 remain. Symbol D laid out 300 by 40, printed 320 by 70:
// min(767 / 70, 960 / 320) x 100 = min(1095, 300) = 300, less 1: 299
// (checked with python3).
TEST_F(SymbolOutput, AutoFitTakesThePrintableSizeInPixelsOf96ToTheInch) {
  CPrinterFigures figures;
  figures.paperWidthMm = 254;
  figures.paperHeightMm = 203;
  figures.printableWidth = 2400;
  figures.printableHeight = 1800;
  figures.physicalWidth = 2550;
  figures.physicalHeight = 1980;
  CPrinterDevice device(figures);
  COutputDevice* before = SetCurrentOutputDevice(&device);
  CPrintSymbolsRecord record;
  record.scaling = 1;
  record.image = 1;
  for (int i = 0; i < 4; ++i) record.margins[i] = "0.50";
  CSymbol* d = nullptr;
  ASSERT_EQ(library.FindEntry("D", &d), 0);
  commands.PrintSymbol(&context, &device, d, &record);
  EXPECT_EQ(device.GetZoom(), 299);
  // A 350 wide box (printed 370 by 70): min(1095, 960 / 370 x 100 = 259) - 1.
  d->SetSize(350, 30);
  commands.PrintSymbol(&context, &device, d, &record);
  EXPECT_EQ(device.GetZoom(), 258);
  // At a user zoom of 100 a sheet holds (1000 x 100 + 185) / 370 = 270 %
  // of the width: one sheet.
  record.scaling = 2;
  record.zoomText = "100";
  commands.PrintSymbol(&context, &device, d, &record);
  EXPECT_EQ(device.GetZoom(), 100);
  SetCurrentOutputDevice(before);
}

TEST_F(SymbolOutput, PrintStartsFromTheSettingsAndStoresWhatTheDialogChanged) {
  ASSERT_NE(kstv::testing::FindTool("pdfinfo"), "") << "poppler-utils";
  for (CStringSetting* m : {&g_symPrtMargLeft, &g_symPrtMargTop, &g_symPrtMargRight, &g_symPrtMargBottom}) m->Set("");
  g_symPrtOrient.m_value = 1;
  g_symPrtScaleType.m_value = 2;
  g_symPrtScaleFactor.m_value = 200;
  ui.out = dir.host("work/print.pdf");
  ui.orientation = 2;
  EXPECT_EQ(commands.Print(&context), 0);
  // The record as the dialog was given it.
  EXPECT_EQ(ui.seen.currentOnly, 1);
  EXPECT_EQ(ui.seen.units, 'i');
  EXPECT_EQ(ui.seen.zoomText, "200");
  EXPECT_EQ(ui.seen.scaling, 2);
  EXPECT_EQ(ui.seen.orientation, 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ui.seen.margins[i], "0.50") << i;
  EXPECT_EQ(ui.seen.symbols.size(), 1u);  // four entries: one byte
  // Portrait (2) asked of the printer after the dialog; the changes stored.
  EXPECT_EQ(ui.orientations, (std::vector<int>{1, 2}));
  EXPECT_EQ(g_symPrtOrient.m_value, 2);
  EXPECT_EQ(g_symPrtOrient.m_changed, 1);
  EXPECT_EQ(g_symPrtScaleType.m_value, 1);
  EXPECT_EQ(g_symPrtScaleFactor.m_changed, 0);
  EXPECT_STREQ(g_symPrtMargLeft.m_value, "0.25");
  // One portrait letter sheet.
  EXPECT_EQ(kstv::testing::PdfPageCount(dir.host("work/print.pdf")), 1);
  std::string info;
  RunCapture({kstv::testing::FindTool("pdfinfo"), dir.host("work/print.pdf")}, &info, true);
  EXPECT_NE(info.find("612 x 792"), std::string::npos) << info;
}

}  // namespace symbol_output_test
}  // namespace
