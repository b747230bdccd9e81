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

  int PdfPageCount(const std::string& name) { return kstv::testing::PdfPageCount(w.dir.host("work/" + name)); }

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

TEST_F(PagePrinting, AProgramsOwnSectionAndTextDefaults) {
  static constexpr PageSetupKeys kOther = {"Other PageSetup", {"", "Library: &L", "", "Date: &D", "Page &N", "Time: &T"}};
  // The viewer's section is not read for the other program, and back.
  Ini("[Zovad PageSetup]\nPlotsPerPage=4\n[Other PageSetup]\nPlotsPerPage=6\nFooterLeft=x\\ny\n");
  {
    PagePrinter p(&kOther);
    EXPECT_EQ(p.plotsPerPage, 6);
    EXPECT_EQ(p.headerCenter, "Library: &L");
    EXPECT_EQ(p.headerLeft, "");
    EXPECT_EQ(p.footerLeft, "x\r\ny");
    EXPECT_STREQ(PageTextDefault(1), "Library: &L");
    p.plotsPerPage = 2;
    p.PageSetupWrite();
  }
  EXPECT_STREQ(PageTextDefault(1), "&I");  // the viewer's once no other is made
  PagePrinter viewer;
  EXPECT_EQ(viewer.plotsPerPage, 4);
  PagePrinter other(&kOther);
  EXPECT_EQ(other.plotsPerPage, 2);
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
  // "&L" names the library only for a program that gives one.
  EXPECT_EQ(ExpandPageCodes("Library: &L", v), "Library: &L");
  const std::string library = "DIODES";
  v.library = &library;
  EXPECT_EQ(ExpandPageCodes("Library: &L, &l", v), "Library: DIODES, DIODES");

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

// Darkness of printed pixels read by Python's imaging library from a page
// that pdftoppm rasterised: for each point, the smallest grey value of its
// 3 x 3 neighbourhood.
std::vector<int> DarkestAround(const std::string& png, const std::vector<std::pair<int, int>>& points) {
  std::string script =
      "import sys\nfrom PIL import Image\nim=Image.open(sys.argv[1]).convert('L')\n"
      "for p in sys.argv[2:]:\n"
      "    x,y=map(int,p.split(','))\n"
      "    print(min(im.getpixel((x+i,y+j)) for i in (-1,0,1) for j in (-1,0,1)))\n";
  std::vector<std::string> argv = {"/usr/bin/python3", "-c", script, png};
  for (auto [x, y] : points) argv.push_back(std::to_string(x) + "," + std::to_string(y));
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture(argv, &out), 0);
  std::vector<int> values;
  std::istringstream in(out);
  int v;
  while (in >> v) values.push_back(v);
  return values;
}

