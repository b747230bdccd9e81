// Pan & Zoom, Auto-Repeat, Display Options and Auto Naming driven through
// their templates by scripts, and the options command with the program's
// dialog runner writing its ini file. Expected values are reasoned from
// the dialogs' rules: lengths are hundredths of an inch or quarter
// millimetres (1.05 in = 105, 0.25 mm = 1), more than two decimals or a
// millimetre value off the quarter grid is refused, 500 units is the
// largest length (05.00 in, 500 x 0.25 = 125.00 mm), and a text that is
// no whole number reads as 0. The ini file is read back by Python's
// configparser, independently of the program's own reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/dialogs/view_settings_dialogs.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/tests/support/ini_reader.h"
#include "schematic/shell/editor_settings.h"

namespace {
namespace view_settings_dialogs_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::IsChecked;
using dialog_test_support::IsEnabled;
using dialog_test_support::Text;
using dialog_test_support::Title;
using ViewSettingsTest = dialog_test_support::DialogTest;

// The texts of the message boxes shown (their captions left out).
std::vector<std::string> BoxTexts() {
  std::vector<std::string> out;
  // A log line is the caption, a '|' and the text. Without a '|', find gives npos, and npos + 1
  // wraps to 0, so the whole line is kept.
  for (const std::string& line : td::MessageBoxLog()) out.push_back(line.substr(line.find('|') + 1));
  return out;
}

CPanZoomRecord DefaultPanZoom() {
  CPanZoomRecord r;
  // These values all lie inside the dialog's ranges, so a test that changes one field gets
  // questions about that field, apart from the fine delta, whose upper bound is the coarse delta.
  r.autoPan = 0;
  r.hotZone = 1;
  r.sensitivity = 1000;
  r.zoomFactor = 1.2;
  r.fitPercent = 95;
  r.coarseDelta = 75;
  r.fineDelta = 10;
  return r;
}

TEST_F(ViewSettingsTest, PanZoomShowsItsRecordAndTheEnableBoxGovernsTheAutoPanFields) {
  CPanZoomDlg dlg(DefaultPanZoom());
  std::vector<std::string> shown;
  std::string title;
  bool enabledBefore = true, enabledAfter = false;
  td::QueueDialogScript([&](HWND h) {
    title = Title(h);
    // The ids run in the order zoom factor, fit, hot zone, sensitivity, coarse delta, fine delta,
    // which is also the order of the expected texts below.
    for (int id : {301, 302, 303, 304, 305, 306}) shown.push_back(Text(h, id));
    // The two tests differ on purpose: with || the value is false only if both fields are
    // disabled, and with && it is true only if both are enabled, so one field left behind fails
    // either way.
    enabledBefore = IsEnabled(h, 303) || IsEnabled(h, 304);
    Click(h, 201);
    enabledAfter = IsEnabled(h, 303) && IsEnabled(h, 304);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(title, "Pan & Zoom");
  // "%5.2f" of 1.2 is one blank and "1.20".
  EXPECT_EQ(shown, (std::vector<std::string>{" 1.20", "95", "1", "1000", "75", "10"}));
  EXPECT_FALSE(enabledBefore);
  EXPECT_TRUE(enabledAfter);
  EXPECT_EQ(dlg.GetRecord().autoPan, 1);
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// The texts of the Pan & Zoom controls, labels included.
TEST_F(ViewSettingsTest, PanZoomLabelsItsFieldsAsDrawn) {
  CPanZoomDlg dlg(DefaultPanZoom());
  std::vector<std::string> texts;
  td::QueueDialogScript([&](HWND h) {
    // Walking the child windows finds the labels by their text, so the test needs no ids for them
    // and doesn't depend on their order.
    for (HWND child = GetWindow(h, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      char text[64] = "";
      GetWindowText(child, text, sizeof text);
      texts.push_back(text);
    }
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  for (const char* label : {"Enable", "Scale Factor", "Fit", "Coarse Delta", "Fine Delta"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
}

// Each case types one field and answers the range question.
TEST_F(ViewSettingsTest, PanZoomAsksAboutEachValueOutOfRangeAndSetsTheNearerBound) {
  struct Case {
    int id;
    const char* typed;
    int answer;
    // The boxes are listed in the order shown. A result of IDCANCEL means that the range question
    // was cancelled and the script had to close the dialog itself.
    std::vector<std::string> boxes;
    int result;
  };
  // A text that is no number reads as 0 and is then treated as too small. The zoom factor is a
  // floating-point value, so 1e99 is read in full and drawn down to 20, while the forty digits
  // typed into the whole-number fit field read as 0 and are raised to 50.
  const Case cases[] = {
      {301, "0.5", IDOK, {"Zoom factor = 0.5,\n should be 1 - 20,\n setting to 1."}, IDOK},
      {301, "1e99", IDOK, {"Zoom factor = 1e+99,\n should be 1 - 20,\n setting to 20."}, IDOK},
      {301, "abc", IDOK, {"Zoom factor = 0,\n should be 1 - 20,\n setting to 1."}, IDOK},
      {302, "40", IDCANCEL, {"Zoom fit = 40,\n should be 50 - 100,\n setting to 50."}, IDCANCEL},
      {302, "1234567890123456789012345678901234567890", IDOK,
       {"Zoom fit = 0,\n should be 50 - 100,\n setting to 50."}, IDOK},
      {303, "6", IDOK, {"Auto pan hot zone = 6,\n should be 0 - 5,\n setting to 5."}, IDOK},
      {304, "-1", IDOK, {"Auto pan sensitivity = -1,\n should be 0 - 5000,\n setting to 0."}, IDOK},
      // The fine delta is then checked against the coarse delta just taken.
      {305, "", IDOK,
       {"Coarse pan delta = 0,\n should be 1 - 100,\n setting to 1.",
        "Fine pan delta = 10,\n should be 1 - 1,\n setting to 1."},
       IDOK},
      {306, "90", IDOK, {"Fine pan delta = 90,\n should be 1 - 75,\n setting to 75."}, IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " in " + std::to_string(c.id));
    td::ClearMessageBoxLog();
    CPanZoomRecord in = DefaultPanZoom();
    // The hot zone and sensitivity fields are disabled while auto pan is off, so it is switched on
    // for the cases that type into 303 and 304.
    in.autoPan = 1;
    CPanZoomDlg dlg(in);
    bool stayed = false;
    td::QueueDialogScript([&](HWND h) {
      SetDlgItemText(h, c.id, c.typed);
      // One answer is queued although the case for 305 raises two boxes and still expects IDOK, so
      // the second box must not be answered with Cancel.
      td::QueueMessageBoxAnswer(c.answer);
      Click(h, IDOK);
      // m_result is IDOK once the dialog has accepted its values. If it hasn't, the script must
      // cancel, or Run would never return.
      stayed = dlg.m_result != IDOK;
      if (stayed) Click(h, IDCANCEL);
    });
    EXPECT_EQ(dlg.Run(nullptr), c.result);
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_EQ(stayed, c.result == IDCANCEL);
    if (c.result != IDOK) continue;
    const CPanZoomRecord& out = dlg.GetRecord();
    // The first box is the one about the typed field. In the case for 305 the second box concerns
    // the fine delta, which isn't compared here.
    const std::string box = c.boxes.front();
    // The bound is the last word of the message: from "setting to 75." rfind leaves "75.", and
    // stoi stops at the full stop and gives 75.
    const int bound = std::stoi(box.substr(box.rfind(' ') + 1));
    switch (c.id) {
      case 301: EXPECT_EQ(out.zoomFactor, bound); break;
      case 302: EXPECT_EQ(out.fitPercent, bound); break;
      case 303: EXPECT_EQ(out.hotZone, bound); break;
      case 304: EXPECT_EQ(out.sensitivity, bound); break;
      case 305: EXPECT_EQ(out.coarseDelta, bound); break;
      case 306: EXPECT_EQ(out.fineDelta, bound); break;
    }
  }
  // The factor set to 1 is a zoom step of 0.
  EXPECT_EQ(ZoomDeltaFromFactor(1.0), 0);
}

TEST_F(ViewSettingsTest, AutoRepeatRefusesEachOffsetWithItsOwnMessageAndTakesLengthsInTheUnit) {
  struct Case {
    int unit;
    const char* x;
    const char* y;
    std::vector<std::string> boxes;
    // Despite the names, these count hundredths only for inches; for millimetres they count
    // quarters, so 2.5 mm is 10 and -1.25 mm is -5.
    int x100, y100;  // the offsets taken, when accepted
  };
  const std::string decimals = "resolution can only be specified to two decimal places:  ";
  const std::string quarter = "size must be in .25 millimeter increments:  ";
  // In the first case both offsets are bad and each gets a box, so the check doesn't stop at the
  // first failure. In the third only y is refused: 0.3 / 0.25 is 1.2, not a whole number of
  // quarters. Negative offsets are accepted, unlike grid sizes.
  const Case cases[] = {
      {'i', "1.255", "1.255", {decimals + "1.255", decimals + "1.255"}, 0, 0},
      {'i', "1.5", "-0.25", {}, 150, -25},
      {'m', "2.5", "0.3", {quarter + "0.3"}, 0, 0},
      {'m', "2.5", "-1.25", {}, 10, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.x) + " / " + c.y);
    td::ClearMessageBoxLog();
    CAutoRepeatRecord in;
    in.unitLetter = c.unit;
    in.enabled = 0;
    in.offsetX = 0;
    // The same stored 10 is shown as 00.10 in inches and as 02.50 in millimetres, which proves
    // that the unit letter governs the display as well as the parsing.
    in.offsetY = 10;
    CAutoRepeatDlg dlg(in);
    std::vector<std::string> opened;
    td::QueueDialogScript([&](HWND h) {
      for (int id : {301, 302, 601, 602}) opened.push_back(Text(h, id));
      Click(h, 201);
      SetDlgItemText(h, 301, c.x);
      SetDlgItemText(h, 302, c.y);
      Click(h, IDOK);
      if (dlg.m_result != IDOK) Click(h, IDCANCEL);
    });
    const int result = dlg.Run(nullptr);
    const char* unitText = c.unit == 'm' ? "mm" : "in";
    // 10 hundredths of an inch, or 10 quarter millimetres.
    const char* ten = c.unit == 'm' ? "02.50" : "00.10";
    EXPECT_EQ(opened, (std::vector<std::string>{"00.00", ten, unitText, unitText}));
    EXPECT_EQ(BoxTexts(), c.boxes);
    // A refused case ends here: the dialog was cancelled, so there are no accepted offsets to
    // compare.
    if (!c.boxes.empty()) {
      EXPECT_EQ(result, IDCANCEL);
      continue;
    }
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(dlg.GetRecord().enabled, 1);
    EXPECT_EQ(dlg.GetRecord().offsetX, c.x100);
    EXPECT_EQ(dlg.GetRecord().offsetY, c.y100);
  }
  CAutoRepeatRecord cleared;
  cleared.offsetY = 10;
  cleared.enabled = 1;
  CAutoRepeatDlg::ClearRecord(&cleared);
  EXPECT_EQ(cleared.enabled + cleared.offsetX + cleared.offsetY + cleared.unitLetter, 0);
}

CDisplayOptionsRecord DisplayRecord(int unit) {
  // Words not set here are expected to be 0: the tests below find the matching boxes unchecked.
  CDisplayOptionsRecord r;
  r.unitLetter = unit;
  r.values[CDisplayOptionsRecord::kGridOn] = 1;
  r.values[CDisplayOptionsRecord::kRubberband] = 1;
  r.values[CDisplayOptionsRecord::kGridSize] = 10;
  r.values[CDisplayOptionsRecord::kTextGridSize] = 5;
  r.values[CDisplayOptionsRecord::kSnapToPinGravity] = 1;
  return r;
}

TEST_F(ViewSettingsTest, DisplayOptionsParsesTheGridSizeInTheUnitAndRefusesBadSizes) {
  // In this dialog the two resolution messages end at the blanks after the colon, without the
  // typed text; Auto-Repeat and the symbol editor's dialog append it.
  const std::string decimals = "resolution can only be specified to two decimal places:  ";
  const std::string quarter = "size must be in .25 millimeter increments:  ";
  const std::string limit = "You must limit your entries to values no greater than ";
  const std::string positive = "Please enter a grid size greater than 0";
  const std::string improper = "Improper number";
  struct Case {
    int unit;
    const char* typed;
    int taken;  // -1: refused
    std::vector<std::string> boxes;
  };
  // 5.01 in and 125.25 mm both come to 501 units, one over the limit of 500, while 5 in is exactly
  // 500 and is taken. A size of -1 in raises two boxes, the limit first and then the demand for a
  // size above 0, so one bad value can fail both checks.
  const Case cases[] = {
      {'i', "1.5", 150, {}},
      {'i', "1.05", 105, {}},
      {'i', "1.555", -1, {decimals}},
      {'m', "0.3", -1, {quarter}},
      {'m', "0.25", 1, {}},
      {'i', "0", -1, {positive}},
      // No number at all, or none that fits: "Improper number" alone, the
      // grid size kept as it was.
      {'i', "", -1, {improper}},
      {'i', "12abc", -1, {improper}},
      {'m', "1e99", -1, {improper}},
      {'i', "5.01", -1, {limit + "05.00"}},
      {'i', "5", 500, {}},
      {'m', "125.25", -1, {limit + "125.00"}},
      {'i', "-1", -1, {limit + "05.00", positive}},
      {'i', "1234567890123456789012345678901234567890", -1, {improper}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.unit == 'm' ? " mm" : " in"));
    td::ClearMessageBoxLog();
    CSchDisplayOptionsDlg dlg(DisplayRecord(c.unit));
    td::QueueDialogScript([&](HWND h) {
      SetDlgItemText(h, 301, c.typed);
      Click(h, IDOK);
      // A refused size leaves the dialog open, so the script closes it; that is why the refused
      // cases expect IDCANCEL.
      if (dlg.m_result != IDOK) Click(h, IDCANCEL);
    });
    const int result = dlg.Run(nullptr);
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_EQ(result, c.taken < 0 ? IDCANCEL : IDOK);
    if (c.taken >= 0) {
      EXPECT_EQ(dlg.GetRecord().values[CDisplayOptionsRecord::kGridSize], c.taken);
    }
  }
}

TEST_F(ViewSettingsTest, DisplayOptionsShowsEverySwitchAndLengthAndReadsThemBack) {
  CDisplayOptionsRecord in = DisplayRecord('m');
  // Without this, box 210 would open unchecked and the test would not show that the word reaches
  // its control.
  in.values[CDisplayOptionsRecord::kSnapToPin] = 1;
  CSchDisplayOptionsDlg dlg(in);
  std::map<int, bool> checks;
  std::vector<std::string> texts;
  std::string title;
  td::QueueDialogScript([&](HWND h) {
    title = Title(h);
    for (int id : {201, 203, 204, 206, 208, 209, 210}) checks[id] = IsChecked(h, id);
    for (int id : {301, 302, 303, 601, 602, 603}) texts.push_back(Text(h, id));
    Click(h, 206);  // rubberband off
    Click(h, 203);  // orthogonal on
    // 0.5 mm is two quarter millimetres, so the gravity goes from 1 to 2 while the two grid fields
    // are left alone.
    SetDlgItemText(h, 303, "0.5");
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(title, "Display Options");
  const std::map<int, bool> expected = {{201, true},  {203, false}, {204, false}, {206, true},
                                        {208, false}, {209, false}, {210, true}};
  EXPECT_EQ(checks, expected);
  // 10, 5 and 1 quarter millimetres.
  EXPECT_EQ(texts, (std::vector<std::string>{"02.50", "01.25", "00.25", "mm", "mm", "mm"}));
  // The expected record starts as a copy of the input and gets just the three edits. Comparing it
  // word by word up to kCount also catches a word the dialog changed without being asked.
  CDisplayOptionsRecord want = in;
  want.values[CDisplayOptionsRecord::kRubberband] = 0;
  want.values[CDisplayOptionsRecord::kOrthogonal] = 1;
  want.values[CDisplayOptionsRecord::kSnapToPinGravity] = 2;
  for (int i = 0; i < CDisplayOptionsRecord::kCount; ++i)
    EXPECT_EQ(dlg.GetRecord().values[i], want.values[i]) << i;
}

// The symbol editor's dialog: its own controls for the words, its gravity
// a length like the grids, and a parse warning that ends with the text.
TEST_F(ViewSettingsTest, SymbolDisplayOptionsMapsItsOwnControlsAndAppendsTheTypedTextToAParseWarning) {
  CDisplayOptionsRecord in;
  in.unitLetter = 'i';
  // Both dialogs share one values array, but this one names some of its words itself, so the index
  // has to come from CSymDisplayOptionsDlg for those words and from the record for the grid sizes.
  in.values[CSymDisplayOptionsDlg::kSnapToGrid] = 1;
  in.values[CSymDisplayOptionsDlg::kCursorXY] = 1;
  in.values[CSymDisplayOptionsDlg::kGravity] = 3;
  in.values[CDisplayOptionsRecord::kGridSize] = 10;
  in.values[CDisplayOptionsRecord::kTextGridSize] = 5;
  in.values[4] = 7;  // words the dialog does not show stay as they are
  in.values[10] = 9;
  CSymDisplayOptionsDlg dlg(in);
  std::map<int, bool> checks;
  std::vector<std::string> texts;
  td::QueueDialogScript([&](HWND h) {
    for (int id : {201, 203, 205, 206, 207}) checks[id] = IsChecked(h, id);
    for (int id : {301, 302, 303}) texts.push_back(Text(h, id));
    // 0.125 has three decimals, so the first OK must be refused with the dialog still open; the
    // steps after it rely on that. The second try, 0.12, is stored as 12 hundredths.
    SetDlgItemText(h, 302, "0.125");
    Click(h, IDOK);
    SetDlgItemText(h, 302, "0.12");
    // Box 207 opens unchecked, and this click turns on the word kTextStayOnGrid.
    Click(h, 207);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  const std::map<int, bool> expected = {{201, false}, {203, true}, {205, false}, {206, true}, {207, false}};
  EXPECT_EQ(checks, expected);
  EXPECT_EQ(texts, (std::vector<std::string>{"00.10", "00.03", "00.05"}));
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"resolution can only be specified to two decimal places:  0.125"});
  const CDisplayOptionsRecord& out = dlg.GetRecord();
  EXPECT_EQ(out.values[CSymDisplayOptionsDlg::kGravity], 12);
  EXPECT_EQ(out.values[CSymDisplayOptionsDlg::kTextStayOnGrid], 1);
  EXPECT_EQ(out.values[4], 7);
  EXPECT_EQ(out.values[10], 9);
}

TEST_F(ViewSettingsTest, AutoNamingRefusesAStartingNumberBelowOneAndStartsWithDefaultsWithoutARecord) {
  // Each of these reads as a number below 1. The last two are large as written but are no whole
  // numbers the field can take, so they count as 0 and get the same message instead of being
  // accepted.
  const char* refused[] = {"0", "-3", "", "abc", "1e99", "1234567890123456789012345678901234567890"};
  for (const char* typed : refused) {
    SCOPED_TRACE(typed);
    td::ClearMessageBoxLog();
    CAutoNamingDlg dlg(nullptr);
    td::QueueDialogScript([&](HWND h) {
      SetDlgItemText(h, 301, typed);
      Click(h, IDOK);
      if (dlg.m_result != IDOK) Click(h, IDCANCEL);
    });
    EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Must be greater than 0"});
  }

  td::ClearMessageBoxLog();
  CAutoNamingDlg dlg(nullptr);
  std::vector<std::string> opened;
  bool focusOnCancel = false;
  std::string title;
  td::QueueDialogScript([&](HWND h) {
    title = Title(h);
    // The opening state is read before any click: with no record given, box 201 is on, 202 is off,
    // the number is 1 and the template is empty.
    opened = {IsChecked(h, 201) ? "on" : "off", IsChecked(h, 202) ? "on" : "off", Text(h, 301), Text(h, 302)};
    focusOnCancel = GetFocus() == GetDlgItem(h, IDCANCEL);
    Click(h, 202);
    // 1 is the smallest number accepted, the other side of the bound from the "0" refused above.
    SetDlgItemText(h, 301, "1");
    SetDlgItemText(h, 302, "N*");
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(title, "Auto Naming");
  EXPECT_EQ(opened, (std::vector<std::string>{"on", "off", "1", ""}));
  EXPECT_TRUE(focusOnCancel);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(dlg.GetRecord().autoRefDes, 1);
  EXPECT_EQ(dlg.GetRecord().autoLabel, 1);
  EXPECT_EQ(dlg.GetRecord().labelTemplate, "N*");
  EXPECT_EQ(dlg.GetRecord().nextDesignator, 1);
}

TEST_F(ViewSettingsTest, AutoNamingTakesTheAutoNamingSwitchAtOnceAndCutsTheTemplate) {
  CAutoNamingRecord in;
  in.autoRefDes = 1;
  in.autoLabel = 0;
  // The template is longer than the dialog takes: of 150 characters the field must show the first
  // 99.
  in.labelTemplate = std::string(150, 'x');
  in.nextDesignator = 7;
  CAutoNamingDlg dlg(&in);
  std::string shownTemplate;
  td::QueueDialogScript([&](HWND h) {
    shownTemplate = Text(h, 302);
    // Box 201 acts on the record as soon as it is clicked, so the Cancel that follows must not
    // bring autoRefDes back to 1. The starting number, which wasn't touched, stays 7.
    Click(h, 201);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_EQ(shownTemplate, std::string(99, 'x'));
  EXPECT_EQ(dlg.GetRecord().autoRefDes, 0);
  EXPECT_EQ(dlg.GetRecord().nextDesignator, 7);
}

// The program's runner: the record the command handed over is changed only
// by OK, and a template it has no dialog for answers Cancel.
TEST_F(ViewSettingsTest, TheProgramRunnerCopiesTheRecordBackOnlyAfterOk) {
  COptionsCommandDialogs runner;
  CAutoRepeatRecord record;
  record.unitLetter = 'i';
  record.offsetX = 0;
  record.offsetY = 10;
  td::QueueDialogScript([](HWND h) {
    // 0.3 in would be 30 hundredths. Cancel must leave offsetX at 0, and the same text followed by
    // OK must store 30, so the two runs differ only in the button pressed.
    SetDlgItemText(h, 301, "0.3");
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(runner.RunDialog("DLGREP", &record), IDCANCEL);
  EXPECT_EQ(record.offsetX, 0);
  td::QueueDialogScript([](HWND h) {
    SetDlgItemText(h, 301, "0.3");
    Click(h, IDOK);
  });
  EXPECT_EQ(runner.RunDialog("DLGREP", &record), IDOK);
  EXPECT_EQ(record.offsetX, 30);
  EXPECT_EQ(record.offsetY, 10);
  // The runner must notice that the record doesn't belong to the template and answer Cancel. No
  // script is queued for this call or the next, since neither is to open a dialog.
  CPanZoomRecord wrongKind;
  EXPECT_EQ(runner.RunDialog("DLGREP", &wrongKind), IDCANCEL);
  EXPECT_EQ(runner.RunDialog("DLGNOSUCH", &record), IDCANCEL);
}

// Display Options run by its command through the program's runner: only
// the switch turned off is written back; configparser finds every other
// key as it was.
TEST_F(ViewSettingsTest, OnlyTheChangedSwitchIsRewrittenInTheIniFile) {
  // The final check reads the file through Python, so this is settled before any of the program's
  // global settings are touched.
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("configparser"), "python3");
  // These settings are globals shared with the other tests of the program, so their values and
  // change marks are saved now and put back at the end. A setting added to the list must be a
  // CBoolSetting or a CIntSetting, because whatever fails the first cast is taken for the second.
  CSettingKey* touched[] = {&g_gridOn,       &g_orthogonal,    &g_stayOnGrid,  &g_rubberband,
                            &g_cursorXYOn,   &g_textStayOnGrid, &g_gridSize,   &g_schGridSize,
                            &g_textGridSize, &g_snapToPin,     &g_snapToPinGravity};
  std::vector<std::pair<int, int>> saved;
  auto valueOf = [](CSettingKey* s) {
    if (auto* b = dynamic_cast<CBoolSetting*>(s)) return b->m_value;
    return static_cast<CIntSetting*>(s)->m_value;
  };
  // The pairs are stored in the order of the array, and the restore at the end matches them by
  // index.
  for (CSettingKey* s : touched) saved.push_back({valueOf(s), s->m_changed});

  // The switches are given as 1 and 0 although the program writes ON and OFF, so a switch
  // rewritten with its value unchanged would still show up as a difference. autoRptX isn't among
  // the settings loaded here and must survive the save too.
  const std::string before =
      "[Tornvik]\r\nGRIDON=1\r\northogonal=0\r\nrubberband=1\r\nGRIDSIZE=10\r\nTEXTGRIDSIZE=5\r\n"
      "SnapToPinGravity=1\r\nautoRptX=5\r\n";
  dir.write("windows/kstv.ini", before);
  CSettingRegistry& reg = CSettingRegistry::Get();
  ASSERT_TRUE(reg.Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  for (CSettingKey* s : touched) {
    reg.LoadSetting(s);
    // The mark is cleared after loading, so that a mark set later can come only from the command
    // under test.
    s->m_changed = 0;
  }
  // The save writes every changed setting: marks left by earlier tests of
  // the program are put aside for the time of this one.
  std::vector<int> marks;
  for (int i = 0; i < reg.Count(); ++i) {
    marks.push_back(reg.At(i)->m_changed);
    reg.At(i)->m_changed = 0;
  }
  const auto original = ReadIniSection(dir.host("windows/kstv.ini"), "Tornvik");

  COptionsCommandDialogs runner;
  SetOptionsDialogs(&runner);
  td::QueueDialogScript([](HWND h) {
    Click(h, 206);
    Click(h, IDOK);
  });
  CSchematicCommands commands{nullptr};
  commands.OnDisplayOptions(nullptr);
  // The runner is a local object and the program holds a pointer to it, so the pointer must be
  // taken back before the test returns.
  SetOptionsDialogs(nullptr);
  reg.Save(nullptr);

  // The comparison covers the whole section, so a key that was added or lost fails as surely as a
  // changed value.
  auto expected = original;
  expected["rubberband"] = "OFF";  // switches are written as ON and OFF
  EXPECT_EQ(ReadIniSection(dir.host("windows/kstv.ini"), "Tornvik"), expected);

  // This loop must run before the next one. The marks were collected after those of the touched
  // settings had been cleared, so it would put back 0 for them; the loop below then restores their
  // real marks from the saved pairs.
  for (int i = 0; i < reg.Count(); ++i) reg.At(i)->m_changed = marks[static_cast<size_t>(i)];
  for (size_t i = 0; i < std::size(touched); ++i) {
    if (auto* b = dynamic_cast<CBoolSetting*>(touched[i])) b->m_value = saved[i].first;
    else static_cast<CIntSetting*>(touched[i])->m_value = saved[i].first;
    touched[i]->m_changed = saved[i].second;
  }
}

}  // namespace view_settings_dialogs_test
}  // namespace
