// The value entry dialogs of the drawing commands: each first opens with
// its start values in the design's unit (angles as "%f"), OK hands back
// and remembers what the fields hold, read as lengths with the unit typed
// or the design's, Cancel keeps the values remembered before.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/dialogs/arc_dialogs.h"
#include "board/dialogs/coordinate_dialogs.h"
#include "board/model/environment.h"
#include "common/appenv.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace coordinate_dialogs_test {

namespace td = kstv::testdriver;

// The remembered values as the program starts, copied before any test
// changes them.
const std::array<double, 4> kLineStart{LineByCoordsDialog::remembered[0], LineByCoordsDialog::remembered[1],
                                       LineByCoordsDialog::remembered[2], LineByCoordsDialog::remembered[3]};

std::string Field(HWND dialog, int id) {
  char text[128] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// What one run showed.
struct Shown {
  std::string caption;
  std::vector<std::string> fields;
  bool firstFocused = false;
  DWORD selStart = 1, selEnd = 0;
};

// Runs dialog: records what it shows, types typed (one text per field,
// none typed when empty), presses button.
int RunDialog(PCBValueFieldsDialog& dialog, int count, const std::vector<const char*>& typed, int button, Shown* shown) {
  td::QueueDialogScript([&](HWND hwnd) {
    char caption[64] = "";
    GetWindowText(hwnd, caption, sizeof caption);
    shown->caption = caption;
    for (int i = 0; i < count; ++i) shown->fields.push_back(Field(hwnd, 301 + i));
    shown->firstFocused = GetFocus() == GetDlgItem(hwnd, 301);
    SendDlgItemMessage(hwnd, 301, EM_GETSEL, reinterpret_cast<WPARAM>(&shown->selStart),
                       reinterpret_cast<LPARAM>(&shown->selEnd));
    for (std::size_t i = 0; i < typed.size(); ++i) SetDlgItemText(hwnd, 301 + static_cast<int>(i), typed[i]);
    PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(button), 0);
  });
  return dialog.DoModal(nullptr);
}

class ValueDialogs : public ::testing::Test {
 protected:
  void SetUp() override { units.SetUnits(1); }
  PCBEnvironment units;
};

// Every dialog's caption, help topic and start values (1 inch is 1000
// mil; the hole's 0.0625 and 0.005 inch are 62.5 and 5 mil), the focus on
// the first field; only the hole dialog selects its text.
TEST_F(ValueDialogs, EachOpensWithItsStartValuesInTheDesignUnit) {
  struct Case {
    std::function<std::unique_ptr<PCBValueFieldsDialog>()> make;
    const char* caption;
    int help;
    std::vector<std::string> fields;
    bool selects;
  };
  PCBUnits* u = &units;
  const Case cases[] = {
      {[u] { return std::make_unique<LineByCoordsDialog>(u); }, "Line by Coordinates", 4135,
       {"0mil", "0mil", "1000mil", "1000mil"}, false},
      {[u] { return std::make_unique<RectByCoordsDialog>(u); }, "Rectangle by Coordinates", 4130,
       {"0mil", "0mil", "1000mil", "1000mil"}, false},
      {[u] { return std::make_unique<RectCornerDeltaDialog>(u); }, "Rectangle by Coord. & Delta", 4131,
       {"0mil", "0mil", "1000mil", "1000mil"}, false},
      {[u] { return std::make_unique<RectDeltaDialog>(u); }, "Rectangle by Corner & Delta", 4132,
       {"1000mil", "1000mil"}, false},
      {[u] { return std::make_unique<AddHoleDialog>(u); }, "Add Hole", 4136, {"62.5mil", "5mil"}, true},
      {[u] { return std::make_unique<ArcCenterRadiusDialog>(u); }, "Arc by Center & Radius", 4133,
       {"500mil", "0.000000", "45.000000"}, false},
      {[u] { return std::make_unique<ArcCoordRadiusDialog>(u); }, "Arc by Coord. & Radius", 4134,
       {"0mil", "0mil", "500mil", "0.000000", "45.000000"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    std::unique_ptr<PCBValueFieldsDialog> dialog = c.make();
    EXPECT_EQ(dialog->m_helpId, c.help);
    Shown shown;
    EXPECT_EQ(RunDialog(*dialog, static_cast<int>(c.fields.size()), {}, IDCANCEL, &shown), IDCANCEL);
    EXPECT_EQ(shown.caption, c.caption);
    EXPECT_EQ(shown.fields, c.fields);
    EXPECT_TRUE(shown.firstFocused);
    if (c.selects) {
      EXPECT_EQ(shown.selStart, 0u);
      EXPECT_EQ(shown.selEnd, std::string(c.fields[0]).size());
    } else {
      EXPECT_EQ(shown.selStart, shown.selEnd);
    }
  }
}

// OK reads "2MM" as 2 mm (2 / 25.4 inch), a bare number as mil, an empty
// or unreadable field as 0, and the next opening shows those values in
// mil; a Cancel after editing leaves them.
TEST_F(ValueDialogs, OkRemembersWhatWasTypedAndCancelKeepsIt) {
  LineByCoordsDialog::remembered[0] = kLineStart[0];
  LineByCoordsDialog::remembered[1] = kLineStart[1];
  LineByCoordsDialog::remembered[2] = kLineStart[2];
  LineByCoordsDialog::remembered[3] = kLineStart[3];
  {
    LineByCoordsDialog dialog(&units);
    Shown shown;
    ASSERT_EQ(RunDialog(dialog, 4, {"2MM", "250", "", "abc"}, IDOK, &shown), IDOK);
    EXPECT_NEAR(dialog.values[0], 2.0 / 25.4, 1e-12);
    EXPECT_NEAR(dialog.values[1], 0.25, 1e-12);
    EXPECT_EQ(dialog.values[2], 0.0);
    EXPECT_EQ(dialog.values[3], 0.0);
  }
  {
    LineByCoordsDialog dialog(&units);
    Shown shown;
    ASSERT_EQ(RunDialog(dialog, 4, {"1", "2", "3", "4"}, IDCANCEL, &shown), IDCANCEL);
    // 2 mm is 78.740157... mil.
    EXPECT_EQ(shown.fields[0].substr(0, 6), "78.740");
    EXPECT_EQ(shown.fields[1], "250mil");
    EXPECT_EQ(shown.fields[2], "0mil");
  }
  LineByCoordsDialog again(&units);
  EXPECT_NEAR(again.values[1], 0.25, 1e-12);
  EXPECT_NEAR(LineByCoordsDialog::remembered[0], 2.0 / 25.4, 1e-12);
  // An arc angle is a plain number.
  ArcCenterRadiusDialog arc(&units);
  Shown shown;
  ASSERT_EQ(RunDialog(arc, 3, {"100", "30.5", "-90"}, IDOK, &shown), IDOK);
  EXPECT_NEAR(arc.values[0], 0.1, 1e-12);
  EXPECT_EQ(arc.values[1], 30.5);
  EXPECT_EQ(arc.values[2], -90.0);
  EXPECT_EQ(ArcCenterRadiusDialog::remembered[1], 30.5);
  // The start values back for the other tests of this program.
  for (int i = 0; i < 4; ++i) LineByCoordsDialog::remembered[i] = kLineStart[static_cast<std::size_t>(i)];
  ArcCenterRadiusDialog::remembered[0] = 0.5;
  ArcCenterRadiusDialog::remembered[1] = 0.0;
  ArcCenterRadiusDialog::remembered[2] = 45.0;
}

}  // namespace coordinate_dialogs_test
