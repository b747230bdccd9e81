// The Text Properties dialog driven through its template: the size fields
// and their check, the masks it answers, and the sizes that read back as
// they are shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/commands/edit_commands.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/dialogs/text_properties_dialog.h"

namespace {
namespace text_properties_dialog_test {

namespace td = kstv::testdriver;
using dialog_test_support::Text;
using TextPropertiesTest = dialog_test_support::DialogTest;

void Press(HWND h, int id) { SendMessage(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

CGraphicsPropertiesRecord TextBoxes() {
  CGraphicsPropertiesRecord r;
  r.textBoxes = 1;
  r.attrs.m_fontHeight = 12;
  r.layerDefaults.m_fontHeight = 12;
  r.layerNames = "TEXT,TITLE";
  return r;
}

TEST_F(TextPropertiesTest, TheInchFieldMustHoldOneNumberInRange) {
  struct Case {
    const char* typed;
    const char* message;  // null: accepted
    int size;
  };
  const Case cases[] = {
      {"0.5 in", "Invalid input for font size: 0.5 in", 0},
      {"abc", "Invalid input for font size: abc", 0},
      {"", "Invalid input for font size: ", 0},
      {"0.001", "Font size in inch must be between 0.01 and 22.75.", 0},
      {"1e99", "Font size in inch must be between 0.01 and 22.75.", 0},
      {"0.5", nullptr, 50},
      {"0.29", nullptr, 29},  // rounded, not truncated to 28
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    td::ClearMessageBoxLog();
    CGraphicsPropertiesRecord record = TextBoxes();
    std::string shownInches, shownMillimetres, layers;
    td::QueueDialogScript([&](HWND h) {
      shownInches = Text(h, 1031);
      shownMillimetres = Text(h, 1032);
      layers = Text(h, 1040);
      SetDlgItemText(h, 1031, c.typed);
      Press(h, 1065);
      if (c.message) Press(h, 1001);
    });
    EXPECT_EQ(RunTextPropertiesDialog(&record), c.message ? IDCANCEL : IDOK);
    EXPECT_EQ(shownInches, "0.12");
    EXPECT_EQ(shownMillimetres, "3.048");
    EXPECT_EQ(layers, "TEXT,TITLE");
    if (c.message) {
      ASSERT_EQ(td::MessageBoxLog().size(), 1u);
      EXPECT_NE(td::MessageBoxLog()[0].find(std::string("|") + c.message), std::string::npos) << td::MessageBoxLog()[0];
    } else {
      EXPECT_TRUE(td::MessageBoxLog().empty());
      EXPECT_EQ(record.attrs.m_fontHeight, c.size);
      EXPECT_NE(record.mask & kAttrFontHeight, 0u);
    }
  }
}

// Every size the field can hold, shown as the dialog writes it, reads back
// as the same number of hundredths of an inch (inches "%1.2lf",
// millimetres "%1.3lf"; the expected values are the sizes themselves).
TEST(TextPropertiesSizes, EverySizeShownReadsBackUnchanged) {
  for (int size = 1; size <= 2274; ++size) {
    char inches[32], millimetres[32];
    std::snprintf(inches, sizeof inches, "%1.2lf", size * 0.01);
    std::snprintf(millimetres, sizeof millimetres, "%1.3lf", size * 0.254);
    ASSERT_EQ(InchesToHundredths(std::stod(inches)), size) << inches;
    ASSERT_EQ(MillimetresToHundredths(std::stod(millimetres)), size) << millimetres;
  }
}

TEST_F(TextPropertiesTest, TheMillimetreFieldFollowsAndRestoreDefaultsAnswersTheLayerBits) {
  CGraphicsPropertiesRecord record = TextBoxes();
  std::string followed;
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 1031, "1.00");  // EN_CHANGE rewrites the millimetres
    followed = Text(h, 1032);
    Press(h, 1002);
    Press(h, 1065);
  });
  ASSERT_EQ(RunTextPropertiesDialog(&record), IDOK);
  EXPECT_EQ(followed, "25.400");
  const std::uint32_t bits = kAttrFontName | kAttrFontHeight | kAttrLineColor | kAttrFrameWidth | kAttrFrameStyle |
                             kAttrFill | kAttrFillColor | kAttrFrame | kAttrFrameColor | kAttrFrameRounded;
  EXPECT_EQ(record.defaultMask & bits, bits);
}

// A colour outside the standard sixteen is shown in its box (a row of its
// own, selected) and comes back unchanged when OK is pressed untouched.
TEST_F(TextPropertiesTest, AColourOutsideTheStandardListIsShownAndKept) {
  CGraphicsPropertiesRecord record = TextBoxes();
  record.attrs.m_lineColor = 0x123456;
  record.attrs.m_frame = 1;
  record.attrs.m_frameColor = 0x654321;
  record.attrs.m_fill = 1;
  record.attrs.m_fillColor = 0x0A0B0C;
  // Each box: "None", the sixteen standard colours, then the held colour's
  // own row, which is the one selected.
  struct Box {
    int id;
    LRESULT count = 0;
    LRESULT shown = CB_ERR;
  };
  Box boxes[] = {{1014}, {1010}, {1013}};
  td::QueueDialogScript([&](HWND h) {
    for (Box& b : boxes) {
      b.count = SendDlgItemMessage(h, b.id, CB_GETCOUNT, 0, 0);
      b.shown = SendDlgItemMessage(h, b.id, CB_GETCURSEL, 0, 0);
    }
    Press(h, 1065);
  });
  ASSERT_EQ(RunTextPropertiesDialog(&record), IDOK);
  for (const Box& b : boxes) {
    EXPECT_EQ(b.count, 18) << b.id;
    EXPECT_EQ(b.shown, 17) << b.id;
  }
  EXPECT_EQ(record.attrs.m_lineColor, 0x123456u);
  EXPECT_EQ(record.attrs.m_frameColor, 0x654321u);
  EXPECT_EQ(record.attrs.m_fillColor, 0x0A0B0Cu);
  EXPECT_EQ(record.attrs.m_frame, 1);
  EXPECT_EQ(record.attrs.m_fill, 1);
}

}  // namespace text_properties_dialog_test
}  // namespace
