// The page size and page settings dialogs, scripted through their
// templates. Expected bounds are worked out by hand in the cases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "schematic/dialogs/page_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/sheets/page_border.h"
#include "schematic/sheets/sheet_sizes.h"

namespace {
namespace page_dialogs_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::IsChecked;
using dialog_test_support::IsEnabled;
using dialog_test_support::Notify;
using dialog_test_support::Text;
using PageSizeTest = dialog_test_support::DialogTest;

// The length test has to come first: with a tail longer than the text the unsigned subtraction
// would wrap and compare would throw. An empty tail matches any text. Only the end is compared, so
// a logged box may carry other text ahead of the message.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// OK, and Cancel when a refusal (a box) kept the dialog open.
void OkThenCancelIfRefused(HWND h) {
  // The count is compared with the one before the click, not with zero, so boxes logged earlier
  // don't count as a refusal. Cancel is skipped after an accepted OK because the dialog is closed
  // by then.
  const size_t boxes = td::MessageBoxLog().size();
  Click(h, IDOK);
  if (td::MessageBoxLog().size() != boxes) Click(h, IDCANCEL);
}

TEST_F(PageSizeTest, OpeningChecksTheLetterAndShowsOnlyUserSizes) {
  struct Case {
    int letter, unit, width, height;
    int checked;
    bool enabled;
    const char* shownWidth;
    const char* unitLabel;
  };
  // Upper-case letters are the inch sizes and lower-case ones the metric sizes, with their own
  // buttons: C is 103 and X is 106, b is 108 and x is 112. Inch sizes are held in hundredths, so
  // 7500 is shown as "75.00", while millimetres are whole and 1905 stays "1905".
  const Case cases[] = {
      {'X', 'i', 7500, 850, 106, true, "75.00", "in"},
      {'x', 'm', 1905, 12, 112, true, "1905", "mm"},
      {'b', 'm', 0, 0, 108, false, "", "mm"},
      {'C', 'i', 0, 0, 103, false, "", "in"},
      {'Q', 'i', 0, 0, 101, false, "", "in"},  // an unknown letter stands for A
  };
  for (const Case& c : cases) {
    CPageSizeDlg dlg(c.letter, c.unit, c.width, c.height);
    int checked = 0;
    bool enabled = false;
    std::string width, label;
    td::QueueDialogScript([&](HWND h) {
      // The first checked button gives its id and any further one turns the result into -1, so a
      // row passes only if exactly one of the twelve is checked.
      for (int id = 101; id <= 112; ++id)
        if (IsChecked(h, id)) checked = checked ? -1 : id;
      enabled = IsEnabled(h, 301) && IsEnabled(h, 302);
      width = Text(h, 301);
      label = Text(h, 601);
      Click(h, IDCANCEL);
    });
    EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
    // The cast makes a failure print the letter; as an int it would print its character code.
    EXPECT_EQ(checked, c.checked) << static_cast<char>(c.letter);
    EXPECT_EQ(enabled, c.enabled) << static_cast<char>(c.letter);
    EXPECT_EQ(width, c.shownWidth) << static_cast<char>(c.letter);
    EXPECT_EQ(label, c.unitLabel) << static_cast<char>(c.letter);
  }
}

// The limits are 75 inches (7500 hundredths) and 1905 mm, both inclusive.
TEST_F(PageSizeTest, UserDimensionsAreCheckedOnOk) {
  struct Case {
    int button;
    const char* width;
    const char* height;
    const char* refusal;  // null: accepted
    int letter, unit, storedWidth, storedHeight;
  };
  // Inch entries are stored in hundredths, so "75.00" by "8.5" becomes 7500 by 850. One hundredth
  // or one millimetre more is refused, for the height as for the width. The four stored values of
  // a refused row are fillers that the test does not read.
  const Case cases[] = {
      {106, "75.00", "8.5", nullptr, 'X', 'i', 7500, 850},
      {106, "75.01", "8.5", "Specified page dimension(s) exceeds limit of 75inches or 1905mm", 0, 0, 0, 0},
      {106, "10", "75.01", "Specified page dimension(s) exceeds limit of 75inches or 1905mm", 0, 0, 0, 0},
      {112, "1905", "100", nullptr, 'x', 'm', 1905, 100},
      {112, "1906", "100", "Specified page dimension(s) exceeds limit of 75inches or 1905mm", 0, 0, 0, 0},
      {106, "", "8", "Please specify page dimensions", 0, 0, 0, 0},
      {112, "300", "", "Please specify page dimensions", 0, 0, 0, 0},
      {106, "0", "8", "Must be greater than 0", 0, 0, 0, 0},
      {112, "-4", "8", "Must be greater than 0", 0, 0, 0, 0},
      {106, "1.234", "8", "resolution can only be specified to two decimal places:  1.234", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    td::ClearMessageBoxLog();
    // 11 and 22 appear in no accepted row, so a width still at 11 after a refusal proves that
    // nothing was stored.
    CPageSizeDlg dlg('A', 'i', 11, 22);
    bool enabled = false;
    std::string unit;
    td::QueueDialogScript([&](HWND h) {
      // The user-defined button comes first because the dialog opens on A, a fixed size whose
      // fields are disabled; the enabled state and the unit label are read as that click left
      // them.
      Click(h, c.button);
      enabled = IsEnabled(h, 301);
      unit = Text(h, 602);
      SetDlgItemText(h, 301, c.width);
      SetDlgItemText(h, 302, c.height);
      OkThenCancelIfRefused(h);
    });
    const int result = dlg.Run(nullptr);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(unit, c.button == 106 ? "in" : "mm");
    if (c.refusal == nullptr) {
      EXPECT_EQ(result, IDOK) << c.width;
      EXPECT_TRUE(td::MessageBoxLog().empty()) << c.width;
      EXPECT_EQ(dlg.Letter(), c.letter);
      EXPECT_EQ(dlg.Unit(), c.unit);
      EXPECT_EQ(dlg.Width(), c.storedWidth);
      EXPECT_EQ(dlg.Height(), c.storedHeight);
    } else {
      // OkThenCancelIfRefused pressed Cancel only because a box came up, so IDCANCEL means that OK
      // did not close the dialog.
      EXPECT_EQ(result, IDCANCEL) << c.width;
      ASSERT_EQ(td::MessageBoxLog().size(), 1u) << c.width;
      EXPECT_TRUE(EndsWith(td::MessageBoxLog()[0], c.refusal)) << td::MessageBoxLog()[0];
      // A refused height leaves the width it follows unstored too.
      EXPECT_EQ(dlg.Width(), 11);
      EXPECT_EQ(dlg.Letter(), 'A');
    }
  }
}

TEST_F(PageSizeTest, AFixedSizeKeepsTheTypedFieldsButNotTheirValues) {
  CPageSizeDlg dlg('X', 'i', 1200, 900);
  // Starts as true because false is expected, so the result has to come from the script.
  bool enabled = true;
  std::string kept;
  int checkedInches = 0;
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, "30");
    Click(h, 107);  // A4: the metric box, one choice with the inch box
    enabled = IsEnabled(h, 301);
    kept = Text(h, 301);
    // X was checked at the start, so a count of 0 shows that clicking a metric button also clears
    // the inch buttons, though they are another box.
    for (int id = 101; id <= 106; ++id) checkedInches += IsChecked(h, id) ? 1 : 0;
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(kept, "30");
  EXPECT_EQ(checkedInches, 0);
  EXPECT_EQ(dlg.Letter(), 'a');
  EXPECT_EQ(dlg.Unit(), 'm');
  // The field still reads "30", which would be 3000 hundredths, but OK on a fixed size does not
  // read it: the 1200 by 900 given to the constructor stay.
  EXPECT_EQ(dlg.Width(), 1200);
  EXPECT_EQ(dlg.Height(), 900);
}

// ---------------------------------------------------------------------------
// Page margins

TEST_F(PageSizeTest, MarginsAreShownInTheirUnitAndReadBackAsTyped) {
  struct Case {
    int unit;
    const char* label;
  };
  for (const Case& c : {Case{'i', "in"}, Case{'m', "mm"}}) {
    CPageMargins margins;
    // The four texts all differ, so a margin shown in the wrong field would be noticed. They are
    // held as text and not as numbers, which is why "x" can be one of them.
    margins.unit = c.unit;
    margins.top = "0.5";
    margins.left = "1";
    margins.bottom = std::string(150, '9');
    margins.right = "x";
    CPageMarginsDlg dlg(margins);
    std::vector<std::string> shown, labels;
    td::QueueDialogScript([&](HWND h) {
      for (int id = 301; id <= 304; ++id) shown.push_back(Text(h, id));
      for (int id = 601; id <= 604; ++id) labels.push_back(Text(h, id));
      SetDlgItemText(h, 302, "not a number");  // top
      // OK takes the text as it stands: "not a number" comes back as the top margin and no check
      // refuses it.
      Click(h, IDOK);
    });
    ASSERT_EQ(dlg.Run(nullptr), IDOK);
    // Left, top, right, bottom; a text is cut at 99 characters.
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "0.5", "x", std::string(99, '9')}));
    EXPECT_EQ(labels, std::vector<std::string>(4, c.label));
    EXPECT_EQ(dlg.Margins().top, "not a number");
    // The cut is lasting: 150 nines went in, and the 99 that fitted the field are what OK stores.
    EXPECT_EQ(dlg.Margins().bottom, std::string(99, '9'));
    EXPECT_EQ(dlg.Margins().unit, c.unit);
  }
}

