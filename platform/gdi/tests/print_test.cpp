// The virtual PDF printer: device capabilities for each paper and
// resolution, the job calls and their order, the abort procedure, where
// files go, and a two-page PDF read back with poppler's tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/handles.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace print_test {

using kstv::testing::TestDir;

HDC MakePrinter(const DEVMODE* dm = nullptr) { return CreateDC(nullptr, KSTV_PRINTER_NAME, nullptr, dm); }

DOCINFO Doc(const char* name, const char* output) {
  DOCINFO di{};
  di.cbSize = sizeof di;
  di.lpszDocName = name;
  di.lpszOutput = output;
  return di;
}


// A binary PGM (P5) as written by pdftoppm -gray.
struct Gray {
  int width = 0, height = 0;
  std::vector<unsigned char> px;
  int At(int x, int y) const { return px[static_cast<std::size_t>(y) * width + x]; }
};

bool ReadPgm(const std::string& path, Gray* g) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  if (!(in >> magic >> g->width >> g->height >> maxval) || magic != "P5" || maxval != 255) return false;
  in.get();
  g->px.resize(static_cast<std::size_t>(g->width) * g->height);
  in.read(reinterpret_cast<char*>(g->px.data()), static_cast<std::streamsize>(g->px.size()));
  return static_cast<bool>(in);
}

TEST(Print, DeviceCapsFollowPaperOrientationAndResolution) {
  // Pixels = paper inches x dpi, rounded: Letter 8.5 x 11 in, A4 210 x 297 mm
  // (297 / 25.4 x 600 = 7015.7 -> 7016; 210 / 25.4 x 600 = 4960.6 -> 4961).
  struct Case {
    short paper, orientation, quality;
    int horzRes, vertRes, horzMm, vertMm, dpi;
  } cases[] = {
      {0, 0, 0, 2550, 3300, 216, 279, 300},  // no device mode: the defaults
      {DMPAPER_LETTER, DMORIENT_PORTRAIT, 600, 5100, 6600, 216, 279, 600},
      {DMPAPER_A4, DMORIENT_PORTRAIT, 300, 2480, 3508, 210, 297, 300},
      {DMPAPER_A4, DMORIENT_LANDSCAPE, 600, 7016, 4961, 297, 210, 600},
      {DMPAPER_LETTER, DMORIENT_LANDSCAPE, DMRES_DRAFT, 1650, 1275, 279, 216, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.paper) + "/" + std::to_string(c.orientation) + "/" + std::to_string(c.quality));
    DEVMODE dm{};
    GetDefaultPrinterDevMode(&dm);
    EXPECT_STREQ(dm.dmDeviceName, KSTV_PRINTER_NAME);
    if (c.paper != 0) {
      dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION | DM_PRINTQUALITY;
      dm.dmPaperSize = c.paper;
      dm.dmOrientation = c.orientation;
      dm.dmPrintQuality = c.quality;
    }
    HDC dc = MakePrinter(c.paper != 0 ? &dm : nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.horzRes);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.vertRes);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.horzRes);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.vertRes);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 0);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), c.horzMm);
    EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), c.vertMm);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), c.dpi);
    // Fonts are realized at the printer's resolution.
    HFONT f = CreateFont(-c.dpi / 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(dc, f);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_EQ(tm.tmDigitizedAspectY, c.dpi);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, c.dpi / 6);
    SelectObject(dc, old);
    DeleteObject(f);
    DeleteDC(dc);
  }
}

TEST(Print, NamesTheVirtualPrinterAnswersTo) {
  struct Case {
    const char* driver;
    const char* device;
    bool ok;
  } cases[] = {
      {nullptr, "Kestrava PDF", true}, {"WINSPOOL", "kestrava pdf", true}, {"kstvpdf", nullptr, true},
      {"kstvpdf", "", true},           {nullptr, "LaserJet", false},       {"WINSPOOL", "LaserJet", false},
      {nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver ? c.driver : "(null)") + "/" + (c.device ? c.device : "(null)"));
    HDC dc = CreateDC(c.driver, c.device, nullptr, nullptr);
    EXPECT_EQ(dc != nullptr, c.ok);
    if (dc != nullptr) DeleteDC(dc);
  }
  // An information context answers the capabilities but prints nothing.
  HDC ic = CreateIC(nullptr, KSTV_PRINTER_NAME, nullptr, nullptr);
  ASSERT_NE(ic, nullptr);
  EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 2550);
  DOCINFO di = Doc("x", "never.pdf");
  EXPECT_EQ(StartDoc(ic, &di), SP_ERROR);
  DeleteDC(ic);
  // The job calls refuse anything but a printer DC.
  HDC mem = CreateCompatibleDC(nullptr);
  EXPECT_EQ(StartDoc(mem, &di), SP_ERROR);
  EXPECT_EQ(StartPage(mem), SP_ERROR);
  EXPECT_EQ(EndDoc(nullptr), SP_ERROR);
  EXPECT_EQ(SetAbortProc(mem, nullptr), SP_ERROR);
  DeleteDC(mem);
}

