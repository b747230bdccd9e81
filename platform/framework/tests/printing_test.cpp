// Printing through a view on the virtual PDF printer: the hooks in their
// order, the pages a job prints (known count, unknown count, a range from
// the dialog), a Cancel that prints nothing, and the preview drawing the
// same pages into its window. Page counts of the PDF files are read with
// poppler's pdfinfo.
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/controls/dialog.h"
#include "platform/framework/messages.h"
#include "platform/framework/print_preview.h"
#include "platform/framework/tests/fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/tools.h"

namespace {
namespace printing_test {

namespace fw = kstv::fwtest;
namespace td = kstv::testdriver;
using kstv::fwtest::NoteDoc;
using kstv::fwtest::NoteFrame;

std::vector<std::string>& Hooks() {
  static std::vector<std::string> hooks;
  return hooks;
}

// Page n is black over its n-th half (1: the top, 2: the bottom).
class PageView : public CView {
  DECLARE_DYNCREATE(PageView)
 public:
  static UINT pages;  // 0: the view does not know its page count
  void OnDraw(CDC*) override {}
  BOOL OnPreparePrinting(CPrintInfo* info) override {
    if (pages) info->SetMaxPage(pages);
    return DoPreparePrinting(info);
  }
  void OnBeginPrinting(CDC*, CPrintInfo*) override { Hooks().push_back("begin"); }
  void OnPrepareDC(CDC* dc, CPrintInfo* info) override {
    CView::OnPrepareDC(dc, info);
    if (info && !info->m_bPreview) Hooks().push_back("prepare " + std::to_string(info->m_nCurPage));
  }
  static int previewDpi;  // the device resolution a preview's page sees
  // The page on which a person presses the printing box's Cancel (0: none),
  // and what was seen of the box and the main window while page 1 printed.
  static UINT cancelOnPage;
  static std::string boxText;
  static bool mainEnabled;
  void OnPrint(CDC* dc, CPrintInfo* info) override {
    if (!info->m_bPreview) Hooks().push_back("print " + std::to_string(info->m_nCurPage));
    if (!info->m_bPreview && info->m_nCurPage == 1) {
      HWND box = FindWindow(nullptr, "Printing");
      char text[64] = "";
      if (box) GetDlgItemText(box, IDC_FW_PRINTING_DOC, text, sizeof text);
      boxText = box && ::IsWindowVisible(box) ? text : "<no box>";
      mainEnabled = ::IsWindowEnabled(AfxGetMainWnd()->m_hWnd);
      if (box && cancelOnPage == 1) td::Click(::GetDlgItem(box, IDCANCEL), 3, 3);
    }
    else previewDpi = GetDeviceCaps(dc->m_hAttribDC, LOGPIXELSX);
    CRect half = info->m_rectDraw;
    int middle = (half.top + half.bottom) / 2;
    if (info->m_nCurPage == 1) half.bottom = middle;
    else half.top = middle;
    dc->FillSolidRect(&half, RGB(0, 0, 0));
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { Hooks().push_back("end"); }
};
IMPLEMENT_DYNCREATE(PageView, CView)
UINT PageView::pages = 0;
UINT PageView::cancelOnPage = 0;
std::string PageView::boxText;
bool PageView::mainEnabled = true;
int PageView::previewDpi = 0;

class PrintApp : public CWinApp {
 public:
  PrintApp() : CWinApp("FwPrint") {}
  BOOL InitInstance() override {
    AddDocTemplate(new CMultiDocTemplate(fw::IDR_NOTETYPE, RUNTIME_CLASS(NoteDoc), RUNTIME_CLASS(NoteFrame),
                                         RUNTIME_CLASS(PageView)));
    auto* main = new fw::MainFrame;
    if (!main->LoadFrame(fw::IDR_MAINFRAME)) return FALSE;
    m_pMainWnd = main;
    main->ShowWindow(SW_SHOW);
    return TRUE;
  }
};

class Printing : public fw::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    Hooks().clear();
    PageView::pages = 2;
    PageView::cancelOnPage = 0;
    PageView::boxText.clear();
    dir.write("print/.keep", "");
    setenv("KSTV_PRINT_DIR", dir.host("print").c_str(), 1);
    dir.write("work/pages.not", NoteBytes("pages", 2));
    app = new PrintApp;
    ASSERT_TRUE(app->InitInstance());
    td::RunUntilIdle();
    CDocument* doc = app->OpenDocumentFile("pages.not");
    ASSERT_NE(doc, nullptr);
    POSITION p = doc->GetFirstViewPosition();
    view = doc->GetNextView(p);
    td::RunUntilIdle();
  }
  void TearDown() override {
    kstv::fwtest::EndApplication(app);
    unsetenv("KSTV_PRINT_DIR");
    FrameworkTest::TearDown();
  }
  // The PDF files the printer wrote into the print folder.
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
  void Command(UINT id) {
    view->SendMessage(WM_COMMAND, id);
    td::RunUntilIdle();
  }

