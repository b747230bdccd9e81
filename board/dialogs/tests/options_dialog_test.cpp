// "Options" and "Selection Filter" driven by scripts: what the fields
// show, the unit switch that keeps the threshold's length, fields stored
// or refused as they are left, OK's storing of every control; the filter's
// enabling by "Enable", the two all-buttons and a box click.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/dialogs/options_dialog.h"
#include "board/model/environment.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace options_dialog_test {

namespace td = kstv::testdriver;
using O = OptionsDialog;
using F = SelectionFilterDialog;

// SendMessage returns only after the dialog has handled the click, so a script can read the
// controls in its next statement. The message goes to the dialog, not to the button, so it does
// not change the button's own check mark.
void Press(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
// BM_SETCHECK changes the mark without notifying the parent. The click is therefore sent
// separately, and after the mark, so that the dialog's handler finds the new state.
void SetCheck(HWND dialog, int id, bool on) {
  SendDlgItemMessage(dialog, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  Press(dialog, id);
}
bool Checked(HWND dialog, int id) { return SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
// At most 127 characters are returned. The buffer starts empty, so a control that cannot be read
// gives "".
std::string Field(HWND dialog, int id) {
  char text[128] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}
// Setting the text does not move the focus, so the notification that the field was left is sent by
// hand. Without it the dialog would not treat the text as finished input.
void Leave(HWND dialog, int id, const char* text) {
  SetDlgItemText(dialog, id, text);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), 0);
}

class OptionsDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    // This is a reference, so the assignments below reach the current environment itself. The
    // dialog works on the separate member options, which lets a test tell the two apart.
    PCBOptions& own = PCBEnvironment::Current()->GetOptions();
    saved = own;
    own.units = 1;
    own.flags = 0;
    options.units = 1;
    // The threshold is held in inches whatever the unit: with unit 1 it shows as 10mil, and with
    // unit 2 as 0.254mm.
    options.snapToPinThreshold = 0.01;
    options.rotationIncrement = 45.0;
    options.zoomScale = 2.0;
    options.zoomFit = 0.9;
    options.panCoarse = 0.5;
    options.panFine = 0.1;
    options.autopanSensitivity = 300;
    options.autopanHotZone = 10;
    options.autosaveInterval = 15;
    // Autopan is left out, so its two fields open disabled, while the DRC sound and the autosave
    // interval open enabled.
    options.flags = PCB_OPT_ONLINE_DRC | PCB_OPT_AUTOSAVE;
    options.repaintPasses = 2;
    options.repaintStyle = 1;
    options.currentLayerLast = 1;
  }
  void TearDown() override { PCBEnvironment::Current()->GetOptions() = saved; }

  // Runs the dialog with script, then the button end.
  int Run(const std::function<void(HWND)>& script, int end = IDOK) {
    // The dialog gets the addresses of both members, so a test can check what was stored once Run
    // has returned.
    OptionsDialog dialog(&options, &saveSettings);
    // The script has to be queued first because DoModal does not return until the dialog ends. For
    // the same reason the captured references stay valid while the script runs.
    td::QueueDialogScript([&](HWND hwnd) {
      script(hwnd);
      // The closing button is posted, not sent, so it is handled after the script has returned and
      // the window still exists for the script's last reads.
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(end), 0);
    });
    return dialog.DoModal(nullptr);
  }

  PCBOptions saved;
  PCBOptions options;
  // 7 is neither of the values a check box would give, so an untouched setting can be told from a
  // stored one.
  int saveSettings = 7;
};

TEST_F(OptionsDialogTest, ShowsEveryFieldAndItsEnabling) {
  std::string texts[9];
  // Each flag starts as the opposite of what is expected, so the test fails if the script never
  // runs.
  bool drcSound = false, sensitivity = true, every = false, save = true, mil = false, fill = false, formal = false;
  Run([&](HWND h) {
    // This relies on the nine field ids being consecutive from kThresholdId, in the order of the
    // expected texts below.
    for (int i = 0; i < 9; ++i) texts[i] = Field(h, O::kThresholdId + i);
    drcSound = Enabled(h, O::kDrcSoundId);
    sensitivity = Enabled(h, O::kSensitivityId) || Enabled(h, O::kHotZoneId);
    every = Enabled(h, O::kEveryId);
    save = Checked(h, O::kSaveSettingsId);
    mil = Checked(h, O::kMilId) && !Checked(h, O::kMmId);
    fill = Checked(h, O::kFillId) && !Checked(h, O::kOutlineId);
    formal = Checked(h, O::kFormalId) && !Checked(h, O::kOnePassId);
    // Autopan "Enable" clicked on: its two fields come on.
    SetCheck(h, O::kAutopanId, true);
    // The flag ends false only if both fields were disabled at opening and both are enabled now:
    // false || !(true && true) is false.
    sensitivity = sensitivity || !(Enabled(h, O::kSensitivityId) && Enabled(h, O::kHotZoneId));
  }, IDCANCEL);
  // 0.01 in = 10 mil; the fractions are shown as percentages.
  const std::string expected[9] = {"10mil", "45", "2", "90", "50", "10", "300", "10", "15"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(texts[i], expected[i]) << O::kThresholdId + i;
  EXPECT_TRUE(drcSound);
  EXPECT_FALSE(sensitivity);
  EXPECT_TRUE(every);
  EXPECT_FALSE(save);
  EXPECT_TRUE(mil && fill && formal);
  EXPECT_EQ(saveSettings, 7);  // Cancel stores nothing
}

TEST_F(OptionsDialogTest, SwitchesEnableTheirFieldsAsTheyAreClicked) {
  struct Case {
    int box;
    bool on;
    std::vector<int> fields;
  } cases[] = {
      {O::kOnlineDrcId, false, {O::kDrcSoundId}},
      {O::kAutopanId, true, {O::kSensitivityId, O::kHotZoneId}},
      {O::kAutosaveId, false, {O::kEveryId}},
  };
  // Each case opens its own dialog and cancels it, so one case's click does not carry over into
  // the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    std::vector<bool> enabled;
    Run([&](HWND h) {
      SetCheck(h, c.box, c.on);
      for (int id : c.fields) enabled.push_back(Enabled(h, id));
    }, IDCANCEL);
    // One entry per field is expected, all equal to the switch: Autopan turned on must give {true,
    // true}.
    EXPECT_EQ(enabled, std::vector<bool>(c.fields.size(), c.on));
  }
}

