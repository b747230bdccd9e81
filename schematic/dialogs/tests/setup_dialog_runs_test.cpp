// The records' and the design's road to the set-up dialogs: values copied
// back only on OK, records of the wrong kind refused, the restricted
// operations applied to a design and its settings.
#include <gtest/gtest.h>

#include <string>

#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/setup_dialogs.h"
#include "schematic/dialogs/tests/analysis_dialog_script.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/editor_seams.h"

namespace {
namespace setup_dialog_runs_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using SetupRunsTest = dialog_test_support::DialogTest;

TEST_F(SetupRunsTest, TheDigitalSetUpWritesBothRecordsBackOnOkOnly) {
  for (int button : {IDOK, IDCANCEL}) {
    COptionsAnalysis options;
    const int timing = COptionsDlg::FindOptionIndex("DIGMNTYMX", 0);
    options.values[timing] = "9";
    CImplSetup impl;
    td::QueueDialogScript([&](HWND h) {
      Click(h, 201);
      SetDlgItemText(h, 301, "1us");
      Click(h, button);
    });
    EXPECT_EQ(RunSimulationSetupDialog("DLGDOPTS", &options, &impl, nullptr), button);
    EXPECT_EQ(options.values[timing], button == IDOK ? "4" : "9");
    EXPECT_EQ(options.setFlags[timing], button == IDOK ? 1 : 0);
    EXPECT_EQ(impl.capture, button == IDOK ? 1 : 0);
    EXPECT_EQ(impl.texts[CImplSetup::kSampleWindow], button == IDOK ? "1us" : "0");
  }
}

// Through the analysis set: the records' edits copy the dialogs' values
// back and mark the set changed.
TEST_F(SetupRunsTest, TheAnalysisSetsRecordsTakeTheDialogsValues) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  const ScopedAnalysisDialogScript script([](const char* name, CAnalysis* record, CAnalysis* second) {
    return RunSimulationSetupDialog(name, record, second, nullptr);
  });
  CAnalysisSet set;
  auto* options = static_cast<COptionsAnalysis*>(set.Record(CAnalysisSet::kOptions));
  const int timing = COptionsDlg::FindOptionIndex("DIGMNTYMX", 0);
  options->values[timing] = "9";
  bool worstCase = false;
  td::QueueDialogScript([&](HWND h) {
    worstCase = dialog_test_support::IsChecked(h, 104);
    Click(h, 201);
    SetDlgItemText(h, 301, "20ns");
    Click(h, IDOK);
  });
  EXPECT_EQ(set.EditDigital(CAnalysisSet::kOptions, nullptr), 1);
  EXPECT_TRUE(worstCase);
  EXPECT_EQ(options->values[timing], "4");
  EXPECT_EQ(options->setFlags[timing], 1);
  auto* impl = static_cast<CImplSetup*>(set.Record(CAnalysisSet::kImpl));
  EXPECT_EQ(impl->capture, 1);
  EXPECT_EQ(impl->texts[CImplSetup::kSampleWindow], "20ns");

  auto* viewer = static_cast<CZovadSetup*>(set.Record(CAnalysisSet::kZovad));
  viewer->startupShow = 2;
  td::QueueDialogScript([&](HWND h) {
    Click(h, 108);  // restore the last session
    Click(h, IDOK);
  });
  EXPECT_EQ(set.Edit(CAnalysisSet::kZovad, nullptr), 1);
  EXPECT_EQ(viewer->startupShow, 3);
  td::QueueDialogScript([&](HWND h) { Click(h, IDOK); });  // nothing changed: not confirmed
  EXPECT_EQ(set.Edit(CAnalysisSet::kZovad, nullptr), 0);
}

