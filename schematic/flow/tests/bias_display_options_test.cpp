// The bias display options dialog scripted through the test driver, and the
// command that takes its values: digits outside 2 to 16 refused, Save As
// Default read back from the ini file with crudini, the design's digits set
// and its bias-point table rebuilt with them.
#include <gtest/gtest.h>

#include <string>

#include "common/mvrecord.h"
#include "common/settings.h"
#include "platform/controls/commctrl.h"
#include "platform/testing/tools.h"
#include "schematic/design/design_seams.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/bias_display_dialog.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/flow/bias_display_options.h"

namespace {
namespace bias_display_options_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::Text;

class QuietClient : public CMessageViewerClient {
 public:
  QuietClient() : CMessageViewerClient(nullptr, "", nullptr) {}
  int SendRecord(const char*) override { return 1; }
};

class BiasDisplayOptionsTest : public dialog_test_support::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    dir.write("windows/kstv.ini", "[Tornvik]\nSimulationDataSigDigits=4\n");
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
    dir.write("work/d.sch", "x\n");
    design.diagRecord = new QuietClient;
    ASSERT_EQ(design.BindFile(dir.win("work/d.sch").c_str(), "r"), 0);
  }
  void TearDown() override {
    g_simulationDataSigDigits.m_value = 4;
    g_simulationDataSigDigits.m_changed = 0;
    g_warnSimulationBackAnnotate.m_value = 1;
    g_warnSimulationBackAnnotate.m_changed = 0;
    DialogTest::TearDown();
  }
  std::string Crudini(const std::string& key) {
    std::string out;
    if (kstv::testing::RunCapture({crudini, "--get", dir.host("windows/kstv.ini"), "Tornvik", key}, &out) != 0)
      return "<none>";
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
  CSchematic design;
  std::string crudini = kstv::testing::FindTool("crudini");
};

TEST_F(BiasDisplayOptionsTest, DigitsOutsideTwoToSixteenAreRefused) {
  design.SetSimDataSigDigits(-5);  // shown by its size
  g_warnSimulationBackAnnotate.m_value = 0;
  std::string shown, title;
  LRESULT range = 0, position = 0;
  int saveChecked = -1, warnChecked = -1;
  std::vector<std::string> refusals;
  bool openAfterRefusals = false;
  td::QueueDialogScript([&](HWND h) {
    title = dialog_test_support::Title(h);
    shown = Text(h, CBiasDisplayOptionsDlg::kDigitsId);
    range = SendMessage(GetDlgItem(h, CBiasDisplayOptionsDlg::kSpinId), UDM_GETRANGE, 0, 0);
    position = SendMessage(GetDlgItem(h, CBiasDisplayOptionsDlg::kSpinId), UDM_GETPOS, 0, 0);
    saveChecked = static_cast<int>(SendMessage(GetDlgItem(h, CBiasDisplayOptionsDlg::kSaveAsDefaultId), BM_GETCHECK, 0, 0));
    warnChecked = static_cast<int>(SendMessage(GetDlgItem(h, CBiasDisplayOptionsDlg::kWarnId), BM_GETCHECK, 0, 0));
    for (const char* typed : {"1", "17", "x"}) {
      td::ClearMessageBoxLog();
      SetDlgItemText(h, CBiasDisplayOptionsDlg::kDigitsId, typed);
      Click(h, IDOK);
      refusals.push_back(std::string(typed) + ": " + LastBox());
    }
    openAfterRefusals = IsWindow(h) != FALSE;
    SetDlgItemText(h, CBiasDisplayOptionsDlg::kDigitsId, "16");
    Click(h, IDOK);
  });
  EXPECT_EQ(BiasDisplayOptionsCommand(&design), 0);
  EXPECT_EQ(title, "Bias Point Data Display Options");
  EXPECT_EQ(shown, "5");
  EXPECT_EQ(LOWORD(range), 16);  // the high end in the low word
  EXPECT_EQ(HIWORD(range), 2);
  EXPECT_EQ(LOWORD(position), 5);
  EXPECT_EQ(saveChecked, BST_UNCHECKED);
  EXPECT_EQ(warnChecked, BST_UNCHECKED);
  ASSERT_EQ(refusals.size(), 3u);
  EXPECT_NE(refusals[0].find("Enter a whole number from 2 to 16."), std::string::npos) << refusals[0];
  EXPECT_NE(refusals[1].find("Enter a whole number from 2 to 16."), std::string::npos) << refusals[1];
  EXPECT_NE(refusals[2], "x: ") << "a word is refused too";
  EXPECT_TRUE(openAfterRefusals);
  EXPECT_EQ(design.GetSimDataSigDigits(), 16);
  EXPECT_EQ(g_simulationDataSigDigits.m_value, 4) << "not saved as the default";
  EXPECT_EQ(g_simulationDataSigDigits.m_changed, 0);
}