TEST_F(OptionsDialogTest, SwitchingToMillimetresKeepsTheThresholdLength) {
  std::string shown;
  int ownUnits = 0;
  Run([&](HWND h) {
    // BM_SETCHECK does not clear the other radio button of a pair, so the mil mark is removed by
    // hand before the millimetre one is set and clicked.
    SendDlgItemMessage(h, O::kMilId, BM_SETCHECK, BST_UNCHECKED, 0);
    SetCheck(h, O::kMmId, true);
    shown = Field(h, O::kThresholdId);
    // Read while the dialog is still open, so it shows that the switch itself leaves the
    // environment's unit alone, before OK is handled.
    ownUnits = PCBEnvironment::Current()->GetOptions().units;
  });
  // 10 mil = 0.01 in x 25.4 = 0.254 mm; the board's own unit is untouched.
  EXPECT_EQ(shown, "0.254mm");
  EXPECT_EQ(ownUnits, 1);
  EXPECT_EQ(options.units, 2);
  EXPECT_NEAR(options.snapToPinThreshold, 0.01, 1e-9);
}

TEST_F(OptionsDialogTest, LeftFieldsAreStoredOrShowTheOldValueAgain) {
  struct Case {
    int id;
    const char* typed;
    const char* shown;
  } cases[] = {
      {O::kRotationId, "450", "90"},   // brought into 0 to 360
      {O::kRotationId, "-90", "270"},
      {O::kScaleId, "-3", "2"},        // not above 0: the old scale again
      {O::kFitId, "0", "90"},          // not above 0: the old fit again
      {O::kCoarseId, "0", "0"},        // 0 is taken while editing
      {O::kSensitivityId, "-1", "300"},
      {O::kEveryId, "abc", "15"},      // no number: the old value again
      {O::kRotationId, "nan", "45"},   // nor is an endless value
      {O::kScaleId, "inf", "2"},
      {O::kEveryId, "99999999999", "2147483647"},  // saturates at the largest int
      {O::kThresholdId, "0.5mm", "19.685039mil"},  // 0.5 / 25.4 in = 19.685039 mil
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetUp();
    std::string shown;
    Run([&](HWND h) {
      // Leaving and reading happen in one script before Cancel, so the text shown is the effect of
      // leaving the field alone. For a rotation, 450 - 360 = 90 and -90 + 360 = 270.
      Leave(h, c.id, c.typed);
      shown = Field(h, c.id);
    }, IDCANCEL);
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(OptionsDialogTest, OkStoresEveryControl) {
  ASSERT_EQ(Run([&](HWND h) {
    SetCheck(h, O::kOnlineDrcId, false);
    SetCheck(h, 201, true);  // Rubberbanding
    SetCheck(h, O::kCurrentLastId, false);
    SetCheck(h, O::kSaveSettingsId, true);
    // No click is sent for these two radio buttons, so OK has to read their marks itself.
    SendDlgItemMessage(h, O::kFillId, BM_SETCHECK, BST_UNCHECKED, 0);
    SendDlgItemMessage(h, O::kOutlineId, BM_SETCHECK, BST_CHECKED, 0);
    // The texts are set without a notification that the field was left, so it is OK that must read
    // and check them. 720 is two full turns and is stored as 0.
    SetDlgItemText(h, O::kRotationId, "720");
    SetDlgItemText(h, O::kFitId, "80");
    SetDlgItemText(h, O::kCoarseId, "0");  // at OK 0 keeps the old fraction
    SetDlgItemText(h, O::kHotZoneId, "25");
  }), IDOK);
  // The flags began as online DRC and autosave: the first was cleared, rubberbanding was added and
  // autosave had to survive.
  EXPECT_EQ(options.flags, std::uint32_t{PCB_OPT_AUTOSAVE | PCB_OPT_RUBBERBANDING});
  EXPECT_EQ(options.currentLayerLast, 0);
  EXPECT_EQ(saveSettings, 1);
  EXPECT_EQ(options.repaintStyle, 2);
  EXPECT_EQ(options.repaintPasses, 2);
  EXPECT_DOUBLE_EQ(options.rotationIncrement, 0.0);
  EXPECT_DOUBLE_EQ(options.zoomFit, 0.8);
  EXPECT_DOUBLE_EQ(options.panCoarse, 0.5);
  EXPECT_EQ(options.autopanHotZone, 25);
}

class SelectionFilterTest : public testing::Test {
 protected:
  int Run(const std::function<void(HWND)>& script) {
    // The dialog writes through this address, and a script may also look at word while the dialog
    // is open.
    SelectionFilterDialog dialog(&word);
    td::QueueDialogScript([&](HWND hwnd) {
      script(hwnd);
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDOK), 0);
    });
    return dialog.DoModal(nullptr);
  }
  std::uint32_t word = 0;
};

