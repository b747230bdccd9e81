// The device manager's part operations (new, import, export, close,
// extraction) over a test kind and the recording windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/library/device_kinds.h"
#include "parts/library/device_mgr.h"
#include "parts/library/tests/support/counting_kind.h"
#include "parts/library/tests/support/recording_windows.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace device_mgr_parts_test {

using DeviceMgrParts = countingKindTest;

TEST_F(DeviceMgrParts, NewPartTakesTheKindsLetterAndSaysSo) {
  deviceMgr mgr(windows, dir.host("parts.ini"));
  ASSERT_EQ(mgr.loadDev("1n4148", kKindDiode, 1, 1), 0);
  ASSERT_TRUE(mgr.hasDevice());
  EXPECT_EQ(mgr.currentDevice()->name, "D1N4148");
  EXPECT_EQ(mgr.currentDevice()->deviceCode, 1);
  EXPECT_EQ(mgr.currentDevice()->modified, 1);
  EXPECT_EQ(mgr.isNew(), 1);
  EXPECT_EQ(mgr.matchesSpec(), 0);
  EXPECT_EQ(windows.log, (std::vector<std::string>{
                             "msg:Model name 1n4148 is changed to D1N4148 in Varad, please update "
                             "corresponding MODEL attribute in Tornvik",
                             "open:D1N4148",
                         }));
}

TEST_F(DeviceMgrParts, UnknownKindIsRefusedAndQuietlySoWhileACommandFilePlays) {
  deviceMgr mgr(windows, dir.host("parts.ini"));
  EXPECT_EQ(mgr.loadDev("X", 42, 1, 0), -1);
  g_partsQuiet = 1;
  EXPECT_EQ(mgr.loadDev("X", 42, 1, 0), -1);
  EXPECT_EQ(windows.log, (std::vector<std::string>{"msg:Unknown device type in loadDev()"}));
  EXPECT_FALSE(mgr.hasDevice());
}

TEST_F(DeviceMgrParts, AModifiedPartSurvivesAPlayedCommandFileAndAnsweredQuestions) {
  deviceMgr mgr(windows, dir.host("parts.ini"));
  ASSERT_EQ(mgr.loadDev("D1", kKindDiode, 1, 0), 0);
  device* first = mgr.currentDevice();
  windows.log.clear();
  // Continue? No keeps the part; Abort Import? Yes keeps it.
  windows.answer = kAnswerNo;
  EXPECT_EQ(mgr.loadDev("D2", kKindDiode, 1, 0), -1);
  windows.answer = kAnswerYes;
  EXPECT_EQ(mgr.importPart(dir.host("none.mod").c_str()), -1);
  // A played command file asks nobody and stops the step.
  g_partsQuiet = 1;
  EXPECT_EQ(mgr.loadDev("D3", kKindDiode, 1, 0), -1);
  EXPECT_EQ(mgr.closePart(), -1);
  EXPECT_EQ(mgr.currentDevice(), first);
  EXPECT_EQ(windows.log, (std::vector<std::string>{
                             "ask3:Current part has not been saved.  Continue?",
                             "ask3:Current part has not been saved.  Abort Import operation?",
                             "status:Current part has not been saved: command stopped.",
                             "status:Current part has not been saved: command stopped.",
                         }));
  // Yes to Continue drops it.
  g_partsQuiet = 0;
  windows.answer = kAnswerYes;
  EXPECT_EQ(mgr.closePart(), 0);
  EXPECT_FALSE(mgr.hasDevice());
}

TEST_F(DeviceMgrParts, ImportReadsThePartAndRefusesOverlongAndUnknownFiles) {
  deviceMgr mgr(windows, dir.host("parts.ini"));
  dir.write("d.mod", ".MODEL D1N914 D(IS=10p N=1.5)\n");
  ASSERT_EQ(mgr.importPart(dir.host("d.mod").c_str()), 0);
  ASSERT_TRUE(mgr.hasDevice());
  EXPECT_EQ(mgr.currentDevice()->name, "D1N914");
  EXPECT_DOUBLE_EQ(mgr.currentDevice()->paramValue(0), 1e-11);
  EXPECT_DOUBLE_EQ(mgr.currentDevice()->paramValue(1), 1.5);
  EXPECT_EQ(mgr.currentDevice()->modified, 0);
  EXPECT_EQ(mgr.isNew(), 1);
  EXPECT_EQ(mgr.matchesSpec(), 1);
  // The same part padded by a comment line to 4095 characters is taken.
  std::string fits = ".MODEL D1N914 D(IS=10p N=1.5)\n*";
  fits += std::string(4094 - fits.size(), '-') + "\n";
  ASSERT_EQ(fits.size(), 4095u);
  dir.write("fits.mod", fits);
  ASSERT_EQ(mgr.importPart(dir.host("fits.mod").c_str()), 0);
  EXPECT_DOUBLE_EQ(mgr.currentDevice()->paramValue(1), 1.5);
  windows.log.clear();
  dir.write("long.mod", std::string(4096, '*'));
  dir.write("r.mod", ".MODEL R1 RES(R=1)\n");
  EXPECT_EQ(mgr.importPart(dir.host("long.mod").c_str()), -1);
  EXPECT_EQ(mgr.importPart(dir.host("r.mod").c_str()), -1);
  EXPECT_EQ(mgr.importPart(dir.host("none.mod").c_str()), -1);
  EXPECT_EQ(windows.log, (std::vector<std::string>{
                             "closeplots", "close", "msg:Model file greater than 2-Kbytes - aborted operation",
                             "msg:INTERNAL ERROR: unknown device type", "msg:Cannot open import file",
                         }));
}

