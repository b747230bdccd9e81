// The File menu's road through the model editor's own program object: the
// program's dispatcher and its registration of the handlers, a command file
// (OpenLib, SaveAsLib, Exit) played through Run Commands, its dialog
// answered by the test driver. The saved copy is compared with the library
// kstv-parttool made (cmp); the dispatcher's log lines and the handlers'
// answers are read back from a recorded log and played again.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "parts/app/parts_program.h"
#include "parts/app/pt_menu.h"
#include "parts/commands/file_commands.h"
#include "parts/commands/tests/support/library_files.h"
#include "parts/library/device_mgr.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/display_options.h"

namespace {
namespace file_program_test {

using namespace kstv::testdriver;

ptMenu* s_menu = nullptr;

LRESULT ProgramFrameProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_COMMAND && s_menu) {
    s_menu->dispatchCommand(static_cast<UINT>(wp & 0xFFFF));
    return 0;
  }
  return DefWindowProc(w, message, wp, lp);
}

using namespace partsfiletest;

class FileCommandsProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    WNDCLASS wc{};
    wc.lpfnWndProc = &ProgramFrameProc;
    wc.lpszClassName = "PartsFileProgramFrame";
    RegisterClass(&wc);
    frame = CreateWindow("PartsFileProgramFrame", "Varad", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                         nullptr, nullptr, nullptr, nullptr);
    program.attach(nullptr, nullptr, &menu);
    s_menu = &menu;
    ClearDialogScripts();
  }
  void TearDown() override {
    s_menu = nullptr;
    // The menu ends before the program object: the handlers go first.
    partsFileCommands::unregisterFrom(menu);
    program.attach(nullptr, nullptr, nullptr);
    MSG message;
    while (PeekMessage(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    DestroyWindow(frame);
    ClearDialogScripts();
  }
  void Answer(const std::string& path) {
    CommonDialogAnswer answer;
    answer.files = {path};
    QueueCommonDialogAnswer(answer);
  }

  kstv::testing::TestDir dir;
  HWND frame = nullptr;
  CDisplayOptions display;
  ptProgram program{dir.host("kstv.ini"), display, ""};
  ptMenu menu{program};
};

TEST_F(FileCommandsProgram, ACommandFileCopiesTheLibraryAndItsLogPlaysAgain) {
  const std::string lib = ThreeParts(dir, "three.lib");
  const std::string copy = dir.win("copy.lib");
  const std::string cmd = dir.win("copy.cmd");
  const std::string log = dir.win("log.cmd");
  dir.write("copy.cmd", "File OpenLib\n" + lib + "\nOK\nFile SaveAsLib\n" + copy + "\nOK\nFile Exit\n");

  // Recorded while the file plays: the dispatcher's lines and the answers.
  Answer(log);
  SendMessage(frame, WM_COMMAND, kFileLogCommands, 0);
  ASSERT_NE(g_playback.commandLog, nullptr);
  Answer(cmd);
  SendMessage(frame, WM_COMMAND, kFileRunCommands, 0);
  EXPECT_TRUE(SameFiles(lib, copy)) << Read(copy);
  EXPECT_EQ(program.manager().libraryPartCount(), 3);
  EXPECT_EQ(menu.closing(), 1);  // File Exit ended the program's work
  SendMessage(frame, WM_COMMAND, kFileLogCommands, 0);  // stops it
  ASSERT_EQ(g_playback.commandLog, nullptr);
  const std::string text = Read(log);
  EXPECT_EQ(text.substr(text.find('\n') + 1), "File OpenLib\n" + lib + "\nOK\nFile SaveAsLib\n" + copy + "\nOK\nFile Exit\n");

  // The log played again makes the same copy.
  std::remove(Host(copy).c_str());
  program.manager().setLibrary(nullptr);
  Answer(log);
  program.fileCommands().run(kFileRunCommands);
  EXPECT_TRUE(SameFiles(lib, copy));
}

// The program hands the Extract menu's commands to their handlers (a
// command without one would say it is not available) and asks for a new
// amplifier's and a new comparator's options in their dialogs.
TEST_F(FileCommandsProgram, TheProgramRunsTheExtractCommandsAndAsksForAMacromodelsOptions) {
  const std::string log = dir.win("log.cmd");
  dir.write("x.cmd", "Extract Option\nOK\nExtract Parameter\n");
  ClearMessageBoxLog();
  Answer(log);
  SendMessage(frame, WM_COMMAND, kFileLogCommands, 0);
  Answer(dir.win("x.cmd"));
  SendMessage(frame, WM_COMMAND, kFileRunCommands, 0);
  SendMessage(frame, WM_COMMAND, kFileLogCommands, 0);
  const std::string text = Read(log);
  EXPECT_EQ(text.substr(text.find('\n') + 1), "Extract Option\nOK\nExtract Parameter\n");
  EXPECT_TRUE(MessageBoxLog().empty()) << MessageBoxLog().front();
  EXPECT_TRUE(program.manager().m_chooseOpamp);
  EXPECT_TRUE(program.manager().m_chooseComparator);
}

// Before the program ends a modified library is offered for saving, under
// the title its road gives: Cancel keeps the program running, No ends
// without saving, Yes saves (the library then reads back with one part
// fewer). Quiet (a command file playing, another program's commands) no box is
// shown.
TEST_F(FileCommandsProgram, AModifiedLibraryIsOfferedForSavingBeforeTheEnd) {
  const std::string lib = ThreeParts(dir, "three.lib");
  const std::string before = Read(lib);
  program.fileCommands().openLibrary(lib.c_str());
  ASSERT_NE(program.manager().library(), nullptr);
  ASSERT_EQ(program.manager().library()->deletePart("D2"), 0);
  ASSERT_TRUE(program.libraryModified());
  ClearMessageBoxLog();
  const struct {
    int answer;
    int ends;
    bool saved;
  } rows[] = {{IDCANCEL, 0, false}, {IDNO, 1, false}, {IDYES, 1, true}};
  for (const auto& r : rows) {
    QueueMessageBoxAnswer(r.answer);
    EXPECT_EQ(program.closeChecks("Warning: library not saved"), r.ends) << r.answer;
    EXPECT_EQ(Read(lib) != before, r.saved) << r.answer;
  }
  ASSERT_EQ(MessageBoxLog().size(), 3u);
  EXPECT_EQ(MessageBoxLog()[0], "Warning: library not saved|Library three.lib has not been saved.  Save library?");
  EXPECT_FALSE(program.libraryModified());

  // Modified again, while another program's commands run quietly: no box,
  // the program may end.
  ASSERT_EQ(program.manager().library()->deletePart("D3"), 0);
  g_partsQuiet = 1;
  EXPECT_EQ(program.closeChecks("Warning"), 1);
  g_partsQuiet = 0;
  EXPECT_EQ(MessageBoxLog().size(), 3u);

  // A Yes that cannot save (the file is read-only when opened, so the save
  // is refused with its message) leaves the library modified: the program
  // keeps running and the file is as it was.
  const std::string locked = ThreeParts(dir, "locked.lib");
  const std::string lockedBefore = Read(locked);
  ASSERT_EQ(chmod(Host(locked).c_str(), 0444), 0);
  program.fileCommands().openLibrary(locked.c_str());
  ASSERT_EQ(program.manager().library()->deletePart("D2"), 0);
  ClearMessageBoxLog();
  QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(program.closeChecks("Warning"), 0);
  EXPECT_TRUE(program.libraryModified());
  EXPECT_EQ(Read(locked), lockedBefore);
  ASSERT_EQ(MessageBoxLog().size(), 2u);
  EXPECT_EQ(MessageBoxLog()[0], "Warning|Library locked.lib has not been saved.  Save library?");
  EXPECT_NE(MessageBoxLog()[1].find("Current Library is READ ONLY."), std::string::npos) << MessageBoxLog()[1];
}

// The program itself, started twice on two libraries: its recent-library
// list, kept in the ini file (read with Python's configparser), names the
// second, then the first.
TEST(FileCommandsProgramRun, EachOpenedLibraryGoesToTheTopOfTheRecentList) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DISPLAY", "headless", 1);
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  const std::string ini = dir.host("kstv.ini");
  kstv::testing::ChildProcesses children;
  for (const char* name : {"a.lib", "b.lib"}) {
    const pid_t pid = children.Spawn({kstv::testing::BinaryDir() + "/bin/parts", "-I", ini, dir.host(name)});
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
          const std::vector<HWND> found = FindWindows("ZirarAva", nullptr);
          frame = found.empty() ? nullptr : found.front();
          return frame != nullptr;
        },
        60000));
    ASSERT_TRUE(WaitUntil(
        [&] {
          char caption[256] = {};
          GetWindowText(frame, caption, sizeof caption);
          return std::string(caption) == std::string("Varad - ") + name;
        },
        10000));
    PostMessage(frame, WM_CLOSE, 0, 0);
    int status = -1;
    ASSERT_TRUE(WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 60000));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
  }
  const std::string script =
      "import configparser,sys\n"
      "c=configparser.ConfigParser(delimiters=('=',),interpolation=None)\nc.optionxform=str\n"
      "c.read(sys.argv[1])\n"
      "print(' '.join(c['Varad'].get('lastfile%d' % i, '?') for i in range(1, 5)))\n";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", "-c", script, ini}, &out, true), 0) << out;
  const std::string expected =
      "\"" + dir.win("b.lib") + "\" \"" + dir.win("a.lib") + "\" \"(none)\" \"(none)\"\n";
  EXPECT_EQ(out, expected);
}

}  // namespace file_program_test
}  // namespace
