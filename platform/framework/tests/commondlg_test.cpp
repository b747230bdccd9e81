// The common-dialog classes headless: each answers from the test driver's
// queued answer and reads it back through its accessors.
#include <cstring>
#include <string>

#include "platform/controls/dlgids.h"
#include "platform/framework/commondlg.h"
#include "platform/framework/tests/fixture.h"

namespace {
namespace commondlg_test {

using kstv::fwtest::FrameworkTest;
namespace td = kstv::testdriver;

class CommonDialogs : public FrameworkTest {};

// The queued answer stands in for a user, so it must be queued before DoModal runs. The second
// half queues a cancel for a save dialog.
TEST_F(CommonDialogs, AFileDialogGivesThePathAndItsParts) {
  Start();
  td::CommonDialogAnswer chosen;
  chosen.files = {"C:\\work\\notes\\plan.v2.not"};
  td::QueueCommonDialogAnswer(chosen);
  CFileDialog open(TRUE, "not", nullptr, OFN_HIDEREADONLY, "Note Files (*.not)|*.not|All Files (*.*)|*.*||");
  ASSERT_EQ(open.DoModal(), IDOK);
  EXPECT_STREQ(open.GetPathName(), "C:\\work\\notes\\plan.v2.not");
  EXPECT_STREQ(open.GetFileName(), "plan.v2.not");
  EXPECT_STREQ(open.GetFileExt(), "not");
  // Just the last extension is cut: "plan.v2.not" leaves "plan.v2", and GetFileExt gives "not"
  // without its dot.
  EXPECT_STREQ(open.GetFileTitle(), "plan.v2");
  // No parent was passed to the constructor, so the owner is the application's main window.
  EXPECT_EQ(open.m_ofn.hwndOwner, app->m_pMainWnd->m_hWnd);
  // The filter's '|' became the record's separators, ended by an empty text.
  const char* f = open.m_ofn.lpstrFilter;
  // Walks a list of NUL-ended texts: strlen + 1 steps over a text and its NUL. This first text has
  // 18 characters, so the pattern starts 19 further on.
  EXPECT_STREQ(f, "Note Files (*.not)");
  f += std::strlen(f) + 1;
  EXPECT_STREQ(f, "*.not");
  f += std::strlen(f) + 1;
  EXPECT_STREQ(f, "All Files (*.*)");
  f += std::strlen(f) + 1;
  EXPECT_STREQ(f, "*.*");
  f += std::strlen(f) + 1;
  EXPECT_STREQ(f, "");

  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  CFileDialog save(FALSE, "not", "draft.not");
  EXPECT_EQ(save.DoModal(), IDCANCEL);
}

TEST_F(CommonDialogs, ColourFontAndPrintDialogsReadTheirAnswersBack) {
  Start();
  td::CommonDialogAnswer colour;
  colour.color = RGB(10, 20, 30);
  td::QueueCommonDialogAnswer(colour);
  CColorDialog colourDlg(RGB(1, 2, 3));
  ASSERT_EQ(colourDlg.DoModal(), IDOK);
  EXPECT_EQ(colourDlg.GetColor(), RGB(10, 20, 30));

  td::CommonDialogAnswer font;
  font.faceName = "Courier New";
  font.pointSize = 12;
  font.weight = FW_BOLD;
  font.italic = true;
  td::QueueCommonDialogAnswer(font);
  CFontDialog fontDlg;
  ASSERT_EQ(fontDlg.DoModal(), IDOK);
  EXPECT_STREQ(fontDlg.GetFaceName(), "Courier New");
  // The 12 points of the answer come back as 12 * 10 = 120.
  EXPECT_EQ(fontDlg.GetSize(), 120);  // tenths of a point
  EXPECT_TRUE(fontDlg.IsBold());
  EXPECT_TRUE(fontDlg.IsItalic());

  td::CommonDialogAnswer print;
  print.copies = 3;
  print.fromPage = 2;
  print.toPage = 4;
  td::QueueCommonDialogAnswer(print);
  // FALSE asks for the print dialog rather than the printer setup. It opens on all pages, so
  // PrintRange turning true comes from the answer's pages 2 to 4.
  CPrintDialog printDlg(FALSE, PD_ALLPAGES);
  printDlg.m_pd.nMinPage = 1;
  printDlg.m_pd.nMaxPage = 9;
  ASSERT_EQ(printDlg.DoModal(), IDOK);
  EXPECT_EQ(printDlg.GetCopies(), 3);
  EXPECT_TRUE(printDlg.PrintRange());
  EXPECT_EQ(printDlg.GetFromPage(), 2);
  EXPECT_EQ(printDlg.GetToPage(), 4);
  EXPECT_FALSE(printDlg.GetDeviceName().IsEmpty());
  EXPECT_NE(printDlg.GetPrinterDC(), nullptr);
}

// The file dialog of a program with an explorer-style child template: the
// object's OnInitDialog and message map serve the child inside the form.
class BrowseDialog : public CFileDialog {
 public:
  BrowseDialog() : CFileDialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "All Files (*.*)|*.*||") {
    // With OFN_EXPLORER the template becomes a child dialog inside the form instead of replacing
    // the form. m_hWnd is then that child, and the form is its parent.
    m_ofn.Flags |= OFN_EXPLORER | OFN_ENABLETEMPLATE;
    m_ofn.lpTemplateName = MAKEINTRESOURCE(142);
  }
  BOOL OnInitDialog() override {
    CFileDialog::OnInitDialog();
    // The caption belongs to the form, so the text is set on the parent; the combo box 1044 below
    // is the child's own.
    GetParent()->SetWindowText("Add Object");
    for (const char* item : {"None", "Workspace ", "Workspace and External "})
      SendDlgItemMessage(m_hWnd, 1044, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    // Starts at index 1, so the 2 that the test reads at the end can only come from the script's
    // choice.
    SendDlgItemMessage(m_hWnd, 1044, CB_SETCURSEL, 1, 0);
    return TRUE;
  }
  // WM_DESTROY reaches a window before its children are destroyed, so the combo box can still be
  // asked here. After DoModal it is gone, and level keeps the choice.
  void OnDestroy() {
    level = static_cast<int>(SendDlgItemMessage(m_hWnd, 1044, CB_GETCURSEL, 0, 0));
    Default();
  }
  int level = 0;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(BrowseDialog, CFileDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

TEST_F(CommonDialogs, AnExplorerChildTemplateIsServedByTheDialogObject) {
  Start();
  // OFN_FILEMUSTEXIST makes the dialog refuse a name with no file behind it, so the file is
  // written first.
  dir.write("work/wanted.sch", "x");
  std::string title;
  int items = -1;
  bool childBelowForm = false;
  // The script runs inside DoModal and writes to these locals by reference; they outlive the
  // dialog, so the checks after DoModal can read them.
  td::QueueDialogScript([&](HWND dlg) {
    char text[64] = "";
    GetWindowText(dlg, text, sizeof text);
    title = text;
    HWND child = nullptr;
    // GetDlgItem looks at direct children only, so the window that owns control 1044 is the
    // template's child.
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (GetDlgItem(c, 1044)) child = c;
    ASSERT_NE(child, nullptr);
    items = static_cast<int>(SendDlgItemMessage(child, 1044, CB_GETCOUNT, 0, 0));
    // The child sits below the form's own controls: under the OK button.
    RECT ok, inner;
    GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
    GetWindowRect(child, &inner);
    childBelowForm = inner.top >= ok.bottom;
    SendDlgItemMessage(child, 1044, CB_SETCURSEL, 2, 0);
    SetDlgItemText(dlg, KSTV_CD_EDIT1, "wanted.sch");
    // Sends what a click on OK would send; this ends DoModal, so the selection and file name must
    // be set before it.
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
  });
  BrowseDialog browse;
  ASSERT_EQ(browse.DoModal(), IDOK);
  EXPECT_EQ(title, "Add Object");
  EXPECT_EQ(items, 3);
  EXPECT_TRUE(childBelowForm);
  EXPECT_EQ(browse.level, 2);  // read as the child window went
  EXPECT_STREQ(browse.GetFileName(), "wanted.sch");
  EXPECT_FALSE(browse.m_ofn.Flags & OFN_ENABLEHOOK);  // the object's own hook is gone again
}

}  // namespace commondlg_test
}  // namespace
