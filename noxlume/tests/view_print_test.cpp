// Printing a design window's list on the virtual PDF printer, read back
// with poppler's pdftotext and pdfinfo (independent of the program): the
// header and the counts line on every page, every message and every line
// of its extended text exactly once whatever the pages hold, one page for
// an empty list, and the print font size table.
#include <dirent.h>

#include <regex>
#include <sstream>

#include "noxlume/tests/view_fixture.h"
#include "platform/framework/print_preview.h"
#include "platform/testing/tools.h"

namespace kstv::noxlume_test {
namespace {

class ViewPrint : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    dir.write("print/.keep", "");
    setenv("KSTV_PRINT_DIR", dir.host("print").c_str(), 1);
  }
  void TearDown() override {
    ViewTest::TearDown();
    unsetenv("KSTV_PRINT_DIR");
  }
  std::vector<std::string> Pdfs() const {
    std::vector<std::string> found;
    if (DIR* d = opendir(dir.host("print").c_str())) {
      while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".pdf") found.push_back(dir.host("print/" + name));
      }
      closedir(d);
    }
    return found;
  }
  // Prints through File Print (the print dialog takes its default) and
  // answers the text of each page.
  std::vector<std::string> PrintPages() {
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    td::RunUntilIdle();
    std::vector<std::string> pdfs = Pdfs();
    EXPECT_EQ(pdfs.size(), 1u);
    std::vector<std::string> pages;
    if (pdfs.size() != 1) return pages;
    const int count = kstv::testing::PdfPageCount(pdfs[0]);
    for (int p = 1; p <= count; ++p) {
      std::string text;
      EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/pdftotext", "-layout", "-f", std::to_string(p), "-l",
                                           std::to_string(p), pdfs[0], "-"},
                                          &text),
                0);
      pages.push_back(text);
    }
    return pages;
  }
};

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// "Message Viewer Log for " + " \"amp\" printed at h:mm m/d/yy".
const std::regex kHeader("Message Viewer Log for +\"amp\" printed at [0-9]{1,2}:[0-9]{2} [0-9]{1,2}/[0-9]{1,2}/[0-9]{1,2}");

TEST_F(ViewPrint, AnEmptyListPrintsOnePageWithTheHeaderOnly) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdftotext").empty(), "poppler-utils");
  Start();
  Open(dir.win("d/amp.sch"));
  std::vector<std::string> pages = PrintPages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(std::regex_search(pages[0], kHeader)) << pages[0];
  // pdftotext -layout gives runs of blanks as it measures them.
  EXPECT_TRUE(std::regex_search(pages[0], std::regex(" 0 Messages: +0 Error, 0 Warning, 0 Info"))) << pages[0];
  EXPECT_NE(pages[0].find("Severity"), std::string::npos);
  EXPECT_NE(pages[0].find("Message Text"), std::string::npos);
}

TEST_F(ViewPrint, EveryMessageAndEveryExtendedLinePrintsOnceOverThePages) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdftotext").empty(), "poppler-utils");
  Start();
  Open(dir.win("d/amp.sch"));
  // 70 messages, every third with a three-line extended text, and one with
  // an extended text longer than any page.
  std::vector<std::string> expected;
  for (int i = 0; i < 70; ++i) {
    std::string text = "message" + std::to_string(1000 + i);
    std::string ext;
    expected.push_back(text);
    if (i % 3 == 0) {
      for (int k = 0; k < 3; ++k) {
        std::string line = "detail" + std::to_string(1000 + i) + "x" + std::to_string(k);
        ext += (k ? "\n" : "") + line;
        expected.push_back(line);
      }
    }
    if (i == 40) {
      for (int k = 0; k < 150; ++k) {
        std::string line = "longline" + std::to_string(1000 + k);
        ext += (ext.empty() ? "" : "\n") + line;
        expected.push_back(line);
      }
    }
    Add(i % 4, text, ext, "Drevna;0");
  }
  std::vector<std::string> pages = PrintPages();
  ASSERT_GE(pages.size(), 3u);
  std::string all;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    EXPECT_TRUE(std::regex_search(pages[p], kHeader)) << "page " << p + 1 << " has no header";
    EXPECT_NE(pages[p].find("70 Messages:"), std::string::npos) << "page " << p + 1 << " has no counts line";
    all += pages[p];
  }
  for (const std::string& line : expected) EXPECT_EQ(Count(all, line), 1) << line;
  // Without extended texts (Print Setup's box cleared) only the messages print.
  std::rename(Pdfs()[0].c_str(), (Pdfs()[0] + ".first").c_str());
  view->m_printAdditionalInfo = FALSE;
  pages = PrintPages();
  all.clear();
  for (const std::string& p : pages) all += p;
  EXPECT_EQ(Count(all, "detail"), 0);
  EXPECT_EQ(Count(all, "longline"), 0);
  for (int i = 0; i < 70; ++i) EXPECT_EQ(Count(all, "message" + std::to_string(1000 + i)), 1) << i;
}