TEST_F(PagePrinting, SevenWindowsAtSixToAPagePrintOnTwoPages) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdfinfo").empty() && !kstv::testing::FindTool("pdftoppm").empty(),
                    "poppler-utils");
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("PIL"), "python3-pil");
  Ini("[Zovad PageSetup]\nPlotsPerPage=6\nFooterRight=&X &N\n");
  std::vector<std::unique_ptr<ExtraView>> views;
  for (const char* title : {"second", "third", "fourth", "fifth", "sixth", "seventh"})
    views.push_back(std::make_unique<ExtraView>(w, title));
  // A title far wider than its cell.
  const std::string longTitle = "sixth " + std::string(150, 'w') + " end of title";
  views[4]->window->SetTitle(longTitle.c_str(), 0);
  PageSectionInfo section;
  section.date = "11/30/2026";
  section.time = "08:15:00";
  section.circuitTitle = "Amp";
  section.temperature = 27;
  w.host.pageSections = {section};
  PagePrinter printer;
  ASSERT_EQ(printer.BeginPrint(1), 1);
  ASSERT_EQ(printer.windows.size(), 7u);
  EXPECT_EQ(printer.pageCount, 2);  // (7 + 6 - 1) / 6
  // The list holds the windows by activation: the first window made is last.
  EXPECT_EQ(printer.windows.back(), &window());
  EXPECT_EQ(PrintJob(printer, "seven.pdf"), (std::vector<int>{1, 1}));
  // After each page the job's first window is current.
  EXPECT_EQ(g_plotCurrent.windowData, printer.windows.front()->windowData);
  printer.EndPrint();
  EXPECT_EQ(PdfPageCount("seven.pdf"), 2);

  // Texts: the footer's page numbers and today's date, the titles with
  // their letters; the first window alone on page 2.
  setenv("LC_ALL", "C", 1);
  std::string today;
  ASSERT_EQ(kstv::testing::RunCapture({"/bin/date", "+%B %d, %Y"}, &today), 0);
  unsetenv("LC_ALL");
  while (!today.empty() && today.back() == '\n') today.pop_back();
  std::vector<std::string> pages = PdfPages("seven.pdf");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[0].find("Page 1"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("Page 2"), std::string::npos) << pages[1];
  EXPECT_NE(pages[0].find("Date: " + today), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("Date/Time run:"), std::string::npos) << pages[0];
  // The header's first line holds the circuit title, the run's date and time
  // come on its second; with two or more windows left from the page's
  // first, the section codes end in ",...".
  const std::size_t title1 = pages[0].find("Amp,...");
  ASSERT_NE(title1, std::string::npos) << pages[0];
  EXPECT_GT(pages[0].find("Date/Time run: 11/30/2026,... 08:15:00,..."), pages[0].find('\n', title1)) << pages[0];
  EXPECT_NE(pages[0].find("Temperature: 27.0,..."), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("Date/Time run: 11/30/2026 08:15:00"), std::string::npos) << pages[1];
  EXPECT_EQ(pages[1].find("Amp,..."), std::string::npos) << pages[1];
  // "&X" is no code.
  EXPECT_NE(pages[0].find("&X 1"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("&X 2"), std::string::npos) << pages[1];
  // The long title is cut and ends in "...".
  EXPECT_NE(pages[0].find("sixth wwwwwwwwww"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("www..."), std::string::npos) << pages[0];
  EXPECT_EQ(pages[0].find("end of title"), std::string::npos) << pages[0];
  char prefix[8];
  window().GetTitlePrefix(prefix);
  const std::string firstTitle = std::string(prefix) + "first";
  EXPECT_EQ(pages[0].find(firstTitle), std::string::npos);
  EXPECT_NE(pages[1].find(firstTitle), std::string::npos) << pages[1];
  for (const auto& v : views) {
    if (v == views[4]) continue;
    v->window->GetTitlePrefix(prefix);
    EXPECT_NE(pages[0].find(std::string(prefix) + v->window->titleText), std::string::npos) << prefix;
    EXPECT_EQ(pages[1].find(std::string(prefix) + v->window->titleText), std::string::npos) << prefix;
  }

  // Cells. Landscape Letter at 300 dpi is 3300 x 2550 pixels on 279 x 216
  // mm (279.4 and 215.9 rounded), so W = 3290, H = 2540; half an inch is
  // 0.5 x 3290 / (279 / 25.4) = 149.76 -> 149 units across and
  // 0.5 x 2540 / (216 / 25.4) = 149.34 -> 149 down. The usable width
  // 3290 - 2 x 149 = 2992 gives columns of 1496; the cells start one inset
  // (4) inside the margins, below the header.
  ASSERT_EQ(cells.size(), 2u);
  ASSERT_EQ(cells[0].size(), 6u);
  ASSERT_EQ(cells[1].size(), 1u);
  EXPECT_EQ(printer.marginLeft, 149);
  EXPECT_EQ(printer.marginTop, 149);
  const int top = 149 + printer.headerHeight + 4;
  EXPECT_EQ(cells[0][0].left, 153);
  EXPECT_EQ(cells[0][0].top, top);
  EXPECT_EQ(cells[0][0].width, 1496);
  EXPECT_EQ(cells[0][3].left, 153 + 1496);
  EXPECT_EQ(cells[0][1].top, top + cells[0][0].height);
  EXPECT_EQ(cells[1][0].left, 153);  // page 2: the top left cell
  EXPECT_EQ(cells[1][0].top, top);

  // The frames on paper (rasterised at the printer's 300 dpi, so a pixel
  // of the image is a device unit): the left edge of the first column on
  // both pages; the right edge of the second column on page 1 only.
  std::string ignored;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/pdftoppm", "-r", "300", "-gray", "-png", w.dir.host("work/seven.pdf"),
                                       w.dir.host("work/seven")},
                                      &ignored),
            0);
  const int y = top + cells[0][0].height / 2;
  const int rightEdge = 153 + 2 * 1496 - 1;
  const std::vector<std::pair<int, int>> probes = {{153, y}, {rightEdge, y}, {153 + 700, 60}};
  std::vector<int> p1 = DarkestAround(w.dir.host("work/seven-1.png"), probes);
  std::vector<int> p2 = DarkestAround(w.dir.host("work/seven-2.png"), probes);
  ASSERT_EQ(p1.size(), 3u);
  ASSERT_EQ(p2.size(), 3u);
  EXPECT_LT(p1[0], 100);
  EXPECT_LT(p1[1], 100);
  EXPECT_LT(p2[0], 100);
  EXPECT_GT(p2[1], 240);  // no second column on page 2
  EXPECT_GT(p1[2], 240);  // nothing printed above the top margin
}