TEST_F(DeviceMgrParts, ExportWritesTheStoredTextAndAFailedOneKeepsTheFile) {
  deviceMgr mgr(windows, dir.host("parts.ini"));
  ASSERT_EQ(mgr.loadDev("D1", kKindDiode, 1, 0), 0);
  mgr.currentDevice()->params[0].value = 2e-14;
  const std::string text = mgr.currentDevice()->writeModel(nullptr);
  // An older export is replaced; a file left beside it by an earlier run
  // neither stops the export nor is touched.
  dir.write("d1.mod", "old\n");
  dir.write("d1.mod.new", "left over\n");
  ASSERT_EQ(mgr.exportPart(dir.host("d1.mod").c_str()), 0);
  EXPECT_EQ(dir.read("d1.mod"), text);
  EXPECT_EQ(dir.read("d1.mod.new"), "left over\n");
  // Only the value that differs from its default is on the .MODEL line.
  EXPECT_NE(text.find("\n+ IS="), std::string::npos) << text;
  EXPECT_EQ(text.find("\n+ N="), std::string::npos) << text;
  EXPECT_EQ(mgr.currentDevice()->modified, 0);
  EXPECT_EQ(mgr.exportPart(dir.host("no/such/d1.mod").c_str()), -1);
  EXPECT_EQ(windows.log.back(), "msg:Cannot create export file");
}

TEST_F(DeviceMgrParts, ExtractionReportsItsPassesInTheStatusLine) {
  deviceMgr mgr(windows, dir.host("parts.ini"));
  mgr.runExtraction();
  ASSERT_EQ(mgr.loadDev("D1", kKindDiode, 1, 0), 0);
  mgr.runExtraction();
  countingKind::passes = 3;
  mgr.runExtraction();
  EXPECT_EQ(mgr.matchesSpec(), 1);
  EXPECT_EQ(windows.log, (std::vector<std::string>{
                             "status:Error: Device Mgr not present", "open:D1",
                             "status:Extraction completed - no parameter changed",
                             "status:Extraction completed in 3 iteration(s)",
                         }));
}

}  // namespace device_mgr_parts_test
}  // namespace

namespace {
namespace device_mgr_frame_test {

// Before the editor's frame exists the manager's default windows use the
// suite's boxes and open no part window, which the manager reports.
TEST(FrameWindows, QuestionsUseTheSuiteBoxesAndNoPartWindowOpens) {
  kstv::testing::TestDir dir;
  kstv::testdriver::ClearMessageBoxLog();
  registerDeviceKind(kKindDiode, countingKind::build);
  frameWindows windows;
  kstv::testdriver::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(windows.askYesNoCancel("Varad", "Save?"), kAnswerNo);
  kstv::testdriver::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(windows.askYesNoCancel("Varad", "Go?"), kAnswerCancel);
  deviceMgr mgr(windows, dir.host("parts.ini"));
  EXPECT_EQ(mgr.loadDev("D1", kKindDiode, 1, 0), -1);
  EXPECT_FALSE(mgr.hasDevice());
  EXPECT_EQ(kstv::testdriver::MessageBoxLog().back(), "Varad|INTERNAL ERROR: cannot create child window");
  // No plot window either: a trace asked for is refused and the user told why.
  EXPECT_EQ(windows.showPlotWindow("Forward Current"), 0);
  EXPECT_EQ(kstv::testdriver::MessageBoxLog().back(),
            "Varad|Cannot open plot window: the model editor's frame is not available.");
}

}  // namespace device_mgr_frame_test
}  // namespace
