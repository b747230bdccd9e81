// The File and Window commands over a double of the editor's plot windows:
// a list of windows, each with a file name, a title and a library it may
// share. Boxes are answered through the test driver's queue; the expected
// texts are the program's own words (the message table), the expected
// file contents are written out by hand.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "platform/testing/testdir.h"
#include "platform/window/mdi.h"
#include "platform/window/testdriver.h"
#include "plot/commands/command_file.h"
#include "tivak/commands/file_commands.h"
#include "tivak/commands/window_commands.h"
#include "tivak/model/stim_library.h"
#include "tivak/view/stim_document.h"

namespace {

using namespace kstv::testdriver;

struct FakeWindow {
  HWND handle;
  std::shared_ptr<stimLibrary> library;
  std::string path;
  std::string title;
};

class FakeWindows : public tvFileWindows {
 public:
  HWND mainWindow() override { return nullptr; }
  std::vector<HWND> windows() override {
    std::vector<HWND> out;
    for (const FakeWindow& w : list) out.push_back(w.handle);
    return out;
  }
  HWND current() override { return currentWindow; }
  void makeCurrent(HWND window) override { currentWindow = window; }
  void activate(HWND window) override {
    currentWindow = window;
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].handle == window) {
        FakeWindow moved = list[i];
        list.erase(list.begin() + static_cast<long>(i));
        list.insert(list.begin(), moved);
        break;
      }
    ++activations;
  }
  stimLibrary* libraryOf(HWND window) override { return find(window) ? find(window)->library.get() : nullptr; }
  void setModified(HWND window, bool on) override {
    if (stimLibrary* library = libraryOf(window)) library->setModified(on);
  }
  std::string fileNameOf(HWND window) override { return find(window) ? find(window)->path : std::string(); }
  void setFileName(HWND window, const std::string& path) override { find(window)->path = path; }
  std::string titleOf(HWND window) override { return find(window)->title; }
  void setTitle(HWND window, const std::string& title) override { find(window)->title = title; }
  HWND openWindow(std::unique_ptr<stimLibrary> library, const std::string& path) override {
    const HWND handle = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(++made));
    list.insert(list.begin(), FakeWindow{handle, std::shared_ptr<stimLibrary>(std::move(library)), path, path});
    currentWindow = handle;
    return handle;
  }
  HWND newView(HWND from) override {
    FakeWindow copy = *find(from);
    copy.handle = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(++made));
    list.insert(list.begin(), copy);
    currentWindow = copy.handle;
    return copy.handle;
  }
  void closeWindow(HWND window) override {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].handle == window) list.erase(list.begin() + static_cast<long>(i));
    if (currentWindow == window) currentWindow = list.empty() ? nullptr : list.front().handle;
    ++closed;
  }
  void refreshMenus() override { ++refreshes; }
  void addRecentFile(const std::string& path) override { recentAdded.push_back(path); }
  std::string recentFile(int index) override { return recent[index]; }
  void rebuildRecentFiles() override {}
  void retitleWindows() override {}
  void setStatus(const std::string&) override {}
  void runDisplayCommands(stimLibrary&) override { ++displayRuns; }
  void captureDisplayState(HWND, stimLibrary&) override {}
  void bringToFront() override {}
  void arrange(UINT message, WPARAM how) override { arranged.emplace_back(message, how); }
  void quit() override { quitted = true; }

  FakeWindow* find(HWND window) {
    for (FakeWindow& w : list)
      if (w.handle == window) return &w;
    return nullptr;
  }

  std::vector<FakeWindow> list;
  HWND currentWindow = nullptr;
  int made = 0, activations = 0, closed = 0, refreshes = 0, displayRuns = 0;
  bool quitted = false;
  std::string recent[4];
  std::vector<std::string> recentAdded;
  std::vector<std::pair<UINT, WPARAM>> arranged;
};

const std::string kPulse = ".STIMULUS V1 PULSE( 0 5 1 0.1 0.1 0.3 1 )\n";

class FileCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearMessageBoxLog();
    ClearMessageBoxAnswers();
  }
  void TearDown() override {
    ClearMessageBoxAnswers();
    g_playback.active = g_playback.running = nullptr;
  }
  // A window on path whose library is marked modified.
  HWND openModified(const std::string& path) {
    EXPECT_EQ(commands.openStimulusFile(path.c_str(), kTvOpenLockWarning), kTvOpenDone);
    HWND window = windows.current();
    windows.libraryOf(window)->setModified(true);
    return window;
  }

  kstv::testing::TestDir dir;
  FakeWindows windows;
  tvFileCommands commands{windows};
};

// Which files open and how: a missing name opens as a new empty library
// below the top message level; one that exists but cannot be read (here a
// folder of that name) is reported and never opened, at any level.
TEST_F(FileCommandsTest, OnlyAMissingFileOpensEmptyAndAnUnreadableOneIsReportedAndNotOpened) {
  dir.write("work/good.stl", kPulse);
  std::filesystem::create_directories(dir.host("work/folder.stl"));
  struct Case {
    const char* file;
    int level;
    int result;
    bool box;  // "Unable to open the file: '<path>'"
  } cases[] = {
      {"work/good.stl", kTvOpenAllMessages, kTvOpenDone, false},
      {"work/missing.stl", kTvOpenLockWarning, kTvOpenDone, false},
      {"work/missing.stl", kTvOpenQuiet, kTvOpenDone, false},
      {"work/missing.stl", kTvOpenAllMessages, kTvOpenUnread, true},
      {"work/folder.stl", kTvOpenLockWarning, kTvOpenUnread, true},
      {"work/folder.stl", kTvOpenAllMessages, kTvOpenUnread, true},
      {"work/folder.stl", kTvOpenQuiet, kTvOpenUnread, false},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.file) + " at level " + std::to_string(c.level);
    ClearMessageBoxLog();
    const std::size_t before = windows.list.size();
    const std::string path = dir.win(c.file);
    EXPECT_EQ(commands.openStimulusFile(path.c_str(), c.level), c.result) << what;
    EXPECT_EQ(windows.list.size(), before + (c.result == kTvOpenDone ? 1 : 0)) << what;
    ASSERT_EQ(MessageBoxLog().size(), c.box ? 1u : 0u) << what;
    if (c.box) EXPECT_NE(MessageBoxLog()[0].find("Unable to open the file: '" + path + "'"), std::string::npos) << what;
  }
  // The good file's stimulus was read; the new name's library is empty.
  ASSERT_EQ(windows.list.size(), 3u);
  EXPECT_NE(windows.list.back().library->findStimulus("V1", 3u, kStimLiveFlags), nullptr);
  EXPECT_EQ(windows.list.front().library->countStimuli(kStimLiveFlags), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.host("work/folder.stl")));
}

TEST_F(FileCommandsTest, FileCloseOfALibraryInThreeWindowsAsksOnceThenSavesOnlyFromTheFirst) {
  const std::string path = dir.win("work/three.stl");
  dir.write("work/three.stl", kPulse);
  HWND first = openModified(path);
  commands.windowNew();
  commands.windowNew();
  windows.list.push_back(FakeWindow{reinterpret_cast<HWND>(99), nullptr, "other", "other"});
  ASSERT_EQ(commands.countWindowsOfLibrary(windows.libraryOf(first)), 3);
  QueueMessageBoxAnswer(IDOK);   // all three will be closed
  QueueMessageBoxAnswer(IDYES);  // save: the later windows see it saved
  commands.fileClose();
  ASSERT_EQ(MessageBoxLog().size(), 2u);
  EXPECT_EQ(MessageBoxLog()[0],
            "Warning|This file is displayed in multiple windows. \nAll of these will be closed. \nProceed?");
  EXPECT_EQ(MessageBoxLog()[1], "Stimulus Editor|Save changes to \"" + path + "\"?");
  ASSERT_EQ(windows.list.size(), 1u);
  EXPECT_EQ(windows.list[0].path, "other");
  EXPECT_EQ(windows.current(), windows.list[0].handle);
  // The save rewrote the file: the writer's header, then the stimulus.
  std::ifstream in(dir.host("work/three.stl"));
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("* by Stimulus Editor"), std::string::npos) << saved;
  EXPECT_NE(saved.find(".STIMULUS V1 PULSE("), std::string::npos) << saved;
}

