// The menu's state table and its mirror to the toolbar, items added to the
// sub-menus, and the recent-file list in four keys with its File-menu items.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/resources/resources.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/menu.h"
#include "winlayer/wl_menu.h"
#include "winlayer/wl_settings.h"

namespace {
namespace wl_menu_test {

// The model editor's layout: command ids 4096 (File), 4352 (Part), 4608
// (View), sub ids from 1.
const MenuTemplateItem kBarItems[] = {
    {MF_POPUP, 0, "&File", 5},
    {0, 4097, "&Open Library...", 0},
    {0, 4098, "&Save Library", 0},
    {0, 4099, "Save &As Library...", 0},
    {MF_SEPARATOR, 0, "", 0},
    {0, 4105, "E&xit", 0},
    {MF_POPUP, 0, "&Part", 2},
    {MF_GRAYED, 4353, "&New Part...", 0},
    {0, 4354, "&Get Part...", 0},
    {MF_POPUP, 0, "&View", 1},
    {0, 4609, "&Toolbar", 0},
};
const MenuTemplate kMenus[] = {{{0, "WLMENUTEST"}, kBarItems, 3, 11}};
const ResourceModuleData kModule = {"wl_menu_test", kMenus, 1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};

// The toolbar as the menu sees it: the calls in order, answering 7.
class MirrorLog : public wlMenuMirror {
 public:
  int enableCommand(UINT command) override {
    calls.push_back("enable " + std::to_string(command));
    return 7;
  }
  int disableCommand(UINT command) override {
    calls.push_back("disable " + std::to_string(command));
    return 7;
  }
  std::vector<std::string> calls;
};

class WlMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterResourceModule(&kModule);
    wlMenu::setMirror(&mirror);
  }
  void TearDown() override { wlMenu::setMirror(nullptr); }
  static UINT State(const wlMenu& m, UINT id) { return GetMenuState(m.handle(), id, MF_BYCOMMAND); }
  static std::string Text(HMENU menu, UINT item, UINT by) {
    char buf[256] = {};
    GetMenuString(menu, item, buf, sizeof buf, by);
    return buf;
  }
  MirrorLog mirror;
};

TEST_F(WlMenuTest, ApplyingATableSetsItemsButtonsAndBits) {
  wlMenu menu("WLMENUTEST");
  ASSERT_NE(menu.handle(), nullptr);
  wlMenuItem table[] = {
      {4096, 2, 0x1 | 0x2 | 0x8},  // Save: enabled; bits 1 and 3 go
      {4352, 1, 0x1 | 0x4},        // New Part: enabled and checked
      {4352, 2, 0x8},              // Get Part: greyed
      {4352, 2, 0x1},              // the same item again: the first entry keeps the state
      {0, 0, 0},
  };
  menu.applyItemTable(table);
  EXPECT_EQ(State(menu, 4098), MF_ENABLED);
  EXPECT_EQ(State(menu, 4353), MF_CHECKED);
  EXPECT_EQ(State(menu, 4354), MF_ENABLED);  // the later entry decided last
  EXPECT_EQ(table[0].flags, 0x1u);
  EXPECT_EQ(table[1].flags, 0x5u);
  EXPECT_EQ(table[2].flags, 0x1u);  // bit 0 set by the second entry, bit 3 cleared
  EXPECT_EQ(table[3].flags, 0x1u);
  // Check marks never reach the toolbar.
  EXPECT_EQ(mirror.calls, (std::vector<std::string>{"enable 4098", "enable 4353", "disable 4354", "enable 4354"}));
}

