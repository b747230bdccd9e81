// The Display Preferences dialog driven through its templates: the layer
// list and the three pages in the tab control, the combined state of
// several layers, the font size fields, the colour choices, Apply with the
// monochrome-printer warning, Restore All Defaults and the Options command
// that runs the dialog. Expected colours are the display map's defaults
// (wires green 0x008000, buses blue) and the colour boxes' rows: "None",
// then black, maroon, red, ... (red is COLORREF 0x0000FF, red in the low
// byte).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/dialogs/display_prefs_dialog.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/dialogs/view_settings_dialogs.h"
#include "schematic/objects/display_map.h"

namespace {
namespace display_prefs_dialog_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::IsEnabled;
using dialog_test_support::Notify;
using dialog_test_support::Text;

constexpr COLORREF kRed = 0x0000FF;
constexpr int kRedRow = 3;
constexpr int kNoneRow = 0;
// Searched for as a fragment of the logged box text, so the blank before the line break has to
// match as well.
constexpr const char* kWhiteWarning = "Objects with white outline color will not \nshow when printed";

// The display map is shared by the whole program and outlives a test, so the fixture resets it on
// both sides of every test.
class DisplayPrefsTest : public dialog_test_support::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Loading from a null source puts the map at the defaults that the expected sizes and colours
    // below rely on.
    GetDisplayMap().Load(nullptr);
  }
  void TearDown() override {
    // Tests that press OK or Apply write to the shared map; without this reset a red wire layer
    // would carry over into whatever runs next.
    GetDisplayMap().Load(nullptr);
    DialogTest::TearDown();
  }
};

// Selects the layers named (their list texts) as shift and control clicks
// would, then the list notifies its parent.
void SelectLayers(HWND dlg, const std::vector<std::string>& names) {
  HWND list = GetDlgItem(dlg, CDisplayPrefsDlg::kLayers);
  // Row -1 addresses every line of a multiple-selection list, so the old selection is dropped and
  // each call starts afresh.
  SendMessage(list, LB_SETSEL, FALSE, -1);
  for (const std::string& name : names) {
    // A start index of -1 searches from the top, and the exact form compares whole lines, so
    // "Text" cannot match a longer name that begins with it.
    const LRESULT row = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(name.c_str()));
    // A fatal assertion leaves just this helper: the parent is then not notified, and the calling
    // script carries on with a partly made selection.
    ASSERT_GE(row, 0) << name;
    SendMessage(list, LB_SETSEL, TRUE, row);
  }
  // LB_SETSEL sends no notification of its own, so without this the dialog would not learn about
  // the new selection.
  Notify(dlg, CDisplayPrefsDlg::kLayers, LBN_SELCHANGE);
}

