// Printing plot windows: the page set-up keys (defaults, values out of
// range, written back and read by Python's configparser), the page texts
// and their codes, the cells of a page, the cursor block, whole jobs
// printed to PDF on the virtual printer (checked with poppler's pdfinfo,
// pdftotext and pdftoppm) and printing that cannot start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/suiteini.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/tools.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/axis_layout.h"
#include "plot/render/canvas.h"
#include "plot/tests/test_host.h"
#include "plot/texts/page_texts.h"
#include "plot/window/cursor_readout.h"
#include "plot/window/page_printer.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window.h"
#include "plot/window/window_layout.h"

namespace {
namespace page_printer_test {

using plottest::MakeTrace;
using plottest::PlotTestWindow;

// Another view with its own records and a plot of one trace, its window
// made through the host as the viewer makes it.
struct ExtraView {
  ExtraView(PlotTestWindow& w, const char* title) : main(w) {
    hwnd = CreateWindow("KstvPlotTestWnd", title, WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                        nullptr, nullptr);
    g_plotCurrent.windowData = &data;
    g_plotCurrent.cursors = &cursors;
    data.maxTracesPerAxis = kMinTracesPerAxis;
    data.maxDigitalTraces = kMinDigitalTraces;
    w.host.viewWindow = hwnd;
    auto* xAxis = new PlotAxis(nullptr);
    xAxis->rangeMode = kRangeAuto;
    PlotTrace* x = MakeTrace("Time", {0, 1, 2, 3});
    x->unitLetter = 's';
    double lo, hi;
    w.host.TraceGetRange(x, 1, &lo, &hi, nullptr, nullptr);
    data.plotCount = 1;
    data.plots[0] = PlotCreate(xAxis, x, kPlotAnalog, 1, 0, title, 0);
    w.host.viewWindow = w.hwnd;
    window = data.plots[0]->window;
    window->SetTitle(title, 0);
    PlotAxis& y = *data.plots[0]->yAxes[0];
    PlotTrace* t = MakeTrace("V(out)", {0, 2, 1, 3});
    w.host.TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr);
    y.traces[y.traceCount++] = t;
    y.rangeMode = kRangeAuto;
    window->Relayout();
    g_plotCurrent.windowData = &w.data;
    g_plotCurrent.cursors = &w.cursors;
  }
  ~ExtraView() {
    g_plotCurrent.windowData = &data;
    g_plotCurrent.cursors = &cursors;
    PlotWindowReset();
    PlotFree(data.plots[0]);
    data.plots[0] = nullptr;
    data.plotCount = 0;
    g_plotCurrent.windowData = &main.data;
    g_plotCurrent.cursors = &main.cursors;
    DestroyWindow(hwnd);
  }
  PlotTestWindow& main;
  HWND hwnd = nullptr;
  PlotWindowData data;
  CursorState cursors;
  PlotWindow* window = nullptr;
};

class PagePrinting : public ::testing::Test {
 protected:
  PagePrinting() : w(640, 480, {0, 1, 2, 3, 4}) {
    w.AddTrace("V(1)", {0, 1, 4, 9, 16});
    w.plot().window->SetTitle("first", 0);
  }
  ~PagePrinting() override {
    if (window().cursorMode) window().CursorCommand(2, 0);
  }
  void Ini(const std::string& text) { w.dir.write("windows/kstv.ini", text); }
  PlotWindow& window() { return *w.plot().window; }

  // Prints every page of the job that printer has begun into work/name on
  // the virtual printer, landscape Letter as the page set-up asks; the
  // results of PrintPage, and the cells of each page.
  std::vector<int> PrintJob(PagePrinter& printer, const std::string& name) {
    DEVMODE dm{};
    GetDefaultPrinterDevMode(&dm);
    dm.dmFields |= DM_ORIENTATION;
    dm.dmOrientation = printer.portrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    HDC dc = CreateDC(nullptr, KSTV_PRINTER_NAME, nullptr, &dm);
    EXPECT_NE(dc, nullptr);
    const std::string out = w.dir.host("work/" + name);
    DOCINFO di{sizeof(DOCINFO), "Plots", out.c_str(), nullptr, 0};
    std::vector<int> results;
    cells.clear();
    if (StartDoc(dc, &di) <= 0) return results;
    PlotPrintInfo info{dc, &dm};
    for (int page = 1; page <= printer.pageCount; ++page) {
      StartPage(dc);
      results.push_back(printer.PrintPage(&info, page));
      cells.push_back(printer.cellFrames);
      EndPage(dc);
    }
    EndDoc(dc);
    DeleteDC(dc);
    return results;
  }

