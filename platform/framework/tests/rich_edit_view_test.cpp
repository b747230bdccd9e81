// The rich edit view and document: the view is the control, the document
// streams its text with the line ends kept, a derived view hears the
// control's changes, the find and replace dialog drives the searches, the
// frame's modal state reaches the view, and printing lays the text out
// page by page on the virtual PDF printer (read back with poppler's
// pdfinfo and pdftotext; the lines a page holds are worked from the
// printer's resolution and the font's line height there).
#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

#include "platform/controls/commdlg.h"
#include "platform/framework/print_preview.h"
#include "platform/framework/tests/fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_print.h"
#include "platform/testing/tools.h"

namespace {
namespace rich_edit_view_test {

namespace fw = kstv::fwtest;
namespace td = kstv::testdriver;
using kstv::fwtest::NoteFrame;

class TextDoc : public CRichEditDoc {
  DECLARE_DYNCREATE(TextDoc)
 public:
  TextDoc() { m_bRTF = FALSE; }

 protected:
  COleServerItem* OnGetEmbeddedItem() override { return nullptr; }
};
IMPLEMENT_DYNCREATE(TextDoc, CRichEditDoc)

// Records what reaches a derived view: the control's changes (with the
// modified flag then), texts not found, the modal state.
class TextView : public CRichEditView {
  DECLARE_DYNCREATE(TextView)
 public:
  static std::vector<std::string>& Seen() {
    static std::vector<std::string> seen;
    return seen;
  }
  void OnTextChanged() { Seen().push_back(GetRichEditCtrl().GetModify() ? "change modified" : "change clean"); }
  void OnTextNotFound(const char* find) override {
    Seen().push_back(std::string("not found ") + find);
    CRichEditView::OnTextNotFound(find);
  }
  // As an editor does: a selection bar left of the text.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    if (!CRichEditView::PreCreateWindow(cs)) return FALSE;
    cs.style |= ES_SELECTIONBAR;
    return TRUE;
  }
  void OnBeginModalState() override { Seen().push_back("modal begin"); }
  void OnEndModalState() override { Seen().push_back("modal end"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TextView, CRichEditView)
BEGIN_MESSAGE_MAP(TextView, CRichEditView)
  ON_CONTROL(EN_CHANGE, AFX_IDW_PANE_FIRST, OnTextChanged)
END_MESSAGE_MAP()

class TextApp : public CWinApp {
 public:
  TextApp() : CWinApp("FwRichEdit") {}
  BOOL InitInstance() override {
    AddDocTemplate(new CMultiDocTemplate(fw::IDR_NOTETYPE, RUNTIME_CLASS(TextDoc), RUNTIME_CLASS(NoteFrame),
                                         RUNTIME_CLASS(TextView)));
    auto* main = new fw::MainFrame;
    if (!main->LoadFrame(fw::IDR_MAINFRAME)) return FALSE;
    m_pMainWnd = main;
    main->ShowWindow(SW_SHOW);
    return TRUE;
  }
};

class RichEditViewTest : public fw::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    TextView::Seen().clear();
    dir.write("print/.keep", "");
    setenv("KSTV_PRINT_DIR", dir.host("print").c_str(), 1);
    app = new TextApp;
    ASSERT_TRUE(app->InitInstance());
    td::RunUntilIdle();
  }
  void TearDown() override {
    fw::EndApplication(app);
    unsetenv("KSTV_PRINT_DIR");
    FrameworkTest::TearDown();
  }
  TextView* OpenText(const char* name, const std::string& bytes) {
    dir.write(std::string("work/") + name, bytes);
    doc = dynamic_cast<TextDoc*>(app->OpenDocumentFile(name));
    EXPECT_NE(doc, nullptr);
    if (!doc) return nullptr;
    td::RunUntilIdle();
    return static_cast<TextView*>(doc->GetView());
  }
  void Command(CWnd* view, UINT id) {
    view->SendMessage(WM_COMMAND, id);
    td::RunUntilIdle();
  }
  // Whether a command is enabled, as a menu would ask.
  static bool Enabled(CWnd* view, UINT id) {
    struct Probe : CCmdUI {
      bool enabled = true;
      void Enable(BOOL on) override { enabled = on != 0; }
      void SetCheck(int) override {}
      void SetRadio(BOOL) override {}
      void SetText(const char*) override {}
    } probe;
    probe.m_nID = id;
    view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    return probe.enabled;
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

  TextApp* app = nullptr;  // hides the shared fixture's application
  TextDoc* doc = nullptr;
};

TEST_F(RichEditViewTest, TheViewIsTheControlAndTheDocumentStreamsItsText) {
  const std::string bytes = "alpha\r\n\tbeta\r\n\r\ngamma\r\n";
  TextView* view = OpenText("plain.not", bytes);
  ASSERT_NE(view, nullptr);
  // The view's window is the rich edit control with the first pane's id.
  EXPECT_EQ(view->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
  EXPECT_EQ(view->GetRichEditCtrl().GetTextLength(), static_cast<long>(bytes.size()));
  EXPECT_EQ(view->GetRichEditCtrl().GetLineCount(), 5);
  char line[16] = "";
  EXPECT_EQ(view->GetRichEditCtrl().GetLine(1, line, sizeof line - 1), 5);
  EXPECT_STREQ(line, "\tbeta");
  EXPECT_EQ(view->GetDocument(), doc);
  // The selection bar's style bit (WS_MAXIMIZE's too) leaves the view laid
  // out over the frame's client like any view, with the text moved right.
  RECT viewRect{}, frameClient{}, format{};
  view->GetWindowRect(&viewRect);
  view->GetParentFrame()->GetClientRect(&frameClient);
  EXPECT_EQ(viewRect.right - viewRect.left, frameClient.right);
  EXPECT_EQ(viewRect.bottom - viewRect.top, frameClient.bottom);
  view->GetRichEditCtrl().GetRect(&format);
  EXPECT_EQ(format.left, 2 + kRichSelectionBarWidth);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(view->GetRichEditCtrl().CanUndo());
  // A typed character: the derived view hears the change with the flag set.
  TextView::Seen().clear();
  view->GetRichEditCtrl().SetSel(0, 0);
  view->SendMessage(WM_CHAR, 'X', 1);
  EXPECT_EQ(TextView::Seen(), (std::vector<std::string>{"change modified"}));
  EXPECT_TRUE(doc->IsModified());
  // Saved: the bytes with the character, line ends as they were.
  ASSERT_TRUE(doc->OnSaveDocument(dir.host("work/plain.not").c_str()));
  EXPECT_EQ(dir.read("work/plain.not"), "X" + bytes);
  EXPECT_FALSE(doc->IsModified());
  // A text far longer than the control's own limit still takes typing and
  // an insertion at the caret (what a file inserted into it streams).
  const std::string longText(100000, 'a');
  view->GetRichEditCtrl().SetWindowText(longText.c_str());
  view->GetRichEditCtrl().SetSel(50000, 50000);
  view->SendMessage(WM_CHAR, 'b', 1);
  const std::string inserted(40000, 'c');
  view->GetRichEditCtrl().ReplaceSel(inserted.c_str(), TRUE);
  EXPECT_EQ(view->GetRichEditCtrl().GetTextLength(), 140001);
  // A new document empties the text and its undo step.
  ASSERT_TRUE(doc->OnNewDocument());
  EXPECT_EQ(view->GetRichEditCtrl().GetTextLength(), 0);
  EXPECT_FALSE(view->GetRichEditCtrl().CanUndo());
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(RichEditViewTest, EditCommandsFollowTheSelectionAndTheClipboard) {
  TextView* view = OpenText("edit.not", "one two");
  ASSERT_NE(view, nullptr);
  CRichEditCtrl& ctrl = view->GetRichEditCtrl();
  ctrl.SetSel(0, 0);
  EXPECT_FALSE(Enabled(view, ID_EDIT_CUT));
  EXPECT_FALSE(Enabled(view, ID_EDIT_UNDO));
  EXPECT_TRUE(Enabled(view, ID_EDIT_SELECT_ALL));
  EXPECT_FALSE(Enabled(view, ID_EDIT_REPEAT));  // nothing searched for yet
  Command(view, ID_EDIT_SELECT_ALL);
  EXPECT_TRUE(Enabled(view, ID_EDIT_COPY));
  Command(view, ID_EDIT_CUT);
  EXPECT_EQ(ctrl.GetTextLength(), 0);
  EXPECT_TRUE(Enabled(view, ID_EDIT_PASTE));
  EXPECT_TRUE(Enabled(view, ID_EDIT_UNDO));
  Command(view, ID_EDIT_PASTE);
  Command(view, ID_EDIT_PASTE);
  CString all;
  ctrl.GetTextRange(0, -1, all);
  EXPECT_EQ(all, "one twoone two");
  // The frame disabled for something modal, and enabled again.
  CFrameWnd* frame = view->GetParentFrame();
  TextView::Seen().clear();
  ::EnableWindow(frame->m_hWnd, FALSE);
  ::EnableWindow(frame->m_hWnd, TRUE);
  EXPECT_EQ(TextView::Seen(), (std::vector<std::string>{"modal begin", "modal end"}));
}

TEST_F(RichEditViewTest, FindNextAndReplaceAllGoThroughTheDialog) {
  TextView* view = OpenText("find.not", "one two\r\none two");
  ASSERT_NE(view, nullptr);
  CRichEditCtrl& ctrl = view->GetRichEditCtrl();
  ctrl.SetSel(0, 0);
  Command(view, ID_EDIT_FIND);
  HWND find = FindWindow(nullptr, "Find");
  ASSERT_NE(find, nullptr);
  SetDlgItemText(find, kFindWhatId, "two");
  auto sel = [&] {
    long a = 0, b = 0;
    ctrl.GetSel(a, b);
    return std::to_string(a) + "-" + std::to_string(b);
  };
  SendMessage(find, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(find, IDOK)));
  td::RunUntilIdle();
  EXPECT_EQ(sel(), "4-7");
  // F3 repeats: the next one, then round to the first again.
  Command(view, ID_EDIT_REPEAT);
  EXPECT_EQ(sel(), "13-16");
  Command(view, ID_EDIT_REPEAT);
  EXPECT_EQ(sel(), "4-7");
  // Nothing anywhere: the view is told.
  SetDlgItemText(find, kFindWhatId, "three");
  SendMessage(find, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(find, IDOK)));
  td::RunUntilIdle();
  EXPECT_EQ(TextView::Seen().back(), "not found three");
  EXPECT_EQ(sel(), "4-7");
  SendMessage(find, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(find, IDCANCEL)));
  td::RunUntilIdle();
  EXPECT_EQ(FindWindow(nullptr, "Find"), nullptr);
  // Replace All through the replace dialog.
  Command(view, ID_EDIT_REPLACE);
  HWND replace = FindWindow(nullptr, "Replace");
  ASSERT_NE(replace, nullptr);
  SetDlgItemText(replace, kFindWhatId, "one");
  SetDlgItemText(replace, kReplaceWithId, "1");
  SendMessage(replace, WM_COMMAND, MAKEWPARAM(kReplaceAllId, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(replace, kReplaceAllId)));
  td::RunUntilIdle();
  CString all;
  ctrl.GetTextRange(0, -1, all);
  EXPECT_EQ(all, "1 two\r\n1 two");
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(RichEditViewTest, PrintingLaysTheTextOutPageByPageInsideTheMargins) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdftotext").empty(), "poppler-utils");
  // The lines a page holds: the printer's pixels per inch and the font's
  // line height at that size there, the default margins (1440 twips top
  // and bottom of 15840) and the printable area's offset.
  HDC printer = CreateDC(KSTV_PRINTER_DRIVER, KSTV_PRINTER_NAME, nullptr, nullptr);
  ASSERT_NE(printer, nullptr);
  const int dpi = GetDeviceCaps(printer, LOGPIXELSY);
  const int offset = GetDeviceCaps(printer, PHYSICALOFFSETY);
  HFONT font = CreateFont(-((200 * dpi + 720) / 1440), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, "Liberation Mono");
  HGDIOBJ old = SelectObject(printer, font);
  TEXTMETRIC tm{};
  GetTextMetrics(printer, &tm);
  SelectObject(printer, old);
  DeleteObject(font);
  DeleteDC(printer);
  const int offsetTwips = (offset * 1440 + dpi / 2) / dpi;
  const int top = ((1440 - offsetTwips) * dpi + 720) / 1440;
  const int bottom = ((15840 - 1440 - offsetTwips) * dpi + 720) / 1440;
  const int perPage = (bottom - top) / tm.tmHeight;
  ASSERT_GT(perPage, 20);
  // Two full pages and five lines more.
  const int total = 2 * perPage + 5;
  std::string text;
  for (int i = 1; i <= total; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "line %04d", i);
    text += line;
    if (i < total) text += "\r\n";
  }
  TextView* view = OpenText("long.not", text);
  ASSERT_NE(view, nullptr);
  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_FACE | CFM_SIZE;
  cf.yHeight = 200;
  std::strcpy(cf.szFaceName, "Liberation Mono");
  view->GetRichEditCtrl().SetDefaultCharFormat(cf);
  Command(view, ID_FILE_PRINT_DIRECT);
  std::vector<std::string> pdfs = Pdfs();
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(kstv::testing::PdfPageCount(pdfs[0]), 3);
  // Each page begins where the one before stopped.
  const std::string pdftotext = kstv::testing::FindTool("pdftotext");
  const int firsts[] = {1, perPage + 1, 2 * perPage + 1};
  const int lasts[] = {perPage, 2 * perPage, total};
  for (int page = 1; page <= 3; ++page) {
    std::string out;
    ASSERT_EQ(kstv::testing::RunCapture({pdftotext, "-f", std::to_string(page), "-l", std::to_string(page), pdfs[0], "-"}, &out), 0);
    std::istringstream lines(out);
    std::vector<std::string> got;
    for (std::string l; std::getline(lines, l);)
      if (l.rfind("line ", 0) == 0) got.push_back(l);
    ASSERT_FALSE(got.empty()) << "page " << page;
    char want[32];
    std::snprintf(want, sizeof want, "line %04d", firsts[page - 1]);
    EXPECT_EQ(got.front(), want) << "page " << page;
    std::snprintf(want, sizeof want, "line %04d", lasts[page - 1]);
    EXPECT_EQ(got.back(), want) << "page " << page;
    EXPECT_EQ(static_cast<int>(got.size()), lasts[page - 1] - firsts[page - 1] + 1) << "page " << page;
  }
  // The preview finds the same three pages and draws the text on its sheet.
  auto info = std::make_unique<CPrintInfo>();
  info->m_bPreview = TRUE;
  ASSERT_TRUE(view->OnPreparePrinting(info.get()));
  CPrintPreviewWnd* preview = CPrintPreviewWnd::Open(view, std::move(info));
  ASSERT_NE(preview, nullptr);
  td::RunUntilIdle();
  CRect sheet = preview->PageRect();
  HDC dc = ::GetDC(preview->m_hWnd);
  int dark = 0;
  // Inside the sheet's edge, where only the text can be dark.
  for (int y = sheet.top + 3; y < sheet.top + sheet.Height() / 3; ++y)
    for (int x = sheet.left + 3; x < sheet.left + sheet.Width() / 2; ++x) dark += GetPixel(dc, x, y) != RGB(255, 255, 255);
  ::ReleaseDC(preview->m_hWnd, dc);
  EXPECT_GT(dark, 50);
  EXPECT_TRUE(preview->NextPage());
  EXPECT_TRUE(preview->NextPage());
  EXPECT_FALSE(preview->NextPage());
  EXPECT_EQ(preview->GetCurrentPage(), 3u);
  preview->SendMessage(WM_CLOSE);
  td::RunUntilIdle();
}

}  // namespace rich_edit_view_test
}  // namespace