// The page of the tab control that holds a control with the id.
HWND Page(HWND dlg, int markerId) {
  // The pages are child windows of the tab control, and GetDlgItem looks at direct children, so
  // each page is asked in turn for the marker control.
  HWND tab = GetDlgItem(dlg, CDisplayPrefsDlg::kTab);
  for (HWND child = GetWindow(tab, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetDlgItem(child, markerId)) return child;
  // Null means that no page has the control; the helpers that call this pass the null on
  // unchecked.
  return nullptr;
}
HWND General(HWND dlg) { return Page(dlg, CDisplayPrefsPage::kPrint); }
// One marker is not enough here: the page is the one that has kFill but lacks kFontName, the
// control by which TextPage finds its own page.
HWND Graphics(HWND dlg) {
  HWND tab = GetDlgItem(dlg, CDisplayPrefsDlg::kTab);
  for (HWND child = GetWindow(tab, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetDlgItem(child, CDisplayPrefsPage::kFill) && !GetDlgItem(child, CDisplayPrefsPage::kFontName)) return child;
  return nullptr;
}
HWND TextPage(HWND dlg) { return Page(dlg, CDisplayPrefsPage::kFontName); }

// CB_SETCURSEL changes the row silently, so the notification a user's choice would cause is sent
// by hand after it. The order matters, as the handler is to find the new row.
void Choose(HWND page, int id, int row) {
  SendDlgItemMessage(page, id, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  Notify(page, id, CBN_SELCHANGE);
}
// Gives -1 (CB_ERR) when no row is selected, which is how a mixed colour shows.
int Selected(HWND page, int id) { return static_cast<int>(SendDlgItemMessage(page, id, CB_GETCURSEL, 0, 0)); }
// Gives a BST_ value, not a yes or no, because the box may also be indeterminate when the selected
// layers differ.
int CheckState(HWND page, int id) { return static_cast<int>(SendDlgItemMessage(page, id, BM_GETCHECK, 0, 0)); }

// Looks through the whole log of message boxes, so a box from an earlier dialog counts too; tests
// that loop over cases clear the log before each one.
bool WarningShown(const std::string& fragment) {
  for (const std::string& box : td::MessageBoxLog())
    if (box.find(fragment) != std::string::npos) return true;
  return false;
}

// The script is queued first and runs inside DoModal. It stores what it sees in locals captured by
// reference, which are compared once the dialog has closed.
TEST_F(DisplayPrefsTest, TheListTheTabsAndTheCombinedStateOfSeveralLayers) {
  CDisplayPrefsDlg dlg;
  std::vector<std::string> tabs;
  std::vector<std::string> layers;
  // The starting values differ from the expected ones, so a script that stops early makes the
  // checks fail instead of passing by chance.
  int mixedColour = 0, chosenShown = -1, mixedDisplay = -1, clickedDisplay = -1, fixedEnabled = 1;
  int wiresDisplay = -1, hiddenDisplay = -1;
  td::QueueDialogScript([&](HWND h) {
    HWND tab = GetDlgItem(h, CDisplayPrefsDlg::kTab);
    for (int i = 0; i < static_cast<int>(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0)); ++i) {
      char text[64] = "";
      TCITEM item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      SendMessage(tab, TCM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      tabs.push_back(text);
    }
    layers = dialog_test_support::ListLines(h, CDisplayPrefsDlg::kLayers);
    // Buses are blue, wires green: no colour is shown; red sets both.
    SelectLayers(h, {"Buses", "Wires"});
    mixedColour = Selected(General(h), CDisplayPrefsPage::kColor);
    Choose(General(h), CDisplayPrefsPage::kColor, kRedRow);
    chosenShown = Selected(General(h), CDisplayPrefsPage::kColor);
    // Wires are displayed, hidden pins are not.
    SelectLayers(h, {"Wires", "Hidden Pins"});
    mixedDisplay = CheckState(General(h), CDisplayPrefsPage::kDisplay);
    // A click on the indeterminate box turns display on for both selected layers: the wires stay
    // at 1 and the hidden pins go from 0 to 1.
    Click(General(h), CDisplayPrefsPage::kDisplay);
    clickedDisplay = CheckState(General(h), CDisplayPrefsPage::kDisplay);
    // GetCopy reads the dialog's working copy of a layer, so the effect of the click can be seen
    // before OK stores it.
    wiresDisplay = dlg.GetCopy(DE_WIRE).m_display;
    hiddenDisplay = dlg.GetCopy(DE_HIDDENPINS).m_display;
    // The selection and grid switches cannot be changed.
    SelectLayers(h, {"Selection", "Grid"});
    fixedEnabled = IsEnabled(General(h), CDisplayPrefsPage::kDisplay) ? 1 : 0;
    Click(h, CDisplayPrefsDlg::kOk);
  });
  ASSERT_EQ(dlg.DoModal(), CDisplayPrefsDlg::kOk);
  EXPECT_EQ(tabs, (std::vector<std::string>{"General", "Graphics", "Text"}));
  // 37 layers less OFFSET, PORTLABEL, RUBBERBAND, FOREGROUND, VALUEDEF and
  // UNCONNPINS; sorted by their names.
  ASSERT_EQ(layers.size(), 31u);
  EXPECT_EQ(layers.front(), "Annotation Graphics");
  EXPECT_EQ(layers.back(), "Wires");
  // -1 is an empty colour box: blue and green have no row in common to show.
  EXPECT_EQ(mixedColour, -1);
  EXPECT_EQ(chosenShown, kRedRow);
  EXPECT_EQ(mixedDisplay, BST_INDETERMINATE);
  EXPECT_EQ(clickedDisplay, BST_CHECKED);
  EXPECT_EQ(wiresDisplay, 1);
  EXPECT_EQ(hiddenDisplay, 1);
  EXPECT_EQ(fixedEnabled, 0);
  // OK carries the working copies into the shared map. One choice of red has to reach both layers
  // that were selected at that time.
  EXPECT_EQ(GetDisplayMap().GetItem(DE_BUS).m_attrs.m_lineColor, kRed);
  EXPECT_EQ(GetDisplayMap().GetItem(DE_WIRE).m_attrs.m_lineColor, kRed);
  EXPECT_EQ(GetDisplayMap().GetItem(DE_HIDDENPINS).m_display, 1);
  // A changed layer is flagged for saving, which the next line contrasts with a layer that was not
  // touched.
  EXPECT_TRUE(GetDisplayMap().GetSaveFlag(DE_WIRE));
  EXPECT_FALSE(GetDisplayMap().GetSaveFlag(DE_PIN)) << "an unchanged layer is not written back";
}

// Sizes in hundredths of an inch: 25 in = 2500; 0.29 in rounds to 29 (a
// truncating division gives 28); 12 pt = 12/72 in = 16.7 -> 17.
TEST_F(DisplayPrefsTest, TheSizeFieldsApplyWhileTypingAndClampWhenLeft) {
  CDisplayPrefsDlg dlg;
  int typedSize = 0, clampedSize = 0, roundedSize = 0, browsedSize = 0;
  std::string typedMillimetres, clampedInches, browsedFace, shownInches;
  bool warned = false;
  td::CommonDialogAnswer font;
  font.faceName = "Liberation Serif";
  font.pointSize = 12;
  // The answer has to wait in the queue before Browse is clicked, since the font dialog takes it
  // when it opens.
  td::QueueCommonDialogAnswer(font);
  td::QueueDialogScript([&](HWND h) {
    SelectLayers(h, {"Text"});
    HWND page = TextPage(h);
    shownInches = Text(page, CDisplayPrefsPage::kInches);
    // Setting the text of an edit field raises EN_CHANGE by itself, so no Notify is needed for the
    // typing step.
    SetDlgItemText(page, CDisplayPrefsPage::kInches, "25");
    typedSize = dlg.GetCopy(DE_TEXT1).m_attrs.m_fontHeight;
    typedMillimetres = Text(page, CDisplayPrefsPage::kMillimetres);
    // No real focus change happens in the script, so leaving the field is reported by hand. This
    // is the step that brings 2500 down to the limit and shows the warning.
    Notify(page, CDisplayPrefsPage::kInches, EN_KILLFOCUS);
    clampedSize = dlg.GetCopy(DE_TEXT1).m_attrs.m_fontHeight;
    clampedInches = Text(page, CDisplayPrefsPage::kInches);
    warned = WarningShown("Font size in inch must be between 0.01 and 22.75.");
    // In binary floating point 0.29 * 100 comes out slightly below 29, which makes this value a
    // good probe for rounding.
    SetDlgItemText(page, CDisplayPrefsPage::kInches, "0.29");
    roundedSize = dlg.GetCopy(DE_TEXT1).m_attrs.m_fontHeight;
    Click(page, CDisplayPrefsPage::kBrowse);
    browsedSize = dlg.GetCopy(DE_TEXT1).m_attrs.m_fontHeight;
    browsedFace = dlg.GetCopy(DE_TEXT1).m_attrs.GetFontName();
    Click(h, CDisplayPrefsDlg::kCancel);
  });
  EXPECT_EQ(dlg.DoModal(), CDisplayPrefsDlg::kCancel);
  EXPECT_EQ(shownInches, "0.08");  // the default size 8
  EXPECT_EQ(typedSize, 2500);
  // 25 in * 25.4 = 635 mm: the other field follows the typed value even while that is still out of
  // range.
  EXPECT_EQ(typedMillimetres, "635.000");
  // The largest size kept is 2274, or 22.74 in, one hundredth below the 22.75 named in the
  // message.
  EXPECT_EQ(clampedSize, 2274);
  EXPECT_EQ(clampedInches, "22.74");
  EXPECT_TRUE(warned);
  EXPECT_EQ(roundedSize, 29);
  EXPECT_EQ(browsedSize, 17);
  EXPECT_EQ(browsedFace, "Liberation Serif");
  EXPECT_EQ(GetDisplayMap().GetItem(DE_TEXT1).m_attrs.m_fontHeight, 8) << "Cancel leaves the map";
}

// Hostile texts in the size fields: what stays applied once the field is
// left (8 is the layer's default size; 2.54 mm = 0.1 in = 10).
TEST_F(DisplayPrefsTest, HostileSizeTextsAreHeldToTheRangeWhenTheFieldIsLeft) {
  // One text typed into one field, the size expected after the field is left, and whether the
  // range warning has to appear.
  struct Case {
    int field;
    const char* typed;
    int size;
    bool warns;
  };
  // Has to outlive the table below, which keeps a bare pointer to its characters.
  const std::string digits(40, '9');
  // Text without a number leaves the size at 8 and shows no box. Numbers too large end at 2274 and
  // those too small or negative at 1 (0.01 in), each with the warning.
  const Case cases[] = {
      {CDisplayPrefsPage::kInches, "", 8, false},        {CDisplayPrefsPage::kInches, "abc", 8, false},
      {CDisplayPrefsPage::kInches, "1e99", 2274, true},   {CDisplayPrefsPage::kInches, digits.c_str(), 2274, true},
      {CDisplayPrefsPage::kInches, "-5", 1, true},        {CDisplayPrefsPage::kInches, "0.001", 1, true},
      {CDisplayPrefsPage::kMillimetres, "2.54", 10, false}, {CDisplayPrefsPage::kMillimetres, "1e99", 2274, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The log spans the cases; a warning left by "1e99" would otherwise count for the "2.54" case,
    // which expects none.
    td::ClearMessageBoxLog();
    // Every case gets a new dialog, and Cancel leaves the map alone, so each of them starts from
    // size 8 again.
    CDisplayPrefsDlg dlg;
    int size = 0;
    td::QueueDialogScript([&](HWND h) {
      SelectLayers(h, {"Text"});
      HWND page = TextPage(h);
      SetDlgItemText(page, c.field, c.typed);
      Notify(page, c.field, EN_KILLFOCUS);
      size = dlg.GetCopy(DE_TEXT1).m_attrs.m_fontHeight;
      Click(h, CDisplayPrefsDlg::kCancel);
    });
    EXPECT_EQ(dlg.DoModal(), CDisplayPrefsDlg::kCancel);
    EXPECT_EQ(size, c.size);
    // The message speaks of inches even when the millimetre field was the one typed in.
    EXPECT_EQ(WarningShown("Font size in inch must be between 0.01 and 22.75."), c.warns);
  }
}

TEST_F(DisplayPrefsTest, NoneOnAPrintedLayerWarnsAtApplyButNotOnTheBackground) {
  struct Case {
    const char* layer;
    int index;
    bool warns;
  };
  for (const Case& c : {Case{"Wires", DE_WIRE, true}, Case{"Background", DE_BACKGROUND, false}}) {
    SCOPED_TRACE(c.layer);
    // Apply in the first round has changed the map, so the defaults are brought back for the
    // second layer.
    GetDisplayMap().Load(nullptr);
    td::ClearMessageBoxLog();
    CDisplayPrefsDlg dlg;
    td::QueueDialogScript([&](HWND h) {
      SelectLayers(h, {c.layer});
      Choose(General(h), CDisplayPrefsPage::kColor, kNoneRow);
      // Apply writes the map while the dialog stays open, and the Cancel that follows does not
      // take this back.
      Click(h, CDisplayPrefsDlg::kApply);
      Click(h, CDisplayPrefsDlg::kCancel);
    });
    EXPECT_EQ(dlg.DoModal(), CDisplayPrefsDlg::kCancel);
    EXPECT_EQ(WarningShown(kWhiteWarning), c.warns);
    const CDisplayAttrs& a = GetDisplayMap().GetItem(c.index).m_attrs;
    // "None" is kept as two values, the line switched off and the colour set to white. The
    // background layer is stored the same way, just without the warning.
    EXPECT_EQ(a.m_lineOn, 0) << "applied before Cancel";
    EXPECT_EQ(a.m_lineColor, 0xFFFFFFu);
  }
}

TEST_F(DisplayPrefsTest, RestoreAllDefaultsAsksAndCancelLeavesTheMap) {
  // SetItem takes a whole element, so the current one is read, altered and put back. Red differs
  // from the default green, which lets the test tell restored copies from an untouched map.
  CDisplayElement wires = GetDisplayMap().GetItem(DE_WIRE);
  wires.m_attrs.m_lineColor = kRed;
  GetDisplayMap().SetItem(DE_WIRE, wires);
  CDisplayPrefsDlg dlg;
  COLORREF restored = 0;
  // Queued before the dialog runs, because the question comes up in the middle of the Restore All
  // click.
  td::QueueMessageBoxAnswer(IDYES);
  td::QueueDialogScript([&](HWND h) {
    Click(h, CDisplayPrefsDlg::kRestoreAll);
    // Restoring touches the working copies: this one is green again while the shared map is still
    // red.
    restored = dlg.GetCopy(DE_WIRE).m_attrs.m_lineColor;
    Click(h, CDisplayPrefsDlg::kCancel);
  });
  EXPECT_EQ(dlg.DoModal(), CDisplayPrefsDlg::kCancel);
  // Fatal, because the next check indexes the first entry of the log.
  ASSERT_FALSE(td::MessageBoxLog().empty());
  // A log entry is the caption, a "|" and then the text of the box.
  EXPECT_EQ(td::MessageBoxLog()[0],
            "Restore All Defaults|You are about to change the settings for all layers to the\noriginally installed "
            "values. Do you want to continue?");
  EXPECT_EQ(restored, 0x008000u);
  EXPECT_EQ(GetDisplayMap().GetItem(DE_WIRE).m_attrs.m_lineColor, kRed);
}

TEST_F(DisplayPrefsTest, TheGraphicsPageFollowsTheLayerTestsAndTheThinnestWidthRule) {
  CDisplayPrefsDlg dlg;
  bool wireFill = true, symbolFill = false, thickStyle = true, textColour = true;
  int thickStyleRow = -1, customShown = -1, cancelledShown = -1;
  COLORREF custom = 0, afterCancel = 0;
  td::CommonDialogAnswer colour;
  colour.color = 0x123456;
  // Answers are used up in the order queued: the first colour dialog returns 0x123456, the second
  // is cancelled.
  td::QueueCommonDialogAnswer(colour);
  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  td::QueueDialogScript([&](HWND h) {
    HWND tab = GetDlgItem(h, CDisplayPrefsDlg::kTab);
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the notification is built by hand to make the
    // dialog switch to the Graphics page.
    SendMessage(tab, TCM_SETCURSEL, 1, 0);
    NMHDR change{tab, static_cast<std::uintptr_t>(CDisplayPrefsDlg::kTab), TCN_SELCHANGE};
    SendMessage(h, WM_NOTIFY, CDisplayPrefsDlg::kTab, reinterpret_cast<LPARAM>(&change));
    HWND page = Graphics(h);
    SelectLayers(h, {"Wires"});
    wireFill = IsEnabled(page, CDisplayPrefsPage::kFill);
    textColour = IsEnabled(TextPage(h), CDisplayPrefsPage::kTextColor);
    // The style is chosen before the width because width row 3 disables the style box. The box
    // then shows row 0 while the stored style stays 2.
    Choose(page, CDisplayPrefsPage::kStyle, 2);
    Choose(page, CDisplayPrefsPage::kWidth, 3);
    thickStyleRow = Selected(page, CDisplayPrefsPage::kStyle);
    thickStyle = IsEnabled(page, CDisplayPrefsPage::kStyle);
    // The last entry opens the colour dialog; its colour is added to the box.
    const int last = static_cast<int>(SendDlgItemMessage(page, CDisplayPrefsPage::kColor, CB_GETCOUNT, 0, 0)) - 1;
    Choose(page, CDisplayPrefsPage::kColor, last);
    custom = dlg.GetCopy(DE_WIRE).m_attrs.m_lineColor;
    customShown = Selected(page, CDisplayPrefsPage::kColor);
    // The row number is still 17, the Custom Color... entry, as the new colour went in behind it
    // at 18. This opens the dialog a second time, and the cancelled choice has to fall back to row
    // 18.
    Choose(page, CDisplayPrefsPage::kColor, last);
    afterCancel = dlg.GetCopy(DE_WIRE).m_attrs.m_lineColor;
    cancelledShown = Selected(page, CDisplayPrefsPage::kColor);
    SelectLayers(h, {"Symbols"});
    symbolFill = IsEnabled(page, CDisplayPrefsPage::kFill);
    Click(h, CDisplayPrefsDlg::kCancel);
  });
  EXPECT_EQ(dlg.DoModal(), CDisplayPrefsDlg::kCancel);
  EXPECT_FALSE(wireFill);
  EXPECT_FALSE(textColour) << "wires have no frame";
  EXPECT_EQ(thickStyleRow, 0);
  EXPECT_FALSE(thickStyle);
  // The working copies can still be read from the dialog object after it has closed.
  EXPECT_EQ(dlg.GetCopy(DE_WIRE).m_attrs.m_lineStyle, 2) << "the style shown is not stored";
  EXPECT_EQ(custom, 0x123456u);
  EXPECT_EQ(customShown, 18) << "None, 16 colours, Custom Color..., then the extra colour";
  EXPECT_EQ(afterCancel, 0x123456u);
  EXPECT_EQ(cancelledShown, 18);
  EXPECT_TRUE(symbolFill);
}

TEST_F(DisplayPrefsTest, TheOptionsCommandRunsTheDialogAndRedrawsTheView) {
  COptionsCommandDialogs runner;
  // The runner is a local registered by address, so the registration is taken back below before
  // the test ends.
  SetOptionsDialogs(&runner);
  td::QueueDialogScript([](HWND h) {
    SelectLayers(h, {"Pins"});
    Choose(General(h), CDisplayPrefsPage::kColor, kRedRow);
    Click(h, CDisplayPrefsDlg::kOk);
  });
  CSchematicCommands commands{nullptr};
  // The dialog is modal, so the queued script has run to its OK by the time the command returns.
  EXPECT_EQ(commands.OnDisplayPreferences(nullptr), 0);
  SetOptionsDialogs(nullptr);
  EXPECT_EQ(GetDisplayMap().GetItem(DE_PIN).m_attrs.m_lineColor, kRed);

  int redraws = 0;
  CDisplayPrefsRecord record;
  // Counts the calls made through the record: one for Apply and one for OK, hence 2, although the
  // script changes no layer.
  record.redrawView = [&redraws] { ++redraws; };
  td::QueueDialogScript([](HWND h) {
    Click(h, CDisplayPrefsDlg::kApply);
    Click(h, CDisplayPrefsDlg::kOk);
  });
  EXPECT_EQ(RunDisplayPrefsDialog(&record), IDOK);
  EXPECT_EQ(redraws, 2);
}

}  // namespace display_prefs_dialog_test
}  // namespace