TEST_F(WlMenuTest, SingleItemsFollowTheirEntriesAndTheToolbar) {
  wlMenu menu("WLMENUTEST");
  // Without a table: only the items and buttons change; no flags.
  EXPECT_EQ(menu.disableItem(4096, 2), 7);
  EXPECT_EQ(State(menu, 4098), MF_GRAYED | MF_DISABLED);
  EXPECT_EQ(menu.itemFlags(4096, 2, 0xFFFFFFFFu), 0u);

  wlMenuItem table[] = {{4096, 2, 0x1}, {4608, 1, 0x1}, {0, 0, 0}};
  menu.applyItemTable(table);
  mirror.calls.clear();
  menu.disableItem(4096, 2);
  menu.checkItem(4608, 1);
  EXPECT_EQ(State(menu, 4609), MF_CHECKED);
  EXPECT_EQ(menu.itemFlags(4096, 2, kMenuItemEnabled), 0u);
  EXPECT_EQ(menu.itemFlags(4608, 1, 0xFFu), 0x5u);
  menu.enableItem(4096, 2);
  menu.uncheckItem(4608, 1);
  EXPECT_EQ(State(menu, 4098), MF_ENABLED);
  EXPECT_EQ(State(menu, 4609), MF_UNCHECKED);
  EXPECT_EQ(menu.itemFlags(4096, 2, kMenuItemEnabled), 1u);
  EXPECT_EQ(menu.itemFlags(4608, 1, kMenuItemChecked), 0u);
  EXPECT_EQ(menu.itemFlags(4352, 1, 0xFFu), 0u);  // not in the table
  EXPECT_EQ(mirror.calls, (std::vector<std::string>{"disable 4098", "enable 4098"}));

  // No toolbar: the items change all the same.
  wlMenu::setMirror(nullptr);
  EXPECT_EQ(menu.disableItem(4352, 2), 0);
  EXPECT_EQ(State(menu, 4354), MF_GRAYED | MF_DISABLED);
}

