// The File and Window commands on real plot windows: a headless frame with
// its MDI client, the editor's plot host making stimulus plot windows in
// it, and the window states of the editor's document. The titles expected
// are the file names as the commands' rules give them; libraries are
// written by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/mdi.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_window_list.h"
#include "tivak/app/tv_menu.h"
#include "tivak/commands/file_commands.h"
#include "tivak/commands/window_commands.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_options.h"
#include "tivak/view/stim_document.h"
#include "tivak/view/stim_plot_window.h"
#include "tivak/view/tivak_plot_host.h"

namespace program_windows_test {

using namespace kstv::testdriver;

const std::string kClocks = ".STIMULUS CLK PULSE( 0 1 0 1n 1n 5n 10n )\n";

class ProgramWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    ClearMessageBoxLog();
    ClearMessageBoxAnswers();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "KstvFileCommandsFrame";
    RegisterClass(&wc);
    frame = CreateWindow("KstvFileCommandsFrame", "Tivak", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                         nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    CLIENTCREATESTRUCT ccs{nullptr, 0xFF00};
    client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800, 600, frame,
                          nullptr, nullptr, &ccs);
    ASSERT_NE(client, nullptr);
    g_plotWindowCounters = PlotWindowCounters{};
    setStimEditorOptions(&options);
    previousHost = GetPlotHost();
    SetPlotHost(&host);
    host.mainWindow = frame;
    host.mdiClient = client;
    host.options = &display;
    menu = std::make_unique<tvMenu>();
    menu->host().frameWindow = [this] { return frame; };
    menu->host().mdiClient = [this] { return client; };
    windows = std::make_unique<tvProgramWindows>(*menu);
    commands = std::make_unique<tvFileCommands>(*windows);
  }

  void TearDown() override {
    ClearMessageBoxAnswers();
    while (PlotWindow* head = g_plotWindowList.Head())
      SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(head->hwnd), 0);
    commands.reset();
    windows.reset();
    menu.reset();
    g_plotCurrent.windowData = nullptr;
    g_plotCurrent.cursors = nullptr;
    g_plotWindowCounters = PlotWindowCounters{};
    SetPlotHost(previousHost);
    setStimEditorOptions(nullptr);
    DestroyWindow(frame);
    DesktopReset();
  }

  kstv::testing::TestDir dir;
  HWND frame = nullptr;
  HWND client = nullptr;
  stimOptions options;
  CDisplayOptions display;
  TivakPlotHost host;
  PlotHost* previousHost = nullptr;
  std::unique_ptr<tvMenu> menu;
  std::unique_ptr<tvProgramWindows> windows;
  std::unique_ptr<tvFileCommands> commands;
};

// C:\...\lib\clocks.stl opened: one window titled with the file's name and
// extension; two further views share its library; File Close asks once,
// and only the first window's save question comes (No); every window goes
// and the state stays current, empty, for the next open, which takes it.
TEST_F(ProgramWindows, AFileInThreeWindowsClosesWithOneQuestionAndTheLastStateServesTheNextOpen) {
  dir.write("work/lib/clocks.stl", kClocks);
  const std::string path = dir.win("work/lib/clocks.stl");
  ASSERT_EQ(commands->fileOpen(path.c_str(), kTvOpenAllMessages), 1);
  ASSERT_EQ(g_plotWindowList.Count(), 1);
  const HWND first = windows->current();
  EXPECT_EQ(windows->titleOf(first), "clocks.stl");
  EXPECT_EQ(windows->fileNameOf(first), path);
  stimLibrary* library = windows->libraryOf(first);
  ASSERT_NE(library, nullptr);
  EXPECT_NE(library->findStimulus("CLK", 3u, kStimLiveFlags), nullptr);

  commands->windowNew();
  commands->windowNew();
  ASSERT_EQ(g_plotWindowList.Count(), 3);
  EXPECT_EQ(commands->countWindowsOfLibrary(library), 3);
  EXPECT_EQ(windows->titleOf(windows->current()), "clocks.stl");

  library->setModified(true);
  QueueMessageBoxAnswer(IDOK);
  QueueMessageBoxAnswer(IDNO);
  commands->fileClose();
  ASSERT_EQ(MessageBoxLog().size(), 2u);
  EXPECT_NE(MessageBoxLog()[0].find("This file is displayed in multiple windows."), std::string::npos);
  EXPECT_EQ(MessageBoxLog()[1], "Stimulus Editor|Save changes to \"" + path + "\"?");
  EXPECT_EQ(g_plotWindowList.Count(), 0);
  EXPECT_TRUE(windows->windows().empty());
  ASSERT_NE(stimWindowState::current(), nullptr);
  EXPECT_EQ(stimWindowState::current()->library(), nullptr);
  EXPECT_TRUE(stimWindowState::current()->path().empty());

  stimWindowState* waiting = stimWindowState::current();
  ASSERT_EQ(commands->fileOpen(path.c_str(), kTvOpenAllMessages), 1);
  EXPECT_EQ(stimWindowState::current(), waiting);
  EXPECT_EQ(g_plotWindowList.Count(), 1);
}

