// The printer information on the virtual PDF printer: the names, sizes and
// device mode copy read from the application's printer, the set-up that
// keeps orientation and copies, and text files printed into PDF files that
// poppler's pdftotext and pdfinfo read back. The expected positions and page
// breaks are worked out from the printer's own metrics (an information
// context of the printer asked independently of the code under test): the
// print line holds page width / average width less both margins, a
// continuation starts 4 average widths further in, and a page ends after the
// first line that leaves fewer than 3 line heights.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "common/frame_printer.h"
#include "common/printer_info.h"
#include "platform/controls/controls.h"
#include "platform/controls/dlgids.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/app.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/profile.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace printer_info_test {

namespace td = kstv::testdriver;

// An application whose printer records a test may replace, as a printer
// set-up that chose another printer would.
class PrinterApp : public CWinApp {
 public:
  PrinterApp() : CWinApp("Tornvik") {}
  void UsePrinterNames(const std::string& driver, const std::string& device, const std::string& port) {
    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    ASSERT_TRUE(GetPrinterDeviceDefaults(&pd));
    std::string names = driver + '\0' + device + '\0' + port + '\0';
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DEVNAMES) + names.size());
    auto* p = static_cast<char*>(GlobalLock(block));
    DEVNAMES dn{};
    dn.wDriverOffset = sizeof dn;
    dn.wDeviceOffset = static_cast<WORD>(dn.wDriverOffset + driver.size() + 1);
    dn.wOutputOffset = static_cast<WORD>(dn.wDeviceOffset + device.size() + 1);
    std::memcpy(p, &dn, sizeof dn);
    std::memcpy(p + sizeof dn, names.data(), names.size());
    GlobalUnlock(block);
    GlobalFree(m_hDevNames);
    m_hDevNames = block;
  }
  DEVMODE* LockDevMode() {
    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    EXPECT_TRUE(GetPrinterDeviceDefaults(&pd));
    return static_cast<DEVMODE*>(GlobalLock(pd.hDevMode));
  }
  void UnlockDevMode() { GlobalUnlock(m_hDevMode); }
};

struct Word {
  int page;
  double x, y;  // points from the top left of the page
  std::string text;
};

class PrinterInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    ASSERT_TRUE(InitStandardControls());
    ASSERT_EQ(::mkdir(dir_.host("print").c_str(), 0755), 0);
    setenv("KSTV_PRINT_DIR", dir_.host("print").c_str(), 1);
    td::ClearMessageBoxLog();
    app_ = std::make_unique<PrinterApp>();
    // As a windowed program's start-up does.
    previousSource_ = SetPrinterDefaultsSource(FramePrinterDefaults);
    // The printer's metrics, asked of the printer itself.
    HDC ic = CreateIC(KSTV_PRINTER_DRIVER, KSTV_PRINTER_NAME, nullptr, nullptr);
    ASSERT_NE(ic, nullptr);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(ic, &tm));
    lineHeight_ = tm.tmHeight + tm.tmExternalLeading;
    average_ = tm.tmAveCharWidth;
    // Characters no wider than the average fit the print line the average
    // makes, so that the whole line lies on the paper.
    for (char c : std::string("abcdefghijklnopqrstuvxyz0123456789")) {
      SIZE size{};
      if (GetTextExtentPoint32(ic, &c, 1, &size) && size.cx <= tm.tmAveCharWidth) narrow_.push_back(c);
    }
    width_ = GetDeviceCaps(ic, HORZRES);
    height_ = GetDeviceCaps(ic, VERTRES);
    dpi_ = GetDeviceCaps(ic, LOGPIXELSX);
    DeleteDC(ic);
    ASSERT_GT(lineHeight_, 0);
    ASSERT_GT(average_, 0);
    ASSERT_GE(narrow_.size(), 10u);
  }
  void TearDown() override {
    SetPrinterDefaultsSource(previousSource_);
    app_.reset();
    unsetenv("KSTV_PRINT_DIR");
    td::SetCommonDialogsInteractive(false);
    td::ClearDialogScripts();
    DesktopReset();
  }

  std::vector<std::string> Pdfs() const {
    std::vector<std::string> found;
    if (DIR* d = opendir(dir_.host("print").c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') found.push_back(e->d_name);
      closedir(d);
    }
    return found;
  }
  // The one PDF file the printer wrote.
  std::string OnlyPdf() const {
    std::vector<std::string> pdfs = Pdfs();
    EXPECT_EQ(pdfs.size(), 1u);
    return pdfs.empty() ? std::string() : dir_.host("print/" + pdfs[0]);
  }
  // The words pdftotext finds, with their positions.
  static std::vector<Word> Words(const std::string& pdf) {
    std::string html;
    EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/pdftotext", "-bbox", pdf, "-"}, &html), 0);
    std::vector<Word> words;
    int page = 0;
    static const std::regex kItem(R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    for (std::sregex_iterator it(html.begin(), html.end(), kItem), end; it != end; ++it) {
      if ((*it)[0].str() == "<page ") {
        ++page;
      } else {
        words.push_back(Word{page, std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
      }
    }
    return words;
  }
  static std::string PageText(const std::string& pdf, int page) {
    std::string text;
    const std::string p = std::to_string(page);
    EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/pdftotext", "-f", p, "-l", p, pdf, "-"}, &text), 0);
    return text;
  }
  double Points(int pixels) const { return pixels * 72.0 / dpi_; }
  bool BoxSaid(const std::string& part) const {
    for (const std::string& line : td::MessageBoxLog())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  kstv::testing::TestDir dir_;
  std::unique_ptr<PrinterApp> app_;
  PrinterDefaultsSource previousSource_ = nullptr;
  int lineHeight_ = 0, average_ = 0, width_ = 0, height_ = 0, dpi_ = 0;
  std::string narrow_;
};

#define REQUIRE_POPPLER() KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdftotext").empty(), "poppler-utils")

TEST_F(PrinterInfoTest, ReadsTheApplicationsPrinter) {
  CPrinterInfo info;
  ASSERT_EQ(info.ReadDefaultPrinter(), 1);
  EXPECT_STREQ(info.GetDeviceName(), KSTV_PRINTER_NAME);
  EXPECT_STREQ(info.GetDriverName(), KSTV_PRINTER_DRIVER);
  EXPECT_STREQ(info.GetPortName(), KSTV_PRINTER_PORT);
  // Letter at 300 dots per inch: 8.5 x 11 inches are 2550 x 3300 pixels and
  // 215.9 x 279.4 mm, reported as whole millimetres 216 x 279.
  EXPECT_EQ(info.m_pageWidthMm, 216);
  EXPECT_EQ(info.m_pageHeightMm, 279);
  EXPECT_EQ(info.m_pageWidthPx, 2550);
  EXPECT_EQ(info.m_pageHeightPx, 3300);
  EXPECT_EQ(info.m_physicalWidth, 2550);
  EXPECT_EQ(info.m_physicalHeight, 3300);
  EXPECT_EQ(info.m_offsetX, 0);
  EXPECT_EQ(info.m_offsetY, 0);
  EXPECT_EQ(info.m_dpiX, 300);
  EXPECT_EQ(info.m_dpiY, 300);
  // Physical pixels / (pixels per millimetre): 2550 / (2550 / 216) = 216 mm,
  // times 3.937007874015748 in hundredths of an inch.
  EXPECT_DOUBLE_EQ(info.GetPageWidth(1), 216.0);
  EXPECT_DOUBLE_EQ(info.GetPageWidth(0), 216.0 * 3.937007874015748);
  EXPECT_DOUBLE_EQ(info.GetPageHeight(1), 279.0);
  EXPECT_DOUBLE_EQ(info.GetPageHeight(0), 279.0 * 3.937007874015748);
  ASSERT_NE(info.GetDevMode(), nullptr);
  EXPECT_EQ(info.GetDevModeSize(), 156);
  EXPECT_EQ(info.GetDevMode()->dmPaperSize, DMPAPER_LETTER);

  // Without an application there is no printer: no names, 0.
  app_.reset();
  CPrinterInfo none;
  EXPECT_EQ(none.ReadDefaultPrinter(), 0);
  EXPECT_EQ(none.GetDeviceName(), nullptr);
  EXPECT_EQ(none.GetPortName(), nullptr);
  EXPECT_DOUBLE_EQ(none.GetPageWidth(1), 0.0);
}

TEST_F(PrinterInfoTest, WithoutASourceThereIsNoPrinterEvenBesideAnApplication) {
  // A program that installed no source (the batch tool) has no printer,
  // whatever application object the process holds; the source installed
  // is asked on every read.
  EXPECT_EQ(SetPrinterDefaultsSource(nullptr), &FramePrinterDefaults);
  CPrinterInfo info;
  EXPECT_EQ(info.ReadDefaultPrinter(), 0);
  EXPECT_EQ(info.GetDeviceName(), nullptr);
  EXPECT_EQ(info.GetDevMode(), nullptr);
  dir_.write("work/report.txt", "one line\n");
  EXPECT_EQ(info.PrintTextFile(dir_.win("work/report.txt").c_str(), nullptr, 0, 0, 0), 0);
  EXPECT_TRUE(Pdfs().empty());
  EXPECT_EQ(SetPrinterDefaultsSource(FramePrinterDefaults), nullptr);
  EXPECT_EQ(info.ReadDefaultPrinter(), 1);
  EXPECT_STREQ(info.GetDeviceName(), KSTV_PRINTER_NAME);
}

TEST_F(PrinterInfoTest, NamesOfAnyLengthAreKept) {
  // Far longer than the 84 characters the three names once had to share.
  const std::string device(120, 'D');
  app_->UsePrinterNames("longdriver", device, "LPT9:");
  CPrinterInfo info;
  ASSERT_EQ(info.ReadDefaultPrinter(), 1);
  EXPECT_EQ(std::string(info.GetDeviceName()), device);
  EXPECT_STREQ(info.GetDriverName(), "longdriver");
  EXPECT_STREQ(info.GetPortName(), "LPT9:");
  // No such printer can print: the warning, 0 and no file.
  dir_.write("work/report.txt", "one line\n");
  EXPECT_EQ(info.PrintTextFile(dir_.win("work/report.txt").c_str(), nullptr, 0, 0, 0), 0);
  EXPECT_TRUE(BoxSaid("Can't find printer."));
  EXPECT_TRUE(Pdfs().empty());
}

TEST_F(PrinterInfoTest, SetUpKeepsOrientationAndCopiesOverANewDeviceModeSize) {
  CPrinterInfo info;
  // A device mode of the same size is kept as it is: A4 stays.
  DEVMODE* dm = app_->LockDevMode();
  dm->dmPaperSize = DMPAPER_A4;
  dm->dmOrientation = DMORIENT_LANDSCAPE;
  dm->dmCopies = 3;
  app_->UnlockDevMode();
  info.PrinterSetup(0);
  ASSERT_NE(info.GetDevMode(), nullptr);
  EXPECT_EQ(info.GetDevMode()->dmPaperSize, DMPAPER_A4);

  // A driver whose device mode was larger: the copy is made anew from the
  // printer, with the orientation and copies chosen before.
  dm = app_->LockDevMode();
  dm->dmDriverExtra = 16;
  app_->UnlockDevMode();
  ASSERT_EQ(info.ReadDefaultPrinter(), 1);
  EXPECT_EQ(info.GetDevModeSize(), 172);
  info.PrinterSetup(0);
  ASSERT_NE(info.GetDevMode(), nullptr);
  EXPECT_EQ(info.GetDevModeSize(), 156);
  EXPECT_EQ(info.GetDevMode()->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(info.GetDevMode()->dmCopies, 3);
  EXPECT_EQ(info.GetDevMode()->dmPaperSize, DMPAPER_LETTER) << "the printer's own default";
}

TEST_F(PrinterInfoTest, OrientationAndCopiesGoToBothDeviceModes) {
  CPrinterInfo info;
  ASSERT_EQ(info.ApplyOrientationAndCopies(0, 2), 1);
  EXPECT_EQ(info.GetDevMode()->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(info.GetDevMode()->dmCopies, 2);
  DEVMODE* dm = app_->LockDevMode();
  EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(dm->dmCopies, 2);
  app_->UnlockDevMode();
  // Copies 0 leaves the copies alone.
  ASSERT_EQ(info.ApplyOrientationAndCopies(1, 0), 1);
  EXPECT_EQ(info.GetDevMode()->dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(info.GetDevMode()->dmCopies, 2);

  // The printer's dialog, driven: landscape chosen.
  td::SetCommonDialogsInteractive(true);
  td::QueueDialogScript([&](HWND dlg) {
    td::Click(GetDlgItem(dlg, KSTV_CD_RADIO2), 3, 3);
    td::RunUntilIdle();
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
  });
  info.PrinterSetup(1);
  EXPECT_EQ(info.GetDevMode()->dmOrientation, DMORIENT_LANDSCAPE);

  // Without a printer: the driver warning, and no copy to set.
  app_.reset();
  CPrinterInfo none;
  EXPECT_EQ(none.ApplyOrientationAndCopies(1, 1), 0);
  EXPECT_TRUE(BoxSaid("Can't find printer driver file. (printer not installed?)"));
}

// The model editor's printer comes from the system profile's "device"
// entry. Expected sizes are the printer's own (an information context asked
// in SetUp and here); names are the entry's parts with their blanks dropped.
TEST_F(PrinterInfoTest, ProfilePrinterEntriesGiveNamesAndCapabilities) {
  HDC ic = CreateIC(KSTV_PRINTER_DRIVER, KSTV_PRINTER_NAME, nullptr, nullptr);
  ASSERT_NE(ic, nullptr);
  const int physicalWidth = GetDeviceCaps(ic, PHYSICALWIDTH), physicalHeight = GetDeviceCaps(ic, PHYSICALHEIGHT);
  DeleteDC(ic);
  const std::string longPort(100, 'P');
  struct Case {
    const char* entry;  // null: no entry, the profile's own default
    int answer;
    const char* device;
    const char* driver;
    const char* port;
    bool capabilities, warned;
  };
  // The 80-character buffer keeps 79: "Kestrava PDF,kstvpdf," is 21, so 58 of the port stay.
  const std::string cutPort(58, 'P');
  const std::string longEntry = "Kestrava PDF,kstvpdf," + longPort;
  const Case cases[] = {
      {nullptr, 1, "Kestrava PDF", "kstvpdf", "FILE:", true, false},
      {"Kestrava PDF,   kstvpdf,  FILE:", 1, "Kestrava PDF", "kstvpdf", "FILE:", true, false},
      {"Kestrava PDF, kstvpdf", 0, "Kestrava PDF", "kstvpdf", nullptr, true, false},
      // The second comma ends the walk: a third belongs to the port.
      {"Kestrava PDF,kstvpdf, FILE:,2", 1, "Kestrava PDF", "kstvpdf", "FILE:,2", true, false},
      {longEntry.c_str(), 1, "Kestrava PDF", "kstvpdf", cutPort.c_str(), true, false},
      {"", 0, nullptr, nullptr, nullptr, false, true},
      {"Nowhere,none,LPT1:", 0, "Nowhere", "none", "LPT1:", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry ? c.entry : "(no entry)");
    td::ClearMessageBoxLog();
    WriteProfileString("windows", "device", c.entry);
    CPrinterInfo info;
    EXPECT_EQ(info.readDefaultPrinter(), c.answer);
    EXPECT_STREQ(info.GetDeviceName() ? info.GetDeviceName() : "(none)", c.device ? c.device : "(none)");
    EXPECT_STREQ(info.GetDriverName() ? info.GetDriverName() : "(none)", c.driver ? c.driver : "(none)");
    EXPECT_STREQ(info.GetPortName() ? info.GetPortName() : "(none)", c.port ? c.port : "(none)");
    EXPECT_EQ(info.m_pageWidthPx, c.capabilities ? width_ : 0);
    EXPECT_EQ(info.m_pageHeightPx, c.capabilities ? height_ : 0);
    EXPECT_EQ(info.m_dpiX, c.capabilities ? dpi_ : 0);
    EXPECT_EQ(info.m_physicalWidth, c.capabilities ? physicalWidth : 0);
    EXPECT_EQ(info.m_physicalHeight, c.capabilities ? physicalHeight : 0);
    EXPECT_EQ(info.m_offsetX, 0);
    EXPECT_EQ(info.m_offsetY, 0);
    EXPECT_EQ(BoxSaid("Can't find printer driver file. (printer not installed?)"), c.warned);
  }
}

TEST_F(PrinterInfoTest, PageOptionsSetOrientationAndCopiesOfTheProfilePrinter) {
  CPrinterInfo info;
  ASSERT_EQ(info.readDefaultPrinter(), 1);
  ASSERT_EQ(info.applyPageOptions(1, 3), 1);
  ASSERT_NE(info.GetDevMode(), nullptr);
  EXPECT_EQ(info.GetDevMode()->dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(info.GetDevMode()->dmCopies, 3);
  // Copies 0 leaves the count.
  ASSERT_EQ(info.applyPageOptions(0, 0), 1);
  EXPECT_EQ(info.GetDevMode()->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(info.GetDevMode()->dmCopies, 3);
  // The application's own device mode is not the model editor's business.
  DEVMODE* dm = app_->LockDevMode();
  EXPECT_NE(dm->dmCopies, 3);
  app_->UnlockDevMode();

  // With the profile's printer gone there is nothing to set.
  ASSERT_TRUE(WriteProfileString("windows", "device", ""));
  CPrinterInfo none;
  EXPECT_EQ(none.readDefaultPrinter(), 0);
  EXPECT_EQ(none.applyPageOptions(1, 1), 0);
}

TEST_F(PrinterInfoTest, LongLinesContinueIndentedByFour) {
  REQUIRE_POPPLER();
  const int left = 2, right = 1;
  const int perLine = width_ / average_ - left - right;
  std::string longLine;
  for (int i = 0; i < 2 * perLine; ++i) longLine.push_back(narrow_[i % narrow_.size()]);
  dir_.write("work/wrap.txt", longLine + "\r\nlast");
  CPrinterInfo info;
  ASSERT_EQ(info.PrintTextFile(dir_.win("work/wrap.txt").c_str(), nullptr, 0, left, right), 1);
  const std::string pdf = OnlyPdf();
  EXPECT_EQ(pdf, dir_.host("print/Kestrava Text File.pdf"));
  std::vector<Word> words = Words(pdf);
  // Twice the print line: the line at the margin, then perLine - 4 and 4
  // characters at 4 characters further in; the last line without a line
  // end keeps its last character.
  ASSERT_EQ(words.size(), 4u);
  const std::string pieces[] = {longLine.substr(0, perLine), longLine.substr(perLine, perLine - 4),
                                longLine.substr(2 * perLine - 4), "last"};
  const int columns[] = {left, left + 4, left + 4, left};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(words[i].text, pieces[i]) << i;
    EXPECT_NEAR(words[i].x, Points(columns[i] * average_), 0.6) << i;
    if (i > 0) {
      EXPECT_NEAR(words[i].y - words[i - 1].y, Points(lineHeight_), 0.6) << i;
    }
  }
}

TEST_F(PrinterInfoTest, APageOfLinesAndOneMore) {
  REQUIRE_POPPLER();
  // With a header the first line stands 4 line heights down; line i ends at
  // (4 + i) line heights and the page ends after the first line beyond
  // height - 3 line heights.
  const int perPage = (height_ - 7 * lineHeight_) / lineHeight_ + 1;
  std::string lines;
  for (int i = 1; i <= perPage; ++i) lines += "L" + std::to_string(i) + "\n";
  dir_.write("work/page.txt", lines);
  CPrinterInfo info;
  ASSERT_EQ(info.PrintTextFile(dir_.win("work/page.txt").c_str(), "HEADER", 31274, 0, 0), 1);
  std::string pdf = OnlyPdf();
  EXPECT_EQ(kstv::testing::PdfPageCount(pdf), 1);
  ASSERT_EQ(::unlink(pdf.c_str()), 0);

  dir_.write("work/page.txt", lines + "L" + std::to_string(perPage + 1) + "\n");
  ASSERT_EQ(info.PrintTextFile(dir_.win("work/page.txt").c_str(), "HEADER", 31274, 0, 0), 1);
  pdf = OnlyPdf();
  EXPECT_EQ(pdf, dir_.host("print/Bill of Materials Report.pdf")) << "the title's string names the document";
  ASSERT_EQ(kstv::testing::PdfPageCount(pdf), 2);
  std::vector<Word> words = Words(pdf);
  ASSERT_EQ(words.size(), static_cast<std::size_t>(perPage + 3));
  EXPECT_EQ(words[0].text, "HEADER");
  EXPECT_EQ(words[perPage].text, "L" + std::to_string(perPage));
  EXPECT_EQ(words[perPage].page, 1);
  EXPECT_EQ(words[perPage + 1].text, "HEADER");
  EXPECT_EQ(words[perPage + 1].page, 2);
  EXPECT_NEAR(words[perPage + 1].y, words[0].y, 0.01) << "the header again in its place";
  EXPECT_EQ(words[perPage + 2].text, "L" + std::to_string(perPage + 1));
  EXPECT_NEAR(words[perPage + 2].y - words[perPage + 1].y, Points(2 * lineHeight_), 0.6);
  EXPECT_NE(PageText(pdf, 2).find("HEADER"), std::string::npos);
}

TEST_F(PrinterInfoTest, LinesOfTwoThousandCharactersPrintWhole) {
  REQUIRE_POPPLER();
  std::string line;
  for (int i = 0; i < 2000; ++i) line.push_back(narrow_[(i * 7) % narrow_.size()]);
  dir_.write("work/wide.txt", line + "\n" + line + "\n");
  CPrinterInfo info;
  ASSERT_EQ(info.PrintTextFile(dir_.win("work/wide.txt").c_str(), nullptr, 0, 0, 0), 1);
  std::string printed;
  for (const Word& w : Words(OnlyPdf())) printed += w.text;
  EXPECT_EQ(printed, line + line) << "no character lost at the ends of the pieces read";
}

TEST_F(PrinterInfoTest, NothingPrintsWithoutAFileAPrinterOrAFolder) {
  dir_.write("work/report.txt", "one line\n");
  const std::string report = dir_.win("work/report.txt");
  CPrinterInfo info;
  EXPECT_EQ(info.PrintTextFile(dir_.win("work/missing.txt").c_str(), nullptr, 0, 0, 0), 0);
  EXPECT_TRUE(Pdfs().empty());

  // A print folder that cannot be written: the job does not start.
  setenv("KSTV_PRINT_DIR", dir_.host("print/no/such/folder").c_str(), 1);
  EXPECT_EQ(info.PrintTextFile(report.c_str(), nullptr, 0, 0, 0), 0);
  EXPECT_TRUE(Pdfs().empty());
  setenv("KSTV_PRINT_DIR", dir_.host("print").c_str(), 1);

  // Margins wider than the page: a character a line, and the job ends.
  EXPECT_EQ(info.PrintTextFile(report.c_str(), nullptr, 0, 200, 200), 1);
  ASSERT_EQ(Pdfs().size(), 1u);
  ASSERT_EQ(::unlink(dir_.host("print/" + Pdfs()[0]).c_str()), 0);

  // No application, no printer.
  app_.reset();
  EXPECT_EQ(info.PrintTextFile(report.c_str(), nullptr, 0, 0, 0), 0);
  EXPECT_TRUE(Pdfs().empty());
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

}  // namespace printer_info_test
}  // namespace