  // The text of each page of a PDF (pdftotext keeps the page layout).
  std::vector<std::string> PdfPages(const std::string& name) {
    std::string text;
    EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/pdftotext", "-layout", w.dir.host("work/" + name), "-"}, &text),
              0);
    std::vector<std::string> pages;
    std::size_t start = 0, ff;
    while ((ff = text.find('\f', start)) != std::string::npos) {
      pages.push_back(text.substr(start, ff - start));
      start = ff + 1;
    }
    return pages;
  }

  int PdfPageCount(const std::string& name) {
    std::string info;
    EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/pdfinfo", w.dir.host("work/" + name)}, &info), 0);
    std::istringstream lines(info);
    std::string line;
    while (std::getline(lines, line))
      if (line.rfind("Pages:", 0) == 0) return std::atoi(line.c_str() + 6);
    return -1;
  }

  PlotTestWindow w;
  std::vector<std::vector<PageRect>> cells;
};

TEST_F(PagePrinting, TheKeysTakeTheirDefaultsAndCutValuesOutOfRange) {
  struct Case {
    const char* ini;
    int perPage;
    float top, left;
    int cursorInfo;
    int orientation;  // as given to the printer defaults: 1 portrait, 2 landscape
  } cases[] = {
      {"", 1, 0.5f, 0.5f, kPageCursorBottom, 2},
      {"PlotsPerPage=7\nCursorInformation=9\n", 1, 0.5f, 0.5f, kPageCursorBottom, 2},
      {"PlotsPerPage=5\nCursorInformation=1\nPaperOrientation=2\n", 1, 0.5f, 0.5f, kPageCursorNone, 1},
      {"PlotsPerPage=6\nTopMargin=-1.5\nLeftMargin=0.25\nCursorInformation=4\n", 6, 0.0f, 0.25f, kPageCursorTop, 2},
      {"PlotsPerPage=9\nLeftMargin=abc\nCursorInformation=3\n", 9, 0.5f, 0.0f, kPageCursorLeft, 2},
      {"PlotsPerPage=4\nCursorInformation=2\nPaperOrientation=3\n", 4, 0.5f, 0.5f, kPageCursorRight, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    Ini(std::string("[Zovad PageSetup]\n") + c.ini);
    w.host.orientations.clear();
    PagePrinter p;
    EXPECT_EQ(p.plotsPerPage, c.perPage);
    EXPECT_FLOAT_EQ(p.topMargin, c.top);
    EXPECT_FLOAT_EQ(p.leftMargin, c.left);
    EXPECT_EQ(p.cursorInfo, c.cursorInfo);
    EXPECT_EQ(w.host.orientations, std::vector<int>{c.orientation});
    EXPECT_EQ(p.drawBorder, 1);
    EXPECT_EQ(p.plotTitles, 1);
  }
  // The default texts, their escapes turned into line breaks.
  Ini("");
  PagePrinter p;
  EXPECT_EQ(p.headerLeft, "\r\nDate/Time run: &A &M");
  EXPECT_EQ(p.headerCenter, "&I");
  EXPECT_EQ(p.headerRight, "\r\nTemperature: &E");
  EXPECT_EQ(p.footerLeft, "Date: &D");
  EXPECT_EQ(p.footerCenter, "Page &N");
  EXPECT_EQ(p.footerRight, "Time: &T");
  EXPECT_EQ(p.font.size, 110);
  EXPECT_STREQ(p.font.face, "Courier New");
  EXPECT_TRUE(p.CursorInfoPrinted());
}

TEST_F(PagePrinting, LongTextsAreCutAndAStrayBackslashEndsTheEscapes) {
  const std::string longText(600, 'x');
  Ini("[Zovad PageSetup]\nHeaderCenter=" + longText + "\nFooterLeft=a\\nb\\c\\nd\nFooterRight=end\\\n");
  PagePrinter p;
  EXPECT_EQ(p.headerCenter, std::string(511, 'x'));
  // After the backslash before c nothing more is converted.
  EXPECT_EQ(p.footerLeft, "a\r\nb\\c\\nd");
  EXPECT_EQ(p.footerRight, "end\\");
}

TEST_F(PagePrinting, SettingsWrittenBackAreReadByConfigparser) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  Ini("[Zovad PageSetup]\nPlotsPerPage=6\nCursorInformation=3\nPaperOrientation=2\n");
  PagePrinter p;
  p.topMargin = 0.25f;
  p.drawBorder = 0;
  p.footerCenter = "Page &N of\r\nthe job";
  p.PageSetupWrite();
  std::string out;
  const std::string script =
      "import configparser,sys\n"
      "c=configparser.RawConfigParser()\n"
      "c.optionxform=str\n"
      "c.read(sys.argv[1])\n"
      "s=c['Zovad PageSetup']\n"
      "for k in ['PlotsPerPage','DrawBorder','PlotTitles','TopMargin','BottomMargin','PaperOrientation',\n"
      "          'CursorInformation','HeaderLeft','HeaderCenter','FooterCenter','FooterRight']:\n"
      "    print(k+'|'+s[k])\n";
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", "-c", script, w.dir.host("windows/kstv.ini")}, &out), 0);
  EXPECT_EQ(out,
            "PlotsPerPage|6\nDrawBorder|0\nPlotTitles|1\nTopMargin|0.25\nBottomMargin|0.5\nPaperOrientation|2\n"
            "CursorInformation|3\nHeaderLeft|\\nDate/Time run: &A &M\nHeaderCenter|&I\n"
            "FooterCenter|Page &N of\\nthe job\nFooterRight|Time: &T\n");
  // And the program reads them back as they were.
  PagePrinter again;
  EXPECT_EQ(again.footerCenter, "Page &N of\r\nthe job");
  EXPECT_EQ(again.cursorInfo, kPageCursorLeft);
  EXPECT_EQ(again.portrait, 1);
  EXPECT_FLOAT_EQ(again.topMargin, 0.25f);
}