// Window Close of one of two views: the other keeps the library and its
// stimuli; opening the same file again activates a window, none is made;
// another file opens into a window of its own.
TEST_F(ProgramWindows, WindowCloseOfOneViewKeepsTheLibraryAndReopeningActivates) {
  dir.write("work/v.stl", kClocks);
  const std::string path = dir.win("work/v.stl");
  ASSERT_EQ(commands->fileOpen(path.c_str(), kTvOpenAllMessages), 1);
  commands->windowNew();
  ASSERT_EQ(g_plotWindowList.Count(), 2);
  stimLibrary* library = windows->libraryOf(windows->current());
  library->setModified(true);
  commands->windowClose();
  EXPECT_TRUE(MessageBoxLog().empty());
  ASSERT_EQ(g_plotWindowList.Count(), 1);
  const HWND left = windows->current();
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(windows->libraryOf(left), library);
  EXPECT_NE(library->findStimulus("CLK", 3u, kStimLiveFlags), nullptr);
  EXPECT_TRUE(library->modified());

  EXPECT_EQ(commands->fileOpen(path.c_str(), kTvOpenAllMessages), 1);
  EXPECT_EQ(g_plotWindowList.Count(), 1);

  // Another file while a window is open: a window and a state of its own.
  dir.write("work/w.stl", kClocks);
  const std::string other = dir.win("work/w.stl");
  ASSERT_EQ(commands->fileOpen(other.c_str(), kTvOpenAllMessages), 1);
  EXPECT_EQ(g_plotWindowList.Count(), 2);
  EXPECT_EQ(windows->fileNameOf(windows->current()), other);
  EXPECT_NE(windows->libraryOf(windows->current()), library);
  EXPECT_EQ(windows->libraryOf(left), library);
}

}  // namespace program_windows_test

namespace program_windows_test {

// While a command source plays, a closed window's number (its letter) goes
// to the next window made; interactively the numbers go on.
TEST_F(ProgramWindows, AWindowClosedWhileACommandFilePlaysHandsItsNumberOn) {
  dir.write("work/n.stl", kClocks);
  const std::string path = dir.win("work/n.stl");
  ASSERT_EQ(commands->fileOpen(path.c_str(), kTvOpenAllMessages), 1);  // A
  commands->windowNew();                                                // B
  PlotWindow* second = g_plotWindowList.Head();
  ASSERT_EQ(second->letter, 2);
  dir.write("work/play.cmd", "* nothing more\n");
  CommandFile source(dir.win("work/play.cmd").c_str());
  g_playback.active = g_playback.running = &source;
  commands->windowClose();
  g_playback.active = g_playback.running = nullptr;
  commands->windowNew();
  EXPECT_EQ(g_plotWindowList.Head()->letter, 2);
  commands->windowClose();
  commands->windowNew();
  EXPECT_EQ(g_plotWindowList.Head()->letter, 3);
}

// A library shown in two views and changed: both titles end with " *".
// A save of one takes the mark off the library and off every view's
// title, not only the saved window's.
TEST_F(ProgramWindows, ASaveTakesTheChangedMarkOffEveryViewOfTheLibrary) {
  dir.write("work/v.stl", kClocks);
  const std::string path = dir.win("work/v.stl");
  auto endsChanged = [](const std::string& t) { return t.size() >= 2 && t.compare(t.size() - 2, 2, " *") == 0; };
  ASSERT_EQ(commands->fileOpen(path.c_str(), kTvOpenAllMessages), 1);
  commands->windowNew();
  const std::vector<HWND> views = windows->windows();
  ASSERT_EQ(views.size(), 2u);
  windows->setModified(views[0], true);
  for (HWND view : views) EXPECT_TRUE(endsChanged(windows->titleOf(view))) << windows->titleOf(view);
  windows->makeCurrent(views[0]);
  ASSERT_EQ(commands->fileSave(false), 1);
  EXPECT_FALSE(windows->libraryOf(views[0])->modified());
  for (HWND view : views) EXPECT_FALSE(endsChanged(windows->titleOf(view))) << windows->titleOf(view);
}

}  // namespace program_windows_test

namespace program_windows_test {

// Save As of a library shown in two views: both views show the new file
// afterwards, so closing them gives back and finds the file they hold.
TEST_F(ProgramWindows, SaveAsUnderANewNameRenamesEveryViewOfTheLibrary) {
  dir.write("work/old.stl", kClocks);
  const std::string old = dir.win("work/old.stl");
  const std::string renamed = dir.win("work/new.stl");
  ASSERT_EQ(commands->fileOpen(old.c_str(), kTvOpenAllMessages), 1);
  const HWND first = windows->current();
  commands->windowNew();
  const HWND second = windows->current();
  ASSERT_NE(first, second);
  // The save's answer (the current window), then the dialog's name and answer.
  dir.write("work/save.cmd", "OK\n" + renamed + "\nOK\n");
  CommandFile source(dir.win("work/save.cmd").c_str());
  g_playback.active = g_playback.running = &source;
  EXPECT_EQ(commands->fileSave(true), 1);
  g_playback.active = g_playback.running = nullptr;
  EXPECT_TRUE(dir.exists("work/new.stl"));
  EXPECT_EQ(windows->fileNameOf(first), renamed);
  EXPECT_EQ(windows->fileNameOf(second), renamed);
  EXPECT_EQ(commands->findWindowOfFile(old, false), nullptr);
}

}  // namespace program_windows_test
