// The File menu's handlers driven in-process through the program's
// dispatcher: a frame window whose WM_COMMAND goes to the menu (which writes
// the log line, runs the handler and refreshes), command files played
// through Run Commands (its file dialog answered by the test driver) with
// no plot engine host, as in the model editor,
// libraries made by kstv-parttool. Expected files are the inputs themselves
// (cmp); the log lines are the program's words; the log's time is checked
// against Python's time.ctime of the fixed clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/settings.h"
#include "parts/app/pt_menu.h"
#include "parts/commands/file_commands.h"
#include "parts/commands/tests/support/library_files.h"
#include "parts/commands/tests/support/test_frame.h"
#include "parts/library/device_mgr.h"
#include "parts/library/tests/support/recording_windows.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "zovad/commands/command_language.h"
#include "zovad/dialogs/file_select_dialog.h"
#include "schematic/modelfiles/model_library.h"
#include "winlayer/wl_menu.h"

namespace {

using namespace kstv::testdriver;

using namespace partsfiletest;

class FileCommandsTest : public ::testing::Test, public partsTestFrame {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    menuBar.setRecentFiles(keys, 4096, 10);
    commands.registerWith(menuBar);
    ClearDialogScripts();
    ClearMessageBoxLog();
    g_libPath.Set("");
  }
  void TearDown() override {
    if (g_playback.commandLog) {
      g_playback.commandLog->Finish();
      delete g_playback.commandLog;
      g_playback.commandLog = nullptr;
    }
    partsFileCommands::unregisterFrom(menuBar);
    ClearDialogScripts();
  }

  std::string ThreeParts(const std::string& name) { return partsfiletest::ThreeParts(dir, name); }
  void AnswerFile(const std::string& path) {
    CommonDialogAnswer answer;
    answer.files = {path};
    QueueCommonDialogAnswer(answer);
  }
  void Run(const std::string& cmdFile) {
    AnswerFile(cmdFile);
    commands.run(kFileRunCommands);
  }

  CStringSetting file1{"lastfile1", "(none)", nullptr, 0};
  CStringSetting file2{"lastfile2", "(none)", nullptr, 0};
  CStringSetting file3{"lastfile3", "(none)", nullptr, 0};
  CStringSetting file4{"lastfile4", "(none)", nullptr, 0};
  CStringSetting* keys[4] = {&file1, &file2, &file3, &file4};
  partsFileCommands commands{*this};
};

TEST_F(FileCommandsTest, ACommandFileOpensAndSavesTheLibraryUnderAnotherNameByteForByte) {
  const std::string lib = ThreeParts("three.lib");
  const std::string copy = dir.win("copy.lib");
  const std::string cmd = dir.win("copy.cmd");
  Write(cmd, "File OpenLib\n" + lib + "\nOK\nFile SaveAsLib\n" + copy + "\nOK\nFile Exit\n");
  Run(cmd);
  ASSERT_TRUE(mgr.hasLibrary());
  EXPECT_EQ(mgr.libraryPartCount(), 3);
  EXPECT_TRUE(SameFiles(lib, copy)) << Read(copy);
  EXPECT_EQ(closeAsked, 1);
  EXPECT_EQ(menuBar.closing(), 1);
  EXPECT_EQ(g_playback.running, nullptr);
  EXPECT_EQ(g_partsQuiet, 0);
  EXPECT_STREQ(file1.m_value, lib.c_str());
}

