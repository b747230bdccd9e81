// Restore with the working schematic open in the host (closed, copied
// over, opened again) and Delete of the last row (the new last row is
// selected).
#include <unistd.h>

#include "orvath/ravemund/tests/ravemund_fixture.h"

namespace {
namespace restore_delete_rows_test {

using ravemund_fixture::CheckpointDialogTest;
using ravemund_fixture::Host;
namespace td = kstv::testdriver;

TEST_F(CheckpointDialogTest, RestoreReopensTheWorkingSchematicTheHostHadOpen) {
  dir.write("work/W/amp/chkpoint.001/amp.sch", "*version 9.1\nfrom checkpoint 1\n");
  Host::Get().state = 1;  // every schematic open, unchanged
  std::string status;
  Show(Design(), [&](HWND dlg) {
    ClickRow(dlg, 0);
    td::QueueMessageBoxAnswer(IDNO);  // no checkpoint of the working schematic first
    Press(dlg, 1004);
    status = Text(dlg, 1008);
  });
  const std::string design = Design(), checkpoint = dir.win("work/W/amp/chkpoint.001/amp.sch");
  // Settings file name; checkpoint's state and close; working state and
  // close; then, after the copy, the working schematic opened again.
  EXPECT_EQ(Host::Get().calls, (std::vector<std::string>{"6 " + design, "2 " + checkpoint, "3 " + checkpoint,
                                                         "2 " + design, "3 " + design, "1 " + design}));
  EXPECT_EQ(dir.read("work/W/amp.sch"), "*version 9.1\nfrom checkpoint 1\n");
  EXPECT_EQ(status, "1 CheckPoints Found.");
}

TEST_F(CheckpointDialogTest, DeletingTheLastRowSelectsTheNewLastRow) {
  dir.write("work/W/amp/chkpoint.001/amp.sch", "*version 9.1\n");
  dir.write("work/W/amp/chkpoint.002/amp.sch", "*version 9.1\n");
  int selected = -1;
  bool restoreEnabled = false;
  std::string status;
  Show(Design(), [&](HWND dlg) {
    ClickRow(dlg, 1);
    td::QueueMessageBoxAnswer(IDYES);
    Press(dlg, 1005);
    selected = static_cast<int>(SendMessage(List(dlg), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    restoreEnabled = Enabled(dlg, 1004);
    status = Text(dlg, 1008);
    // The selection is the first checkpoint's now: deleting again removes it.
    td::QueueMessageBoxAnswer(IDYES);
    Press(dlg, 1005);
  });
  EXPECT_EQ(selected, 0);
  EXPECT_TRUE(restoreEnabled);
  EXPECT_EQ(status, "1 CheckPoints Found.");
  EXPECT_FALSE(dir.exists("work/W/amp/chkpoint.002"));
  EXPECT_FALSE(dir.exists("work/W/amp/chkpoint.001"));
}

TEST_F(CheckpointDialogTest, NoToDeleteKeepsEverythingButMovesToTheWorkingDirectory) {
  dir.write("work/W/amp/chkpoint.001/amp.sch", "*version 9.1\n");
  Show(Design(), [&](HWND dlg) {
    ClickRow(dlg, 0);
    td::QueueMessageBoxAnswer(IDNO);
    Press(dlg, 1005);
  });
  EXPECT_TRUE(dir.exists("work/W/amp/chkpoint.001/amp.sch"));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(std::string(cwd), dir.host("work/W"));
}

// Help opens the library's help file beside the program at the main
// dialog's topic (the suite's help stand-in writes the request).
TEST_F(CheckpointDialogTest, HelpShowsTheMainDialogsTopic) {
  bool ended = false;
  const std::string out = kstv::testing::StreamsAfterStarter(
      [&] { Show(Design(), [](HWND dlg) { Press(dlg, IDHELP); }); }, 10000, &ended);
  EXPECT_TRUE(ended);
  EXPECT_NE(out.find("dsgnjrnl.hlp context 90037"), std::string::npos) << out;
}

// Restore copies the checkpoint's files into the directory that holds the
// schematic, through the checkpoint workspace's own copy: like every
// workspace copy it leaves the process in that workspace's directory (the
// checkpoint), which Delete then leaves first.
TEST_F(CheckpointDialogTest, RestoreCopiesThroughTheCheckpointWorkspaceIntoTheWorkingDirectory) {
  dir.write("work/W/amp/chkpoint.001/amp.sch", "*version 9.1\nrestored\n");
  dir.write("work/W/amp/chkpoint.001/notes.txt", "kept notes\n");
  Show(Design(), [&](HWND dlg) {
    ClickRow(dlg, 0);
    td::QueueMessageBoxAnswer(IDNO);  // no checkpoint of the working schematic first
    Press(dlg, 1004);
  });
  EXPECT_EQ(dir.read("work/W/amp.sch"), "*version 9.1\nrestored\n");
  EXPECT_EQ(dir.read("work/W/notes.txt"), "kept notes\n");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(std::string(cwd), dir.host("work/W/amp/chkpoint.001"));
}

}  // namespace restore_delete_rows_test
}  // namespace