TEST_F(PagePrinting, TheCursorBlockAtTheBottomOrNone) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdftotext").empty(), "poppler-utils");
  ASSERT_EQ(window().CursorCommand(1, 0), 1);
  window().SetCursorXs(1, 3);
  // Values of y = x^2 at x = 1 and 3, and their differences (five digits,
  // as the read-out shows them).
  char letter[4];
  PlotWindowLetterText(window().letter, letter);
  const std::string L = letter;
  const std::string line = L + "1:(1.0000,1.0000)  " + L + "2:(3.0000,9.0000)  DIFF(" + L + "):(-2.0000,-8.0000)";

  Ini("[Zovad PageSetup]\nCursorInformation=5\nTopMargin=1\n");
  {
    PagePrinter printer;
    ASSERT_EQ(printer.BeginPrint(0), 1);
    EXPECT_EQ(printer.pageCount, 1);
    EXPECT_EQ(PrintJob(printer, "bottom.pdf"), std::vector<int>{1});
    EXPECT_EQ(printer.cursorLines, std::vector<std::string>{line});
    // Below the cell: its frame ends above the block's top.
    ASSERT_EQ(cells[0].size(), 1u);
    EXPECT_GT(printer.cursorRect.top, cells[0][0].top + cells[0][0].height);
    // Above the footer's text (its top is the footer height less its gap of
    // 5 above the bottom margin).
    EXPECT_LT(printer.cursorRect.top + printer.cursorRect.height,
              printer.pageHeight - printer.marginBottom - printer.footerHeight + 5);
    std::vector<std::string> pages = PdfPages("bottom.pdf");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find(L + "1:(1.0000,1.0000)"), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("DIFF(" + L + "):(-2.0000,-8.0000)"), std::string::npos) << pages[0];
  }
  Ini("[Zovad PageSetup]\nCursorInformation=1\n");
  {
    PagePrinter printer;
    EXPECT_FALSE(printer.CursorInfoPrinted());
    ASSERT_EQ(printer.BeginPrint(0), 1);
    EXPECT_EQ(PrintJob(printer, "none.pdf"), std::vector<int>{1});
    EXPECT_TRUE(printer.cursorLines.empty());
    EXPECT_EQ(printer.cursorRect.width, 0);
    std::vector<std::string> pages = PdfPages("none.pdf");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].find("DIFF("), std::string::npos) << pages[0];
  }
}