TEST_F(FileCommandsTest, CancelInEitherQuestionOfFileCloseClosesNothing) {
  const std::string path = dir.win("work/two.stl");
  openModified(path);
  commands.windowNew();
  for (int cancelAt : {0, 1}) {
    ClearMessageBoxLog();
    if (cancelAt == 1) QueueMessageBoxAnswer(IDOK);
    QueueMessageBoxAnswer(IDCANCEL);
    commands.fileClose();
    EXPECT_EQ(MessageBoxLog().size(), static_cast<std::size_t>(cancelAt + 1)) << cancelAt;
    EXPECT_EQ(windows.list.size(), 2u) << cancelAt;
    EXPECT_TRUE(windows.list[0].library->modified()) << cancelAt;
  }
}

// Yes in the save question and a save that fails (the file's folder does
// not exist, so nothing can be written): the window stays open with its
// changes, in File Close as in File Exit, which leaves the program running.
TEST_F(FileCommandsTest, AFailedSaveAfterYesStopsFileCloseAndFileExit) {
  const std::string path = dir.win("work/gone/lost.stl");
  HWND window = openModified(path);
  QueueMessageBoxAnswer(IDYES);
  commands.fileClose();
  ASSERT_EQ(windows.list.size(), 1u);
  EXPECT_TRUE(windows.libraryOf(window)->modified());
  // One box says so (the library's own warning of the failed write is
  // not shown as well).
  ASSERT_EQ(MessageBoxLog().size(), 2u);
  EXPECT_NE(MessageBoxLog()[1].find("Unable to save file '" + path + "'"), std::string::npos) << MessageBoxLog()[1];

  ClearMessageBoxLog();
  QueueMessageBoxAnswer(IDYES);
  commands.fileExit();
  EXPECT_EQ(windows.list.size(), 1u);
  EXPECT_FALSE(windows.quitted);
  EXPECT_TRUE(windows.libraryOf(window)->modified());

  // No: the changes are dropped and the program ends.
  ClearMessageBoxLog();
  QueueMessageBoxAnswer(IDNO);
  commands.fileExit();
  EXPECT_TRUE(windows.list.empty());
  EXPECT_TRUE(windows.quitted);
  EXPECT_FALSE(std::filesystem::exists(dir.host("work/gone")));
}

TEST_F(FileCommandsTest, CancelInFileExitLeavesTheWindowsNotYetVisitedOpen) {
  dir.write("work/a.stl", kPulse);
  commands.openStimulusFile(dir.win("work/a.stl").c_str(), kTvOpenAllMessages);  // unmodified, visited last
  openModified(dir.win("work/b.stl"));
  QueueMessageBoxAnswer(IDCANCEL);
  commands.fileExit();
  EXPECT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_EQ(windows.list.size(), 2u);
  EXPECT_FALSE(windows.quitted);
}