// ---------------------------------------------------------------------------
// Page settings

// Keeps the size and border settings of every size and puts them back.
class PageSettingsTest : public dialog_test_support::DialogTest {
 protected:
  // border holds the ten values in GetForSize's order; entry 0 is the style and entries 2 and 3
  // are the zones across and down.
  struct Saved {
    int w, h, pin, border[10];
  };
  // The size and border tables are shared by the whole process, so a test's changes would
  // otherwise reach the tests that run after it. The base class is set up first and torn down
  // last.
  void SetUp() override {
    DialogTest::SetUp();
    for (int i = 0; i < CBorderSettings::kSizeCount; ++i) {
      Saved& s = saved[i];
      const int letter = CBorderSettings::Row(i).letter;
      PageSizeExtent(letter, &s.w, &s.h, &s.pin, nullptr);
      int* b = s.border;
      CBorderSettings::GetForSize(letter, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8], &b[9]);
    }
  }
  void TearDown() override {
    for (int i = 0; i < CBorderSettings::kSizeCount; ++i) {
      const Saved& s = saved[i];
      const int letter = CBorderSettings::Row(i).letter;
      SetPageSizeExtent(letter, s.w, s.h, s.pin);
      // Every size is written twice, first under style 1 and then under its saved style. The order
      // matters: the last call decides which style stays.
      CBorderSettings::SetForSize(letter, 1, s.border[1], s.border[2], s.border[3], s.border[4], s.border[5],
                                  s.border[6], s.border[7], s.border[8], s.border[9]);
      CBorderSettings::SetForSize(letter, s.border[0], s.border[1], s.border[2], s.border[3], s.border[4],
                                  s.border[5], s.border[6], s.border[7], s.border[8], s.border[9]);
    }
    DialogTest::TearDown();
  }
  // Style 1 is the zoned border; everything but the two zone counts is zero, the margins included.
  static void SetZoned(int letter, int hZones, int vZones) {
    CBorderSettings::SetForSize(letter, 1, 0, hZones, vZones, 0, 0, 0, 0, 0, 0);
  }
  // CB_SETCURSEL moves the selection without telling the parent window, so CBN_SELCHANGE is sent
  // by hand; without it the dialog would go on showing the old size.
  static void ChooseSize(HWND h, int row) {
    SendDlgItemMessage(h, 401, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    Notify(h, 401, CBN_SELCHANGE);
  }
  Saved saved[CBorderSettings::kSizeCount];
};

