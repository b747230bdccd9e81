// The File menu's road through the model editor's own program object: the
// program's dispatcher and its registration of the handlers, a command file
// (OpenLib, SaveAsLib, Exit) played through Run Commands, its dialog
// answered by the test driver. The saved copy is compared with the library
// kstv-parttool made (cmp); the dispatcher's log lines and the handlers'
// answers are read back from a recorded log and played again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "parts/app/parts_program.h"
#include "parts/app/pt_menu.h"
#include "parts/commands/file_commands.h"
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

std::string Slashed(std::string win) {
  if (win.compare(0, 2, "C:") == 0) win = win.substr(2);
  for (char& c : win)
    if (c == '\\') c = '/';
  return win;
}

std::string Read(const std::string& win) {
  std::ifstream in(Slashed(win), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Same(const std::string& a, const std::string& b) {
  return std::system(("cmp -s '" + Slashed(a) + "' '" + Slashed(b) + "'").c_str()) == 0;
}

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
  std::string ThreeParts() {
    const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-parttool";
    dir.write("three.lib", "");
    for (const char* part : {"D1", "D2", "D3"}) {
      const std::string mod = dir.host(std::string(part) + ".mod");
      std::string out;
      EXPECT_EQ(kstv::testing::RunCapture({tool, "new", "diode", part, mod}, &out, true), 0) << out;
      EXPECT_EQ(kstv::testing::RunCapture({tool, "save", mod, dir.host("three.lib")}, &out, true), 0) << out;
    }
    return dir.win("three.lib");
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
  const std::string lib = ThreeParts();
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
  EXPECT_TRUE(Same(lib, copy)) << Read(copy);
  EXPECT_EQ(program.manager().libraryPartCount(), 3);
  EXPECT_EQ(menu.closing(), 1);  // File Exit ended the program's work
  SendMessage(frame, WM_COMMAND, kFileLogCommands, 0);  // stops it
  ASSERT_EQ(g_playback.commandLog, nullptr);
  const std::string text = Read(log);
  EXPECT_EQ(text.substr(text.find('\n') + 1), "File OpenLib\n" + lib + "\nOK\nFile SaveAsLib\n" + copy + "\nOK\nFile Exit\n");

  // The log played again makes the same copy.
  std::remove(Slashed(copy).c_str());
  program.manager().setLibrary(nullptr);
  Answer(log);
  program.fileCommands().run(kFileRunCommands);
  EXPECT_TRUE(Same(lib, copy));
}

}  // namespace file_program_test
}  // namespace