TEST_F(FileCommandsTest, TheRecordedLogPlaysBackToTheSameFiles) {
  const std::string lib = ThreeParts("three.lib");
  const std::string copy = dir.win("again.lib");
  const std::string log = dir.win("run.cmd");
  KernelSetFakeTime(1700000000);
  AnswerFile(log);
  Dispatch(kFileLogCommands);
  ASSERT_NE(g_playback.commandLog, nullptr);
  EXPECT_NE(menuBar.itemFlags(4096, 7, kMenuItemChecked), 0u);
  AnswerFile(lib);
  Dispatch(kFileOpenLibrary);
  AnswerFile(copy);
  Dispatch(kFileSaveLibraryAs);
  KernelClearFakeTime();
  Dispatch(kFileLogCommands);  // the second time stops it
  ASSERT_EQ(g_playback.commandLog, nullptr);
  EXPECT_EQ(menuBar.itemFlags(4096, 7, kMenuItemChecked), 0u);

  const std::string text = Read(log);
  // The header's time: Python's time.ctime of the fixed clock.
  std::string when;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", "-c", "import time; print(time.ctime(1700000000))"}, &when), 0);
  while (!when.empty() && when.back() == '\n') when.pop_back();
  ASSERT_EQ(when.size(), 24u) << when;
  const std::size_t end = text.find('\n');
  EXPECT_EQ(text.substr(0, end), "*Command file created by Varad version 8.0 -- " + when);
  EXPECT_EQ(text.substr(end + 1),
            "File OpenLib\n" + lib + "\nOK\nFile SaveAsLib\n" + copy + "\nOK\n");
  ASSERT_TRUE(SameFiles(lib, copy));

  std::remove(Host(copy).c_str());
  mgr.setLibrary(nullptr);
  Run(log);
  EXPECT_TRUE(SameFiles(lib, copy));
  EXPECT_EQ(mgr.libraryPartCount(), 3);
}

TEST_F(FileCommandsTest, RunCommandsWhileOneRunsDoesNothing) {
  const std::string lib = ThreeParts("three.lib");
  const std::string cmd = dir.win("open.cmd");
  Write(cmd, "File OpenLib\n" + lib + "\nOK\n");
  CommandFile running(cmd.c_str());
  g_playback.running = &running;
  Run(cmd);
  g_playback.running = nullptr;
  EXPECT_FALSE(mgr.hasLibrary());
  // Not even its file dialog was asked: the queued answer is still there.
  commands.run(kFileRunCommands);
  EXPECT_TRUE(mgr.hasLibrary());
}

// A file the user runs is no text from another program: the commands it
// plays keep their questions about unsaved work.
TEST_F(FileCommandsTest, ACommandFileTheUserRunsIsNotQuiet) {
  const std::string cmd = dir.win("part.cmd");
  Write(cmd, "Part New_Part\n");
  int calls = 0;
  int quietSeen = -1;
  menuBar.setHandler(2305, [&](ptCommandCall&) {
    ++calls;
    quietSeen = g_partsQuiet;
  });
  Run(cmd);
  menuBar.setHandler(2305, nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(quietSeen, 0);
}

TEST_F(FileCommandsTest, AMissingLibraryIsCreatedSilentlyWhileAFilePlays) {
  const std::string lib = dir.win("new.lib");
  const std::string cmd = dir.win("new.cmd");
  Write(cmd, "File OpenLib\n" + lib + "\nOK\n");
  Run(cmd);
  EXPECT_TRUE(Exists(lib));
  EXPECT_EQ(Read(lib), "");
  ASSERT_TRUE(mgr.hasLibrary());
  EXPECT_EQ(mgr.libraryPartCount(), 0);
  EXPECT_TRUE(MessageBoxLog().empty()) << MessageBoxLog().front();
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back(), "Library " + lib + " created.");
  EXPECT_EQ(windows.log.back(), "caption:Varad - new.lib");
}