TEST_F(PagePrinting, SimulationMessagesTakeTheBottomRowsOfTheCell) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdftotext").empty(), "poppler-utils");
  // Nine to a page: a cell of 3290 - 2 x 149 = 2992 / 3 = 997 units, about
  // 36 characters of the 11-point font at 300 dpi; the long line is cut to
  // the cell's width less two characters.
  Ini("[Zovad PageSetup]\nPlotsPerPage=9\n");
  const std::string messages = "Timestep too small\nat node " + std::string(80, 'n') + "tail\n";
  window().AddMessagePane(messages.c_str());
  PagePrinter printer;
  ASSERT_EQ(printer.BeginPrint(1), 1);
  EXPECT_EQ(PrintJob(printer, "messages.pdf"), std::vector<int>{1});
  std::vector<std::string> pages = PdfPages("messages.pdf");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("Timestep too small"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("at node nnnnnnnnnnnnnnnnnnnn"), std::string::npos) << pages[0];
  EXPECT_EQ(pages[0].find("tail"), std::string::npos) << pages[0];
  // Under the plot: the messages come after the axis name.
  EXPECT_GT(pages[0].find("Timestep too small"), pages[0].find("Time\n")) << pages[0];
  window().RemoveMessagePane();
}

TEST_F(PagePrinting, SimulationMessagesTakeAtMostHalfTheCellsRowsTitleRowIncluded) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdftotext").empty(), "poppler-utils");
  // One-line header parts: the header is 5 units and one character height.
  Ini("[Zovad PageSetup]\nPlotsPerPage=4\nPlotTitles=1\nHeaderLeft=h\nHeaderCenter=h\nHeaderRight=h\n");
  std::string messages;
  for (int i = 1; i <= 60; ++i) messages += "row" + std::to_string(100 + i) + "\n";
  window().AddMessagePane(messages.c_str());
  PagePrinter printer;
  ASSERT_EQ(printer.BeginPrint(1), 1);
  EXPECT_EQ(PrintJob(printer, "rows.pdf"), std::vector<int>{1});
  window().RemoveMessagePane();
  const int ch = printer.headerHeight - PagePrinter::kHeaderGap;
  ASSERT_GT(ch, 0);
  ASSERT_EQ(cells[0].size(), 1u);
  // Rows: the cell's height (its title row counted) over two character
  // heights. On this page four to a page give a cell of 1065 units with
  // characters 51 high: 1065 / 102 = 10 rows, where the cell less its
  // title row of 76 would give 9.
  const int rows = cells[0][0].height / (2 * ch);
  ASSERT_GT(rows, 0);
  ASSERT_LT(rows, 60);
  std::vector<std::string> pages = PdfPages("rows.pdf");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("row" + std::to_string(100 + rows)), std::string::npos) << rows << "\n" << pages[0];
  EXPECT_EQ(pages[0].find("row" + std::to_string(101 + rows)), std::string::npos) << rows << "\n" << pages[0];
}

