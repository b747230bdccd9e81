// The road from a design check's error to the schematic editor when the
// editor is not running, end to end with the real hub (quenta, a child of
// the test): the viewer runs in this process and holds an error of the
// three-page example design whose find-in-design command is the editor's
// GOTO to a place on page 2 (target "Tornvik" by name, flags 1). Find In
// Design from the menu asks the hub to start TornvikCMD (the built editor,
// build/bin/drevna, on the design with the test's ini file); the started
// editor registers with the hub, which reports it to the viewer (command
// 15), and only then does the viewer send it the command (30) and the
// message's line (34). The editor runs in its own process: what it did is
// read from the desktop's window table and with integer-only messages,
// which cross processes (a text would have to travel as a pointer).
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "noxlume/model/pending_finds.h"
#include "noxlume/tests/viewer_program.h"
#include "noxlume/view/mwmdi_view.h"
#include "platform/controls/commctrl.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace app_design_road_test {

namespace td = kstv::testdriver;

std::string BinDir() { return kstv::testing::BinaryDir() + "/bin/"; }

constexpr UINT kFindInDesignCommand = 32778;
constexpr char kEditorName[] = "Tornvik";
constexpr char kDesignName[] = "three_pages.sch";
constexpr char kErrorText[] = "Pin U1.3 is not connected";

class DesignRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"quenta", "drevna"})
      ASSERT_TRUE(std::filesystem::exists(BinDir() + program)) << "not built: " << BinDir() << program;
    unsetenv("PARENT");
    const std::string ini = dir_.win("windows/KSTV.INI");
    design_ = dir_.win("work/three_pages.sch");
    viewer_program::PrepareDesktop(dir_, "[Tornvik]\n[Kestrava]\nTornvikCMD=" + BinDir() + "drevna -i \"" + ini +
                                             "\" \"" + design_ + "\"\n");
    // The three-page example design and the symbol library it names.
    std::filesystem::create_directories(dir_.host("libraries"));
    std::filesystem::copy_file(kstv::testing::SourceDir() + "/examples/designs/three_pages.sch",
                               dir_.host("work/three_pages.sch"));
    std::filesystem::copy_file(kstv::testing::SourceDir() + "/examples/libraries/symbols.slb",
                               dir_.host("libraries/symbols.slb"));
    children_.Spawn({BinDir() + "quenta"});
    ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
    bool started = false;
    app_ = viewer_program::StartViewer({}, &started);
    ASSERT_TRUE(started);
    ASSERT_GT(IpcOwnId(), 0) << "the viewer did not register with the hub";
  }
  void TearDown() override {
    // The editor the hub started is closed as a person closes it, or ended.
    if (DWORD editor = IpcFindProgram(kEditorName)) {
      const pid_t pid = EditorPid(HwndFromId(editor));
      PostMessage(HwndFromId(editor), WM_CLOSE, 0, 0);
      if (!td::WaitUntil([&] { return IpcFindProgram(kEditorName) == 0; }, 20000)) {
        ADD_FAILURE() << "the editor did not close within 20 s";
        if (pid > 0) kill(pid, SIGKILL);
      }
    }
    viewer_program::ReleaseDesktop(app_);
    children_.EndAll();
  }

  static pid_t EditorPid(HWND main) {
    DWORD pid = 0;
    GetWindowThreadProcessId(main, &pid);
    return static_cast<pid_t>(pid);
  }
  // The windows of the editor's process with the given class (null: any)
  // and title (null: any).
  static std::vector<HWND> EditorWindows(HWND main, const char* className, const char* title) {
    std::vector<HWND> found;
    const pid_t pid = EditorPid(main);
    for (HWND h : td::FindWindows(className, title)) {
      DesktopWindowInfo info;
      if (pid > 0 && DesktopGetWindow(IdFromHwnd(h), &info) && static_cast<pid_t>(info.pid) == pid)
        found.push_back(h);
    }
    return found;
  }
  // The length of the text in the prompt pane (1) of the editor's status
  // bar, -1 when there is no bar or it does not answer.
  static long PromptLength(HWND main) {
    const std::vector<HWND> bars = EditorWindows(main, STATUSCLASSNAME, nullptr);
    LRESULT answer = 0;
    if (bars.size() != 1 || !SendMessageTimeout(bars[0], SB_GETTEXTLENGTH, 1, 0, 0, 2000, &answer)) return -1;
    return static_cast<long>(LOWORD(answer));
  }

  // The editor's windows of the design (their titles start with the
  // design's name; the main frame's with the program's).
  static int DesignWindows(HWND main) {
    int count = 0;
    for (HWND h : EditorWindows(main, nullptr, nullptr)) {
      DesktopWindowInfo info;
      if (DesktopGetWindow(IdFromHwnd(h), &info) && info.title.rfind(kDesignName, 0) == 0) ++count;
    }
    return count;
  }
  // The editor's windows, one line each: class and title.
  static std::string Describe(HWND main) {
    std::string all;
    for (HWND h : EditorWindows(main, nullptr, nullptr)) {
      DesktopWindowInfo info;
      if (DesktopGetWindow(IdFromHwnd(h), &info)) all += info.className + " \"" + info.title + "\"\n";
    }
    return all;
  }

  CMwmdiDoc* Window() { return app_->FindDesignWindow(dir_.win("work/three_pages").c_str()); }
  CMwmdiView* List() {
    if (!Window()) return nullptr;
    POSITION pos = Window()->GetFirstViewPosition();
    return dynamic_cast<CMwmdiView*>(Window()->GetNextView(pos));
  }

  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  CMwmdiApp* app_ = nullptr;
  std::string design_;
};

