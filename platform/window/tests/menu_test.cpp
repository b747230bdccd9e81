// Menus and accelerators: editing menus, menu bars and system menus, menus
// opened through the test driver with their WM_INITMENU/WM_INITMENUPOPUP,
// popup menus, menus and accelerator tables from the resources, and
// accelerator keys turned into commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/kernel/handles.h"
#include "platform/resources/resources.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace menu_test {

namespace td = kstv::testdriver;

// What the frame's procedure saw: "initmenu", "popup:<position>:<system>",
// "command:<wParam>", "syscommand:<wParam>".
std::vector<std::string> g_log;
// Commands the frame grays whenever their popup opens (update-UI style).
std::vector<UINT> g_grayOnOpen;
HMENU g_lastPopup = nullptr;

LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_INITMENU:
      g_log.push_back("initmenu");
      return 0;
    case WM_INITMENUPOPUP: {
      HMENU popup = reinterpret_cast<HMENU>(w);
      g_lastPopup = popup;
      g_log.push_back("popup:" + std::to_string(l & 0xFFFF) + ":" + std::to_string((l >> 16) & 0xFFFF));
      for (UINT id : g_grayOnOpen) EnableMenuItem(popup, id, MF_BYCOMMAND | MF_GRAYED);
      return 0;
    }
    case WM_COMMAND:
      g_log.push_back("command:" + std::to_string(w));
      return 0;
    case WM_SYSCOMMAND:
      g_log.push_back("syscommand:" + std::to_string(w));
      if ((w & 0xFFF0) == SC_KEYMENU) break;  // the keyboard enters the menus
      return 0;
  }
  return DefWindowProc(h, m, w, l);
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    g_log.clear();
    g_grayOnOpen.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "MenuTestFrame";
    RegisterClass(&wc);
    frame_ = CreateWindow("MenuTestFrame", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                          nullptr, nullptr);
    ASSERT_NE(frame_, nullptr);
  }
  void TearDown() override {
    if (IsWindow(frame_)) DestroyWindow(frame_);
    UnregisterClass("MenuTestFrame", nullptr);
    DesktopReset();
  }

  // File: Open 101, Save 102, separator, Recent > (Last 111), Exit 103; Edit: Undo 201.
  HMENU BuildBar() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    HMENU recent = CreatePopupMenu();
    AppendMenu(recent, MF_STRING, 111, "&Last");
    AppendMenu(file, MF_STRING, 101, "&Open...\tCtrl+O");
    AppendMenu(file, MF_STRING, 102, "&Save");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_POPUP, reinterpret_cast<std::uintptr_t>(recent), "&Recent");
    AppendMenu(file, MF_STRING, 103, "E&xit");
    HMENU edit = CreatePopupMenu();
    AppendMenu(edit, MF_STRING, 201, "&Undo");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(file), "&File");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(edit), "&Edit");
    return bar;
  }

  kstv::testing::TestDir dir_;
  HWND frame_ = nullptr;
};

std::string Text(HMENU m, UINT item, UINT flags) {
  char buf[64];
  int n = GetMenuString(m, item, buf, sizeof buf, flags);
  return std::string(buf, static_cast<size_t>(n));
}

