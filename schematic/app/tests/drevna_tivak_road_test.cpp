// Analysis > Edit Stimuli with the real stimulus editor: the hub (quenta, a
// child of the test), the schematic editor in this process (taken for the
// program in build/bin, so that TIVAKCMD's default "tivak.exe" finds
// `tivak` beside it) and the stimulus editor started by the link, headless.
// The three-page example has input ports, whose stimuli the editor is asked
// for. What the stimulus editor holds is read from the hub's records, its
// windows through the window system; what it tells the schematic editor is
// taken from the schematic editor's own message queue and handed on to its
// messaging client, as its frame does.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/ipcclient.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/watchdog.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/links/launch_tools.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/command_table.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"
#include "quenta/tests/hub_peer.h"

namespace {
namespace drevna_tivak_road_test {

namespace td = kstv::testdriver;

std::string BinDir() { return kstv::testing::BinaryDir() + "/bin/"; }


// The titles of the stimulus editor's plot windows.
std::vector<std::string> PlotTitles() {
  std::vector<std::string> titles;
  for (HWND w : td::FindWindows("PWplot", nullptr)) {
    char text[300] = "";
    GetWindowText(w, text, sizeof text);
    titles.push_back(text);
  }
  return titles;
}

// Runs the schematic editor's messages for up to ms, until done: the suite
// messages as its frame runs them (decoded, handed to the messaging client,
// freed), the application texts among them noted in texts.
bool PumpUntil(CDrevnaApp* app, std::vector<std::string>& texts, const std::function<bool()>& done, int ms) {
  // Not the test driver's wait: it would dispatch the suite messages
  // before they could be noted.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (IpcRegisteredMessage() != 0 && msg.message == IpcRegisteredMessage()) {
        IpcRecord record;
        int command = 0;
        if (IpcReceive(msg.message, msg.wParam, msg.lParam, &record, &command)) {
          if (command == kIpcCmdAppText) texts.emplace_back(record.Text());
          app->GetLaunchTools()->OnMessage(command, &record);
          IpcReleaseMessage(&record);
        }
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// What the road leaves: the stimulus editor it started (by its process
// id), the schematic editor, the viewer, the hub and the desktop; also
// after a failed step.
struct RoadEnd {
  CDrevnaApp* app = nullptr;
  kstv::testing::ChildProcesses* children = nullptr;
  ~RoadEnd() {
    for (HWND w : td::FindWindows("TivakWnd", nullptr)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      if (pid > 0) kill(static_cast<pid_t>(pid), SIGKILL);
    }
    td::ClearDialogScripts();
    if (app) drevna_program::StopProgram(app);
    drevna_program::EndViewerOfDesktop();
    if (children) children->EndAll();
    KernelSetModuleFileName(nullptr);
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
};

TEST(DrevnaTivakRoad, EditStimuliStartsTheStimulusEditorWhichOpensTheLibraryAndTheLockedFileCloseClosesIt) {
  kstv::testing::Watchdog dog(240);
  ASSERT_TRUE(std::filesystem::exists(BinDir() + "tivak")) << "not built: tivak";
  kstv::testing::TestDir dir;
  kstv::testing::ChildProcesses children;
  RoadEnd end;
  end.children = &children;
  unsetenv("PARENT");
  setenv("KSTV_DISPLAY", "headless", 1);
  drevna_program::PrepareDesktop(dir, "[Tornvik]\n");
  drevna_program::WriteThreePagesExample(dir);
  KernelSetModuleFileName(NameFromHostPath(BinDir() + "drevna").c_str());
  ASSERT_GT(children.Spawn({BinDir() + "quenta"}), 0);
  ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({"/i", dir.win("windows/kstv.ini"), "three_pages.sch"}, &started);
  end.app = app;
  ASSERT_TRUE(started);
  ASSERT_GT(IpcOwnId(), 0) << "the editor did not register with the hub";
  ASSERT_STREQ(g_tivakCmd.m_value, "tivak.exe");
  ASSERT_EQ(IpcFindProgram("Tivak"), 0u);
  CDrevnaView* view = app->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CEditWindow::MakeCurrent(view->GetEditWindow());

  const CommandRow* row = FindCommandRow(33017);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(CommandEnabled(*row, *view));
  view->RunCommand(*row);
  const DWORD editor = IpcFindProgram("Tivak");
  ASSERT_NE(editor, 0u) << "the stimulus editor did not start and register";

  // The library beside the design is opened and held open (mode 2), shown
  // in a window titled with its name, and the schematic editor is told.
  const std::string library = dir.win("work/three_pages.stl");
  std::vector<std::string> texts;
  const std::string notice = "OKtoAddStimuli " + library;
  ASSERT_TRUE(PumpUntil(
      app, texts, [&] { return std::find(texts.begin(), texts.end(), notice) != texts.end(); }, 30000))
      << "no \"" << notice << "\"; got " << texts.size() << " texts";
  for (const std::string& text : texts) EXPECT_EQ(text, notice);
  EXPECT_TRUE(PumpUntil(app, texts, [&] { return hub_peer::HeldModes(library, editor) == 2; }, 30000));
  EXPECT_TRUE(PumpUntil(
      app, texts, [] { return PlotTitles() == std::vector<std::string>{"three_pages.stl"}; }, 30000));

  // The save of the locked-file close, as the schematic editor sends it:
  // the library is written again (its time, set an hour back, moves on).
  const std::string host = dir.host("work/three_pages.stl");
  std::filesystem::last_write_time(host, std::filesystem::last_write_time(host) - std::chrono::hours(1));
  const auto aged = std::filesystem::last_write_time(host);
  IpcNotify(kIpcCmdAppText, ("File Save\n" + library + "\nOK").c_str(), HwndFromId(editor));
  EXPECT_TRUE(PumpUntil(app, texts, [&] { return std::filesystem::last_write_time(host) != aged; }, 30000))
      << "the library was not written";
  // Written by the stimulus editor's writer (the schematic editor's made
  // library has no such line).
  const std::string saved = dir.read("work/three_pages.stl");
  EXPECT_NE(saved.find("\n* by Stimulus Editor -- "), std::string::npos) << saved;

  // The schematic editor's close of the file: the window goes and the
  // library is no longer held.
  app->GetLaunchTools()->CloseStimulusFile(library.c_str());
  EXPECT_TRUE(PumpUntil(app, texts, [&] { return hub_peer::HeldModes(library, editor) == 0; }, 30000)) << "still held";
  EXPECT_TRUE(PumpUntil(app, texts, [] { return PlotTitles().empty(); }, 30000));
}

}  // namespace drevna_tivak_road_test
}  // namespace