  PrintApp* app = nullptr;  // hides the shared fixture's application, which stays null
  CView* view = nullptr;
};

TEST_F(Printing, ATwoPageJobWithoutDialogPrintsTwoPagesThroughEveryHook) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdfinfo").empty(), "poppler-utils");
  Command(ID_FILE_PRINT_DIRECT);
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"begin", "prepare 1", "print 1", "prepare 2", "print 2", "end"}));
  std::vector<std::string> pdfs = Pdfs();
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(kstv::testing::PdfPageCount(pdfs[0]), 2);
}

TEST_F(Printing, CancelInThePrintingBoxStopsTheJobAndLeavesNoFile) {
  // Without Cancel the box shows the document's name while the main window
  // is disabled, and goes away with the job.
  Command(ID_FILE_PRINT_DIRECT);
  EXPECT_EQ(PageView::boxText, "pages.not");
  EXPECT_FALSE(PageView::mainEnabled);
  EXPECT_EQ(FindWindow(nullptr, "Printing"), nullptr);
  EXPECT_TRUE(IsWindowEnabled(app->m_pMainWnd->m_hWnd));
  ASSERT_EQ(Pdfs().size(), 1u);
  std::remove(Pdfs()[0].c_str());

  // Cancel clicked while page 1 prints: the job stops when that page ends,
  // page 2 is never asked for, no file is left and no failure reported.
  Hooks().clear();
  td::ClearMessageBoxLog();
  PageView::cancelOnPage = 1;
  Command(ID_FILE_PRINT_DIRECT);
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"begin", "prepare 1", "print 1", "end"}));
  EXPECT_TRUE(Pdfs().empty());
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(FindWindow(nullptr, "Printing"), nullptr);
  EXPECT_TRUE(IsWindowEnabled(app->m_pMainWnd->m_hWnd));
}

TEST_F(Printing, TheDialogsRangeAndAnUnknownCountDecideThePages) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdfinfo").empty(), "poppler-utils");
  // Cancel in the dialog: no job at all.
  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  Command(ID_FILE_PRINT);
  EXPECT_TRUE(Hooks().empty());
  EXPECT_TRUE(Pdfs().empty());

  // Pages 2 to 2 chosen in the dialog.
  td::CommonDialogAnswer second;
  second.fromPage = 2;
  second.toPage = 2;
  td::QueueCommonDialogAnswer(second);
  Command(ID_FILE_PRINT);
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"begin", "prepare 2", "print 2", "end"}));
  ASSERT_EQ(Pdfs().size(), 1u);
  EXPECT_EQ(kstv::testing::PdfPageCount(Pdfs()[0]), 1);

  // A range past the last page (3 to 3 of 2): no page, and no empty file.
  Hooks().clear();
  td::CommonDialogAnswer beyond;
  beyond.fromPage = 3;
  beyond.toPage = 3;
  td::QueueCommonDialogAnswer(beyond);
  Command(ID_FILE_PRINT);
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"begin", "end"}));
  EXPECT_EQ(Pdfs().size(), 1u);

  // A view that does not know its page count prints its first page only:
  // the second OnPrepareDC stops the job.
  Hooks().clear();
  PageView::pages = 0;
  Command(ID_FILE_PRINT_DIRECT);
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"begin", "prepare 1", "print 1", "prepare 2", "end"}));
  ASSERT_EQ(Pdfs().size(), 2u);
  for (const std::string& pdf : Pdfs()) EXPECT_EQ(kstv::testing::PdfPageCount(pdf), 1) << pdf;
}

TEST_F(Printing, APrintCommandLineOpensPrintsAndClosesTheFile) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdfinfo").empty(), "poppler-utils");
  dir.write("work/other.not", NoteBytes("other", 3));
  app->SetCommandLine({"fwprint", "/p", "other.not"});
  CCommandLineInfo info;
  app->ParseCommandLine(info);
  EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FilePrint);
  ASSERT_TRUE(app->ProcessShellCommand(info));
  td::RunUntilIdle();
  ASSERT_EQ(Pdfs().size(), 1u);
  EXPECT_EQ(kstv::testing::PdfPageCount(Pdfs()[0]), 2);
  // Only the document opened in the set-up is still open.
  int open = 0;
  POSITION p = app->GetFirstDocTemplatePosition();
  CDocTemplate* tmpl = app->GetNextDocTemplate(p);
  for (POSITION d = tmpl->GetFirstDocPosition(); d; tmpl->GetNextDoc(d)) ++open;
  EXPECT_EQ(open, 1);
  // A file that is not there prints nothing and says so.
  CCommandLineInfo missing;
  missing.m_nShellCommand = CCommandLineInfo::FilePrint;
  missing.m_strFileName = "gone.not";
  EXPECT_FALSE(app->ProcessShellCommand(missing));
  EXPECT_EQ(Pdfs().size(), 1u);
}

