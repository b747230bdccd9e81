// Property sheets headless: pages under a tab control, the data exchange on
// leaving a page (a refused value keeps the page), OK, Cancel and Apply.
#include <string>
#include <vector>

#include "platform/controls/commctrl.h"
#include "platform/framework/tests/fixture.h"

namespace {
namespace propsheet_test {

using kstv::fwtest::FrameworkTest;
namespace td = kstv::testdriver;

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class CountPage : public CPropertyPage {
 public:
  CountPage() : CPropertyPage(201) {}
  int count = 5;
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 311, count);
    DDV_MinMaxInt(dx, count, 1, 100);
  }
  BOOL OnSetActive() override {
    Calls().push_back("count:set");
    return TRUE;
  }
  BOOL OnApply() override {
    Calls().push_back("count:apply");
    return CPropertyPage::OnApply();
  }
  void OnCancel() override { Calls().push_back("count:cancel"); }
};

class NamePage : public CPropertyPage {
 public:
  NamePage() : CPropertyPage(202) {}
  CString name = "first";
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 321, name); }
  BOOL OnSetActive() override {
    Calls().push_back("name:set");
    return TRUE;
  }
  BOOL OnApply() override {
    Calls().push_back("name:apply");
    return CPropertyPage::OnApply();
  }
};

class PropertySheets : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    Calls().clear();
    Start();
    sheet.AddPage(&countPage);
    sheet.AddPage(&namePage);
  }
  // A click on tab i of the sheet's tab control, as the user makes it.
  static void ClickTab(HWND sheetWindow, int i) {
    HWND tab = GetDlgItem(sheetWindow, AFX_IDC_TAB_CONTROL);
    RECT r{};
    ASSERT_TRUE(SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)));
    td::Click(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  static std::string Text(HWND dialog, int id) {
    char text[64] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
  }
  static void Press(HWND sheetWindow, int id) { SendMessage(sheetWindow, WM_COMMAND, static_cast<WPARAM>(id), 0); }

  CPropertySheet sheet{"Settings"};
  CountPage countPage;
  NamePage namePage;
};

TEST_F(PropertySheets, LeavingAPageTakesItsDataAndARefusedValueKeepsThePage) {
  std::string shownCount, shownName;
  int tabsAfterRefusal = -1, activeAfterRefusal = -1;
  bool secondMadeEarly = true;
  td::QueueDialogScript([&](HWND d) {
    EXPECT_EQ(SendMessage(GetDlgItem(d, AFX_IDC_TAB_CONTROL), TCM_GETITEMCOUNT, 0, 0), 2);
    shownCount = Text(countPage.m_hWnd, 311);
    secondMadeEarly = namePage.m_hWnd != nullptr;  // a page is made when first shown
    SetDlgItemText(countPage.m_hWnd, 311, "many");
    ClickTab(d, 1);
  });
  td::QueueDialogScript([&](HWND d) {
    tabsAfterRefusal = static_cast<int>(SendMessage(GetDlgItem(d, AFX_IDC_TAB_CONTROL), TCM_GETCURSEL, 0, 0));
    activeAfterRefusal = sheet.GetActiveIndex();
    SetDlgItemText(countPage.m_hWnd, 311, "7");
    ClickTab(d, 1);
  });
  td::QueueDialogScript([&](HWND d) {
    EXPECT_EQ(sheet.GetActivePage(), &namePage);
    EXPECT_FALSE(IsWindowVisible(countPage.m_hWnd));
    EXPECT_TRUE(IsWindowVisible(namePage.m_hWnd));
    shownName = Text(namePage.m_hWnd, 321);
    SetDlgItemText(namePage.m_hWnd, 321, "second");
    Press(d, IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(shownCount, "5");
  EXPECT_FALSE(secondMadeEarly);
  EXPECT_TRUE(LogHas("Enter a whole number."));
  EXPECT_EQ(tabsAfterRefusal, 0);
  EXPECT_EQ(activeAfterRefusal, 0);
  EXPECT_EQ(shownName, "first");
  EXPECT_EQ(countPage.count, 7);
  EXPECT_STREQ(namePage.name, "second");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"count:set", "name:set", "count:apply", "name:apply"}));
  EXPECT_EQ(sheet.m_hWnd, nullptr);
  EXPECT_EQ(countPage.m_hWnd, nullptr);
}

TEST_F(PropertySheets, CancelKeepsTheMembersAndTellsEveryPageMade) {
  td::QueueDialogScript([&](HWND d) {
    SetDlgItemText(countPage.m_hWnd, 311, "9");
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(countPage.count, 5);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"count:set", "count:cancel"}));
}

TEST_F(PropertySheets, ApplyIsLitByAChangedPageAndAppliesWithoutClosing) {
  bool litBefore = true, litAfterChange = false, litAfterApply = true, stillOpen = false;
  int countAfterApply = 0;
  td::QueueDialogScript([&](HWND d) {
    HWND apply = GetDlgItem(d, ID_APPLY_NOW);
    litBefore = IsWindowEnabled(apply);
    SetDlgItemText(countPage.m_hWnd, 311, "12");
    countPage.SetModified();
    litAfterChange = IsWindowEnabled(apply);
    Press(d, ID_APPLY_NOW);
    litAfterApply = IsWindowEnabled(apply);
    countAfterApply = countPage.count;
    stillOpen = IsWindow(d);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_FALSE(litBefore);
  EXPECT_TRUE(litAfterChange);
  EXPECT_FALSE(litAfterApply);
  EXPECT_EQ(countAfterApply, 12);
  EXPECT_TRUE(stillOpen);
  EXPECT_FALSE(countPage.IsModified());
}

TEST_F(PropertySheets, TheChosenFirstPageOpensAndNoHelpButtonUnlessAsked) {
  sheet.SetActivePage(1);
  bool helpShown = true;
  td::QueueDialogScript([&](HWND d) {
    helpShown = GetDlgItem(d, static_cast<int>(ID_HELP)) != nullptr;
    EXPECT_EQ(sheet.GetActivePage(), &namePage);
    EXPECT_EQ(countPage.m_hWnd, nullptr);
    Press(d, IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_FALSE(helpShown);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"name:set", "name:apply"}));
}

TEST_F(PropertySheets, ASheetWithoutPagesOrWithAMissingTemplateIsNotMade) {
  CPropertySheet empty("Empty");
  EXPECT_EQ(empty.DoModal(), -1);
  CPropertyPage missing(999);
  CPropertySheet broken("Broken");
  broken.AddPage(&missing);
  EXPECT_EQ(broken.DoModal(), -1);
}

}  // namespace propsheet_test
}  // namespace
