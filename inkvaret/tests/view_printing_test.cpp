// Printing from the editor's view: every page takes the application's
// half-inch margins on letter paper, and a preview page shows dotted lines
// at the margins where a printed page shows none.
#include <dirent.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "inkvaret/tests/view_test_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/tools.h"

namespace inkvaret_test {
namespace {

// A white page of a 96-dpi memory context, large enough for letter paper
// (12240 x 15840 twips are 816 x 1056 pixels).
class Page {
 public:
  Page() {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, kWidth, kHeight);
    old_ = SelectObject(dc_, bitmap_);
    PatBlt(dc_, 0, 0, kWidth, kHeight, WHITENESS);
    SetTextColor(dc_, RGB(0, 0, 0));
    cdc.m_hDC = dc_;
    cdc.m_hAttribDC = dc_;
  }
  ~Page() {
    cdc.m_hDC = nullptr;
    cdc.m_hAttribDC = nullptr;
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // Dark pixels in a row from x0 to x1 (exclusive), or in a column.
  int DarkInRow(int y, int x0, int x1) const {
    int n = 0;
    for (int x = x0; x < x1; ++x) n += (GetPixel(dc_, x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
  }
  int DarkInColumn(int x, int y0, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) n += (GetPixel(dc_, x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
  }
  static constexpr int kWidth = 840, kHeight = 1080;
  CDC cdc;

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// The guides at 96 dpi, worked by hand from 720-twip margins on letter
// paper: left and top 720 * 96 / 1440 = 48, right (12240 - 720) * 96 /
// 1440 = 768, bottom (15840 - 720) * 96 / 1440 = 1008.
constexpr int kLeft = 48, kTop = 48, kRight = 768, kBottom = 1008;

void ExpectGuides(const Page& page) {
  for (int y : {kTop, kBottom}) {
    int dark = page.DarkInRow(y, 100, 700);
    EXPECT_GT(dark, 100) << "row " << y;
    EXPECT_LT(dark, 600) << "row " << y << " is dotted, not solid";
    EXPECT_EQ(page.DarkInRow(y - 1, 100, 700), 0) << "row " << y - 1;
    EXPECT_EQ(page.DarkInRow(y + 1, 100, 700), 0) << "row " << y + 1;
  }
  for (int x : {kLeft, kRight}) {
    int dark = page.DarkInColumn(x, 100, 900);
    EXPECT_GT(dark, 100) << "column " << x;
    EXPECT_LT(dark, 800) << "column " << x;
    EXPECT_EQ(page.DarkInColumn(x - 1, 100, 900), 0) << "column " << x - 1;
    EXPECT_EQ(page.DarkInColumn(x + 1, 100, 900), 0) << "column " << x + 1;
  }
  EXPECT_EQ(page.DarkInRow(500, 100, 700), 0) << "nothing between the guides";
}

TEST_F(EditorViewTest, MarginGuidesLieHalfAnInchInside) {
  Start();
  Page page;
  ASSERT_EQ(GetDeviceCaps(page.cdc.m_hDC, LOGPIXELSX), 96);
  ASSERT_EQ(GetDeviceCaps(page.cdc.m_hDC, LOGPIXELSY), 96);
  View()->DrawMarginGuides(&page.cdc);
  ExpectGuides(page);

  // Without an attribute context nothing is drawn.
  Page none;
  none.cdc.m_hAttribDC = nullptr;
  View()->DrawMarginGuides(&none.cdc);
  EXPECT_EQ(none.DarkInRow(kTop, 0, Page::kWidth), 0);
}

TEST_F(EditorViewTest, APreviewPageHasGuidesAndAPrintedPageNone) {
  Start();
  SetText("");  // an empty text prints nothing but what the view adds
  for (bool preview : {true, false}) {
    Page page;
    CPrintInfo info;
    info.m_bPreview = preview ? TRUE : FALSE;
    info.m_rectDraw = CRect(0, 0, 816, 1056);
    View()->OnBeginPrinting(&page.cdc, &info);
    View()->OnPrepareDC(&page.cdc, &info);
    View()->OnPrint(&page.cdc, &info);
    View()->OnEndPrinting(&page.cdc, &info);
    EXPECT_EQ(View()->m_rectMargin, CRect(720, 720, 720, 720));
    EXPECT_EQ(View()->GetPaperSize(), CSize(12240, 15840));
    if (preview) {
      ExpectGuides(page);
    } else {
      EXPECT_EQ(page.DarkInRow(kTop, 0, Page::kWidth), 0);
      EXPECT_EQ(page.DarkInColumn(kLeft, 0, Page::kHeight), 0);
    }
  }
}

// The preview window's sheet, read back from the window's drawing: the
// guides lie 720 / 12240 of the sheet's width in from its left and right
// edges and 720 / 15840 of its height in from its top and bottom (the
// sheet is the whole letter page scaled, worked by hand).
TEST_F(EditorViewTest, ThePreviewWindowShowsTheGuides) {
  Start();
  SetText("");
  Command(ID_FILE_PRINT_PREVIEW);
  std::vector<HWND> previews = kstv::testdriver::FindWindows(nullptr, "Print Preview - Page 1");
  ASSERT_EQ(previews.size(), 1u);
  auto* preview = dynamic_cast<CPrintPreviewWnd*>(CWnd::FromHandle(previews[0]));
  ASSERT_NE(preview, nullptr);
  CRect sheet = preview->PageRect();
  ASSERT_GT(sheet.Width(), 200);
  HDC dc = ::GetDC(previews[0]);
  auto darkInColumn = [&](int x) {
    int n = 0;
    for (int y = sheet.top + sheet.Height() / 4; y < sheet.bottom - sheet.Height() / 4; ++y)
      n += (GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
  };
  auto darkInRow = [&](int y) {
    int n = 0;
    for (int x = sheet.left + sheet.Width() / 4; x < sheet.right - sheet.Width() / 4; ++x)
      n += (GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
  };
  auto nearBy = [](auto dark, int at) { return dark(at - 1) + dark(at) + dark(at + 1); };
  int left = sheet.left + sheet.Width() * 720 / 12240;
  int right = sheet.left + sheet.Width() * (12240 - 720) / 12240;
  int top = sheet.top + sheet.Height() * 720 / 15840;
  int bottom = sheet.top + sheet.Height() * (15840 - 720) / 15840;
  EXPECT_GT(nearBy(darkInColumn, left), 10);
  EXPECT_GT(nearBy(darkInColumn, right), 10);
  EXPECT_GT(nearBy(darkInRow, top), 10);
  EXPECT_GT(nearBy(darkInRow, bottom), 10);
  EXPECT_EQ(darkInColumn(sheet.left + sheet.Width() / 2), 0) << "nothing between the guides";
  ::ReleaseDC(previews[0], dc);
  preview->SendMessage(WM_CLOSE);
  kstv::testdriver::RunUntilIdle();
}

// Print without dialog: the default printer at once, no Print dialog (a
// Cancel answer queued for one is never taken), the text on one page.
TEST_F(EditorViewTest, PrintWithoutDialogGoesStraightToThePrinter) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdftotext").empty(), "poppler-utils");
  dir.write("print/.keep", "");
  setenv("KSTV_PRINT_DIR", dir.host("print").c_str(), 1);
  Start();
  SetText("hello printed page");
  kstv::testdriver::CommonDialogAnswer cancel;
  cancel.ok = false;
  kstv::testdriver::QueueCommonDialogAnswer(cancel);
  Command(ID_FILE_PRINT_DIRECT);
  kstv::testdriver::ClearDialogScripts();
  std::vector<std::string> pdfs;
  if (DIR* d = opendir(dir.host("print").c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name.size() > 4 && name.substr(name.size() - 4) == ".pdf") pdfs.push_back(dir.host("print/" + name));
    }
    closedir(d);
  }
  unsetenv("KSTV_PRINT_DIR");
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(kstv::testing::PdfPageCount(pdfs[0]), 1);
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("pdftotext"), pdfs[0], "-"}, &out), 0);
  EXPECT_NE(out.find("hello printed page"), std::string::npos) << out;
}

}  // namespace
}  // namespace inkvaret_test
