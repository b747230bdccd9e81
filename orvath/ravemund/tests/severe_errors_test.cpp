// Severe errors of the engine's copy: in New they end the checkpoint and
// leave none behind; in Restore the user goes on (OK) or stops (Cancel,
// then the aborted-restoration message). A "file exists" report is always
// answered with Overwrite.
#include "orvath/enums/callback_enums.h"
#include "orvath/items/callback.h"
#include "orvath/ravemund/progress_handler.h"
#include "orvath/ravemund/tests/ravemund_fixture.h"

namespace {
namespace severe_errors_test {

using ravemund_fixture::CheckpointDialogTest;
namespace td = kstv::testdriver;

TEST_F(CheckpointDialogTest, ATooLongTargetPathEndsNewWithoutAPartialCheckpoint) {
  // The file's own path stays within 258 characters, its place in the
  // checkpoint (17 more: "\amp\chkpoint.001") does not.
  const size_t length = 250 - dir.win("work/W").size();
  dir.write("work/W/" + std::string(length, 'n') + ".txt", "long\n");
  std::string status;
  Show(Design(), [&](HWND dlg) {
    td::QueueDialogScript([](HWND options) {
      Press(options, 1009);  // Select All
      Press(options, IDOK);
    });
    Press(dlg, 1003);
    status = Text(dlg, 1008);
  });
  EXPECT_TRUE(LogHas("Checkpoint creation will be aborted due to the following severe error:\n"));
  EXPECT_TRUE(LogHas("Checkpoint creation aborted\n"));
  EXPECT_FALSE(LogHas("An error occurred while cleaning up"));
  EXPECT_FALSE(dir.exists("work/W/amp/chkpoint.001"));
  EXPECT_EQ(status, "0 CheckPoints Found.");
}

class RestoreOverAFile : public CheckpointDialogTest {
 protected:
  void SetUp() override {
    CheckpointDialogTest::SetUp();
    dir.write("work/W/amp/chkpoint.001/amp.sch", "*version 9.1\n@LIBRARIES\n\"sub\\parts\"  [.slb]\n");
    dir.write("work/W/amp/chkpoint.001/sub/parts.slb", "*version 9.1 0\n@index\n");
    dir.write("work/W/amp/chkpoint.001/amp.dsc", "Checkpoint-Attributes: CreationTime: 0 0\nold\n");
    dir.write("work/W/sub", "a plain file where the checkpoint has a directory\n");
    dir.write("work/W/amp.dsc", "the design's description, removed by a restore\n");
  }
  // Restore of the only checkpoint: no checkpoint of the working
  // schematic first, then the answer to the severe error.
  std::string Restore(int answer) {
    std::string status;
    Show(Design(), [&](HWND dlg) {
      ClickRow(dlg, 0);
      td::QueueMessageBoxAnswer(IDNO);
      td::QueueMessageBoxAnswer(answer);
      Press(dlg, 1004);
      status = Text(dlg, 1008);
    });
    return status;
  }
};

TEST_F(RestoreOverAFile, OkGoesOnWithTheOtherFiles) {
  Restore(IDOK);
  // The checkpoint's schematic came back (its library reference rewritten
  // by the copy, as the library could not go where it pointed).
  const std::string restored = dir.read("work/W/amp.sch");
  EXPECT_NE(restored.find("sub\\parts\"  [.slb]"), std::string::npos) << restored;
  EXPECT_EQ(restored.find("mine"), std::string::npos) << restored;
  EXPECT_TRUE(LogHas("Cannot open 'parts.slb' for output"));
  EXPECT_FALSE(LogHas("Checkpoint restoration operation was aborted."));
  EXPECT_FALSE(dir.exists("work/W/amp.dsc"));
}

TEST_F(RestoreOverAFile, CancelEndsWithTheAbortedRestorationMessage) {
  Restore(IDCANCEL);
  EXPECT_TRUE(LogHas("Checkpoint restoration operation was aborted.  Some files may have been restored"));
}

TEST(CheckpointProgressHandler, ExistingFilesAreOverwrittenAndOtherReportsAnsweredOkay) {
  CFileCallback handler(nullptr);
  callBackRecord exists;
  exists.action = DME_callBackAction::FileExistsAtDestination;
  exists.answer = DME_callBackStatus::Cancel;
  handler.report(exists);
  EXPECT_EQ(exists.answer.value(), DME_callBackStatus::Overwrite);
  callBackRecord copying;
  copying.action = DME_callBackAction::CopyingFile;
  copying.answer = DME_callBackStatus::Cancel;
  handler.report(copying);
  EXPECT_EQ(copying.answer.value(), DME_callBackStatus::Okay);
  // Without a dialog a severe error keeps the engine's own answer.
  callBackRecord severe;
  severe.action = DME_callBackAction::CannotWriteFile;
  severe.answer = DME_callBackStatus::Keep;
  handler.report(severe);
  EXPECT_EQ(severe.answer.value(), DME_callBackStatus::Keep);
}

}  // namespace severe_errors_test
}  // namespace