class PrintJobTest : public ::testing::Test {
 protected:
  TestDir dir;
};

TEST_F(PrintJobTest, TwoPagePdfShowsTheDrawnLinesWherePlaced) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdftoppm").empty() && !kstv::testing::FindTool("pdfinfo").empty(),
                    "poppler-utils");
  HDC dc = MakePrinter();
  ASSERT_NE(dc, nullptr);
  const std::string out = dir.host("work/two.pdf");
  DOCINFO di = Doc("Two pages", out.c_str());
  ASSERT_GT(StartDoc(dc, &di), 0);
  // Page 1: a black band 12 pixels wide at x = 600..611 (2 inches), a
  // horizontal line 9 pixels thick centred on y = 1500 drawn with a pen,
  // and text at the top left.
  ASSERT_GT(StartPage(dc), 0);
  PatBlt(dc, 600, 0, 12, 3300, BLACKNESS);
  HPEN pen = CreatePen(PS_SOLID, 9, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  MoveToEx(dc, 0, 1500, nullptr);
  LineTo(dc, 2550, 1500);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  HFONT f = CreateFont(-100, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ oldFont = SelectObject(dc, f);
  TextOut(dc, 150, 150, "Page one", 8);
  SIZE drawn{};
  GetTextExtentPoint32(dc, "Page one", 8, &drawn);
  ASSERT_GT(EndPage(dc), 0);
  // Page 2: a band at x = 1800 only.
  ASSERT_GT(StartPage(dc), 0);
  PatBlt(dc, 1800, 0, 12, 3300, BLACKNESS);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  SelectObject(dc, oldFont);
  DeleteObject(f);
  DeleteDC(dc);

  EXPECT_TRUE(dir.exists("work/two.pdf"));
  EXPECT_FALSE(dir.exists("work/two.pdf.part"));
  std::string info;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/pdfinfo", out}, &info), 0);
  std::istringstream lines(info);
  std::string line;
  int pages = -1;
  while (std::getline(lines, line))
    if (line.rfind("Pages:", 0) == 0) pages = std::atoi(line.c_str() + 6);
  EXPECT_EQ(pages, 2) << info;
  EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Two pages"), std::string::npos) << info;

  // Rasterised at 100 dpi one output pixel is 3 x 3 printer pixels: the
  // band x = 600..611 covers output columns 200..203, and the 9-pixel pen
  // line about y = 1500 surely covers output row 500 (1500..1502).
  std::string ignored;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/pdftoppm", "-r", "100", "-gray", "-f", "1", "-l", "2", out,
                                       dir.host("work/page")},
                                      &ignored),
            0);
  Gray p1, p2;
  ASSERT_TRUE(ReadPgm(dir.host("work/page-1.pgm"), &p1));
  ASSERT_TRUE(ReadPgm(dir.host("work/page-2.pgm"), &p2));
  ASSERT_EQ(p1.width, 850);
  ASSERT_EQ(p1.height, 1100);
  for (int y : {10, 300, 1000}) {
    EXPECT_LT(p1.At(201, y), 64) << y;
    EXPECT_LT(p1.At(202, y), 64) << y;
    EXPECT_GT(p1.At(196, y), 192) << y;
    EXPECT_GT(p1.At(207, y), 192) << y;
    EXPECT_GT(p2.At(201, y), 192) << y;  // page 2 has no band here
    EXPECT_LT(p2.At(601, y), 64) << y;
  }
  for (int x : {20, 400, 800}) {
    EXPECT_LT(p1.At(x, 500), 64) << x;
    EXPECT_GT(p1.At(x, 494), 192) << x;
    EXPECT_GT(p1.At(x, 505), 192) << x;
    EXPECT_GT(p2.At(x, 500), 192) << x;
  }
  // The text put some ink in its corner; the corner of page 2 is blank.
  int dark1 = 0, dark2 = 0;
  for (int y = 50; y < 100; ++y)
    for (int x = 50; x < 190; ++x) {
      dark1 += p1.At(x, y) < 128;
      dark2 += p2.At(x, y) < 128;
    }
  EXPECT_GT(dark1, 100);
  EXPECT_EQ(dark2, 0);

  // The page's text is in the PDF as text too, on its own page, for search
  // and extraction.
  std::string text;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/pdftotext", "-f", "1", "-l", "1", out, "-"}, &text), 0);
  EXPECT_NE(text.find("Page one"), std::string::npos) << text;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/pdftotext", "-f", "2", "-l", "2", out, "-"}, &text), 0);
  EXPECT_EQ(text.find("Page one"), std::string::npos) << text;
  // The text spans what the page shows: from x = 150 over the run's drawn
  // width (printer pixels, 72 / 300 points each).
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/pdftotext", "-bbox", "-f", "1", "-l", "1", out, "-"}, &text), 0);
  double xMin = 1e9, xMax = -1;
  int words = 0;
  for (std::size_t at = text.find("<word "); at != std::string::npos; at = text.find("<word ", at + 1)) {
    double x0 = 0, y0 = 0, x1 = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\"", &x0, &y0, &x1), 3);
    xMin = std::min(xMin, x0);
    xMax = std::max(xMax, x1);
    ++words;
  }
  EXPECT_EQ(words, 2) << text;
  EXPECT_NEAR(xMin, 150 * 72.0 / 300, 0.5);
  EXPECT_NEAR(xMax, (150 + drawn.cx) * 72.0 / 300, 0.5);
}

