// "Mfg Minimum Rules" over the rule check's six minimums, in mil unless a
// case says otherwise: what the fields show, what OK stores (units typed,
// empty fields), the refusal of a negative minimum, the change question
// and its answer, Cancel, and the remembered place.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/dialogs/design_rules_dialog.h"
#include "board/model/environment.h"
#include "board/model/pcb_units.h"
#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace design_rules_dialog_test {

namespace td = kstv::testdriver;
using D = DesignRulesDialog;

// The rule check's order: copper, drill, trace, annular ring, drill
// diameter, spoke.
constexpr double kCurrent[PCB_MIN_COUNT] = {0.006, 0.012, 0.008, 0.01, 0.01, 0.0};

class DesignRulesDialogs : public testing::Test {
 protected:
  void SetUp() override {
    units.SetUnits(1);
    previous = SetBoardUnits(&units);
    td::ClearMessageBoxLog();
    td::ClearMessageBoxAnswers();
  }
  void TearDown() override {
    SetBoardUnits(previous);
    td::ClearMessageBoxAnswers();
  }
  // Runs the dialog over kCurrent: script, then OK; answers the result.
  int Run(D& dialog, const std::function<void(HWND)>& script, int closeWith = IDOK) {
    td::QueueDialogScript([&, closeWith](HWND hwnd) {
      script(hwnd);
      SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(closeWith, BN_CLICKED), 0);
      // A refused OK keeps the dialog: Cancel then ends it.
      if (IsWindow(hwnd)) PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    return dialog.DoModal(nullptr);
  }
  PCBEnvironment units;
  PCBUnits* previous = nullptr;
};

std::string Field(HWND dialog, int id) {
  char text[128] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// Each field shows its minimum in the current unit (exactly 0: empty), the
// drill clearance in 301 and the copper clearance in 302.
TEST_F(DesignRulesDialogs, TheFieldsShowTheMinimumsInTheCurrentUnit) {
  D dialog(kCurrent);
  std::vector<std::string> shown;
  EXPECT_EQ(Run(dialog, [&](HWND h) {
              for (int id = 301; id <= 306; ++id) shown.push_back(Field(h, id));
            }, IDCANCEL),
            IDCANCEL);
  // 0.012 in = 12 mil, 0.006 in = 6 mil, 0.008 in = 8 mil, 0.01 in = 10 mil.
  EXPECT_EQ(shown, (std::vector<std::string>{"12mil", "6mil", "8mil", "10mil", "10mil", ""}));
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// What OK stores for typed texts: a unit written wins over the current
// one (0.254 mm = 0.01 in), an empty field or a non-number is 0.
TEST_F(DesignRulesDialogs, OkStoresTheTypedLengthsWhateverTheUnit) {
  const struct {
    int units;
    const char* text;
    double inches;
  } cases[] = {
      {1, "10mil", 0.01}, {2, "10mil", 0.01}, {1, "0.254mm", 0.01}, {1, "20", 0.02},
      {2, "0.508", 0.02}, {1, "", 0.0},       {1, "abc", 0.0},      {1, "0", 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " unit " + std::to_string(c.units));
    units.SetUnits(c.units);
    D dialog(kCurrent);
    td::QueueMessageBoxAnswer(MSGBOX_NO);
    EXPECT_EQ(Run(dialog, [&](HWND h) { SetDlgItemText(h, D::kTraceWidthId, c.text); }), IDOK);
    td::ClearMessageBoxAnswers();
    EXPECT_NEAR(dialog.values[PCB_MIN_TRACE_WIDTH], c.inches, 1e-9);
    EXPECT_NEAR(dialog.values[PCB_MIN_DRILL_CLEARANCE], 0.012, 1e-9);
  }
}

// The first negative field in the order 301..306 is refused under "DFM
// Rule Error" with its own text; the dialog stays open and stores nothing.
TEST_F(DesignRulesDialogs, ANegativeMinimumIsRefusedAndTheDialogStaysOpen) {
  const struct {
    int id;
    const char* text;
  } cases[] = {
      {301, "minimum drill to copper clearance must be a positive number"},
      {302, "minimum copper to copper clearance must be a positive number"},
      {303, "minimum trace width must be a positive number"},
      {304, "minimum annular ring must be a positive number"},
      {305, "minimum drill diameter must be a positive number"},
      {306, "minimum spoke width must be a positive number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    td::ClearMessageBoxLog();
    D dialog(kCurrent);
    bool stayed = false;
    EXPECT_EQ(Run(dialog, [&](HWND h) {
                SetDlgItemText(h, c.id, "-1");
                // A later negative field is not reached.
                if (c.id < 306) SetDlgItemText(h, 306, "-2");
                SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                stayed = IsWindow(h) != FALSE;
              }, IDCANCEL),
              IDCANCEL);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{std::string("DFM Rule Error|") + c.text}));
    EXPECT_EQ(dialog.changed, 0);
  }
}

// A change asks "Design Rule Change" (Yes: check the board); no change
// asks nothing (within 1e-6 counts as none); Cancel keeps the values.
TEST_F(DesignRulesDialogs, AChangeAsksForABoardCheckAndNoChangeAsksNothing) {
  const std::string question =
      "Design Rule Change|A design rule has changed. Would you like to run a DRC on he entire board\n"
      "using these new settings?";
  const struct {
    const char* copper;
    int answer;
    int closeWith;
    int result;
    int changed;
    int checkBoard;
    int boxes;
  } cases[] = {
      {"12", MSGBOX_YES, IDOK, IDOK, 1, 1, 1},        {"12", MSGBOX_NO, IDOK, IDOK, 1, 0, 1},
      {"6", MSGBOX_YES, IDOK, IDOK, 0, 0, 0},         {"6.0005", MSGBOX_YES, IDOK, IDOK, 0, 0, 0},
      {"12", MSGBOX_YES, IDCANCEL, IDCANCEL, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.copper) + " " + std::to_string(c.closeWith));
    td::ClearMessageBoxLog();
    td::ClearMessageBoxAnswers();
    td::QueueMessageBoxAnswer(c.answer);
    D dialog(kCurrent);
    EXPECT_EQ(Run(dialog, [&](HWND h) { SetDlgItemText(h, D::kCopperClearanceId, c.copper); }, c.closeWith), c.result);
    EXPECT_EQ(dialog.changed, c.changed);
    EXPECT_EQ(dialog.checkBoard, c.checkBoard);
    ASSERT_EQ(static_cast<int>(td::MessageBoxLog().size()), c.boxes);
    if (c.boxes == 1) EXPECT_EQ(td::MessageBoxLog()[0], question);
    if (c.changed) EXPECT_NEAR(dialog.values[PCB_MIN_COPPER_CLEARANCE], 0.012, 1e-9);
  }
}

// Closed and opened again, the dialog comes back at the same place; the
// place starts as "none" (-30000).
TEST_F(DesignRulesDialogs, ItReopensWhereItWasClosed) {
  D first(kCurrent);
  RECT placed{};
  Run(first, [&](HWND h) {
    SetWindowPos(h, nullptr, 140, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }, IDCANCEL);
  EXPECT_NE(D::SavedPosition().left, kDlgNeverPlaced);
  D second(kCurrent);
  Run(second, [&](HWND h) { GetWindowRect(h, &placed); }, IDCANCEL);
  EXPECT_EQ(placed.left, D::SavedPosition().left);
  EXPECT_EQ(placed.top, D::SavedPosition().top);
  EXPECT_EQ(placed.left, 140);
  EXPECT_EQ(placed.top, 90);
}

}  // namespace design_rules_dialog_test