TEST_F(ViewPrint, ThePreviewDrawsThePageScaledOntoItsSheet) {
  Start();
  Open(dir.win("d/amp.sch"));
  for (int i = 0; i < 5; ++i) Add(i % 4, "message" + std::to_string(i), "more");
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  td::RunUntilIdle();
  HWND h = FindWindow(nullptr, "Print Preview - Page 1");
  ASSERT_NE(h, nullptr);
  auto* preview = DYNAMIC_DOWNCAST(CPrintPreviewWnd, CWnd::FromHandlePermanent(h));
  ASSERT_NE(preview, nullptr);
  preview->UpdateWindow();
  CRect sheet = preview->PageRect();
  CClientDC dc(preview);
  // The rule under the column titles runs across the sheet, in its upper
  // part (four lines of 10 points below the top of the printable area).
  int ruleRow = -1;
  for (int y = sheet.top; y < sheet.top + sheet.Height() / 6 && ruleRow < 0; ++y) {
    int dark = 0;
    for (int x = sheet.left; x < sheet.right; ++x) dark += dc.GetPixel(x, y) != RGB(255, 255, 255);
    if (dark > sheet.Width() * 3 / 4) ruleRow = y;
  }
  EXPECT_GE(ruleRow, 0) << "no rule across the upper sixth of the sheet";
  // Five messages and their lines leave the lower half blank.
  int darkBelow = 0;
  for (int y = sheet.top + sheet.Height() / 2; y < sheet.bottom; y += 3)
    for (int x = sheet.left; x < sheet.right; x += 3) darkBelow += dc.GetPixel(x, y) != RGB(255, 255, 255);
  EXPECT_EQ(darkBelow, 0);
  preview->SendMessage(WM_KEYDOWN, VK_ESCAPE);
  td::RunUntilIdle();
  EXPECT_TRUE(Pdfs().empty());
}

TEST(PrintFontSize, TheScreenHeightGivesThePointSize) {
  // The table by absolute screen height; 0 (the default height) prints as 13.
  const std::pair<int, int> cases[] = {{1, 2},  {5, 2},  {6, 3},  {7, 4},   {8, 5},   {9, 6},  {10, 7},
                                       {11, 8}, {12, 9}, {13, 10}, {40, 10}, {-13, 10}, {-6, 3}, {0, 10}};
  for (const auto& [h, points] : cases) EXPECT_EQ(CMwmdiView::PrintPointSize(h), points) << h;
}

TEST_F(ViewPrint, PagesAreFilledByCountingLines) {
  Start();
  Open(dir.win("d/amp.sch"));
  EXPECT_EQ(view->PageStarts(10), (std::vector<int>{0}));  // no rows: one page
  // Lines per message: 1, 4, 1, 12, 1 (extended lines counted), 10 a page.
  Add(0, "a");
  Add(1, "b", "1\n2\n3");
  Add(0, "c");
  Add(2, "d", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11");
  Add(0, "e");
  // Worked by hand: page 1 lines 0-5 (a, b, c); d does not fit (6 + 12 >
  // 10) and starts page 2 at line 6, runs over page 3 (line 16) and ends at
  // line 17; e follows on page 3.
  EXPECT_EQ(view->PageStarts(10), (std::vector<int>{0, 6, 16}));
  view->m_printAdditionalInfo = FALSE;
  EXPECT_EQ(view->PageStarts(2), (std::vector<int>{0, 2, 4}));
}

}  // namespace
}  // namespace kstv::noxlume_test