TEST_F(PrintJobTest, LandscapeA4PageSize) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdfinfo").empty(), "poppler-utils");
  DEVMODE dm{};
  GetDefaultPrinterDevMode(&dm);
  dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
  dm.dmPaperSize = DMPAPER_A4;
  dm.dmOrientation = DMORIENT_LANDSCAPE;
  HDC dc = MakePrinter(&dm);
  DOCINFO di = Doc("A4", "a4.pdf");
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  EndPage(dc);
  EndDoc(dc);
  DeleteDC(dc);
  std::string info;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/pdfinfo", dir.host("work/a4.pdf")}, &info), 0);
  // 297 x 210 mm in points: 841.89 x 595.276.
  EXPECT_NE(info.find("841.89 x 595.276 pts"), std::string::npos) << info;
}

struct AbortLog {
  std::vector<HDC> calls;
  int cancelAtCall = 0;  // 0: never
};
AbortLog g_abort;

BOOL RecordingAbortProc(HDC hdc, int code) {
  EXPECT_EQ(code, 0);
  g_abort.calls.push_back(hdc);
  return static_cast<int>(g_abort.calls.size()) == g_abort.cancelAtCall ? FALSE : TRUE;
}

TEST_F(PrintJobTest, AbortProcedureIsAskedEachPageAndCanCancel) {
  // Going on: asked once per page with the printer's DC.
  g_abort = AbortLog();
  HDC dc = MakePrinter();
  ASSERT_GT(SetAbortProc(dc, RecordingAbortProc), 0);
  DOCINFO di = Doc("Kept", "kept.pdf");
  ASSERT_GT(StartDoc(dc, &di), 0);
  for (int page = 0; page < 3; ++page) {
    StartPage(dc);
    EXPECT_GT(EndPage(dc), 0);
  }
  EXPECT_GT(EndDoc(dc), 0);
  ASSERT_EQ(g_abort.calls.size(), 3u);
  EXPECT_EQ(g_abort.calls[0], dc);
  EXPECT_TRUE(dir.exists("work/kept.pdf"));
  DeleteDC(dc);

  // Cancelling at the second page: no file at all, the job is over.
  g_abort = AbortLog();
  g_abort.cancelAtCall = 2;
  dc = MakePrinter();
  SetAbortProc(dc, RecordingAbortProc);
  di = Doc("Cancelled", "cancelled.pdf");
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  EXPECT_GT(EndPage(dc), 0);
  StartPage(dc);
  EXPECT_EQ(EndPage(dc), SP_APPABORT);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  EXPECT_FALSE(dir.exists("work/cancelled.pdf"));
  EXPECT_FALSE(dir.exists("work/cancelled.pdf.part"));
  // The DC can start a new job after a cancelled one.
  g_abort.cancelAtCall = 0;
  di = Doc("Again", "again.pdf");
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  EndPage(dc);
  EXPECT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(dir.exists("work/again.pdf"));
  DeleteDC(dc);
}

TEST_F(PrintJobTest, AbortDocAndDeletingTheDcLeaveNoFile) {
  HDC dc = MakePrinter();
  DOCINFO di = Doc("Aborted", "aborted.pdf");
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  EndPage(dc);
  EXPECT_TRUE(dir.exists("work/aborted.pdf.part"));
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_FALSE(dir.exists("work/aborted.pdf.part"));
  EXPECT_FALSE(dir.exists("work/aborted.pdf"));
  EXPECT_EQ(AbortDoc(dc), SP_ERROR);  // nothing left to abort

  di = Doc("Dropped", "dropped.pdf");
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  DeleteDC(dc);
  EXPECT_FALSE(dir.exists("work/dropped.pdf.part"));
  EXPECT_FALSE(dir.exists("work/dropped.pdf"));
}