TEST_F(BiasDisplayOptionsTest, SaveAsDefaultGoesIntoTheIniFileAndTheTableIsRebuilt) {
  KSTV_REQUIRE_TOOL(!crudini.empty(), "crudini");
  // The header and one node, 1/3 V (little-endian fields, worked out by
  // hand: 80, a time stamp, a count of 1, an empty title; 'n', the name
  // "N1", the double 0x3FD5555555555555).
  dir.write("work/d.1op", std::string("\x50\0\0\0\1\0\0\0\1\0\0\0\0\0\0\0"
                                      "n\2\0\0\0N1"
                                      "\x55\x55\x55\x55\x55\x55\xD5\x3F",
                                      16 + 1 + 4 + 2 + 8));
  std::string before;
  ASSERT_NE(design.GetBiasPointFile(1), nullptr);
  design.GetBiasPointFile(0)->FindEntry("N1", 0, &before);
  EXPECT_EQ(before, "333.3mV");
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, CBiasDisplayOptionsDlg::kDigitsId, "2");
    Click(h, CBiasDisplayOptionsDlg::kSaveAsDefaultId);
    Click(h, CBiasDisplayOptionsDlg::kWarnId);
    Click(h, IDOK);
  });
  EXPECT_EQ(BiasDisplayOptionsCommand(&design), 0);
  EXPECT_EQ(design.GetSimDataSigDigits(), 2);
  std::string after;
  ASSERT_NE(design.GetBiasPointFile(0), nullptr);
  design.GetBiasPointFile(0)->FindEntry("N1", 0, &after);
  EXPECT_EQ(after, "330mV");
  CSettingRegistry::Get().Save(nullptr);
  EXPECT_EQ(Crudini("SimulationDataSigDigits"), "2");
  EXPECT_EQ(Crudini("WarnSimulationDataBackAnnotate"), "OFF");

  // Cancel changes nothing.
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, CBiasDisplayOptionsDlg::kDigitsId, "9");
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(BiasDisplayOptionsCommand(&design), 0);
  EXPECT_EQ(design.GetSimDataSigDigits(), 2);
  EXPECT_EQ(BiasDisplayOptionsCommand(nullptr), 1);
}

// The warning choice turned off and on again in one session leaves the
// setting as the ini file has it: each change inverts its changed mark, so
// the second one clears it and nothing is written for it.
TEST_F(BiasDisplayOptionsTest, TheWarningTurnedOffAndOnAgainIsNotMarkedChanged) {
  ASSERT_EQ(g_warnSimulationBackAnnotate.m_value, 1);
  ASSERT_EQ(g_warnSimulationBackAnnotate.m_changed, 0);
  const struct {
    int value;
    int changed;
  } after[] = {{0, 1}, {1, 0}};
  for (const auto& a : after) {
    td::QueueDialogScript([&](HWND h) {
      Click(h, CBiasDisplayOptionsDlg::kWarnId);
      Click(h, IDOK);
    });
    EXPECT_EQ(BiasDisplayOptionsCommand(&design), 0);
    EXPECT_EQ(g_warnSimulationBackAnnotate.m_value, a.value);
    EXPECT_EQ(g_warnSimulationBackAnnotate.m_changed, a.changed) << a.value;
  }
}

}  // namespace bias_display_options_test
}  // namespace