TEST_F(PageSettingsTest, OpeningShowsTheRowOfTheLetterInItsUnit) {
  SetPageSizeExtent('a', 297, 210, 10);
  SetZoned('a', 4, 3);
  CPageSettingsDlg dlg('a');
  std::string name, width, spacing, zones, label;
  // Each flag starts at the opposite of what is expected, so a script that did not run fails the
  // checks.
  bool widthEnabled = false, zonesEnabled = false, userWidthEnabled = true;
  int count = 0;
  td::QueueDialogScript([&](HWND h) {
    count = static_cast<int>(SendDlgItemMessage(h, 401, CB_GETCOUNT, 0, 0));
    name = Text(h, 401);
    width = Text(h, 301);
    spacing = Text(h, 303);
    zones = Text(h, 304);
    label = Text(h, 605);
    widthEnabled = IsEnabled(h, 301);
    zonesEnabled = IsEnabled(h, 304);
    // The move to row 11 comes after all the reads, since it replaces the A4 values in the fields.
    ChooseSize(h, 11);  // "User-defined (mm)"
    userWidthEnabled = IsEnabled(h, 301);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_EQ(count, 12);
  EXPECT_EQ(name, "A4");
  EXPECT_EQ(width, "297");
  EXPECT_EQ(spacing, "02.50");  // 10 quarter millimetres
  EXPECT_EQ(zones, "4");
  EXPECT_EQ(label, "mm");
  EXPECT_TRUE(widthEnabled);
  EXPECT_TRUE(zonesEnabled);
  EXPECT_FALSE(userWidthEnabled);
}

// Size C is 2020 by 1520 hundredths with a spacing of 10: the drawing area
// is (2020 * 10 / 10) * 10 / 10 = 2020 wide, so 2020 / 550 = 3 to
// 2020 / 100 = 20 zones across; 1520 gives 2 to 15 down and a margin of at
// most 1520 / 3 = 506. A4 (297 mm, spacing 10 quarter millimetres) is
// (297 * 40 / 10) * 10 / 10 = 1188 quarter millimetres: 2 to 11 zones.
TEST_F(PageSettingsTest, OkChecksTheShownRowByTheDrawingArea) {
  struct Case {
    int letter;
    const char* field;  // control id as text
    const char* typed;
    const char* refusal;  // null: accepted
  };
  // Each row changes a single field: 303 is the spacing, 304 and 306 the zones across and down,
  // 305 and 307 the horizontal and vertical margins. "0.09" is 9 hundredths, one short of the
  // least spacing of 10, whereas "0" meets the check for a positive number first. On A4 the
  // spacing counts in quarter millimetres: 2.5 would be 10 of them, but 2.6 is 10.4 and is
  // refused.
  const Case cases[] = {
      {'C', "304", "3", nullptr},
      {'C', "304", "20", nullptr},
      {'C', "304", "2", "The number of horizontal zones must be between 3 and 20 for the given width"},
      {'C', "304", "21", "The number of horizontal zones must be between 3 and 20 for the given width"},
      {'C', "306", "16", "The number of vertical zones must be between 2 and 15 for the given height"},
      {'C', "307", "5.06", nullptr},
      {'C', "307", "5.07", "Borders cannot be drawn with the given vertical margin"},
      {'C', "305", "-0.01", "Borders cannot be drawn with the given horizontal margin"},
      {'C', "303", "0.09", "Minimum pin to pin spacing is 10 units"},
      {'C', "303", "0.10", nullptr},
      {'C', "303", "0", "Must be greater than 0"},
      {'C', "301", "0.001", "resolution can only be specified to two decimal places:  0.001"},
      {'a', "304", "2", nullptr},
      {'a', "304", "1", "The number of horizontal zones must be between 2 and 11 for the given width"},
      {'a', "304", "12", "The number of horizontal zones must be between 2 and 11 for the given width"},
      {'a', "303", "2.6", "size must be in .25 millimeter increments:  2.6"},
      // A user-defined size takes any zones and margins.
      {'X', "304", "999", nullptr},
      {'x', "307", "9999", nullptr},
  };
  for (const Case& c : cases) {
    SetPageSizeExtent('C', 2020, 1520, 10);
    SetPageSizeExtent('a', 297, 210, 10);
    // 5 by 4 zones suit both fixed sizes, so only the typed field can cause a refusal: C takes 3
    // to 20 across and 2 to 15 down, and A4 takes 2 to 11 across and, by the same sum, 840 / 550 =
    // 1 to 840 / 100 = 8 down.
    SetZoned(c.letter, 5, 4);
    td::ClearMessageBoxLog();
    CPageSettingsDlg dlg(c.letter);
    td::QueueDialogScript([&](HWND h) {
      SetDlgItemText(h, std::atoi(c.field), c.typed);
      OkThenCancelIfRefused(h);
    });
    const int result = dlg.Run(nullptr);
    const std::string label = std::string(1, static_cast<char>(c.letter)) + " " + c.field + "=" + c.typed;
    if (c.refusal == nullptr) {
      EXPECT_EQ(result, IDOK) << label;
      EXPECT_TRUE(td::MessageBoxLog().empty()) << label;
    } else {
      EXPECT_EQ(result, IDCANCEL) << label;
      ASSERT_EQ(td::MessageBoxLog().size(), 1u) << label;
      EXPECT_TRUE(EndsWith(td::MessageBoxLog()[0], c.refusal)) << td::MessageBoxLog()[0];
    }
  }
}

TEST_F(PageSettingsTest, AnOutlineIgnoresTheZoneFieldsAndOkWritesTheTableBack) {
  SetPageSizeExtent('B', 1520, 970, 10);
  SetZoned('B', 4, 3);
  CPageSettingsDlg dlg('B');
  bool zonesEnabled = true;
  td::QueueDialogScript([&](HWND h) {
    // The width is typed before the click on Outline and again after it; the second entry is the
    // one OK finds in the field.
    SetDlgItemText(h, 301, "16.00");
    Click(h, 101);  // Outline
    zonesEnabled = IsEnabled(h, 304);
    SetDlgItemText(h, 301, "16.00");
    // Under a zoned border 999 zones would be far beyond the 1520 / 100 = 15 that B allows, and
    // "junk" is no margin at all. No box may come up, because an outline uses neither field.
    SetDlgItemText(h, 304, "999");
    SetDlgItemText(h, 305, "junk");
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_FALSE(zonesEnabled);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  // ApplyTable carries the dialog's rows to the shared tables, so it has to run before they are
  // read back below.
  dlg.ApplyTable();
  // style starts at 1 so that the expected 0 can only come from GetForSize.
  int width = 0, style = 1, hZones = 0;
  PageSizeExtent('B', &width, nullptr, nullptr, nullptr);
  CBorderSettings::GetForSize('B', &style, nullptr, &hZones, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr);
  EXPECT_EQ(width, 1600);
  EXPECT_EQ(style, 0);
  // The 4 is the count set by SetZoned: the 999 typed under the outline was not taken over.
  EXPECT_EQ(hZones, 4);
}

// Moving to another size validates the one shown; a refusal keeps it shown
// and named. Cancel forgets the edits of every size.
TEST_F(PageSettingsTest, ChangingSizeValidatesAndCancelRestoresEverySize) {
  SetPageSizeExtent('A', 970, 720, 10);
  SetPageSizeExtent('D', 3220, 2020, 10);
  SetZoned('A', 2, 2);
  SetZoned('D', 6, 4);
  CPageSettingsDlg dlg('A');
  std::string afterRefusal, nameAfterRefusal, shownD;
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, "9.00");
    // 0.05 is 5 hundredths, below the least spacing of 10, so the move to D has to fail.
    SetDlgItemText(h, 303, "0.05");
    ChooseSize(h, 3);  // D: refused, A stays
    // The typed 9.00 must survive the refusal. The combo already stood on D when the notification
    // went out, so the dialog itself has to set it back to A.
    afterRefusal = Text(h, 301);
    nameAfterRefusal = Text(h, 401);
    // 0.20 is 20 units and passes, so the same move now succeeds and shows D's own width.
    SetDlgItemText(h, 303, "0.20");
    ChooseSize(h, 3);
    shownD = Text(h, 301);
    // D has to stay valid for the move back to A: 3000 / 550 = 5 to 3000 / 100 = 30 zones across,
    // and it has 6.
    SetDlgItemText(h, 301, "30.00");
    Click(h, 201);
    // Leaving D puts its new width and the box 201 into the dialog's own row, so Cancel has edits
    // of two sizes to undo, not just those of the size shown.
    ChooseSize(h, 0);
    Click(h, IDCANCEL);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_EQ(afterRefusal, "9.00");
  EXPECT_EQ(nameAfterRefusal, "A");
  EXPECT_EQ(shownD, "32.20");
  // Exactly one box: the refused spacing. The two later moves must have passed the checks
  // silently.
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_TRUE(EndsWith(td::MessageBoxLog()[0], "Minimum pin to pin spacing is 10 units"));
  // 970 and not 900: the 9.00 had been accepted on the second move to D, and Cancel still takes it
  // back.
  EXPECT_EQ(dlg.Row(0).width, 970);
  EXPECT_EQ(dlg.Row(0).spacing, 10);
  EXPECT_EQ(dlg.Row(3).width, 3220);
  EXPECT_EQ(dlg.Row(3).rounded, 0);
}

}  // namespace page_dialogs_test
}  // namespace