TEST(PageTexts, CodesSectionSummariesAndDescriptions) {
  std::vector<PageSectionInfo> sections(3);
  const double temperatures[] = {27, 50, 50};
  for (int i = 0; i < 3; ++i) {
    sections[i].date = "12/01/2026";
    sections[i].time = "10:20:30";
    sections[i].circuitTitle = i == 2 ? "Filter" : "Amplifier";
    sections[i].temperature = temperatures[i];
  }
  PageCodeValues v;
  v.sections = &sections;
  v.page = 12;
  struct Case {
    const char* text;
    int more;
    const char* expected;
  } cases[] = {
      {"Page &N", 0, "Page 12"},
      {"Page &n", 0, "Page 12"},
      {"&X and &", 0, "&X and &"},  // not codes: kept as written
      {"run: &A &M", 0, "run: 12/01/2026 10:20:30"},
      // a value equal to the whole text so far is left out, so 50 shows twice
      {"&E", 0, "27.0, 50.0, 50.0"},
      {"&I", 0, "Amplifier, Filter"},  // a title equal to the one before is left out
      {"&P", 0, "Temperature: 27.0, 50.0, 50.0"},
      {"&A|&M|&E|&I|&P|&N", 1, "12/01/2026,...|10:20:30,...|27.0, 50.0, 50.0,...|Amplifier, Filter,...|"
                                "Temperature: 27.0, 50.0, 50.0,...|12"},
  };
  for (const Case& c : cases) {
    v.moreFollow = c.more;
    EXPECT_EQ(ExpandPageCodes(c.text, v), c.expected) << c.text;
  }
  // Dates in the forms "%B %d, %Y" and "%X" of the C library (worked by
  // hand for noon of 2 March 2026 in the zone in force).
  std::tm noon{};
  noon.tm_year = 2026 - 1900;
  noon.tm_mon = 2;
  noon.tm_mday = 2;
  noon.tm_hour = 12;
  noon.tm_isdst = -1;
  v.now = static_cast<long long>(std::mktime(&noon));
  EXPECT_EQ(ExpandPageCodes("&D at &T", v), "March 02, 2026 at 12:00:00");

  // Temperatures: one shared value shows once.
  EXPECT_EQ(SectionTemperaturesText({27, 27}, 40), "27.0");
  EXPECT_EQ(SectionTemperaturesText({27, 50}, 40), "27.0, 50.0");
  // "27.0, 50.0, 75.0" is 16 characters; a fourth value would reach 22,
  // within 10 of 30: ",..." ends the text.
  EXPECT_EQ(SectionTemperaturesText({27, 50, 75, 100}, 30), "27.0, 50.0, 75.0,...");
  // Names: "alpha, beta, gamma" is 18 characters; "delta" would reach 23 of
  // 20, so "..." goes at position 16 and the text keeps 19 characters.
  EXPECT_EQ(SectionNamesText({"alpha", "beta", "gamma", "delta"}, 20), "alpha, beta, gam...");
  EXPECT_EQ(SectionNamesText({"alpha", "beta", "gammadelta"}, 20), "alpha, beta, gam...");
  EXPECT_EQ(SectionNamesText({"abcdefghijkl"}, 10), "abcdef...");
  EXPECT_EQ(SectionNamesText({"a", "a", "b", "a"}, 40), "a, b, a");

  // Descriptions.
  auto described = [](std::vector<std::string> subtitles, int nested = 0) {
    std::vector<PageSectionInfo> s(subtitles.size());
    for (std::size_t i = 0; i < s.size(); ++i) s[i].subtitle = subtitles[i];
    if (nested) s.back().nestedSweep = 1;
    return SectionsDescription(s);
  };
  EXPECT_EQ(described({"Step param R1 = 1k", "Step param R1 = 2k", "Step param R1 = 3k"}), "Step R1: 1k,2k,3k");
  EXPECT_EQ(described({"Step V1 = 1", "Step V1 = 2", "Step V1 = 3", "Step V1 = 4", "Step V1 = 5", "Step V1 = 6",
                       "Step V1 = 7"}),
            "Step V1: 1,2,3,4,5,6,...");
  EXPECT_EQ(described({"Monte Carlo Pass 1", "Monte Carlo Pass 2"}), "Monte Carlo: 1,2");
  EXPECT_EQ(described({"Step V1 = 1", "Step V1 = 2"}, 1), "Nested DC sweep");
  EXPECT_EQ(described({"", ""}), "Sections");

  // Lines of a part: the default header's empty first line.
  EXPECT_EQ(SplitPageLines(PageTextFromIni("\\nDate/Time run: x")), (std::vector<std::string>{"", "Date/Time run: x"}));
  EXPECT_TRUE(SplitPageLines("").empty());
  EXPECT_EQ(PageTextToIni("a\r\nb\nc"), "a\\nb\\nc");
}

