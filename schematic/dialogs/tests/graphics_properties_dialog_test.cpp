// The Graphics Properties dialog driven through its template: shared and
// mixed values, the width that forces the solid style, the answer's masks
// and Restore Defaults.
#include <gtest/gtest.h>

#include <string>

#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/commands/edit_commands.h"
#include "schematic/dialogs/graphics_properties_dialog.h"
#include "schematic/dialogs/tests/dialog_test_support.h"

namespace {
namespace graphics_properties_dialog_test {

namespace td = kstv::testdriver;
using dialog_test_support::IsEnabled;
using dialog_test_support::Text;
using GraphicsPropertiesTest = dialog_test_support::DialogTest;

// A COLORREF keeps red in its lowest byte and blue in its third, so 0x0000FF is red and 0xFF0000
// is blue, the reverse of the usual RGB notation.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;

// CB_SETCURSEL does not send CBN_SELCHANGE, so the notification is added by hand; the dialog's
// reactions, such as disabling the style, depend on it.
void Choose(HWND h, int id, int row) {
  SendDlgItemMessage(h, id, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  dialog_test_support::Notify(h, id, CBN_SELCHANGE);
}
int Selected(HWND h, int id) { return static_cast<int>(SendDlgItemMessage(h, id, CB_GETCURSEL, 0, 0)); }
void Press(HWND h, int id) { SendMessage(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// Blue is both the current colour and the layer's default, and the objects cannot be filled. Tests
// that need a fill set fillable and the fill attributes themselves.
CGraphicsPropertiesRecord Lines() {
  CGraphicsPropertiesRecord r;
  r.attrs.m_lineColor = kBlue;
  r.layerDefaults.m_lineColor = kBlue;
  r.layerNames = "GRAPHICS";
  r.fillable = 0;
  return r;
}

TEST_F(GraphicsPropertiesTest, MixedWidthsOpenUnselectedAndOkChangesNothing) {
  CGraphicsPropertiesRecord record = Lines();
  // Clearing the bit says that the selected objects do not share one line width, so the box has no
  // single value to show.
  record.commonMask &= ~kAttrLineWidth;
  // The starting values differ from the expected ones, so a script that never ran would fail the
  // checks.
  int width = 0, colour = -1;
  std::string layers;
  bool fillEnabled = true;
  td::QueueDialogScript([&](HWND h) {
    width = Selected(h, 1068);
    colour = Selected(h, 1013);
    layers = Text(h, 1040);
    fillEnabled = IsEnabled(h, 1012);
    Press(h, 1065);
  });
  ASSERT_EQ(RunGraphicsPropertiesDialog(&record), IDOK);
  // CB_GETCURSEL answers -1 when no row is selected. Leaving the box that way must not be taken as
  // a change, hence the empty masks below.
  EXPECT_EQ(width, -1);
  EXPECT_GT(colour, 0) << "the shared blue is selected";
  EXPECT_EQ(layers, "GRAPHICS");
  EXPECT_FALSE(fillEnabled);
  EXPECT_EQ(record.mask, 0u);
  EXPECT_EQ(record.defaultMask, 0u);
}

// An outline and a fill colour outside the standard sixteen are shown in
// their boxes (a row of their own after "None", the sixteen and "Custom
// Color...", selected), and OK pressed untouched answers no change.
TEST_F(GraphicsPropertiesTest, AColourOutsideTheStandardListIsShownAndOkChangesNothing) {
  CGraphicsPropertiesRecord record = Lines();
  record.fillable = 1;
  record.attrs.m_lineColor = 0x123456;
  record.attrs.m_fill = 1;
  record.attrs.m_fillColor = 0x0A0B0C;
  int colourRows = 0, colour = -1, fillRows = 0, fill = -1;
  td::QueueDialogScript([&](HWND h) {
    colourRows = static_cast<int>(SendDlgItemMessage(h, 1013, CB_GETCOUNT, 0, 0));
    colour = Selected(h, 1013);
    fillRows = static_cast<int>(SendDlgItemMessage(h, 1012, CB_GETCOUNT, 0, 0));
    fill = Selected(h, 1012);
    Press(h, 1065);
  });
  ASSERT_EQ(RunGraphicsPropertiesDialog(&record), IDOK);
  // Row 0 is "None", 1 to 16 are the standard colours and 17 is "Custom Color...", so the extra
  // colour gets row 18 and makes 19 rows.
  EXPECT_EQ(colourRows, 19);
  EXPECT_EQ(colour, 18);
  EXPECT_EQ(fillRows, 19);
  EXPECT_EQ(fill, 18);
  EXPECT_EQ(record.mask & (kAttrLineColor | kAttrFillColor), 0u);
  EXPECT_EQ(record.attrs.m_lineColor, 0x123456u);
  EXPECT_EQ(record.attrs.m_fillColor, 0x0A0B0Cu);
}

// Both colour boxes end in "Custom Color...", which runs the colour dialog:
// the colour chosen is answered; a cancelled choice leaves "None".
TEST_F(GraphicsPropertiesTest, CustomColorRunsTheColourDialogForOutlineAndFill) {
  CGraphicsPropertiesRecord record = Lines();
  record.fillable = 1;
  record.attrs.m_fill = 1;
  record.attrs.m_fillColor = kRed;
  td::CommonDialogAnswer outline;
  outline.color = 0x030201;
  // Queued answers are used in order, so the outline takes this colour and the fill takes the
  // cancelled answer. The two Choose calls below must keep that order.
  td::QueueCommonDialogAnswer(outline);
  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  std::string last;
  td::QueueDialogScript([&](HWND h) {
    last = dialog_test_support::ComboLines(h, 1013).back();
    Choose(h, 1013, 17);
    Choose(h, 1012, 17);
    Press(h, 1065);
  });
  ASSERT_EQ(RunGraphicsPropertiesDialog(&record), IDOK);
  EXPECT_EQ(last, "Custom Color...");
  EXPECT_NE(record.mask & kAttrLineColor, 0u);
  EXPECT_EQ(record.attrs.m_lineColor, 0x030201u);
  // The fill was on and red before, so falling back to "None" is itself a change and sets the fill
  // bit.
  EXPECT_NE(record.mask & kAttrFill, 0u);
  EXPECT_EQ(record.attrs.m_fill, 0) << "the cancelled choice leaves None";
}

TEST_F(GraphicsPropertiesTest, AThickWidthForcesTheSolidStyleAndAColourChangeIsAnswered) {
  CGraphicsPropertiesRecord record = Lines();
  bool styleEnabledThick = true, styleEnabledThin = false;
  int styleThick = -1;
  // The style is made dotted first, so that its return to row 0 is the work of the thick width.
  // Going back to width row 0 enables the style box again, and the second thick choice is the one
  // OK answers.
  td::QueueDialogScript([&](HWND h) {
    Choose(h, 1069, 2);  // dotted
    Choose(h, 1068, 3);  // a thick width
    styleThick = Selected(h, 1069);
    styleEnabledThick = IsEnabled(h, 1069);
    Choose(h, 1068, 0);
    styleEnabledThin = IsEnabled(h, 1069);
    Choose(h, 1068, 3);
    Choose(h, 1013, 3);  // the third standard colour: red
    Press(h, 1065);
  });
  ASSERT_EQ(RunGraphicsPropertiesDialog(&record), IDOK);
  EXPECT_EQ(styleThick, 0);
  EXPECT_FALSE(styleEnabledThick);
  EXPECT_TRUE(styleEnabledThin);
  EXPECT_NE(record.mask & kAttrLineColor, 0u);
  EXPECT_EQ(record.attrs.m_lineColor, kRed);
  EXPECT_NE(record.mask & kAttrLineWidth, 0u);
  // The mask compares the final values with those the dialog opened with: the dotted choice in
  // between leaves no trace.
  EXPECT_EQ(record.mask & kAttrLineStyle, 0u) << "solid, as before";
  EXPECT_EQ(record.defaultMask, 0u);
}

TEST_F(GraphicsPropertiesTest, RestoreDefaultsMakesEveryShownAttributeFollowItsLayer) {
  CGraphicsPropertiesRecord record = Lines();
  td::QueueDialogScript([&](HWND h) {
    // A colour is changed first, so that Restore Defaults has an edit of the user's to override.
    Choose(h, 1013, 3);
    Press(h, 1002);
    Press(h, 1065);
  });
  ASSERT_EQ(RunGraphicsPropertiesDialog(&record), IDOK);
  // The fill bits are expected too, although Lines() describes objects that cannot be filled.
  const std::uint32_t shown = kAttrLineColor | kAttrLineWidth | kAttrLineStyle | kAttrArrowBits | kAttrFill |
                              kAttrFillColor;
  EXPECT_EQ(record.defaultMask & shown, shown);

  // Cancel answers nothing.
  CGraphicsPropertiesRecord cancelled = Lines();
  td::QueueDialogScript([&](HWND h) { Press(h, 1001); });
  EXPECT_EQ(RunGraphicsPropertiesDialog(&cancelled), IDCANCEL);
}

}  // namespace graphics_properties_dialog_test
}  // namespace
