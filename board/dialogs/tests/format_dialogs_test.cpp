// "Photoplot - Data Format" and "NC Drill - Data Format" over a CAM
// settings record: what they open with (digits outside 1..5 shown as 2 and
// 4, the sorted lists), the metric box raising the integer digits to 3,
// OK storing every control (and the defaults only with "&Save Settings"),
// Cancel storing nothing. The road through the program to a saved board,
// its ini file and a plotted page is board/app/tests/
// output_dialogs_program_test.cpp.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/dialogs/format_dialogs.h"
#include "board/model/board_settings.h"
#include "board/model/cam_settings.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace format_dialogs_test {

namespace td = kstv::testdriver;
using Lines = std::vector<std::string>;
using P = PhotoplotFormatDialog;
using N = DrillFormatDialog;

void Click(HWND dialog, int id, bool checked) {
  CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}
void Pick(HWND dialog, int combo, const char* text) {
  SendDlgItemMessage(dialog, combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
}
std::string ComboText(HWND dialog, int id) {
  char text[128] = "";
  const LRESULT at = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
  if (at >= 0) SendDlgItemMessage(dialog, id, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text));
  return text;
}
Lines ComboLines(HWND dialog, int id) {
  Lines lines;
  const int count = static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[128] = "";
    SendDlgItemMessage(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    lines.push_back(text);
  }
  return lines;
}
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Runs dialog with script, then end; answers the result.
int RunDialog(CDlgBase& dialog, const std::function<void(HWND)>& script, int end = IDOK) {
  td::QueueDialogScript([&, end](HWND hwnd) {
    script(hwnd);
    PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(end), 0);
  });
  return dialog.DoModal(nullptr);
}

class Formats : public testing::Test {
 protected:
  void SetUp() override {
    td::ClearDialogScripts();
    dir.write("windows/kstv.ini", "[Trazelon]\n");
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Trazelon", -1, nullptr, nullptr));
    cam.photoplotFormat.Set(2);
    cam.photoplotZeroSuppression.Set(2);
    cam.photoplotIntegerDigits = 2;
    cam.photoplotDecimalDigits = 4;
    cam.ncZeroSuppression.Set(3);
    cam.ncIntegerDigits = 2;
    cam.ncDecimalDigits = 4;
    cam.flags = PCB_CAM_PP_G75 | PCB_CAM_PP_G54 | PCB_CAM_NC_REGENERATE | PCB_CAM_SYMBOL_C;
  }
  void TearDown() override {
    td::ClearDialogScripts();
    // The defaults as a new program has them.
    PCBCamSettings defaults;
    defaults.photoplotFormat.Set(2);
    defaults.photoplotZeroSuppression.Set(3);
    defaults.ncZeroSuppression.Set(3);
    defaults.photoplotIntegerDigits = defaults.ncIntegerDigits = 2;
    defaults.photoplotDecimalDigits = defaults.ncDecimalDigits = 4;
    defaults.flags = PCB_CAM_PP_G75 | PCB_CAM_PP_G54 | PCB_CAM_PP_G04 | PCB_CAM_NC_REGENERATE;
    defaults.SavePhotoplotToIni();
    defaults.SaveNcToIni();
  }
  kstv::testing::TestDir dir;
  PCBCamSettings cam;
};

// Stored digits outside 1..5 open as 2 (integer) and 4 (decimal); the
// zero suppression list is sorted and has no decimal point value; the
// check boxes follow their bits and "&Save Settings" opens unchecked.
TEST_F(Formats, OpenWithTheRecordsValuesAndFallbacksForDigitsOutOfRange) {
  struct Case {
    int integers, decimals;
    const char* integerShown;
    const char* decimalShown;
  };
  const Case cases[] = {{0, 9, "2", "4"}, {7, 0, "2", "4"}, {5, 1, "5", "1"}, {3, 3, "3", "3"}};
  for (const Case& c : cases) {
    cam.photoplotIntegerDigits = c.integers;
    cam.photoplotDecimalDigits = c.decimals;
    cam.ncIntegerDigits = c.integers;
    cam.ncDecimalDigits = c.decimals;
    Lines photoplot, drill;
    PhotoplotFormatDialog pp(&cam);
    RunDialog(pp, [&](HWND hwnd) {
      char caption[64] = "";
      GetWindowText(hwnd, caption, sizeof caption);
      photoplot = {caption,
                   ComboText(hwnd, P::kIntegerId),
                   ComboText(hwnd, P::kDecimalId),
                   ComboText(hwnd, P::kStandardId),
                   ComboText(hwnd, P::kZerosId),
                   Checked(hwnd, P::kG54Id) ? "g54" : "-",
                   Checked(hwnd, P::kCommentsId) ? "g04" : "-",
                   Checked(hwnd, P::kMetricId) ? "metric" : "-",
                   Checked(hwnd, P::kSaveId) ? "save" : "-"};
      for (const std::string& line : ComboLines(hwnd, P::kStandardId)) photoplot.push_back(line);
      for (const std::string& line : ComboLines(hwnd, P::kZerosId)) photoplot.push_back(line);
      EXPECT_EQ(ComboLines(hwnd, P::kIntegerId), (Lines{"1", "2", "3", "4", "5"}));
    }, IDCANCEL);
    DrillFormatDialog nc(&cam);
    RunDialog(nc, [&](HWND hwnd) {
      char caption[64] = "";
      GetWindowText(hwnd, caption, sizeof caption);
      drill = {caption,
               ComboText(hwnd, N::kIntegerId),
               ComboText(hwnd, N::kDecimalId),
               ComboText(hwnd, N::kZerosId),
               Checked(hwnd, N::kMetricId) ? "metric" : "-",
               Checked(hwnd, N::kSortXId) ? "x" : "-",
               Checked(hwnd, N::kRegenerateId) ? "regenerate" : "-",
               Checked(hwnd, N::kSaveId) ? "save" : "-"};
    }, IDCANCEL);
    EXPECT_EQ(photoplot, (Lines{"Photoplot - Data Format", c.integerShown, c.decimalShown, "RS-274-X", "Leading",
                                "g54", "-", "-", "-", "RS-274-D", "RS-274-X", "Leading", "None", "Trailing"}));
    EXPECT_EQ(drill, (Lines{"NC Drill - Data Format", c.integerShown, c.decimalShown, "Trailing", "-", "-",
                            "regenerate", "-"}));
  }
}

