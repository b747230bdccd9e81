// Property sheets headless: pages under a tab control, the data exchange on
// leaving a page (a refused value keeps the page), OK, Cancel and Apply.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/commctrl.h"
#include "platform/framework/tests/fixture.h"

namespace {
namespace propsheet_test {

using kstv::fwtest::FrameworkTest;
namespace td = kstv::testdriver;

// One log shared by both page classes, in call order. The static outlives each test, so the
// fixture's SetUp has to clear it.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class CountPage : public CPropertyPage {
 public:
  CountPage() : CPropertyPage(201) {}
  int count = 5;
  // Runs in both directions: it fills control 311 from count when the page is shown and reads it
  // back when the page is left or applied. The range check follows the transfer because it tests
  // the value just read.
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
  // Logs without calling the base. NamePage has no such override, so a cancelled name page leaves
  // no entry.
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
    // The order of adding gives the tab index: the count page is 0, the name page 1. The sheet
    // works on these very objects, so they must live until DoModal returns.
    sheet.AddPage(&countPage);
    sheet.AddPage(&namePage);
  }
  // A click on tab i of the sheet's tab control, as the user makes it.
  static void ClickTab(HWND sheetWindow, int i) {
    HWND tab = GetDlgItem(sheetWindow, AFX_IDC_TAB_CONTROL);
    RECT r{};
    // A failed assertion here leaves only this helper; the calling script goes on without the
    // click.
    ASSERT_TRUE(SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)));
    // The middle of the tab's rectangle, so a tab from 0 to 60 is clicked at 30.
    td::Click(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  static std::string Text(HWND dialog, int id) {
    char text[64] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
  }
  // SendMessage returns once the command is handled, so a script may check its effect on the next
  // line.
  static void Press(HWND sheetWindow, int id) { SendMessage(sheetWindow, WM_COMMAND, static_cast<WPARAM>(id), 0); }

  CPropertySheet sheet{"Settings"};
  CountPage countPage;
  NamePage namePage;
};