TEST_F(SetupRunsTest, TemplatesAndRecordsThatDoNotMatch) {
  COptionsAnalysis options;
  CZovadSetup viewer;
  EXPECT_EQ(RunSimulationSetupDialog("DLGTRAN", &options, nullptr, nullptr), kNotASetupTemplate);
  EXPECT_EQ(RunSimulationSetupDialog(nullptr, &options, nullptr, nullptr), kNotASetupTemplate);
  EXPECT_EQ(RunSimulationSetupDialog("DLGOPT", &viewer, nullptr, nullptr), IDCANCEL);
  EXPECT_EQ(RunSimulationSetupDialog("DLGPROBE", nullptr, nullptr, nullptr), IDCANCEL);
}

TEST_F(SetupRunsTest, TheLibraryRecordTakesTheDialogsLists) {
  dir.write("windows/kstv.ini", "");
  ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  CLibrarySetup files;
  files.lists[CLibrarySetup::kLibraries] = "\"a.lib\" ";
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, "b.inc");
    Click(h, 505);
    Click(h, IDOK);
  });
  ASSERT_EQ(RunSimulationSetupDialog("DLGINCL", &files, nullptr, nullptr), IDOK);
  EXPECT_EQ(files.lists[CLibrarySetup::kLibraries], "\"a.lib\" ");
  EXPECT_EQ(files.lists[CLibrarySetup::kIncludes], "\"b.inc\" ");
  EXPECT_EQ(files.lists[CLibrarySetup::kStimuli], "");
}

TEST_F(SetupRunsTest, RestrictedOperationsSetTheDesignsFlagsAndTheSettings) {
  CSchematic design;
  design.setupFlags = SETUP_AUTOGEN_STIM_EXT_IF_PORTS | SETUP_NO_STIM_EXT_IF_PORT_WARNINGS;
  // A design netlisted at a known time (an arbitrary stamp in the past).
  design.netlistStale = 0;
  design.changeTime = 1000;
  const int before[] = {g_connectLabels.m_value, g_unconnectedPinWarnings.m_value, g_autoGenStimExtIfPorts.m_value};
  td::QueueDialogScript([&](HWND h) {
    Click(h, 203);
    Click(h, 204);  // also clears 205
    Click(h, IDOK);
  });
  EXPECT_EQ(RunRestrictedOperations(&design, nullptr), 1);  // no label flag changed
  EXPECT_EQ(design.setupFlags, static_cast<std::uint32_t>(SETUP_UNCONNECTED_PINS));
  EXPECT_EQ(g_unconnectedPinWarnings.m_value, 1);
  EXPECT_EQ(g_autoGenStimExtIfPorts.m_value, 0);
  EXPECT_EQ(g_noStimExtIfPortsWarnings.m_value, 0);
  // Neither label flag changed: the nets are the same, so the time stamp
  // stays; the design still needs saving.
  EXPECT_EQ(design.netlistStale, 0);
  EXPECT_EQ(design.changeTime, 1000);
  EXPECT_NE(design.fileState & DESIGN_FILE_MODIFIED, 0);

  td::QueueDialogScript([&](HWND h) {
    Click(h, 201);
    Click(h, IDOK);
  });
  EXPECT_EQ(RunRestrictedOperations(&design, nullptr), 2);
  EXPECT_EQ(design.setupFlags, static_cast<std::uint32_t>(SETUP_UNCONNECTED_PINS | SETUP_CONNECT_VIA_LABEL));
  EXPECT_EQ(design.netlistStale, 1);  // a label flag changed: time stamp renewed
  EXPECT_GT(design.changeTime, 1000);
  td::QueueDialogScript([&](HWND h) { Click(h, IDCANCEL); });
  EXPECT_EQ(RunRestrictedOperations(&design, nullptr), 0);

  g_connectLabels.m_value = before[0];
  g_unconnectedPinWarnings.m_value = before[1];
  g_autoGenStimExtIfPorts.m_value = before[2];
  g_noStimExtIfPortsWarnings.m_value = 1;
  for (CBoolSetting* s : {&g_connectLabels, &g_unconnectedPinWarnings, &g_autoGenStimExtIfPorts, &g_noStimExtIfPortsWarnings})
    s->m_changed = 0;
}

}  // namespace setup_dialog_runs_test
}  // namespace