TEST(PageCursorBlock, GroupsAlignInColumnsAndSideBlocksTakeFourLines) {
  // Two windows whose first groups differ in length by 6 characters: the
  // shorter gets 6 more blanks before its second group.
  plottest::PlotTestWindow w(320, 240, {0, 1, 2});
  w.AddTrace("V(1)", {0, 1, 4});
  PlotWindow& win = *w.plot().window;
  ASSERT_EQ(win.CursorCommand(1, 0), 1);
  CursorReadoutEntry* e = g_cursorReadout->SelectEntry(&win);
  ASSERT_NE(e, nullptr);
  e->xText[0] = "1";
  e->yText[0] = "2";
  e->xText[1] = "3.0000";
  e->yText[1] = "4";
  e->xText[2] = "5";
  e->yText[2] = "6";
  char letter[4];
  PlotWindowLetterText(win.letter, letter);
  const std::string L = letter;
  std::vector<std::string> lines = PageCursorLines({&win}, kPageCursorBottom);
  EXPECT_EQ(lines, std::vector<std::string>{L + "1:(1,2)  " + L + "2:(3.0000,4)  DIFF(" + L + "):(5,6)"});
  lines = PageCursorLines({&win, &win}, kPageCursorTop);
  ASSERT_EQ(lines.size(), 2u);
  e->xText[0] = "1.00000";  // 6 characters longer: the other line's gaps widen
  lines = PageCursorLines({&win}, kPageCursorLeft);
  EXPECT_EQ(lines, (std::vector<std::string>{L + "1:(1.00000,2)", L + "2:(3.0000,4)", "DIFF(" + L + "):(5,6)", " "}));
  // The form follows the kind of the window's current plot, not what each
  // cursor sits on. Digital-only lines show x and the value; the
  // difference x alone.
  e->lineMode[0] = e->lineMode[1] = e->lineMode[2] = 1;
  e->valueText[0] = "1";
  e->valueText[1] = "0";
  w.plot().digitalMode = kPlotDigitalOnly;
  lines = PageCursorLines({&win}, kPageCursorRight);
  EXPECT_EQ(lines, (std::vector<std::string>{L + "1:(1.00000),1", L + "2:(3.0000),0", "DIFF(" + L + "):(5)", " "}));
  // A plot with both parts shows x, y and the value on each cursor's line
  // (an empty value for a cursor on an analog trace only), x and y as the
  // difference.
  w.plot().digitalMode = 2;
  e->lineMode[0] = 0;
  e->valueText[0] = "";
  lines = PageCursorLines({&win}, kPageCursorRight);
  EXPECT_EQ(lines, (std::vector<std::string>{L + "1:(1.00000,2),", L + "2:(3.0000,4),0", "DIFF(" + L + "):(5,6)", " "}));
  // On an analog plot a digital value left in the read-out is not printed.
  w.plot().digitalMode = kPlotAnalog;
  lines = PageCursorLines({&win}, kPageCursorRight);
  EXPECT_EQ(lines, (std::vector<std::string>{L + "1:(1.00000,2)", L + "2:(3.0000,4)", "DIFF(" + L + "):(5,6)", " "}));
  win.CursorCommand(2, 0);
}

TEST_F(PagePrinting, APageThatCannotStartDrawsNothingAndTheScreenStaysRight) {
  Ini("[Zovad PageSetup]\n");
  std::vector<std::unique_ptr<ExtraView>> views;
  views.push_back(std::make_unique<ExtraView>(w, "second"));
  // The screen before any print.
  w.Draw();
  std::vector<unsigned> before;
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 5) before.push_back(w.WindowPixel(x, y));
  const PlotDevice screen = *w.data.device;

  PagePrinter printer;
  ASSERT_EQ(printer.BeginPrint(0), 1);
  w.host.boxes.clear();
  // No printer context, and a context that is no printer's: the first
  // window's drawing pass cannot start, so the page reports the failure.
  PlotPrintInfo none{nullptr, nullptr};
  EXPECT_EQ(printer.PrintPage(&none, 1), 0);
  EXPECT_EQ(g_plotCurrent.windowData, &w.data);
  EXPECT_EQ(window().printCanvas, nullptr);
  EXPECT_EQ(window().canvas, window().screenCanvas);
  HDC deleted = CreateDC(nullptr, KSTV_PRINTER_NAME, nullptr, nullptr);
  DeleteDC(deleted);
  PlotPrintInfo gone{deleted, nullptr};
  EXPECT_EQ(printer.PrintPage(&gone, 1), 0);
  EXPECT_EQ(printer.PrintPage(&none, 2), 0);  // no such page
  // A good page of the same job prints, and the window's screen device is
  // as it was.
  EXPECT_EQ(PrintJob(printer, "after.pdf"), std::vector<int>{1});
  printer.EndPrint();
  EXPECT_EQ(w.data.device->width, screen.width);
  EXPECT_EQ(w.data.device->height, screen.height);
  EXPECT_EQ(w.data.device->originX, 0);
  EXPECT_EQ(w.data.device->originY, 0);
  EXPECT_EQ(w.data.device->deviceClass, 1);
  EXPECT_EQ(w.data.device->charHeight, screen.charHeight);
  w.Draw();
  std::vector<unsigned> after;
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 5) after.push_back(w.WindowPixel(x, y));
  EXPECT_EQ(before, after);
  EXPECT_TRUE(w.host.boxes.empty());
}