TEST_F(MenuTest, EditingItemsByPositionAndByCommandThroughPopups) {
  HMENU bar = BuildBar();
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(GetMenuItemCount(file), 5);
  EXPECT_EQ(GetMenuItemID(file, 0), 101u);
  EXPECT_EQ(GetMenuItemID(file, 3), 0xFFFFFFFFu);  // a popup has no command
  EXPECT_EQ(GetMenuItemID(file, 9), 0xFFFFFFFFu);
  // By command the lookup goes through the popups of the bar.
  EXPECT_EQ(Text(bar, 111, MF_BYCOMMAND), "&Last");
  EXPECT_EQ(Text(bar, 1, MF_BYPOSITION), "&Edit");
  char small[4];
  EXPECT_EQ(GetMenuString(bar, 101, small, sizeof small, MF_BYCOMMAND), 3);
  EXPECT_STREQ(small, "&Op");
  EXPECT_EQ(GetMenuString(bar, 101, nullptr, 0, MF_BYCOMMAND), 15);

  EXPECT_TRUE(InsertMenu(bar, 103, MF_BYCOMMAND | MF_STRING, 104, "&Print"));  // before Exit
  EXPECT_EQ(GetMenuItemID(file, 5), 103u);
  EXPECT_EQ(GetMenuItemID(file, 4), 104u);
  EXPECT_TRUE(InsertMenu(file, 0xFFFFFFFFu, MF_BYPOSITION, 105, "&Close"));  // -1 by position appends
  EXPECT_EQ(GetMenuItemID(file, 6), 105u);
  EXPECT_TRUE(ModifyMenu(bar, 104, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 106, "Print &Setup"));
  EXPECT_EQ(GetMenuState(bar, 106, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(GetMenuState(bar, 104, MF_BYCOMMAND), 0xFFFFFFFFu);

  // State changes answer what was there before.
  EXPECT_EQ(CheckMenuItem(bar, 102, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(bar, 102, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(bar, 999, MF_BYCOMMAND | MF_CHECKED), 0xFFFFFFFFu);
  EXPECT_EQ(EnableMenuItem(bar, 106, MF_BYCOMMAND | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(file, 0, MF_BYPOSITION | MF_DISABLED), static_cast<BOOL>(MF_ENABLED));
  EXPECT_EQ(EnableMenuItem(bar, 999, MF_BYCOMMAND), -1);
  // A popup's state carries its item count in the high byte.
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), (7u << 8) | MF_POPUP);

  // Delete destroys a popup the item held; Remove keeps it for the caller.
  HMENU recent = GetSubMenu(file, 3);
  HMENU edit = GetSubMenu(bar, 1);
  EXPECT_TRUE(RemoveMenu(bar, 1, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(edit));
  EXPECT_TRUE(DeleteMenu(file, 3, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(recent));
  EXPECT_FALSE(DeleteMenu(bar, 111, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(bar), 1);
  DestroyMenu(edit);
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(IsMenu(file));  // popups go with their menu
}

TEST_F(MenuTest, RadioItemsCheckOneOfARange) {
  HMENU m = CreatePopupMenu();
  for (UINT id = 301; id <= 304; ++id) AppendMenu(m, MF_STRING, id, "item");
  EXPECT_TRUE(CheckMenuRadioItem(m, 301, 303, 302, MF_BYCOMMAND));
  EXPECT_TRUE(CheckMenuRadioItem(m, 301, 303, 303, MF_BYCOMMAND));
  CheckMenuItem(m, 304, MF_BYCOMMAND | MF_CHECKED);  // outside the range: untouched
  EXPECT_TRUE(CheckMenuRadioItem(m, 0, 2, 0, MF_BYPOSITION));
  const UINT want[] = {MF_CHECKED | MFT_RADIOCHECK, MFT_RADIOCHECK, MFT_RADIOCHECK, MF_CHECKED};
  for (UINT i = 0; i < 4; ++i) EXPECT_EQ(GetMenuState(m, i, MF_BYPOSITION), want[i]) << i;
  EXPECT_FALSE(CheckMenuRadioItem(m, 301, 303, 399, MF_BYCOMMAND));
  DestroyMenu(m);
}

TEST_F(MenuTest, HandlesNeverMeetWindowHandlesAndBadOnesFail) {
  HMENU m = CreateMenu();
  EXPECT_GT(reinterpret_cast<std::uintptr_t>(m), 0xFFFFFFFFu);
  EXPECT_FALSE(IsMenu(reinterpret_cast<HMENU>(frame_)));
  EXPECT_TRUE(DestroyMenu(m));
  HMENU again = CreateMenu();
  EXPECT_NE(again, m);  // a destroyed handle is not given out again
  SetLastError(0);
  EXPECT_FALSE(IsMenu(m));
  EXPECT_EQ(GetMenuItemCount(m), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
  EXPECT_FALSE(AppendMenu(m, MF_STRING, 1, "x"));
  EXPECT_FALSE(AppendMenu(again, MF_POPUP, reinterpret_cast<std::uintptr_t>(m), "x"));
  EXPECT_FALSE(DestroyMenu(m));
  EXPECT_FALSE(TrackPopupMenu(m, 0, 0, 0, 0, frame_, nullptr));
  // A menu cannot be put inside itself, directly or through its popups.
  HMENU inner = CreatePopupMenu();
  EXPECT_TRUE(AppendMenu(again, MF_POPUP, reinterpret_cast<std::uintptr_t>(inner), "&Inner"));
  EXPECT_FALSE(AppendMenu(again, MF_POPUP, reinterpret_cast<std::uintptr_t>(again), "&Self"));
  EXPECT_FALSE(AppendMenu(inner, MF_POPUP, reinterpret_cast<std::uintptr_t>(again), "&Outer"));
  EXPECT_FALSE(ModifyMenu(again, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<std::uintptr_t>(again), "x"));
  // By command the item goes into the popup that holds the command: that
  // popup is what must not end up inside itself.
  AppendMenu(inner, MF_STRING, 7, "&Seven");
  HMENU holder = CreatePopupMenu();
  AppendMenu(holder, MF_POPUP, reinterpret_cast<std::uintptr_t>(inner), "&Inner");
  EXPECT_FALSE(InsertMenu(again, 7, MF_BYCOMMAND | MF_POPUP, reinterpret_cast<std::uintptr_t>(holder), "&Holder"));
  EXPECT_EQ(GetMenuItemCount(again), 1);
  EXPECT_EQ(GetMenuItemCount(inner), 1);
  DestroyMenu(again);
}

TEST_F(MenuTest, MenuBarBelongsToTopLevelWindowsAndGoesWithThem) {
  HMENU bar = BuildBar();
  HMENU file = GetSubMenu(bar, 0);
  EXPECT_EQ(GetMenu(frame_), nullptr);
  EXPECT_TRUE(SetMenu(frame_, bar));
  EXPECT_EQ(GetMenu(frame_), bar);
  EXPECT_TRUE(DrawMenuBar(frame_));
  HWND child = CreateWindow("MenuTestFrame", "child", WS_CHILD, 0, 0, 10, 10, frame_, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  SetLastError(0);
  EXPECT_FALSE(SetMenu(child, CreateMenu()));
  EXPECT_EQ(GetLastError(), ERROR_CHILD_WINDOW_MENU);
  HMENU sys = GetSystemMenu(frame_, FALSE);
  DestroyWindow(frame_);
  EXPECT_FALSE(IsMenu(bar));
  EXPECT_FALSE(IsMenu(file));
  EXPECT_FALSE(IsMenu(sys));
}

TEST_F(MenuTest, PickingByTextPathOpensPopupsAndPostsTheCommand) {
  SetMenu(frame_, BuildBar());
  g_grayOnOpen = {102};  // the program grays Save when File opens
  struct Case {
    const char* path;
    BOOL picked;
    std::vector<std::string> log;
  } cases[] = {
      {"&File/E&xit", TRUE, {"initmenu", "popup:0:0", "command:103"}},
      {"file/open...", TRUE, {"initmenu", "popup:0:0", "command:101"}},  // no & marks, no tab text, any case
      {"&File/&Recent/&Last", TRUE, {"initmenu", "popup:0:0", "popup:3:0", "command:111"}},
      {"&Edit/&Undo", TRUE, {"initmenu", "popup:1:0", "command:201"}},
      {"&File/&Save", FALSE, {"initmenu", "popup:0:0"}},  // grayed while opening
      {"&File/Nothing", FALSE, {"initmenu", "popup:0:0"}},
      {"&File", FALSE, {"initmenu"}},  // a popup is no command
      {"&View/&Zoom", FALSE, {"initmenu"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    g_log.clear();
    EXPECT_EQ(td::PickMenuItem(frame_, c.path), c.picked);
    td::RunUntilIdle();
    EXPECT_EQ(g_log, c.log);
  }
  g_log.clear();
  EXPECT_TRUE(td::PickMenuCommand(frame_, 111));
  td::RunUntilIdle();
  EXPECT_EQ(g_log, (std::vector<std::string>{"initmenu", "popup:0:0", "popup:3:0", "command:111"}));
  EXPECT_FALSE(td::PickMenuCommand(frame_, 102));
  EXPECT_FALSE(td::PickMenuCommand(frame_, 999));
}

TEST_F(MenuTest, SystemMenuHasTheStandardEntriesAndSendsSystemCommands) {
  HWND plain = CreateWindow("MenuTestFrame", "Plain", WS_CAPTION | WS_SYSMENU, 0, 0, 100, 100, nullptr, nullptr,
                            nullptr, nullptr);
  HMENU sys = GetSystemMenu(plain, FALSE);
  ASSERT_NE(sys, nullptr);
  EXPECT_EQ(GetSystemMenu(plain, FALSE), sys);
  struct Entry {
    UINT id;
    const char* text;
    UINT state;  // for a window without size box, minimize or maximize boxes
  } want[] = {
      {SC_RESTORE, "&Restore", MF_GRAYED}, {SC_MOVE, "&Move", 0},         {SC_SIZE, "&Size", MF_GRAYED},
      {SC_MINIMIZE, "Mi&nimize", MF_GRAYED}, {SC_MAXIMIZE, "Ma&ximize", MF_GRAYED}, {0, "", MF_SEPARATOR},
      {SC_CLOSE, "&Close\tAlt+F4", 0},
  };
  ASSERT_EQ(GetMenuItemCount(sys), 7);
  for (UINT i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(GetMenuItemID(sys, static_cast<int>(i)), want[i].id);
    EXPECT_EQ(Text(sys, i, MF_BYPOSITION), want[i].text);
    EXPECT_EQ(GetMenuState(sys, i, MF_BYPOSITION), want[i].state);
  }
  EXPECT_EQ(GetMenuState(GetSystemMenu(frame_, FALSE), SC_MAXIMIZE, MF_BYCOMMAND), 0u);  // it has the box

  g_log.clear();
  EXPECT_TRUE(td::PickSystemCommand(plain, SC_CLOSE));
  EXPECT_FALSE(td::PickSystemCommand(plain, SC_MAXIMIZE));
  td::RunUntilIdle();
  // The second pick opens the menu too, then finds Maximize grayed; the
  // first pick's command was posted, so it arrives last.
  EXPECT_EQ(g_log, (std::vector<std::string>{"initmenu", "popup:0:1", "initmenu", "popup:0:1",
                                             "syscommand:" + std::to_string(SC_CLOSE)}));
  EXPECT_EQ(GetSystemMenu(plain, TRUE), nullptr);
  EXPECT_FALSE(IsMenu(sys));
  EXPECT_NE(GetSystemMenu(plain, FALSE), sys);  // a fresh copy
  DestroyWindow(plain);
}

TEST_F(MenuTest, TrackPopupMenuTakesTheQueuedChoiceOrNothing) {
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 401, "Cu&t");
  AppendMenu(popup, MF_STRING | MF_GRAYED, 402, "&Paste");
  // Nothing chosen: success, no command.
  EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 10, 10, 0, frame_, nullptr));
  EXPECT_EQ(g_log, (std::vector<std::string>{"initmenu", "popup:0:0"}));
  EXPECT_EQ(g_lastPopup, popup);
  g_log.clear();
  td::QueuePopupMenuChoice(401);
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, 0, frame_, nullptr), 401);
  td::RunUntilIdle();
  EXPECT_TRUE(g_log.empty());  // answered, not posted; no notifications asked for
  td::QueuePopupMenuChoice("cut");
  EXPECT_TRUE(TrackPopupMenu(popup, 0, 0, 0, 0, frame_, nullptr));
  td::QueuePopupMenuChoice("&Paste");  // grayed: nothing chosen
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, frame_, nullptr), 0);
  td::RunUntilIdle();
  EXPECT_EQ(g_log, (std::vector<std::string>{"initmenu", "popup:0:0", "initmenu", "popup:0:0", "command:401"}));
  DestroyMenu(popup);
}

// Tables as the resource compiler writes them (platform/resources), entered
// by hand here so the window layer's test needs no build step.
const MenuTemplateItem kMainItems[] = {
    {MF_POPUP, 0, "&File", 3},   {0, 501, "&Open...\tCtrl+O", 0}, {MF_GRAYED, 502, "&Save\tCtrl+S", 0},
    {MF_POPUP, 0, "&Recent", 1}, {MF_CHECKED, 511, "&One", 0},      {0, 503, "&Help", 0},
};
const MenuTemplate kMenus[] = {{{600, nullptr}, kMainItems, 2, 6}};
const AccelTemplateEntry kKeys[] = {
    {FVIRTKEY | FCONTROL, 'O', 501},
    {FVIRTKEY | FCONTROL, 'S', 502},
    {FVIRTKEY | FCONTROL | FSHIFT, 'O', 504},
    {0, 'a', 505},
    {FVIRTKEY | FALT, VK_RETURN, 506},
    {FVIRTKEY, VK_F1, 503},
};
const AccelTemplate kAccels[] = {{{0, "MAINKEYS"}, kKeys, 6}};
const ResourceModuleData kModule = {"menu_test", kMenus, 1, kAccels, 1, nullptr, 0, nullptr, 0, nullptr, 0};

TEST_F(MenuTest, LoadMenuBuildsTheTemplatesTree) {
  RegisterResourceModule(&kModule);
  HMENU bar = LoadMenu(FindResourceModule("menu_test"), MAKEINTRESOURCE(600));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetMenuState(bar, 502, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(file, 2)), 1);
  EXPECT_EQ(GetMenuState(bar, 511, MF_BYCOMMAND), MF_CHECKED);
  EXPECT_EQ(GetMenuItemID(bar, 1), 503u);
  EXPECT_EQ(Text(bar, 1, MF_BYPOSITION), "&Help");
  SetLastError(0);
  EXPECT_EQ(LoadMenu(nullptr, MAKEINTRESOURCE(601)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  DestroyMenu(bar);
}

TEST_F(MenuTest, TopLevelWindowsTakeTheirMenuAtCreationAndCloseOnTheSystemCommand) {
  // The menu passed to CreateWindow becomes the bar; without one, the class's menu is loaded.
  HMENU bar = BuildBar();
  HWND given = CreateWindow("MenuTestFrame", "Given", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, bar,
                            nullptr, nullptr);
  ASSERT_NE(given, nullptr);
  EXPECT_EQ(GetMenu(given), bar);

  RegisterResourceModule(&kModule);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "MenuTestWithClassMenu";
  wc.lpszMenuName = MAKEINTRESOURCE(600);
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND fromClass = CreateWindow("MenuTestWithClassMenu", "Class", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(fromClass, nullptr);
  HMENU classBar = GetMenu(fromClass);
  ASSERT_NE(classBar, nullptr);
  EXPECT_EQ(GetMenuItemID(classBar, 1), 503u);

  // SC_CLOSE left to the default procedure closes the window.
  SendMessage(fromClass, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(fromClass));
  DestroyWindow(given);
  UnregisterClass("MenuTestWithClassMenu", nullptr);
}

// Runs the program's loop as an application with accelerators does.
void PumpWithAccelerators(HWND frame, HACCEL keys) {
  MSG msg;
  int guard = 0;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && ++guard < 1000) {
    if (TranslateAccelerator(frame, keys, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

TEST_F(MenuTest, AcceleratorKeysBecomeCommandsWithTheirModifiersExactly) {
  RegisterResourceModule(&kModule);
  HACCEL keys = LoadAccelerators(nullptr, "mainkeys");
  ASSERT_NE(keys, nullptr);
  SetMenu(frame_, LoadMenu(nullptr, MAKEINTRESOURCE(600)));
  const std::string open = "command:" + std::to_string((1 << 16) | 501);
  struct Case {
    const char* what;
    UINT vk;
    char ch;
    BYTE mods;
    std::vector<std::string> log;
  } cases[] = {
      {"Ctrl+O", 'O', 0, FCONTROL, {"initmenu", "popup:0:0", open}},  // a menu item: the menu is prepared first
      {"Ctrl+Shift+O", 'O', 0, FCONTROL | FSHIFT, {"command:" + std::to_string((1 << 16) | 504)}},
      {"O alone", 'O', 'o', 0, {}},
      {"Shift+O", 'O', 'O', FSHIFT, {}},
      {"Ctrl+S (grayed item)", 'S', 0, FCONTROL, {"initmenu", "popup:0:0"}},
      {"a (character)", 'A', 'a', 0, {"command:" + std::to_string((1 << 16) | 505)}},
      {"Alt+Enter", VK_RETURN, 0, FALT, {"command:" + std::to_string((1 << 16) | 506)}},
      {"Enter alone", VK_RETURN, 0, 0, {}},
      {"F1 (top-level item)", VK_F1, 0, 0, {"initmenu", "command:" + std::to_string((1 << 16) | 503)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_log.clear();
    td::SendKeyChord(frame_, c.vk, c.ch, c.mods);
    PumpWithAccelerators(frame_, keys);
    EXPECT_EQ(g_log, c.log);
  }
  // A system command in a table goes out as WM_SYSCOMMAND.
  ACCEL close{FVIRTKEY | FALT, VK_F1 + 3, static_cast<WORD>(SC_CLOSE)};  // Alt+F4
  HACCEL sys = CreateAcceleratorTable(&close, 1);
  g_log.clear();
  td::SendKeyChord(frame_, VK_F1 + 3, 0, FALT);
  PumpWithAccelerators(frame_, sys);
  EXPECT_EQ(g_log, (std::vector<std::string>{"syscommand:" + std::to_string(SC_CLOSE)}));
  ACCEL copy[8];
  EXPECT_EQ(CopyAcceleratorTable(keys, nullptr, 0), 6);
  EXPECT_EQ(CopyAcceleratorTable(keys, copy, 2), 2);
  EXPECT_EQ(copy[1].cmd, 502);
  EXPECT_TRUE(DestroyAcceleratorTable(sys));
  EXPECT_FALSE(DestroyAcceleratorTable(sys));
  EXPECT_TRUE(DestroyAcceleratorTable(keys));
  EXPECT_EQ(CreateAcceleratorTable(nullptr, 3), nullptr);
}

// Alt+F opens the File menu; its loop takes the releases of F and Alt (and
// leaves when no more input waits, as nobody can answer headless). The
// accelerators after it see the modifiers as they are, not Alt still held.
TEST_F(MenuTest, ModifiersReleasedInsideAMenuLoopAreReleasedForTheAccelerators) {
  RegisterResourceModule(&kModule);
  HACCEL keys = LoadAccelerators(nullptr, "mainkeys");
  ASSERT_NE(keys, nullptr);
  SetMenu(frame_, LoadMenu(nullptr, MAKEINTRESOURCE(600)));
  td::SendKeyChord(frame_, 'F', 'f', FALT);
  PumpWithAccelerators(frame_, keys);
  EXPECT_EQ(GetKeyState(VK_MENU) & 0x8000, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"syscommand:" + std::to_string(SC_KEYMENU), "initmenu", "popup:0:0"}));
  struct Case {
    const char* what;
    UINT vk;
    char ch;
    BYTE mods;
    std::string command;
  } cases[] = {
      {"Ctrl+Shift+O", 'O', 0, FCONTROL | FSHIFT, "command:" + std::to_string((1 << 16) | 504)},
      {"Alt+Enter", VK_RETURN, 0, FALT, "command:" + std::to_string((1 << 16) | 506)},
      {"a (character)", 'A', 'a', 0, "command:" + std::to_string((1 << 16) | 505)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_log.clear();
    td::SendKeyChord(frame_, c.vk, c.ch, c.mods);
    PumpWithAccelerators(frame_, keys);
    EXPECT_EQ(g_log, std::vector<std::string>{c.command});
  }
  EXPECT_TRUE(DestroyAcceleratorTable(keys));
}

}  // namespace menu_test
}  // namespace
