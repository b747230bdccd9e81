// The footprint editor's menu (132), its shortcut table and its command
// texts as the program's resources hold them, against the footprint view's
// command table.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/app/tests/menu_items.h"
#include "board/footprint/fp_command_table.h"
#include "platform/kernel/strings.h"
#include "platform/resources/resources.h"
#include "platform/window/menu.h"
#include "platform/window/wintypes_ui.h"

namespace {

using menu_items::Items;
using menu_items::Program;
using Item = menu_items::Entry;

// The commands of menu 132 that the frame or the application carry: the
// recent files, exit, the bars, the window arrangement, help and about.
const std::set<UINT> kNotViewCommands = {57616, 57665, 59392, 32811, 59393, 57649, 57650, 57651,
                                         57652, 32844, 30000, 60000, 40000, 32845, 57664};

TEST(FootprintMenus, TheMenuHasItsPopupsAndCommands) {
  const MenuTemplate* menu = FindMenuTemplate(Program(), MAKEINTRESOURCE(132));
  ASSERT_NE(menu, nullptr);
  const std::vector<Item> items = Items(menu);
  std::vector<std::string> tops;
  for (const Item& e : items)
    if (e.path.empty()) tops.push_back(e.text);
  EXPECT_EQ(tops, (std::vector<std::string>{"&File", "&Edit", "&Draw", "F&ootprint", "&View", "&Configure", "&Tools",
                                            "&Library", "&Window", "&Help"}));
  // Counted by hand from the menu's Part: File 8, Edit 10, Draw 6 + More
  // Graphics 16, Footprint 8, View 10, Configure 6, Tools 3, Library 2,
  // Window 5, Help 6.
  int commands = 0;
  for (const Item& e : items) commands += e.id != 0 ? 1 : 0;
  EXPECT_EQ(commands, 80);
  const std::vector<std::tuple<std::string, UINT, std::string>> cases = {
      {"&Draw/More &Graphics/", 32885, "TYPE_&NAME Template"},
      {"&Draw/More &Graphics/", 32889, "Machine Center &by Coord..."},
      {"F&ootprint/", 32788, "&Get...\tCtrl + G"},
      {"&Configure/&Styles/", 32876, "&Pin...\tF7"},
      {"&Window/", 32877, "&New Layout Window"},
  };
  for (const auto& [path, id, text] : cases) {
    bool found = false;
    for (const Item& e : items)
      if (e.id == id && e.path == path) {
        found = true;
        EXPECT_EQ(e.text, text) << id;
      }
    EXPECT_TRUE(found) << path << id;
  }
}

// Every row of the footprint view is a command of its menu or one of the
// two buttons without an item (Draw Pin, Cycle Styles); no command is both
// the view's and the frame's; every menu command has its prompt text.
TEST(FootprintMenus, EveryRowIsAMenuCommandWithItsText) {
  const MenuTemplate* menu = FindMenuTemplate(Program(), MAKEINTRESOURCE(132));
  ASSERT_NE(menu, nullptr);
  std::set<UINT> inMenu;
  for (const Item& e : Items(menu))
    if (e.id != 0) inMenu.insert(e.id);
  int count = 0;
  const FPCommandRow* rows = FootprintCommandRows(&count);
  std::set<UINT> seen;
  for (int i = 0; i < count; ++i) {
    EXPECT_TRUE(inMenu.count(rows[i].id) || rows[i].id == 32859 || rows[i].id == 32847) << rows[i].id;
    EXPECT_TRUE(seen.insert(rows[i].id).second) << "twice: " << rows[i].id;
    EXPECT_EQ(kNotViewCommands.count(rows[i].id), 0u) << rows[i].id;
  }
  for (UINT id : inMenu) {
    if (id == 57616 || id == 57665 || id == 59392 || id == 59393 || id == 32811 || (id >= 57649 && id <= 57652) ||
        id == 57664)
      continue;  // the class library's own texts
    char text[512] = "";
    EXPECT_GT(LoadString(Program(), id, text, sizeof text), 0) << id;
  }
  // Texts kept as the program has them, byte for byte.
  const std::pair<UINT, const char*> texts[] = {
      {32870, "Rotate the current selection, counter clockwise, about it's center\tEdit Rotate"},
      {32792, "Manage the snap grid settings\n Configure Snap Grid"},
      {32863, "Set the name of the footprint\nSet Name "},
      {32885, "Select the position for the TYPE_NAME template"},
      {32859, "Select the position for one or more indiviual pins\nDraw Pin"},
  };
  for (const auto& [id, want] : texts) {
    char text[512] = "";
    LoadString(Program(), id, text, sizeof text);
    EXPECT_STREQ(text, want) << id;
  }
}

TEST(FootprintShortcuts, TheTableOfTheFootprintWindow) {
  const AccelTemplate* table = FindAcceleratorTemplate(Program(), MAKEINTRESOURCE(132));
  ASSERT_NE(table, nullptr);
  std::map<std::pair<BYTE, WORD>, WORD> keys;
  for (UINT i = 0; i < table->count; ++i) {
    const AccelTemplateEntry& e = table->entries[i];
    EXPECT_TRUE(keys.insert({{static_cast<BYTE>(e.fVirt & ~FVIRTKEY), e.key}, e.cmd}).second);
  }
  constexpr BYTE C = FCONTROL, N = 0;
  // The shortcuts the menu's labels show.
  const std::vector<std::tuple<BYTE, WORD, WORD>> expected = {
      {C, 'G', 32788},     {C, 'S', 57603},     {C, 'A', 32850},     {C, 'R', 32870},     {C, 'D', 32869},
      {N, VK_F1 + 6, 32876}, {N, VK_F1 + 5, 32799}, {N, VK_F1 + 9, 32868}, {N, VK_F1 + 11, 32857}, {N, VK_SPACE, 32878},
  };
  for (const auto& [mods, key, cmd] : expected) {
    auto it = keys.find({mods, key});
    ASSERT_NE(it, keys.end()) << int(mods) << " " << key;
    EXPECT_EQ(it->second, cmd) << int(mods) << " " << key;
  }
  // Ctrl+K and Ctrl+T are the board window's commands only.
  EXPECT_EQ(keys.count({C, 'K'}), 0u);
  EXPECT_EQ(keys.count({C, 'T'}), 0u);
}

}  // namespace