TEST_F(SelectionFilterTest, EnableGovernsTheOtherControls) {
  // Bits 0 and 1 belong to boxes 201 and 202, so 203 must open unchecked.
  word = 0x3;  // Pins and Trace Segments, Enable clear
  bool anyOn = true, allOn = false, pins = false;
  Run([&](HWND h) {
    pins = Checked(h, 201) && Checked(h, 202) && !Checked(h, 203);
    // The flag starts true to catch a script that never runs, and is cleared here so that the loop
    // can gather with "or". allOn does the reverse with "and".
    anyOn = false;
    for (int id : {201, 205, 210, 211, 212, F::kIncludeAllId, F::kExcludeAllId}) anyOn = anyOn || Enabled(h, id);
    SetCheck(h, F::kEnableId, true);
    allOn = true;
    for (int id : {201, 205, 210, 211, 212, F::kIncludeAllId, F::kExcludeAllId}) allOn = allOn && Enabled(h, id);
  });
  EXPECT_TRUE(pins);
  EXPECT_FALSE(anyOn);
  EXPECT_TRUE(allOn);
  // The two kinds stay set and Enable adds 0x1000: 0x3 | 0x1000 = 0x1003.
  EXPECT_EQ(word, 0x1003u);
}

TEST_F(SelectionFilterTest, AtOpeningBothAllButtonsFollowEnableOnly) {
  word = 0x1000 | 0x3FF;  // Enable and every object kind
  bool includeAtOpening = false, excludeAtOpening = false, includeAfterClick = true;
  Run([&](HWND h) {
    includeAtOpening = Enabled(h, F::kIncludeAllId);
    excludeAtOpening = Enabled(h, F::kExcludeAllId);
    SetCheck(h, 212, true);  // Limit to Current Layer: all ten still checked
    // Only a click brings the button in line with the boxes: with all ten kinds checked there is
    // nothing left to include.
    includeAfterClick = Enabled(h, F::kIncludeAllId);
  });
  EXPECT_TRUE(includeAtOpening);
  EXPECT_TRUE(excludeAtOpening);
  EXPECT_FALSE(includeAfterClick);
}

TEST_F(SelectionFilterTest, AllButtonsTouchOnlyTheObjectKinds) {
  // Enable, Limit (0x400), Auto-Extend (0x800), Holes (0x80) and a stray bit above 12.
  word = 0x1000 | 0x400 | 0x800 | 0x80 | 0x4000;
  bool includeAfterExclude = false, excludeAfterExclude = true, includeAfterInclude = true, limit = false;
  std::uint32_t afterExclude = 0;
  Run([&](HWND h) {
    Press(h, F::kExcludeAllId);
    // word is read before OK, so this shows that the button stores at once. Of 0x5C80, both 0x80
    // and the stray 0x4000 are gone, leaving 0x1C00.
    afterExclude = word;
    includeAfterExclude = Enabled(h, F::kIncludeAllId);
    excludeAfterExclude = Enabled(h, F::kExcludeAllId);
    // Box ids do not run in step with the bits: 212 is 0x400, 211 is 0x800 and 207 is 0x80.
    limit = Checked(h, 212) && Checked(h, 211) && !Checked(h, 207);
    Press(h, F::kIncludeAllId);
    includeAfterInclude = Enabled(h, F::kIncludeAllId);
    SetCheck(h, 207, false);  // Holes off again
  });
  EXPECT_EQ(afterExclude, 0x1C00u);
  EXPECT_TRUE(includeAfterExclude);
  EXPECT_FALSE(excludeAfterExclude);
  EXPECT_TRUE(limit);
  EXPECT_FALSE(includeAfterInclude);
  // All ten kinds without Holes are 0x37F, so the whole word is 0x1F7F.
  EXPECT_EQ(word, 0x1C00u | (0x3FFu & ~0x80u));
}

}  // namespace options_dialog_test