TEST_F(FileCommandsTest, OpenLibraryAnswersAndQuestions) {
  const std::string lib = ThreeParts("three.lib");
  const std::string empty = dir.win("empty.lib");
  Write(empty, "");
  const std::string missing = dir.win("missing.lib");
  // The questions, caption and text, as the program words them.
  const std::string create = "Open Library|Library " + missing + " does not exist, create?";
  const std::string noModel = "Open Library Warning|Library " + empty +
                              " has no model in it, saving to this file will overwrite all of its original "
                              "contents.  Do you want to continue?";
  const std::string log = dir.win("answers.cmd");
  struct Case {
    const char* what;
    std::string chosen;
    bool ok;
    int boxAnswer;  // 0: no box expected
    std::string box;
    bool opens;
    bool fileAfter;
    // The lines the handler logs: the chosen path, then the answer word.
    std::string logged;
  } cases[] = {
      {"existing library", lib, true, 0, "", true, true, lib + "\nOK\n"},
      {"dialog cancelled", lib, false, 0, "", false, true, "Cancel\n"},
      {"missing, create refused", missing, true, IDCANCEL, create, false, false, missing + "\nCancel\n"},
      {"missing, create accepted", missing, true, IDOK, create, true, true, missing + "\nOK\n"},
      {"existing empty, kept", empty, true, IDYES, noModel, true, true, empty + "\nOK\n"},
      {"existing empty, refused", empty, true, IDNO, noModel, false, true, empty + "\nOK\n"},
  };
  for (const Case& c : cases) {
    std::remove(Host(missing).c_str());
    mgr.setLibrary(nullptr);
    ClearMessageBoxLog();
    g_playback.commandLog = CommandLogFile::Open(log.c_str(), kPartsVersion, kPartsProgramName);
    ASSERT_NE(g_playback.commandLog, nullptr) << c.what;
    CommonDialogAnswer answer;
    answer.ok = c.ok;
    answer.files = {c.chosen};
    QueueCommonDialogAnswer(answer);
    if (c.boxAnswer) QueueMessageBoxAnswer(c.boxAnswer);
    const int result = commands.openLibrary(nullptr);
    StopCommandLog();
    EXPECT_EQ(result == 0, c.opens) << c.what;
    EXPECT_EQ(mgr.hasLibrary() != 0, c.opens) << c.what;
    EXPECT_EQ(Exists(c.chosen), c.fileAfter) << c.what;
    ASSERT_EQ(MessageBoxLog().size(), c.boxAnswer ? 1u : 0u) << c.what;
    if (c.boxAnswer) {
      EXPECT_EQ(MessageBoxLog()[0], c.box) << c.what;
    }
    const std::string text = Read(log);
    EXPECT_EQ(text.substr(text.find('\n') + 1), c.logged) << c.what;
    ClearMessageBoxAnswers();
  }
}

TEST_F(FileCommandsTest, RecentEntriesOpenTheirLibraryAndNoneDoesNothing) {
  const std::string lib = ThreeParts("three.lib");
  const std::string log = dir.win("recent.cmd");
  file2.Set(lib.c_str());
  g_playback.commandLog = CommandLogFile::Open(log.c_str(), kPartsVersion, kPartsProgramName);
  ASSERT_NE(g_playback.commandLog, nullptr);
  Dispatch(kFileRecentFirst);  // "(none)"
  EXPECT_FALSE(mgr.hasLibrary());
  Dispatch(kFileRecentFirst + 1);
  ASSERT_TRUE(mgr.hasLibrary());
  EXPECT_EQ(mgr.libraryPartCount(), 3);
  EXPECT_STREQ(file1.m_value, lib.c_str());
  Dispatch(kFileLogCommands);
  const std::string text = Read(log);
  EXPECT_EQ(text.substr(text.find('\n') + 1), "File OpenLib\n" + lib + "\nOK\n");
}

TEST_F(FileCommandsTest, ALibraryThatCannotBeCreatedIsCancelledAndExitWaitsForTheCloseChecks) {
  const std::string log = dir.win("fail.cmd");
  g_playback.commandLog = CommandLogFile::Open(log.c_str(), kPartsVersion, kPartsProgramName);
  ASSERT_NE(g_playback.commandLog, nullptr);
  const std::string nowhere = dir.win("no/such/folder/a.lib");
  EXPECT_EQ(commands.openLibrary(nowhere.c_str()), -1);
  EXPECT_FALSE(mgr.hasLibrary());
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_NE(MessageBoxLog()[0].find("Cannot create library \"" + nowhere + "\""), std::string::npos)
      << MessageBoxLog()[0];
  settle = 0;
  Dispatch(kFileExit);
  EXPECT_EQ(menuBar.closing(), 0);
  Dispatch(kFileLogCommands);
  const std::string text = Read(log);
  EXPECT_EQ(text.substr(text.find('\n') + 1), "Cancel\nFile Exit\n");
}