TEST_F(WlMenuTest, NewTextsKeepTheStateAndAppendedItemsFindTheirSubMenu) {
  wlMenu menu("WLMENUTEST");
  EXPECT_TRUE(menu.setItemText(4352, 1, "&New..."));
  EXPECT_EQ(Text(menu.handle(), 4353, MF_BYCOMMAND), "&New...");
  EXPECT_EQ(State(menu, 4353), MF_GRAYED);
  EXPECT_FALSE(menu.setItemText(4352, 9, "none"));

  // Bits 8 to 11 of 4608 (0x1200) name the third sub-menu.
  EXPECT_TRUE(menu.appendItem(4608, 2, "&Status Line", true));
  HMENU view = GetSubMenu(menu.handle(), 2);
  ASSERT_EQ(GetMenuItemCount(view), 3);
  EXPECT_EQ(GetMenuState(view, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  EXPECT_EQ(GetMenuItemID(view, 2), 4610u);

  // A maximised child's system menu in front of the bar: one further.
  HMENU system = CreatePopupMenu();
  ASSERT_TRUE(InsertMenu(menu.handle(), 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<std::uintptr_t>(system), ""));
  EXPECT_TRUE(menu.appendItem(4352, 3, "&Copy Part", false));
  HMENU part = GetSubMenu(menu.handle(), 2);
  ASSERT_EQ(GetMenuItemCount(part), 3);
  EXPECT_EQ(GetMenuItemID(part, 2), 4355u);
}

// The four recent-file keys as the program's display options declare them.
class WlRecentFiles : public WlMenuTest {
 protected:
  void SetUp() override {
    WlMenuTest::SetUp();
    menu = std::make_unique<wlMenu>("WLMENUTEST");
    menu->setRecentFiles(keys, 4096, 10);
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    for (CStringSetting* k : keys) out.push_back(k->m_value);
    return out;
  }
  HMENU File() const { return GetSubMenu(menu->handle(), 0); }

  kstv::testing::TestDir dir;
  CStringSetting file1{"lastfile1", "(none)", nullptr, 0};
  CStringSetting file2{"lastfile2", "(none)", nullptr, 0};
  CStringSetting file3{"lastfile3", "(none)", nullptr, 0};
  CStringSetting file4{"lastfile4", "(none)", nullptr, 0};
  CStringSetting* keys[4] = {&file1, &file2, &file3, &file4};
  std::unique_ptr<wlMenu> menu;
};

TEST_F(WlRecentFiles, FreshKeysAddNoItemsNorSeparator) {
  dir.write("windows/kstv.ini", "[KESTRAVA]\nLIBPATH=C:\\lib\n");
  ASSERT_TRUE(wlLoadSettings("kstv.ini", nullptr, nullptr));
  EXPECT_EQ(Entries(), (std::vector<std::string>(4, "(none)")));
  menu->rebuildRecentFiles();
  EXPECT_EQ(menu->recentItemsShown(), 0);
  EXPECT_EQ(GetMenuItemCount(File()), 5);
  // The keys live in the program's section.
  dir.write("windows/kstv.ini", "[Varad]\nlastfile1=\"C:\\x.lib\"\n");
  ASSERT_TRUE(wlLoadSettings("kstv.ini", nullptr, nullptr));
  EXPECT_STREQ(file1.m_value, "C:\\x.lib");
  menu->rebuildRecentFiles();
  EXPECT_EQ(menu->recentItemsShown(), 1);
  EXPECT_EQ(GetMenuItemCount(File()), 7);
  // "(none)" in any case, or an empty entry, ends the list.
  file2.Set("(NONE)");
  file3.Set("C:\\c.lib");
  menu->rebuildRecentFiles();
  EXPECT_EQ(menu->recentItemsShown(), 1);
  EXPECT_EQ(GetMenuItemCount(File()), 7);
  file2.Set("");
  menu->rebuildRecentFiles();
  EXPECT_EQ(menu->recentItemsShown(), 1);
  // Once the gap is filled the list goes on behind the item shown.
  file2.Set("C:\\b.lib");
  menu->rebuildRecentFiles();
  EXPECT_EQ(menu->recentItemsShown(), 3);
  EXPECT_EQ(GetMenuItemCount(File()), 9);  // still one separator
}

TEST_F(WlRecentFiles, TheNewestComesFirstWithoutDuplicates) {
  // The files lie in the test's working folder, the current directory, so
  // the items show them relative to it.
  for (const char* name : {"A.lib", "B.lib", "C.lib", "D.lib", "E.lib"}) menu->addRecentFile(dir.win(std::string("work\\") + name).c_str());
  auto path = [&](const char* name) { return dir.win(std::string("work\\") + name); };
  EXPECT_EQ(Entries(), (std::vector<std::string>{path("E.lib"), path("D.lib"), path("C.lib"), path("B.lib")}));
  // C again, named with forward slashes in another case: moved to the top,
  // the entries below its old place stay.
  std::string c = path("c.LIB");
  for (char& ch : c)
    if (ch == '\\') ch = '/';
  menu->addRecentFile(c.c_str());
  EXPECT_EQ(Entries(), (std::vector<std::string>{c, path("E.lib"), path("D.lib"), path("B.lib")}));

  // One separator, then the four items with their numbers.
  HMENU file = File();
  ASSERT_EQ(GetMenuItemCount(file), 10);
  EXPECT_EQ(GetMenuState(file, 5, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  EXPECT_EQ(Text(file, 4106, MF_BYCOMMAND), "&1 c.LIB");
  EXPECT_EQ(Text(file, 4107, MF_BYCOMMAND), "&2 E.lib");
  EXPECT_EQ(Text(file, 4108, MF_BYCOMMAND), "&3 D.lib");
  EXPECT_EQ(Text(file, 4109, MF_BYCOMMAND), "&4 B.lib");
}

TEST_F(WlRecentFiles, ALongPathIsCutToEightyCharacters) {
  // Below the current directory: longname_0\ ... longname_7\file.lib, 96
  // characters. Worked by the shortening rule: the last name (8) and the
  // one before it (10) plus 5 make 23; leading names of 10 and their
  // backslash are taken while the sum stays within 80: five of them (78).
  std::string rel;
  for (int i = 0; i < 8; ++i) rel += "longname_" + std::to_string(i) + "\\";
  rel += "file.lib";
  ASSERT_EQ(rel.size(), 96u);
  menu->addRecentFile(dir.win("work\\" + rel).c_str());
  EXPECT_EQ(Text(File(), 4106, MF_BYCOMMAND),
            "&1 longname_0\\longname_1\\longname_2\\longname_3\\longname_4\\...\\longname_7\\file.lib");
}

TEST_F(WlRecentFiles, ReopeningTheFirstFileChangesNothingButTheTexts) {
  const std::string a = dir.win("work\\A.lib");
  const std::string b = dir.win("work\\lib\\B.lib");
  menu->addRecentFile(b.c_str());
  menu->addRecentFile(a.c_str());
  for (CStringSetting* k : keys) k->m_changed = 0;
  // Another entry's text changed behind the menu's back shows again.
  ModifyMenu(menu->handle(), 4107, MF_BYCOMMAND | MF_STRING, 4107, "stale");
  menu->addRecentFile(a.c_str());
  EXPECT_EQ(Entries(), (std::vector<std::string>{a, b, "(none)", "(none)"}));
  for (CStringSetting* k : keys) EXPECT_EQ(k->m_changed, 0) << k->m_keyName;
  EXPECT_EQ(GetMenuItemCount(File()), 8);
  EXPECT_EQ(Text(File(), 4107, MF_BYCOMMAND), "&2 lib\\B.lib");
  // The same file named with forward slashes and in another case: it is
  // still the first one, so its entry keeps the spelling it has.
  std::string other = dir.win("work\\a.LIB");
  for (char& ch : other)
    if (ch == '\\') ch = '/';
  menu->addRecentFile(other.c_str());
  EXPECT_EQ(Entries(), (std::vector<std::string>{a, b, "(none)", "(none)"}));
  for (CStringSetting* k : keys) EXPECT_EQ(k->m_changed, 0) << k->m_keyName;
}

TEST_F(WlRecentFiles, TheListIsWrittenBackToTheProgramSection) {
  dir.write("windows/kstv.ini", "[Varad]\nlastfile1=\"C:\\old.lib\"\n");
  ASSERT_TRUE(wlLoadSettings("kstv.ini", nullptr, nullptr));
  menu->addRecentFile("C:\\new.lib");
  CSettingRegistry::Get().Save(nullptr);
  // Python's own ini reader on the file written; text keys are quoted.
  dir.write("check.py",
            "import configparser,sys\n"
            "c=configparser.ConfigParser(interpolation=None)\n"
            "c.read(sys.argv[1])\n"
            "print('|'.join(c['Varad'].get('lastfile%d' % i, '-') for i in range(1, 5)))\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", dir.host("check.py"), dir.host("windows/kstv.ini")}, &out),
            0);
  EXPECT_EQ(out, "\"C:\\new.lib\"|\"C:\\old.lib\"|-|-\n");
}

TEST_F(WlRecentFiles, AGapInAHandEditedListIsClosedNotCopied) {
  // lastfile1 "(none)" before lastfile2 X: shifting each old entry one
  // down unless it is "(none)" would leave X in both the second and the
  // third place; the new list is the path, then the others once.
  file2.Set("C:\\x.lib");
  menu->addRecentFile("C:\\p.lib");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"C:\\p.lib", "C:\\x.lib", "(none)", "(none)"}));
  EXPECT_EQ(menu->recentItemsShown(), 2);
}

TEST_F(WlRecentFiles, WithoutTheFourKeysNothingHappens) {
  CStringSetting* three[4] = {&file1, &file2, &file3, nullptr};
  menu->setRecentFiles(three, 4096, 10);
  menu->addRecentFile("C:\\a.lib");
  EXPECT_STREQ(file1.m_value, "(none)");
  EXPECT_EQ(GetMenuItemCount(File()), 5);
}

}  // namespace wl_menu_test
}  // namespace