TEST_F(PropertySheets, LeavingAPageTakesItsDataAndARefusedValueKeepsThePage) {
  std::string shownCount, shownName;
  // Each starts at a value the checks below reject, so a script that never ran fails the test.
  int tabsAfterRefusal = -1, activeAfterRefusal = -1;
  bool secondMadeEarly = true;
  // The scripts are queued before DoModal, which doesn't return until the sheet closes. They run
  // one after another on the same sheet, each taking up where the click before left it.
  td::QueueDialogScript([&](HWND d) {
    EXPECT_EQ(SendMessage(GetDlgItem(d, AFX_IDC_TAB_CONTROL), TCM_GETITEMCOUNT, 0, 0), 2);
    shownCount = Text(countPage.m_hWnd, 311);
    secondMadeEarly = namePage.m_hWnd != nullptr;  // a page is made when first shown
    // Not a number, so the exchange refuses it when the tab click tries to leave the page.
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
  // The refused click adds nothing: count:set stands once and name:set comes only after the 7 is
  // accepted. OK then applies both pages in tab order, though the name page is the active one.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"count:set", "name:set", "count:apply", "name:apply"}));
  EXPECT_EQ(sheet.m_hWnd, nullptr);
  EXPECT_EQ(countPage.m_hWnd, nullptr);
}

TEST_F(PropertySheets, CancelKeepsTheMembersAndTellsEveryPageMade) {
  td::QueueDialogScript([&](HWND d) {
    // A value within 1 to 100, so count staying 5 comes from the cancel and not from a refusal.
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
    // CountPage has no handler that reacts to edits, so the script sets the mark itself.
    countPage.SetModified();
    litAfterChange = IsWindowEnabled(apply);
    Press(d, ID_APPLY_NOW);
    litAfterApply = IsWindowEnabled(apply);
    countAfterApply = countPage.count;
    stillOpen = IsWindow(d);
    // Apply leaves the sheet open, so the script has to close it for DoModal to return.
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
    // The first page was never shown and so has no window; OK passes it over, and the log holds
    // name entries alone.
    EXPECT_EQ(countPage.m_hWnd, nullptr);
    Press(d, IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_FALSE(helpShown);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"name:set", "name:apply"}));
}

// A sheet that may ask for Help (the flag is the sheet's own, protected).
class HelpSheet : public CPropertySheet {
 public:
  HelpSheet(bool help) : CPropertySheet("Buttons") { showHelp_ = help ? TRUE : FALSE; }
};

// PSH_NOAPPLYNOW leaves the Apply button out; the buttons made stand in one
// row under the tab control, 50 by 14 dialog units each, 4 units apart, the
// last ending at the tab control's right edge and the row 7 units below it.
TEST_F(PropertySheets, TheNoApplyFlagLeavesApplyOutAndTheRowEndsAtTheTabsEdge) {
  struct Case {
    DWORD flags;
    bool help;
    std::vector<int> buttons;  // left to right
  };
  const Case cases[] = {
      {0, false, {IDOK, IDCANCEL, ID_APPLY_NOW}},
      {0, true, {IDOK, IDCANCEL, ID_APPLY_NOW, static_cast<int>(ID_HELP)}},
      {PSH_NOAPPLYNOW, false, {IDOK, IDCANCEL}},
      {PSH_NOAPPLYNOW, true, {IDOK, IDCANCEL, static_cast<int>(ID_HELP)}},
  };
  for (const Case& c : cases) {
    // A new sheet and page for each case, so no flag or modified mark carries over.
    HelpSheet one(c.help);
    CountPage page;
    one.AddPage(&page);
    one.m_psh.dwFlags |= c.flags;
    std::vector<int> made;
    std::vector<RECT> places;
    // Sizes in dialog units, held in right and bottom. MapDialogRect turns them into pixels in
    // place and needs the live dialog for its font.
    RECT tab{}, width{0, 0, 50, 14}, gap{0, 0, 4, 7};
    td::QueueDialogScript([&](HWND d) {
      for (int id : {IDOK, IDCANCEL, ID_APPLY_NOW, static_cast<int>(ID_HELP)})
        if (HWND b = GetDlgItem(d, id)) {
          made.push_back(id);
          RECT r;
          GetWindowRect(b, &r);
          // From screen to sheet coordinates, the rectangle taken as two points, so that buttons
          // and tab control can be compared.
          MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
          places.push_back(r);
        }
      GetWindowRect(GetDlgItem(d, AFX_IDC_TAB_CONTROL), &tab);
      MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&tab), 2);
      MapDialogRect(d, &width);
      MapDialogRect(d, &gap);
      // Setting the modified mark with no Apply button to light is harmless.
      page.SetModified();
      Press(d, IDOK);
    });
    EXPECT_EQ(one.DoModal(), IDOK) << c.flags;
    const std::string what = "flags " + std::to_string(c.flags) + (c.help ? " with help" : "");
    // Equal counts here, with each expected button found below, mean that no extra button was
    // made.
    ASSERT_EQ(made.size(), c.buttons.size()) << what;
    // GetDlgItem looked in id order: put the places in the expected row order.
    for (size_t i = 0; i < c.buttons.size(); ++i) {
      // A button not found gives made.size(), which the next check stops before places is indexed.
      const size_t at = static_cast<size_t>(std::find(made.begin(), made.end(), c.buttons[i]) - made.begin());
      ASSERT_LT(at, made.size()) << what << ": button " << c.buttons[i];
      const RECT& r = places[at];
      EXPECT_EQ(r.right - r.left, width.right) << what << ": button " << c.buttons[i];
      EXPECT_EQ(r.bottom - r.top, width.bottom) << what;
      EXPECT_EQ(r.top, tab.bottom + gap.bottom) << what;
      // Buttons standing to the right of this one. With three, OK has 2, so its right edge lies 2
      // * (50 + 4) = 108 dialog units left of the tab control's; the last has 0 and ends level
      // with it.
      const int fromRight = static_cast<int>(c.buttons.size() - 1 - i);
      EXPECT_EQ(r.right, tab.right - fromRight * (width.right + gap.right)) << what << ": button " << c.buttons[i];
    }
  }
}

TEST_F(PropertySheets, ASheetWithoutPagesOrWithAMissingTemplateIsNotMade) {
  CPropertySheet empty("Empty");
  // No script is queued: DoModal answers -1 without a dialog to drive.
  EXPECT_EQ(empty.DoModal(), -1);
  CPropertyPage missing(999);
  CPropertySheet broken("Broken");
  broken.AddPage(&missing);
  EXPECT_EQ(broken.DoModal(), -1);
}

}  // namespace propsheet_test
}  // namespace