TEST_F(FileCommandsTest, CancelledSaveAsAndAnUnwritableLogLeaveNothingBehind) {
  const std::string lib = ThreeParts("three.lib");
  const std::string log = dir.win("cancel.cmd");
  AnswerFile(lib);
  Dispatch(kFileOpenLibrary);
  ASSERT_TRUE(mgr.hasLibrary());
  g_playback.commandLog = CommandLogFile::Open(log.c_str(), kPartsVersion, kPartsProgramName);
  CommonDialogAnswer cancel;
  cancel.ok = false;
  QueueCommonDialogAnswer(cancel);
  Dispatch(kFileSaveLibraryAs);
  Dispatch(kFileLogCommands);
  const std::string text = Read(log);
  EXPECT_EQ(text.substr(text.find('\n') + 1), "File SaveAsLib\nCancel\n");

  // A log in a folder that does not exist: recording stays off, unchecked.
  AnswerFile(dir.win("no/such/folder/x.cmd"));
  Dispatch(kFileLogCommands);
  EXPECT_EQ(g_playback.commandLog, nullptr);
  EXPECT_EQ(menuBar.itemFlags(4096, 7, kMenuItemChecked), 0u);

  // A name the dialog lets through that cannot be opened for writing (a
  // folder of that name, its replace question answered Yes): the same.
  std::filesystem::create_directories(Host(dir.win("busy.cmd")));
  QueueMessageBoxAnswer(IDYES);
  AnswerFile(dir.win("busy.cmd"));
  Dispatch(kFileLogCommands);
  ClearMessageBoxAnswers();
  EXPECT_EQ(g_playback.commandLog, nullptr);
  EXPECT_EQ(menuBar.itemFlags(4096, 7, kMenuItemChecked), 0u);
}

// A name the dialog is given alone is taken in the dialog's starting
// folder, with the default extension: the first LIBPATH entry (its quotes
// dropped), the current folder without LIBPATH.
TEST_F(FileCommandsTest, TheLibraryDialogStartsInTheFirstLibraryPathFolder) {
  ThreeParts("libs/three.lib");
  ThreeParts("other/three.lib");
  g_libPath.Set(("\"" + dir.win("libs") + "\";" + dir.win("other")).c_str());
  AnswerFile("three");
  Dispatch(kFileOpenLibrary);
  ASSERT_TRUE(mgr.hasLibrary());
  EXPECT_STREQ(mgr.library()->fullPath(), dir.win("libs\\three.lib").c_str());

  g_libPath.Set("");
  char before[kFilePathRoom] = "";
  GetCurrentDirectory(sizeof before, before);
  ASSERT_EQ(SetCurrentDirectory(dir.win("other").c_str()), TRUE);
  AnswerFile("three.lib");
  Dispatch(kFileOpenLibrary);
  SetCurrentDirectory(before);
  EXPECT_STREQ(mgr.library()->fullPath(), dir.win("other\\three.lib").c_str());
}

TEST_F(FileCommandsTest, SelectLibraryLeavesNoLogLineAndRefusesAMissingFile) {
  const std::string lib = ThreeParts("three.lib");
  const std::string log = dir.win("select.cmd");
  g_playback.commandLog = CommandLogFile::Open(log.c_str(), kPartsVersion, kPartsProgramName);
  AnswerFile(lib);
  std::unique_ptr<modLib> chosen = commands.selectLibrary();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->partCount(), 3);
  AnswerFile(dir.win("nothere.lib"));
  EXPECT_EQ(commands.selectLibrary(), nullptr);
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_NE(MessageBoxLog()[0].find("Library not exists"), std::string::npos) << MessageBoxLog()[0];
  Dispatch(kFileLogCommands);
  const std::string text = Read(log);
  EXPECT_EQ(text.find('\n') + 1, text.size()) << text;
}

TEST_F(FileCommandsTest, PrintingCommandsSayTheyAreNotAvailable) {
  for (UINT command : {kFilePrint, kFilePageSetup, kFileSelectPrinter}) {
    ClearMessageBoxLog();
    Dispatch(command);
    ASSERT_EQ(MessageBoxLog().size(), 1u) << command;
    EXPECT_NE(MessageBoxLog()[0].find("is not available in this program."), std::string::npos) << MessageBoxLog()[0];
  }
}

}  // namespace