TEST_F(FileCommandsTest, SavingTitlesTheWindowWithTheFileNameAndRefusesAFileOpenElsewhere) {
  const std::string first = dir.win("work/first.stl");
  const std::string second = dir.win("work/second.stl");
  HWND a = openModified(first);
  HWND b = openModified(second);
  windows.makeCurrent(a);
  EXPECT_EQ(commands.fileSave(false), 1);
  EXPECT_EQ(windows.titleOf(a), "first.stl");
  EXPECT_FALSE(windows.libraryOf(a)->modified());
  EXPECT_TRUE(std::filesystem::exists(dir.host("work/first.stl")));

  // Save As onto the file the other window shows: the warning, nothing
  // written, the window keeps its name.
  ClearMessageBoxLog();
  windows.makeCurrent(b);
  // The save's own line (the answer alone: the current window), then the
  // file dialog's replayed name and answer.
  dir.write("work/save.cmd", "OK\n" + first + "\nOK\n");
  CommandFile saveSource(dir.win("work/save.cmd").c_str());
  g_playback.active = g_playback.running = &saveSource;
  EXPECT_EQ(commands.fileSave(true), 0);
  g_playback.active = g_playback.running = nullptr;
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_NE(MessageBoxLog()[0].find("Cannot save to file open in another window"), std::string::npos);
  EXPECT_EQ(windows.fileNameOf(b), second);
  EXPECT_TRUE(windows.libraryOf(b)->modified());

  // Save As onto the window's own name (another case, the other slash) is
  // the save under the own name: written, no new name, no recent entry.
  ClearMessageBoxLog();
  windows.makeCurrent(a);
  windows.libraryOf(a)->setModified(true);
  std::string own = first;
  for (char& c : own) c = c == '\\' ? '/' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  dir.write("work/own.cmd", "OK\n" + own + "\nOK\n");
  CommandFile ownSource(dir.win("work/own.cmd").c_str());
  g_playback.active = g_playback.running = &ownSource;
  EXPECT_EQ(commands.fileSave(true), 1);
  g_playback.active = g_playback.running = nullptr;
  EXPECT_EQ(windows.fileNameOf(a), first);
  EXPECT_FALSE(windows.libraryOf(a)->modified());
  EXPECT_TRUE(windows.recentAdded.empty());
  EXPECT_TRUE(MessageBoxLog().empty()) << MessageBoxLog().front();
  // Written to the window's file, not to a second one spelled otherwise.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.host("work")))
    files += entry.path().extension() == ".stl" || entry.path().extension() == ".STL" ? 1 : 0;
  EXPECT_EQ(files, 1u);
}

// An untitled window saved: the save dialog (replayed: a name, OK) names
// it; the window takes the name, its title is the file's name, the path
// enters the recent files and the file holds the library.
TEST_F(FileCommandsTest, SavingAnUntitledWindowNamesItThroughTheSaveDialog) {
  commands.fileNew();
  HWND window = windows.current();
  ASSERT_NE(window, nullptr);
  windows.libraryOf(window)->setModified(true);
  const std::string path = dir.win("work/named.stl");
  dir.write("work/save.cmd", "OK\n" + path + "\nOK\n");
  CommandFile source(dir.win("work/save.cmd").c_str());
  g_playback.active = g_playback.running = &source;
  EXPECT_EQ(commands.fileSave(false), 1);
  g_playback.active = g_playback.running = nullptr;
  EXPECT_EQ(windows.fileNameOf(window), path);
  EXPECT_EQ(windows.titleOf(window), "named.stl");
  EXPECT_FALSE(windows.libraryOf(window)->modified());
  EXPECT_EQ(windows.recentAdded, std::vector<std::string>{path});
  EXPECT_TRUE(std::filesystem::exists(dir.host("work/named.stl")));
  EXPECT_TRUE(MessageBoxLog().empty()) << MessageBoxLog().front();
}

int g_entryCalls = 0;
int renameTo(HWND, const char* caption, std::string* text, int room) {
  ++g_entryCalls;
  EXPECT_STREQ(caption, "Modify Window Title");
  EXPECT_EQ(room, 132);
  *text += " (copy)";
  return IDOK;
}

// Window Title: the entry's text becomes the title; replayed from a command
// file it changes nothing; without an entry the command says so.
TEST_F(FileCommandsTest, WindowTitleTakesTheEntrysTextExceptWhenReplayed) {
  HWND window = windows.openWindow(std::make_unique<stimLibrary>(), "t.stl");
  windows.setTitle(window, "t.stl");
  commands.windowTitle();
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_NE(MessageBoxLog()[0].find("Window Title is not available in this program yet."), std::string::npos);
  useTitleEntry(&renameTo);
  commands.windowTitle();
  EXPECT_EQ(windows.titleOf(window), "t.stl (copy)");
  dir.write("work/title.cmd", "OK\n");
  CommandFile source(dir.win("work/title.cmd").c_str());
  g_playback.active = g_playback.running = &source;
  commands.windowTitle();
  g_playback.active = g_playback.running = nullptr;
  useTitleEntry(nullptr);
  EXPECT_EQ(g_entryCalls, 1);
  EXPECT_EQ(windows.titleOf(window), "t.stl (copy)");
}

