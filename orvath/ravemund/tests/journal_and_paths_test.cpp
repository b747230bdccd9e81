// View Journal (the editor gets the journal as one argument, the fallback
// editor's failure told in the system's words), the working-schematic
// check of a path inside a checkpoint, a host without a callback, the
// directory tree deletion and what the shared library offers.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "orvath/ravemund/progress_handler.h"
#include "orvath/ravemund/tests/ravemund_fixture.h"

namespace {
namespace journal_and_paths_test {

using ravemund_fixture::CheckpointDialogTest;
using ravemund_fixture::Host;
namespace td = kstv::testdriver;

// Drives the checkpoint dialog by script over files in a test directory and judges it by what it
// leaves: files, logged message boxes, recorded host calls and texts read from the open window.
// The dialog is modal, so scripts and message box answers have to be queued before the action that
// needs them. The Journal fixture adds one described checkpoint and keeps what it read from the
// dialog for checks after closing. The last two tests show no dialog: one deletes real
// directories, the other reads the shared library's symbols.
class Journal : public CheckpointDialogTest {
 protected:
  void SetUp() override {
    CheckpointDialogTest::SetUp();
    dir.write("work/W/amp/chkpoint.001/amp.sch", "*version 9.1\n");
    // The text after the attribute line, "first try", is what the editor test looks for in the
    // written journal.
    dir.write("work/W/amp/chkpoint.001/amp.dsc", "Checkpoint-Attributes: CreationTime: 0 0\nfirst try\n");
  }
  // Reads the button's state before the press and the status line after it, both while the window
  // still exists. The host's editor and the Windows directory must be set before the call.
  void ViewJournal() {
    Show(Design(), [&](HWND dlg) {
      journalEnabled = Enabled(dlg, 1009);
      Press(dlg, 1009);
      status = Text(dlg, 1008);
    });
  }
  bool journalEnabled = false;
  std::string status;
};

TEST_F(Journal, TheEditorGetsTheJournalAsOneArgument) {
  // A Windows directory whose name holds a blank, ';' and '$' (quotes cannot be in a Windows name).
  const std::string windows = dir.host("win dir;$HOME");
  mkdir(windows.c_str(), 0755);
  setenv("KSTV_WINDIR", windows.c_str(), 1);
  const std::string record = dir.host("arguments.txt");
  // Each argument becomes a line of its own. A path split at its blank would leave two lines, the
  // second starting with "dir;", and an expanded $HOME would change the text, so comparing the
  // whole record catches both.
  dir.write("rec.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record + "'; done\n");
  chmod(dir.host("rec.sh").c_str(), 0755);
  Host::Get().editor = dir.win("rec.sh");
  ViewJournal();
  // The editor script is a process of its own and may write its record after the dialog has
  // closed. The wait ends as soon as the file exists, or after 500 steps of 10 ms, about five
  // seconds.
  for (int i = 0; i < 500 && !dir.exists("arguments.txt"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(journalEnabled);
  EXPECT_EQ(status, "");
  ASSERT_TRUE(dir.exists("arguments.txt"));
  EXPECT_EQ(dir.read("arguments.txt"), dir.win("win dir;$HOME/temp/_DSNJNL_.TXT") + "\n");
  EXPECT_NE(dir.read("win dir;$HOME/temp/_DSNJNL_.TXT").find("first try"), std::string::npos);
}

TEST_F(Journal, WithoutAnEditorTheFallbackIsTriedAndItsFailureTold) {
  ViewJournal();
  const std::string journal = dir.win("windows/temp/_DSNJNL_.TXT");
  const std::string told =
      "Could not launch text editor notepad.exe " + journal + "The specified file was not found.";
  EXPECT_TRUE(LogHas(told));
  EXPECT_EQ(status, told);
  // The journal is written even though no editor could be started.
  EXPECT_TRUE(dir.exists("windows/temp/_DSNJNL_.TXT"));
}

// A path inside a checkpoint opens on the working schematic.
TEST_F(CheckpointDialogTest, APathInsideACheckpointOpensOnItsWorkingSchematic) {
  dir.write("work/W/amp/chkpoint.003/amp.sch", "*version 9.1\n");
  std::string title;
  Show(dir.win("work/W/amp/chkpoint.003/amp.sch"), [&](HWND dlg) { title = Text(dlg, 1006); });
  EXPECT_EQ(title, "Available CheckPoints for " + Design() + " : ");
  // The working schematic exists here, so nothing has to be asked.
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(CheckpointDialogTest, NoToAMissingWorkingSchematicChangesNothing) {
  dir.write("work/V/amp/chkpoint.003/amp.sch", "*version 9.1\n");
  dir.write("work/V/amp/chkpoint.003/amp.dsc", "Checkpoint-Attributes: CreationTime: 0 0\n");
  std::string out;
  // The copy is taken before the dialog runs, so the recursive diff at the end shows any file
  // added, removed or changed.
  ASSERT_EQ(kstv::testing::RunCapture({"/bin/cp", "-a", dir.host("work/V"), dir.host("before")}, &out), 0);
  // This script runs only if a dialog opens, which is itself the failure.
  td::QueueDialogScript([](HWND) { ADD_FAILURE() << "the dialog was shown"; });
  td::QueueMessageBoxAnswer(IDNO);
  CheckPointDialog dialog(dir.win("work/V/amp/chkpoint.003/amp.sch").c_str(), &Host::Callback);
  dialog.DoModal();
  // The script is expected to be still queued; left there, it would run in the next dialog shown.
  td::ClearDialogScripts();
  // The working schematic lies two directories above the checkpoint's file:
  // work/V/amp/chkpoint.003/amp.sch belongs to work/V/amp.sch.
  EXPECT_TRUE(LogHas("Required working schematic " + dir.win("work/V/amp.sch") + " does not exist. Create it from " +
                     dir.win("work/V/amp/chkpoint.003/amp.sch") + "?"));
  EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/diff", "-r", dir.host("before"), dir.host("work/V")}, &out, true), 0)
      << out;
}

TEST_F(CheckpointDialogTest, YesRestoresTheWorkingSchematicFromTheCheckpoint) {
  dir.write("work/V/amp/chkpoint.003/amp.sch", "*version 9.1\nfrom the checkpoint\n");
  std::string title;
  // The question comes before the dialog, so its answer has to be waiting when DoModal starts.
  td::QueueMessageBoxAnswer(IDYES);
  td::QueueDialogScript([&](HWND dlg) {
    title = Text(dlg, 1006);
    Press(dlg, IDOK);
  });
  CheckPointDialog dialog(dir.win("work/V/amp/chkpoint.003/amp.sch").c_str(), &Host::Callback);
  dialog.DoModal();
  EXPECT_EQ(title, "Available CheckPoints for " + dir.win("work/V/amp.sch") + " : ");
  // The second line occurs only in the checkpoint's file, so it proves where the content came
  // from.
  EXPECT_EQ(dir.read("work/V/amp.sch"), "*version 9.1\nfrom the checkpoint\n");
}

// The restore of the working-schematic check runs before any command
// (operation 0): a severe error keeps the engine's own answer and shows no
// box; the copy goes on, so no aborted-restoration text either.
TEST_F(CheckpointDialogTest, TheCheckRestoreKeepsTheEnginesAnswerToASevereError) {
  dir.write("work/V/amp/chkpoint.003/amp.sch", "*version 9.1\n@LIBRARIES\n\"sub\\parts\"  [.slb]\n");
  dir.write("work/V/amp/chkpoint.003/sub/parts.slb", "*version 9.1 0\n@index\n");
  // With sub a plain file, sub/parts.slb cannot be created below it. That is the severe error,
  // while amp.sch itself can still be copied.
  dir.write("work/V/sub", "a plain file where the checkpoint has a directory\n");
  td::QueueMessageBoxAnswer(IDYES);  // create it from the checkpoint
  td::QueueDialogScript([](HWND dlg) { Press(dlg, IDOK); });
  CheckPointDialog dialog(dir.win("work/V/amp/chkpoint.003/amp.sch").c_str(), &Host::Callback);
  dialog.DoModal();
  EXPECT_FALSE(LogHas("Cannot open 'parts.slb' for output"));
  EXPECT_FALSE(LogHas("Checkpoint restoration operation was aborted."));
  // The count also catches a box whose text neither check above looks for.
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);  // the question alone
  EXPECT_TRUE(dir.exists("work/V/amp.sch"));
}

TEST_F(CheckpointDialogTest, ANullCallbackStillMakesCheckpoints) {
  td::QueueDialogScript([](HWND dlg) {
    NewWithDefaults(dlg);
    Press(dlg, IDOK);
  });
  // ravemund::AskHost answers 0 in place of a null callback.
  CheckPointDialog dialog(Design().c_str(), nullptr);
  dialog.DoModal();
  EXPECT_TRUE(dir.exists("work/W/amp/chkpoint.001/amp.sch"));
}

TEST_F(CheckpointDialogTest, DeleteAsksTheHostToCloseAnOpenCheckpoint) {
  dir.write("work/W/amp/chkpoint.002/amp.sch", "*version 9.1\n");
  Host::Get().state = 1;
  Host::Get().closeResult = 4;  // the host keeps it open
  Show(Design(), [&](HWND dlg) {
    ClickRow(dlg, 0);
    // Answers are used in the order they are queued: first the deletion, then the closing of the
    // open file.
    td::QueueMessageBoxAnswer(IDYES);  // delete?
    td::QueueMessageBoxAnswer(IDYES);  // close it?
    Press(dlg, 1005);
  });
  const std::string checkpoint = dir.win("work/W/amp/chkpoint.002/amp.sch");
  EXPECT_TRUE(LogHas("Cannot close file " + checkpoint + ".  Please close it and retry operation!"));
  EXPECT_TRUE(dir.exists("work/W/amp/chkpoint.002/amp.sch"));
  // The refused close request is the last call, so the host is asked nothing more after it.
  EXPECT_EQ(Host::Get().calls.back(), "3 " + checkpoint);
}

TEST(CheckpointTreeDeletion, ALinkGoesItselfAndItsTargetStays) {
  kstv::testing::TestDir dir;
  dir.write("work/target/keep.txt", "kept\n");
  dir.write("work/amp/chkpoint.001/amp.sch", "x\n");
  // The target lies outside the deleted tree, so a removal that followed the link would take
  // keep.txt with it.
  ASSERT_EQ(symlink(dir.host("work/target").c_str(), dir.host("work/amp/chkpoint.001/link").c_str()), 0);
  EXPECT_EQ(DeleteDirectoryTree(dir.win("work/amp/chkpoint.001").c_str()), 0);
  EXPECT_FALSE(dir.exists("work/amp/chkpoint.001"));
  EXPECT_EQ(dir.read("work/target/keep.txt"), "kept\n");
  EXPECT_NE(DeleteDirectoryTree(dir.win("work/amp/chkpoint.009").c_str()), 0);  // no such directory
  // An empty directory goes too.
  dir.write("work/amp/chkpoint.002/x", "");
  // Writing a file and unlinking it leaves the bare directory behind.
  unlink(dir.host("work/amp/chkpoint.002/x").c_str());
  EXPECT_EQ(DeleteDirectoryTree(dir.win("work/amp/chkpoint.002").c_str()), 0);
  EXPECT_FALSE(dir.exists("work/amp/chkpoint.002"));
}

// The shared library lets its host see CheckPointDialog and nothing else.
TEST(CheckpointSharedLibrary, ExportsCheckPointDialogAlone) {
  std::string out;
  // Only defined dynamic symbols are listed, with C++ names demangled; imported symbols would
  // otherwise be reported as exports below.
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/nm", "-D", "-C", "--defined-only", KSTV_LIBRAVEMUND}, &out), 0);
  int members = 0;
  std::string line;
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find('\n', at);
    // A last line without a newline ends at the end of the text; at then becomes size + 1 and the
    // loop stops. For "ab\ncd" the lines start at 0 and 3, and at ends as 6.
    if (end == std::string::npos) end = out.size();
    line = out.substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    // The colons matter: a line such as "vtable for CheckPointDialog" does not match and counts as
    // a foreign export.
    if (line.find("CheckPointDialog::") != std::string::npos) ++members;
    else ADD_FAILURE() << "also exported: " << line;
  }
  // An empty listing would pass the loop without a failure; this lower bound catches it.
  EXPECT_GE(members, 10);
}

}  // namespace journal_and_paths_test
}  // namespace
