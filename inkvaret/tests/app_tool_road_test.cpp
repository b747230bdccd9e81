// The schematic editor's road to the text editor, end to end with the real
// hub: drevna's links (CLaunchTools::ShowFileAtLine, with INKVARETCMD
// naming the built editor) start the editor on the file at the line when
// none shows it; once an editor holds the file, ShowFileAtLine reaches the
// running editor with "GOTO <line>" and starts no other. In the first half
// the hub starts the editor in a process of its own: its caret is read from
// its edit window with messages that cross processes. The second half runs
// the editor in this process, so its caret is read directly, and the links
// in a copy of this test program (a disabled case run as a child).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/settings.h"
#include "inkvaret/tests/editor_program.h"
#include "inkvaret/tests/editor_windows.h"
#include "platform/testing/processes.h"
#include "schematic/links/tests/links_hub.h"

namespace {
namespace app_tool_road_test {

namespace td = kstv::testdriver;
namespace ew = editor_windows;

// The child's file, and the desktop it shares with the test that started it.
constexpr char kChildFlag[] = "KSTV_INKVARET_ROAD_CHILD";
constexpr char kChildDesktop[] = "KSTV_INKVARET_ROAD_DESKTOP";

// The holder of path in the mode ShowFileAtLine asks (3), and its
// registered name; 0 and "" when none holds it.
DWORD HolderOf(const std::string& path, std::string* name) {
  BOOL isFree = TRUE;
  DWORD holder = 0;
  IpcQueryFileHolder(path.c_str(), 3, &isFree, &holder);
  name->clear();
  if (!holder) return 0;
  char text[64] = "";
  int size = sizeof text - 1;
  if (IpcGetProgramName(holder, text, &size)) *name = text;
  return holder;
}

class ToolRoad : public links_hub::LinksHubTest {
 protected:
  void SetUp() override {
    links_hub::LinksHubTest::SetUp();
    savedCommand_ = g_inkvaretCmd.m_value;
    g_inkvaretCmd.Set((hub_peer::BinDir() + "inkvaret").c_str());
    dir_.write("work/listing.txt", editor_program::NumberedLines(60));
  }
  void TearDown() override {
    g_inkvaretCmd.Set(savedCommand_.c_str());
    links_hub::LinksHubTest::TearDown();
  }
  std::string savedCommand_;
};

// No editor shows the file: the links start the built editor with the
// file and /G<line>; it registers, holds the file, shows it and puts the
// caret at the start of that line. A second call finds it holding the file
// and sends it the new line; no other editor is started.
TEST_F(ToolRoad, ShowFileAtLineStartsTheEditorAndThenReachesIt) {
  ASSERT_TRUE(std::filesystem::exists(hub_peer::BinDir() + "inkvaret")) << "not built: inkvaret";
  CLaunchTools& tools = StartHubAndTools();
  const std::string file = dir_.win("work/listing.txt");
  // Lines are counted from 1 in the call and from 0 by the edit window.
  const unsigned firstLine = 12, secondLine = 40;
  EXPECT_EQ(tools.ShowFileAtLine(file.c_str(), firstLine), 0);
  std::string name;
  DWORD editor = 0;
  EXPECT_TRUE(td::WaitUntil([&] { return (editor = HolderOf(file, &name)) != 0; }, 30000))
      << "no program holds " << file << " within 30 s";
  EXPECT_EQ(name.substr(0, 9), "Inkvaret;") << name;
  // The editor's id is its main window, which shows the file's name once
  // the text is read (it holds the file from the start of its opening).
  std::vector<HWND> frames = td::FindWindows(kInkvaretWindowClass, nullptr);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], HwndFromId(editor));
  std::string title;
  EXPECT_TRUE(td::WaitUntil([&] { return (title = ew::Title(frames[0])) == "listing.txt - Kestrava Text Editor"; },
                            10000))
      << "the editor's caption is " << title;
  bool atStart = false;
  int line = -1;
  EXPECT_TRUE(td::WaitUntil(
      [&] { return (line = ew::CaretLine(ew::EditOf(frames[0]), &atStart)) == int(firstLine) - 1 && atStart; },
      10000))
      << "the editor's caret is on line index " << line << (atStart ? ", at its start" : ", not at its start");

  EXPECT_EQ(tools.ShowFileAtLine(file.c_str(), secondLine), 0);
  EXPECT_TRUE(td::WaitUntil(
      [&] { return (line = ew::CaretLine(ew::EditOf(frames[0]), &atStart)) == int(secondLine) - 1 && atStart; },
      10000))
      << "the editor's caret is on line index " << line << (atStart ? ", at its start" : ", not at its start");
  EXPECT_EQ(td::FindWindows(kInkvaretWindowClass, nullptr).size(), 1u);
  EXPECT_EQ(HolderOf(file, &name), editor);

  // The hub started the editor: it is ended here, as a person closes it.
  PostMessage(frames[0], WM_CLOSE, 0, 0);
  EXPECT_TRUE(td::WaitUntil([] { return td::FindWindows(kInkvaretWindowClass, nullptr).empty(); }, 20000))
      << "the editor did not close within 20 s";
}

// The child's part: the links, registered as the schematic editor, send the
// running editor the line. Run only by ShowFileAtLineMovesTheRunningEditor.
TEST_F(ToolRoad, DISABLED_LinksSendTheLine) {
  if (!std::getenv(kChildFlag) || !std::getenv(kChildDesktop)) GTEST_SKIP();
  setenv("KSTV_DESKTOP", std::getenv(kChildDesktop), 1);
  DesktopReset();
  HWND wnd = ClientWindow();
  auto* tools = new CLaunchTools("Tornvik", wnd, 0);
  hub_peer::Client() = tools;
  ASSERT_GT(IpcOwnId(), 0);
  tools->SetDesignFlow(&flow_);
  EXPECT_EQ(tools->ShowFileAtLine(std::getenv(kChildFlag), 12), 0);
  td::RunUntilIdle();
}

// The editor runs here with the file open; the links (in the child) reach
// it with GOTO 12: the caret goes to line 12, and no editor is started.
TEST_F(ToolRoad, ShowFileAtLineMovesTheRunningEditor) {
  StartHub();
  const std::string file = dir_.win("work/listing.txt");
  bool started = false;
  CInkvaretApp* app = editor_program::StartProgram({file}, &started);
  ASSERT_TRUE(started);
  ASSERT_TRUE(app->m_bRegistered);
  EXPECT_EQ(editor_program::PaneText(app, 1), "Ln 1, Col 1");
  setenv(kChildFlag, file.c_str(), 1);
  setenv(kChildDesktop, dir_.host("desktop").c_str(), 1);
  const pid_t child = children_.Spawn({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                                       "--gtest_filter=ToolRoad.DISABLED_LinksSendTheLine"});
  unsetenv(kChildFlag);
  unsetenv(kChildDesktop);
  int status = -1;
  EXPECT_TRUE(td::WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, 30000))
      << "the links' copy did not end within 30 s";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(td::WaitUntil([&] { return editor_program::PaneText(app, 1) == "Ln 12, Col 1"; }, 10000))
      << "the editor shows " << editor_program::PaneText(app, 1);
  EXPECT_EQ(td::FindWindows(kInkvaretWindowClass, nullptr).size(), 1u);
  editor_program::StopProgram(app);
}

}  // namespace app_tool_road_test
}  // namespace