TEST_F(Printing, ThePreviewDrawsEachPageOnASheetInItsWindow) {
  Command(ID_FILE_PRINT_PREVIEW);
  HWND h = FindWindow(nullptr, "Print Preview - Page 1");
  ASSERT_NE(h, nullptr);
  auto* preview = DYNAMIC_DOWNCAST(CPrintPreviewWnd, CWnd::FromHandlePermanent(h));
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(Hooks(), std::vector<std::string>{"begin"});
  preview->UpdateWindow();
  CRect sheet = preview->PageRect();
  // The page asks the printer about the device (300 dpi by default), not the screen.
  EXPECT_EQ(PageView::previewDpi, 300);
  // The default paper is Letter, 8.5 x 11 inches: the sheet keeps those proportions.
  EXPECT_NEAR(sheet.Width() * 11.0 / 8.5, sheet.Height(), 1.5);
  auto pixel = [&](double fx, double fy) {
    CClientDC dc(preview);
    return dc.GetPixel(sheet.left + static_cast<int>(sheet.Width() * fx),
                       sheet.top + static_cast<int>(sheet.Height() * fy));
  };
  EXPECT_EQ(pixel(0.5, 0.25), RGB(0, 0, 0));
  EXPECT_EQ(pixel(0.5, 0.75), RGB(255, 255, 255));
  {
    CClientDC dc(preview);
    EXPECT_EQ(dc.GetPixel(sheet.left - 2, sheet.top + 5), static_cast<COLORREF>(GetSysColor(COLOR_APPWORKSPACE)));
  }

  preview->SendMessage(WM_KEYDOWN, VK_NEXT);
  preview->UpdateWindow();
  EXPECT_EQ(preview->GetCurrentPage(), 2u);
  EXPECT_NE(FindWindow(nullptr, "Print Preview - Page 2"), nullptr);
  EXPECT_EQ(pixel(0.5, 0.25), RGB(255, 255, 255));
  EXPECT_EQ(pixel(0.5, 0.75), RGB(0, 0, 0));
  EXPECT_FALSE(preview->NextPage());  // two pages only

  preview->SendMessage(WM_KEYDOWN, VK_ESCAPE);
  td::RunUntilIdle();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"begin", "end"}));
  EXPECT_TRUE(Pdfs().empty());  // a preview prints nothing
}

TEST_F(Printing, APreviewEndsWithItsView) {
  Command(ID_FILE_PRINT_PREVIEW);
  HWND h = FindWindow(nullptr, "Print Preview - Page 1");
  ASSERT_NE(h, nullptr);
  view->GetParentFrame()->SendMessage(WM_CLOSE);
  td::RunUntilIdle();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"begin", "end"}));
}

TEST_F(Printing, TheApplicationKeepsOnePrinterRecordFromTheDefaultPrinter) {
  PRINTDLG first{}, second{};
  ASSERT_TRUE(app->GetPrinterDeviceDefaults(&first));
  ASSERT_TRUE(app->GetPrinterDeviceDefaults(&second));
  EXPECT_EQ(first.hDevMode, second.hDevMode);
  EXPECT_EQ(first.hDevNames, second.hDevNames);
  const auto* names = static_cast<const char*>(GlobalLock(first.hDevNames));
  ASSERT_NE(names, nullptr);
  DEVNAMES dn{};
  std::memcpy(&dn, names, sizeof dn);
  EXPECT_STREQ(names + dn.wDriverOffset, KSTV_PRINTER_DRIVER);
  EXPECT_STREQ(names + dn.wDeviceOffset, KSTV_PRINTER_NAME);
  EXPECT_STREQ(names + dn.wOutputOffset, KSTV_PRINTER_PORT);
  GlobalUnlock(first.hDevNames);
  DEVMODE expected{};
  GetDefaultPrinterDevMode(&expected);
  const auto* dm = static_cast<const DEVMODE*>(GlobalLock(first.hDevMode));
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(dm->dmPaperSize, expected.dmPaperSize);
  EXPECT_EQ(dm->dmOrientation, expected.dmOrientation);
  GlobalUnlock(first.hDevMode);
}

}  // namespace printing_test
}  // namespace