TEST_F(PagePrinting, AnyPrinterContextServesItsOwnPageSize) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdftotext").empty(), "poppler-utils");
  // Portrait A4 at 600 dpi: 4961 x 7016 pixels on 210 x 297 mm, so W = 4951
  // and half an inch is 0.5 x 4951 / (210 / 25.4) = 299.4 -> 299 units.
  Ini("[Zovad PageSetup]\nPaperOrientation=2\n");
  PagePrinter printer;
  EXPECT_EQ(w.host.orientations, std::vector<int>{1});
  DEVMODE dm{};
  GetDefaultPrinterDevMode(&dm);
  dm.dmFields |= DM_PAPERSIZE | DM_ORIENTATION;
  dm.dmPaperSize = DMPAPER_A4;
  dm.dmPrintQuality = 600;
  dm.dmYResolution = 600;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  HDC dc = CreateDC(nullptr, KSTV_PRINTER_NAME, nullptr, &dm);
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(GetDeviceCaps(dc, HORZRES), 4961);
  const std::string out = w.dir.host("work/a4.pdf");
  DOCINFO di{sizeof(DOCINFO), "A4", out.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  ASSERT_EQ(printer.BeginPrint(0), 1);
  PlotPrintInfo info{dc, &dm};
  StartPage(dc);
  EXPECT_EQ(printer.PrintPage(&info, 1), 1);
  EndPage(dc);
  EndDoc(dc);
  DeleteDC(dc);
  EXPECT_EQ(printer.pageWidth, 4951);
  EXPECT_EQ(printer.marginLeft, 299);
  ASSERT_EQ(printer.cellFrames.size(), 1u);
  EXPECT_EQ(printer.cellFrames[0].width, 4951 - 2 * 299);
  std::vector<std::string> pages = PdfPages("a4.pdf");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("Page 1"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("first"), std::string::npos) << pages[0];
}