TEST_F(PrintJobTest, CallsOutOfOrderAreRefused) {
  HDC dc = MakePrinter();
  // Drawing outside a page goes nowhere and does not fail.
  EXPECT_TRUE(TextOut(dc, 10, 10, "no page", 7));
  EXPECT_TRUE(PatBlt(dc, 0, 0, 100, 100, BLACKNESS));
  EXPECT_EQ(StartPage(dc), SP_ERROR);  // no document
  EXPECT_EQ(EndPage(dc), SP_ERROR);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  EXPECT_EQ(StartDoc(dc, nullptr), SP_ERROR);
  DOCINFO di = Doc("Order", "order.pdf");
  int job = StartDoc(dc, &di);
  ASSERT_GT(job, 0);
  EXPECT_EQ(StartDoc(dc, &di), SP_ERROR);  // one document at a time
  EXPECT_EQ(EndPage(dc), SP_ERROR);        // no page
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_EQ(StartPage(dc), SP_ERROR);      // page already open
  // EndDoc ends the open page too.
  EXPECT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(dir.exists("work/order.pdf"));
  // Each job gets a new number.
  di = Doc("Order 2", "order2.pdf");
  EXPECT_GT(StartDoc(dc, &di), job);
  AbortDoc(dc);
  // An output folder that does not exist: the job does not start.
  di = Doc("Nowhere", "no/such/folder/x.pdf");
  EXPECT_EQ(StartDoc(dc, &di), SP_ERROR);
  EXPECT_FALSE(dir.exists("work/no"));
  DeleteDC(dc);
}

TEST_F(PrintJobTest, WithoutAnOutputNameFilesGoToThePrintFolder) {
  const std::string folder = dir.host("prints");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  ::setenv("KSTV_PRINT_DIR", folder.c_str(), 1);
  EXPECT_EQ(GetPrintOutputFolder(), folder);
  HDC dc = MakePrinter();
  for (int i = 0; i < 2; ++i) {
    DOCINFO di = Doc("Net/list: A?", nullptr);
    ASSERT_GT(StartDoc(dc, &di), 0);
    StartPage(dc);
    EndPage(dc);
    ASSERT_GT(EndDoc(dc), 0);
  }
  DOCINFO unnamed = Doc(nullptr, nullptr);
  ASSERT_GT(StartDoc(dc, &unnamed), 0);
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  ::unsetenv("KSTV_PRINT_DIR");
  EXPECT_TRUE(dir.exists("prints/Net_list_ A_.pdf"));
  EXPECT_TRUE(dir.exists("prints/Net_list_ A_ (2).pdf"));
  EXPECT_TRUE(dir.exists("prints/Document.pdf"));
  // Without the setting: the temporary folder.
  EXPECT_EQ(GetPrintOutputFolder(), dir.host("tmp"));
}

TEST(Print, EscapeAnswersTheSupportQueryAndThePageGeometry) {
  HDC dc = MakePrinter();
  int q = QUERYESCSUPPORT;
  EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof q, reinterpret_cast<const char*>(&q), nullptr), 1);
  for (int esc : {GETPHYSPAGESIZE, GETPRINTINGOFFSET}) {
    q = esc;
    EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof q, reinterpret_cast<const char*>(&q), nullptr), 1) << esc;
  }
  // The default paper is Letter at 300 dpi: 8.5 x 11 inches are 2550 x 3300
  // device units, printable from the paper's corner.
  POINT size{-1, -1}, offset{-1, -1};
  EXPECT_EQ(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &size), 1);
  EXPECT_EQ(size.x, 2550);
  EXPECT_EQ(size.y, 3300);
  EXPECT_EQ(Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset), 1);
  EXPECT_EQ(offset.x, 0);
  EXPECT_EQ(offset.y, 0);
  EXPECT_EQ(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, nullptr), 0);
  // The screen has no paper.
  HDC screen = GetDC(nullptr);
  q = GETPHYSPAGESIZE;
  EXPECT_EQ(Escape(screen, QUERYESCSUPPORT, sizeof q, reinterpret_cast<const char*>(&q), nullptr), 0);
  EXPECT_EQ(Escape(screen, GETPHYSPAGESIZE, 0, nullptr, &size), 0);
  ReleaseDC(nullptr, screen);
  for (int esc : {PASSTHROUGH, POSTSCRIPT_PASSTHROUGH, NEWFRAME}) {
    q = esc;
    EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof q, reinterpret_cast<const char*>(&q), nullptr), 0) << esc;
  }
  EXPECT_EQ(Escape(dc, PASSTHROUGH, 0, nullptr, nullptr), 0);
  EXPECT_EQ(Escape(nullptr, QUERYESCSUPPORT, sizeof q, reinterpret_cast<const char*>(&q), nullptr), 0);
  DeleteDC(dc);
}

}  // namespace print_test
}  // namespace