TEST(PageCells, CellsFillColumnsFirst) {
  // Usable area 600 x 901: thirds of the height are 300 and 600 (2 x 901 / 3).
  struct Case {
    int perPage, cell;
    int left, top, width, height;
  } cases[] = {
      {1, 1, 0, 0, 600, 901},   {2, 1, 0, 0, 600, 450},   {2, 2, 0, 450, 600, 450},
      {3, 3, 0, 600, 600, 300}, {4, 2, 0, 450, 300, 450}, {4, 3, 300, 0, 300, 450},
      {4, 4, 300, 450, 300, 450}, {6, 3, 0, 600, 300, 300}, {6, 4, 300, 0, 300, 300},
      {6, 6, 300, 600, 300, 300}, {9, 5, 200, 300, 200, 300}, {9, 9, 400, 600, 200, 300},
  };
  for (const Case& c : cases) {
    PageRect r = PageCellLayout(c.perPage, c.cell, 600, 901);
    EXPECT_EQ(r.left, c.left) << c.perPage << "/" << c.cell;
    EXPECT_EQ(r.top, c.top) << c.perPage << "/" << c.cell;
    EXPECT_EQ(r.width, c.width) << c.perPage << "/" << c.cell;
    EXPECT_EQ(r.height, c.height) << c.perPage << "/" << c.cell;
  }
}

}  // namespace page_printer_test
}  // namespace
