// The board editor's Reports dialog: a fresh run shows only "View Results"
// ticked and "Setup..." off; "Setup..." follows "Bill of Materials"; OK
// hands back what the boxes show, Cancel nothing; "Setup..." runs the
// bill of materials set-up, whose OK stores BOMATTRS (read back from the
// ini file with crudini, an independent reader) and makes the program's
// report, and whose Cancel stores nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/dialogs/reports_dialog.h"
#include "common/bom_report.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/desktop/desktop.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/reportsetup/report_setup_dialog.h"

namespace reports_dialog_test {

namespace td = kstv::testdriver;
using D = ReportsDialog;

bool Checked(HWND dialog, int id) { return SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
void Click(HWND dialog, int id) { SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0); }

// Every box in the order of the record's fields.
constexpr int kBoxes[] = {D::kBillOfMaterialsId,  D::kComponentLocationsId, D::kAperturesId,
                          D::kDrillScheduleId,     D::kFootprintStatisticsId, D::kUnroutedNetsId,
                          D::kRuleCheckErrorsId,   D::kAttributesId,          D::kStatisticsId,
                          D::kTestpointsId,        D::kAutorouterRulesId,     D::kViewResultsId,
                          D::kPrintResultsId};

std::vector<std::int32_t> Flags(const PCBReportChoices& c) {
  return {c.billOfMaterials, c.componentLocations, c.apertures,  c.drillSchedule, c.footprintStatistics,
          c.unroutedNets,    c.ruleCheckErrors,    c.attributes, c.statistics,    c.testpoints,
          c.autorouterRules, c.viewResults,        c.printResults};
}

class ReportsDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    td::ClearDialogScripts();
    dir.write("windows/kstv.ini", "[KESTRAVA]\nBOMATTRS=@VALUE\n");
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Trazelon", 0, nullptr, nullptr));
  }
  void TearDown() override {
    td::ClearDialogScripts();
    g_bomAttrs.Set("@PKGTYPE,@VALUE");
    g_bomAttrs.m_changed = 0;
    g_compDescFile.Set("user.cdf");
    g_compDescFile.m_changed = 0;
    g_bomOutputType.Set("Text");
    g_bomOutputType.m_changed = 0;
  }
  std::string Crudini(const char* key) {
    std::string out;
    if (kstv::testing::RunCapture({crudini, "--get", dir.host("windows/kstv.ini"), "KESTRAVA", key}, &out) != 0)
      return "<none>";
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
  kstv::testing::TestDir dir;
  std::string crudini = kstv::testing::FindTool("crudini");
};

TEST_F(ReportsDialogTest, AFreshRunShowsOnlyViewResultsAndSetupFollowsTheBillOfMaterials) {
  PCBReportChoices choices;  // as the command starts every run
  std::vector<int> ticked;
  std::string title;
  bool setupAtFirst = true, setupTicked = false, setupUnticked = true, focused = false;
  td::QueueDialogScript([&](HWND hwnd) {
    char caption[64] = "";
    GetWindowText(hwnd, caption, sizeof caption);
    title = caption;
    for (int id : kBoxes)
      if (Checked(hwnd, id)) ticked.push_back(id);
    focused = GetFocus() == GetDlgItem(hwnd, D::kBillOfMaterialsId);
    setupAtFirst = Enabled(hwnd, D::kSetupId);
    Click(hwnd, D::kBillOfMaterialsId);
    setupTicked = Enabled(hwnd, D::kSetupId);
    Click(hwnd, D::kBillOfMaterialsId);
    setupUnticked = Enabled(hwnd, D::kSetupId);
    PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDOK), 0);
  });
  ReportsDialog dialog(&choices);
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(title, "Reports");
  EXPECT_EQ(ticked, (std::vector<int>{D::kViewResultsId}));
  EXPECT_TRUE(focused);
  EXPECT_FALSE(setupAtFirst);
  EXPECT_TRUE(setupTicked);
  EXPECT_FALSE(setupUnticked);
  // OK with no report ticked asks for none.
  EXPECT_EQ(Flags(choices), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
}

TEST_F(ReportsDialogTest, OkHandsBackEveryBoxAndCancelNothing) {
  for (int button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button);
    PCBReportChoices choices;
    td::QueueDialogScript([&](HWND hwnd) {
      // Every box changed: all reports ticked, View Results off.
      for (int id : kBoxes) Click(hwnd, id);
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(button), 0);
    });
    ReportsDialog dialog(&choices);
    EXPECT_EQ(dialog.DoModal(nullptr), button);
    if (button == IDOK) {
      EXPECT_EQ(Flags(choices), (std::vector<std::int32_t>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1}));
    } else {
      EXPECT_EQ(Flags(choices), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
    }
  }
  // Ticks of an earlier OK are shown again.
  PCBReportChoices choices;
  choices.testpoints = 1;
  choices.viewResults = 0;
  std::vector<int> ticked;
  td::QueueDialogScript([&](HWND hwnd) {
    for (int id : kBoxes)
      if (Checked(hwnd, id)) ticked.push_back(id);
    PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
  });
  ReportsDialog dialog(&choices);
  dialog.DoModal(nullptr);
  EXPECT_EQ(ticked, (std::vector<int>{D::kTestpointsId}));
}

TEST_F(ReportsDialogTest, SetupOkStoresTheBillOfMaterialsSettingsAndCancelNothing) {
  ASSERT_FALSE(crudini.empty()) << "crudini (scripts/install-deps) reads the ini file back";
  struct Case {
    int button;
    // BOMATTRS and BOMOUTPUTTYPE in the file afterwards: the fixture's line
    // kept, or the suite's text settings as it writes them, in quotes.
    std::string attrs, type;
    bool reportMade;
  } cases[] = {
      {IDCANCEL, "@VALUE", "<none>", false},
      {IDOK, "\"@REFDES,@VALUE\"", "\"DATABASE\"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    std::unique_ptr<CBomReport> report;
    PCBReportChoices choices;
    choices.bomReport = &report;
    std::string shownAttrs;
    bool textChecked = false;
    td::QueueDialogScript([&](HWND hwnd) {
      Click(hwnd, D::kBillOfMaterialsId);
      Click(hwnd, D::kSetupId);
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDOK), 0);
    });
    td::QueueDialogScript([&](HWND setup) {
      char text[128] = "";
      GetDlgItemText(setup, CReportSetupDlg::kColumnsEdit, text, sizeof text);
      shownAttrs = text;
      textChecked = Checked(setup, CReportSetupDlg::kTextRadio);
      SetDlgItemText(setup, CReportSetupDlg::kColumnsEdit, "@REFDES,@VALUE");
      Click(setup, CReportSetupDlg::kDatabaseRadio);
      PostMessage(setup, WM_COMMAND, static_cast<WPARAM>(c.button), 0);
    });
    ReportsDialog dialog(&choices);
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_EQ(shownAttrs, "@VALUE");  // read from the ini file
    EXPECT_TRUE(textChecked);        // no BOMOUTPUTTYPE: "Text"
    CSettingRegistry::Get().Save(nullptr);
    EXPECT_EQ(Crudini("BOMATTRS"), c.attrs);
    EXPECT_EQ(Crudini("BOMOUTPUTTYPE"), c.type);
    EXPECT_EQ(report != nullptr, c.reportMade);
    EXPECT_EQ(choices.billOfMaterials, 1);
  }
}

}  // namespace reports_dialog_test