TEST_F(PagePrinting, APreviewDrawsThePrintersPageScaledOntoItsSheet) {
  // The preview draws on the screen, the printer's page (portrait A4 at
  // 600 dpi, 4961 x 7016) mapped onto a sheet of a tenth of its size; the
  // page, its margins and cells are the printer's as on paper (see the A4
  // job above), and the cell's border lands on the sheet at a tenth of its
  // place on the page.
  Ini("[Zovad PageSetup]\nPaperOrientation=2\n");
  PagePrinter printer;
  DEVMODE dm{};
  GetDefaultPrinterDevMode(&dm);
  dm.dmFields |= DM_PAPERSIZE | DM_ORIENTATION;
  dm.dmPaperSize = DMPAPER_A4;
  dm.dmPrintQuality = 600;
  dm.dmYResolution = 600;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  HDC printerDc = CreateDC(nullptr, KSTV_PRINTER_NAME, nullptr, &dm);
  ASSERT_NE(printerDc, nullptr);
  ASSERT_EQ(GetDeviceCaps(printerDc, HORZRES), 4961);
  ASSERT_EQ(GetDeviceCaps(printerDc, VERTRES), 7016);
  constexpr int kSheetW = 496, kSheetH = 702;
  HDC screen = GetDC(nullptr);
  HDC sheet = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kSheetW, kSheetH);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(sheet, bitmap);
  RECT all{0, 0, kSheetW, kSheetH};
  FillRect(sheet, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetMapMode(sheet, MM_ANISOTROPIC);
  SetWindowExtEx(sheet, 4961, 7016, nullptr);
  SetViewportExtEx(sheet, kSheetW, kSheetH, nullptr);
  ASSERT_EQ(printer.BeginPrint(0), 1);
  PlotPrintInfo info{sheet, &dm, printerDc};
  EXPECT_EQ(printer.PrintPage(&info, 1), 1);
  printer.EndPrint();
  EXPECT_EQ(printer.pageWidth, 4951);
  EXPECT_EQ(printer.marginLeft, 299);
  ASSERT_EQ(printer.cellFrames.size(), 1u);
  const PageRect cell = printer.cellFrames[0];
  EXPECT_EQ(cell.width, 4951 - 2 * 299);
  SetMapMode(sheet, MM_TEXT);
  // A border pixel within one pixel of the mapped place, on the left and
  // on the right edge, half way down the cell.
  auto borderNear = [&](int pageX) {
    const int x = pageX * kSheetW / 4961, y = (cell.top + cell.height / 2) * kSheetH / 7016;
    for (int dx = -1; dx <= 1; ++dx)
      if (GetPixel(sheet, x + dx, y) != RGB(255, 255, 255)) return true;
    return false;
  };
  EXPECT_TRUE(borderNear(cell.left));
  EXPECT_TRUE(borderNear(cell.left + cell.width - 1));
  SelectObject(sheet, old);
  DeleteObject(bitmap);
  DeleteDC(sheet);
  DeleteDC(printerDc);
}

TEST_F(PagePrinting, TheJobsWindowsAndTheCommandLogLine) {
  Ini("[Zovad PageSetup]\nPlotsPerPage=4\n");
  std::vector<std::unique_ptr<ExtraView>> views;
  views.push_back(std::make_unique<ExtraView>(w, "second"));
  views.push_back(std::make_unique<ExtraView>(w, "third"));
  PagePrinter printer;
  // Scope 0: the current window alone, one to a page, whatever the set-up.
  ASSERT_EQ(printer.BeginPrint(0), 1);
  EXPECT_EQ(printer.windows, std::vector<PlotWindow*>{&window()});
  EXPECT_EQ(printer.pageCount, 1);
  // Scope 1: all, four to a page; scope 2: the chosen ones.
  ASSERT_EQ(printer.BeginPrint(1), 1);
  EXPECT_EQ(printer.windows.size(), 3u);
  EXPECT_EQ(printer.pageCount, 1);
  std::vector<PlotWindow*> chosen = {views[1]->window, &window()};
  ASSERT_EQ(printer.BeginPrint(2, &chosen), 1);
  EXPECT_EQ(printer.windows, chosen);
  EXPECT_EQ(printer.jobPerPage, 4);
  printer.EndPrint();
  EXPECT_TRUE(printer.windows.empty());

  // While recording, scopes 0 and 2 write "File Print".
  CommandLogFile* log = CommandLogFile::Start(w.dir.win("work/rec.cmd").c_str(), "1.0");
  ASSERT_NE(log, nullptr);
  g_playback.commandLog = log;
  printer.BeginPrint(0);
  printer.BeginPrint(1);
  printer.BeginPrint(2, &chosen);
  g_playback.commandLog = nullptr;
  delete log;
  const std::string text = w.dir.read("work/rec.cmd");
  std::size_t first = text.find("File Print\n");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_NE(text.find("File Print\n", first + 1), std::string::npos) << text;
  EXPECT_EQ(text.find("File Print\n", text.find("File Print\n", first + 1) + 1), std::string::npos) << text;
}

}  // namespace page_printer_test
}  // namespace