// Checking the metric box with fewer than 3 integer digits selected
// raises them to 3; 4 stays 4; unchecking changes nothing. Both dialogs.
TEST_F(Formats, MetricUnitsRaiseTheIntegerDigitsToThree) {
  for (int metricId : {P::kMetricId, N::kMetricId}) {
    Lines seen;
    auto script = [&](HWND hwnd) {
      Pick(hwnd, P::kIntegerId, "2");
      Click(hwnd, metricId, true);
      seen.push_back(ComboText(hwnd, P::kIntegerId));
      Click(hwnd, metricId, false);
      seen.push_back(ComboText(hwnd, P::kIntegerId));
      Pick(hwnd, P::kIntegerId, "4");
      Click(hwnd, metricId, true);
      seen.push_back(ComboText(hwnd, P::kIntegerId));
    };
    if (metricId == P::kMetricId) {
      PhotoplotFormatDialog dialog(&cam);
      RunDialog(dialog, script, IDCANCEL);
    } else {
      DrillFormatDialog dialog(&cam);
      RunDialog(dialog, script, IDCANCEL);
    }
    EXPECT_EQ(seen, (Lines{"3", "3", "4"})) << metricId;
  }
}

// Cancel after every control was changed leaves the record as it was; OK
// stores each control (other flag bits kept) and leaves the defaults
// alone unless "&Save Settings" is checked.
TEST_F(Formats, OkStoresTheControlsCancelNothingSaveMakesTheDefaults) {
  const PCBCamSettings before(cam);
  auto photoplotScript = [&](bool save) {
    return [save](HWND hwnd) {
      Pick(hwnd, P::kStandardId, "RS-274-D");
      Pick(hwnd, P::kZerosId, "None");
      Pick(hwnd, P::kIntegerId, "3");
      Pick(hwnd, P::kDecimalId, "5");
      Click(hwnd, P::kG54Id, false);
      Click(hwnd, P::kCommentsId, true);
      Click(hwnd, P::kMetricId, true);
      Click(hwnd, P::kSaveId, save);
    };
  };
  auto drillScript = [&](bool save) {
    return [save](HWND hwnd) {
      Pick(hwnd, N::kZerosId, "Leading");
      // After the metric box, which would raise 1 to 3.
      Click(hwnd, N::kMetricId, true);
      Pick(hwnd, N::kIntegerId, "1");
      Pick(hwnd, N::kDecimalId, "2");
      Click(hwnd, N::kSortXId, true);
      Click(hwnd, N::kRegenerateId, false);
      Click(hwnd, N::kSaveId, save);
    };
  };
  {
    PhotoplotFormatDialog pp(&cam);
    EXPECT_EQ(RunDialog(pp, photoplotScript(true), IDCANCEL), IDCANCEL);
    DrillFormatDialog nc(&cam);
    EXPECT_EQ(RunDialog(nc, drillScript(true), IDCANCEL), IDCANCEL);
  }
  EXPECT_TRUE(cam == before);
  EXPECT_EQ(g_ppFormat.m_value, PCB_PHOTOPLOT_RS274X);
  EXPECT_EQ(g_ncdSortX.m_value, 0);

  for (bool save : {false, true}) {
    cam = before;
    PhotoplotFormatDialog pp(&cam);
    EXPECT_EQ(RunDialog(pp, photoplotScript(save)), IDOK);
    DrillFormatDialog nc(&cam);
    EXPECT_EQ(RunDialog(nc, drillScript(save)), IDOK);
    EXPECT_EQ(cam.photoplotFormat.Get(), 1);
    EXPECT_EQ(cam.photoplotZeroSuppression.Get(), 1);
    EXPECT_EQ(cam.photoplotIntegerDigits, 3);
    EXPECT_EQ(cam.photoplotDecimalDigits, 5);
    EXPECT_EQ(cam.ncZeroSuppression.Get(), 2);
    EXPECT_EQ(cam.ncIntegerDigits, 1);
    EXPECT_EQ(cam.ncDecimalDigits, 2);
    EXPECT_EQ(cam.flags, PCB_CAM_PP_G75 | PCB_CAM_PP_G04 | PCB_CAM_PP_METRIC | PCB_CAM_NC_METRIC | PCB_CAM_NC_SORT_X |
                             PCB_CAM_SYMBOL_C);
    EXPECT_EQ(g_ppFormat.m_value, save ? PCB_PHOTOPLOT_RS274D : PCB_PHOTOPLOT_RS274X) << save;
    EXPECT_EQ(g_ppMetricUnits.m_value, save ? 1 : 0) << save;
    EXPECT_EQ(g_ppDecimalDigits.m_value, save ? 5 : 4) << save;
    EXPECT_EQ(g_ncdSortX.m_value, save ? 1 : 0) << save;
    EXPECT_EQ(g_ncdIntegerDigits.m_value, save ? 1 : 2) << save;
  }
}

}  // namespace format_dialogs_test