TEST_F(DesignRoad, FindInDesignStartsTheEditorAndSendsTheCommandOnceItRegistered) {
  ASSERT_EQ(IpcFindProgram(kEditorName), 0u);
  // The error as the editor's design check reports it: its command goes to
  // X=1200 Y=900 on page 2 of the design.
  const std::string record = viewer_program::Record(
      {"CMD~=MW_DISPLAY", "APP~=Tornvik;1", "DES~=" + design_, "HLP~=", "SEV~=ERROR", "HID~=0",
       std::string("TXT~=") + kErrorText,
       "EXT~=\"\"CMD~=~GOTO \"" + design_ + "\" X=1200 Y=900 PAGE=2 ~OBJ~=" + design_, "TGT~=Tornvik", "FLG~=1"});
  ASSERT_NE(IpcNotify(kIpcCmdAppText, record.c_str(), HwndFromId(static_cast<DWORD>(IpcOwnId()))), 0);
  ASSERT_TRUE(td::WaitUntil([&] { return Window() && Window()->GetMessageCount() == 1; }, 10000))
      << "the error did not reach the viewer's window of the design";
  ASSERT_NE(List(), nullptr);
  List()->SelectRow(0);
  List()->SendMessage(WM_COMMAND, kFindInDesignCommand, 0);
  // The start was asked for and the message waits for the editor's
  // registration (the hub's report of it is taken from the queue only
  // after the menu command returned).
  EXPECT_EQ(app_->PendingFinds().GetCount(), 1);
  DWORD editor = 0;
  ASSERT_TRUE(td::WaitUntil([&] { return (editor = IpcFindProgram(kEditorName)) != 0; }, 60000))
      << "the started editor did not register within 60 s";
  const HWND main = HwndFromId(editor);
  // The message's line reaches the prompt pane after the command:
  // "ERROR: " and the text, 7 + 25 characters.
  const long expected = static_cast<long>(std::strlen("ERROR: ") + std::strlen(kErrorText));
  ASSERT_EQ(expected, 32);
  long shown = -1;
  EXPECT_TRUE(td::WaitUntil([&] { return (shown = PromptLength(main)) == expected; }, 30000))
      << "the editor's prompt pane holds " << shown << " characters, not the message's line";
  // The editor opened the design on page 1 in one window; a GOTO to the
  // page a window shows reuses it, one to another page opens a window of
  // the design on that page: two windows of the design now.
  EXPECT_TRUE(td::WaitUntil([&] { return DesignWindows(main) == 2; }, 10000))
      << "the editor has " << DesignWindows(main) << " windows of the design:\n" << Describe(main);
  EXPECT_TRUE(app_->PendingFinds().IsEmpty()) << "the command was not sent to the started editor";
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
}

}  // namespace app_design_road_test
}  // namespace