TEST_F(FileCommandsTest, FindingAWindowIgnoresCaseAndSlashDirectionAndNeverFindsAnEmptyName) {
  windows.openWindow(std::make_unique<stimLibrary>(), "C:\\Lib\\Clocks.stl");
  HWND other = windows.openWindow(std::make_unique<stimLibrary>(), "");
  EXPECT_NE(commands.findWindowOfFile("c:/lib/CLOCKS.STL", false), nullptr);
  EXPECT_EQ(commands.findWindowOfFile("c:/lib/clocks.st", false), nullptr);
  EXPECT_EQ(windows.current(), other);  // the first of the list again
  EXPECT_EQ(commands.findWindowOfFile("", true), nullptr);
  EXPECT_EQ(windows.activations, 0);
  EXPECT_TRUE(sameStimulusFile("C:/lib/Clocks.stl", "c:\\LIB\\clocks.STL"));
  EXPECT_FALSE(sameStimulusFile("C:\\lib\\clocks.stl", "C:\\lib\\clocks.stl2"));
}

TEST_F(FileCommandsTest, ARecentEntryOfNoFileDoesNothingAndAPathOpensAndEntersTheList) {
  dir.write("work/r.stl", kPulse);
  windows.recent[0] = "(NONE)";
  windows.recent[1] = "";
  windows.recent[2] = "(none)";
  windows.recent[3] = dir.win("work/r.stl");
  for (int i = 0; i < 3; ++i) commands.recentFile(i);
  EXPECT_TRUE(windows.list.empty());
  commands.recentFile(3);
  ASSERT_EQ(windows.list.size(), 1u);
  // Opening it again activates the window that shows it; it still enters
  // the list.
  commands.recentFile(3);
  EXPECT_EQ(windows.list.size(), 1u);
  EXPECT_EQ(windows.activations, 1);
  EXPECT_EQ(windows.recentAdded.size(), 2u);
}

TEST_F(FileCommandsTest, FileNewWithTwoLinesThatAreNoAnswerIsOutOfSyncOnTheSecond) {
  dir.write("work/new.cmd", "first.stl\nsecond line\n");
  CommandFile source(dir.win("work/new.cmd").c_str());
  g_playback.active = g_playback.running = &source;
  QueueMessageBoxAnswer(IDCANCEL);
  commands.fileNew();
  g_playback.active = g_playback.running = nullptr;
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_NE(MessageBoxLog()[0].find("Command file has gotten out of sync on:\nsecond line"), std::string::npos)
      << MessageBoxLog()[0];
  EXPECT_TRUE(windows.list.empty());

  // Interactively File New opens an untitled, unmodified window.
  commands.fileNew();
  ASSERT_EQ(windows.list.size(), 1u);
  EXPECT_EQ(windows.list[0].title, "(untitled)");
  EXPECT_FALSE(windows.list[0].library->modified());
}

// Another program's File New of a name not on disk, with the text going on
// (as the schematic editor's does, with a Stimulus command): the inner open
// is received too and writes the file at once (the writer's two header
// lines), so that the sender can refer to it; the same from a command file
// leaves the disk alone until a save.
TEST_F(FileCommandsTest, AReceivedFileNewOfANewNameWritesTheFileAtOnce) {
  const std::string received = dir.win("work/sent.stl");
  CIpcTextSource text((received + "\nOK\nStimulus Get").c_str());
  g_playback.active = &text;
  commands.fileNew();
  g_playback.active = nullptr;
  ASSERT_EQ(windows.list.size(), 1u);
  EXPECT_EQ(windows.list[0].path, received);
  std::ifstream in(dir.host("work/sent.stl"));
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(saved.find("* " + received + " written on "), 0u) << saved;
  EXPECT_NE(saved.find("\n* by Stimulus Editor -- 8.0"), std::string::npos) << saved;

  dir.write("work/played.cmd", dir.win("work/played.stl") + "\nOK\n");
  CommandFile file(dir.win("work/played.cmd").c_str());
  g_playback.active = g_playback.running = &file;
  commands.fileNew();
  g_playback.active = g_playback.running = nullptr;
  EXPECT_EQ(windows.list.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(dir.host("work/played.stl")));
  EXPECT_TRUE(MessageBoxLog().empty()) << MessageBoxLog().front();
}

TEST_F(FileCommandsTest, WindowCloseOfOneOfTwoViewsAsksNothingAndKeepsTheLibrary) {
  HWND first = openModified(dir.win("work/v.stl"));
  commands.windowNew();
  commands.windowClose();
  EXPECT_TRUE(MessageBoxLog().empty());
  ASSERT_EQ(windows.list.size(), 1u);
  EXPECT_EQ(windows.current(), first);
  EXPECT_TRUE(windows.libraryOf(first)->modified());
}

TEST_F(FileCommandsTest, TheArrangementsSendTheMdiClientsRequests) {
  for (UINT command : {kTvWindowTile, kTvWindowTileHorizontal, kTvWindowTileVertical, kTvWindowCascade})
    EXPECT_EQ(commands.run(command), 1);
  const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_MDITILE, MDITILE_VERTICAL},
                                                          {WM_MDITILE, MDITILE_HORIZONTAL},
                                                          {WM_MDITILE, MDITILE_VERTICAL},
                                                          {WM_MDICASCADE, 0}};
  EXPECT_EQ(windows.arranged, expected);
}

// The views of one library: the first to close leaves the library, its
// stimuli and the other view as they are; the last gives everything up.
TEST(LastWindowClose, OnlyTheLastViewGivesUpTheLibraryItsPathAndItsTables) {
  kstv::testing::TestDir dir;
  dir.write("work/lib.stl", kPulse);
  auto library = std::make_shared<stimLibrary>();
  ASSERT_EQ(library->read(dir.win("work/lib.stl").c_str()), 0);
  std::weak_ptr<stimLibrary> watch = library;
  auto first = std::make_unique<stimWindowState>();
  first->setLibrary(std::move(library));
  first->setPath(dir.win("work/lib.stl").c_str());
  first->plot(0).allocateTables();
  auto second = stimWindowState::copyView(*first);
  second->plot(0).allocateTables();

  closeLibraryWithLastWindow(*first);
  EXPECT_NE(first->library(), nullptr);
  EXPECT_EQ(first->path(), dir.win("work/lib.stl"));
  EXPECT_TRUE(first->plot(0).allocated());
  first.reset();
  ASSERT_FALSE(watch.expired());
  EXPECT_NE(second->library()->findStimulus("V1", 3u, kStimLiveFlags), nullptr);

  closeLibraryWithLastWindow(*second);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(second->library(), nullptr);
  EXPECT_TRUE(second->path().empty());
  EXPECT_FALSE(second->plot(0).allocated());
}

}  // namespace

namespace {

TEST(FileCommandsMenu, TheHandlersRegisterForTheFileAndWindowCommandsAndGoAgain) {
  FakeWindows windows;
  tvFileCommands commands(windows);
  tvMenu menu;
  commands.registerWith(menu);
  const UINT handled[] = {kTvFileNew,    kTvFileOpen,    kTvFileClose,        kTvFileSave,
                          kTvFileSaveAs, kTvFileExit,    kTvFileRecent1,      kTvFileRecent4,
                          kTvWindowNew,  kTvWindowClose, kTvWindowTitle,      kTvWindowTile,
                          kTvWindowCascade, kTvWindowTileHorizontal, kTvWindowTileVertical};
  for (UINT command : handled) EXPECT_TRUE(menu.hasHandler(command)) << command;
  EXPECT_FALSE(menu.hasHandler(kTvFileLogCommands));
  tvFileCommands::unregisterFrom(menu);
  for (UINT command : handled) EXPECT_FALSE(menu.hasHandler(command)) << command;

  // The program's own: made once, taken away again.
  tvFileCommands* installed = installFileCommands(menu);
  ASSERT_NE(installed, nullptr);
  EXPECT_EQ(tivakFileCommands(), installed);
  EXPECT_EQ(installFileCommands(menu), installed);
  EXPECT_TRUE(menu.hasHandler(kTvFileSave));
  uninstallFileCommands(menu);
  EXPECT_EQ(tivakFileCommands(), nullptr);
  EXPECT_FALSE(menu.hasHandler(kTvFileSave));
}

}  // namespace
