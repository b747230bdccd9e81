// The board program's menus and shortcut table as its resources hold them,
// and the board view's command table against the board window's menu.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/app/tests/menu_items.h"
#include "board/view/command_table.h"
#include "platform/resources/resources.h"
#include "platform/window/menu.h"
#include "platform/window/wintypes_ui.h"

namespace {

using menu_items::Entry;
using menu_items::Items;
using menu_items::Program;

const MenuTemplate* Menu(int id) { return FindMenuTemplate(Program(), MAKEINTRESOURCE(id)); }

std::vector<std::string> TopTexts(const MenuTemplate* menu) {
  std::vector<std::string> tops;
  for (const Entry& e : Items(menu))
    if (e.path.empty()) tops.push_back(e.text);
  return tops;
}

// The commands of the board window's menu that are not the view's: the
// class library's (new, open, close, recent files, exit, the window
// arrangement), the application's (help, about, footprint editor) and the
// main frame's (the bars).
const std::set<UINT> kNotViewCommands = {57600, 57601, 57602, 57616, 57665, 57649, 57650, 57651, 57652,
                                         32844, 30000, 60000, 40000, 32845, 57664, 32773,
                                         59392, 32811, 59393};

}  // namespace

TEST(TrazelonMenus, TheFrameMenuHasFileViewAndHelp) {
  const MenuTemplate* menu = Menu(128);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(TopTexts(menu), (std::vector<std::string>{"&File", "&View", "&Help"}));
  std::vector<std::pair<UINT, std::string>> file;
  for (const Entry& e : Items(menu))
    if (e.path == "&File/") file.push_back({e.id, e.text});
  const std::vector<std::pair<UINT, std::string>> expected = {
      {57600, "&New\tCtrl+N"}, {57601, "&Open...\tCtrl+O"}, {0, "-"}, {57606, "P&rint Setup..."}, {0, "-"},
      {57616, "Recent File"}, {0, "-"}, {57665, "E&xit"}};
  EXPECT_EQ(file, expected);
}

TEST(TrazelonMenus, TheBoardMenuHasItsNinePopupsAndTheirSubmenus) {
  const MenuTemplate* menu = Menu(129);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(TopTexts(menu), (std::vector<std::string>{"&File", "&Edit", "&Draw", "&View", "&Configure", "&Tools",
                                                       "&Library", "&Window", "&Help"}));
  // A few items by where they stand: the submenus, the text that names a
  // shortcut the table gives another command, the doubled ampersands.
  const std::vector<std::tuple<std::string, UINT, std::string>> cases = {
      {"&File/P&hotoplot/", 32900, "&Import Graphics..."},
      {"&File/NC &Drill/", 32903, "&Format..."},
      {"&File/&Export/", 32904, "&DXF"},
      {"&File/&Import/", 32794, "&DXF"},
      {"&File/Net&list/", 32805, "&Write..."},
      {"&Draw/", 32909, "Co&mponent...\tCtrl +G"},
      {"&Draw/More &Graphics/", 32895, "Rect. - Cor&ner && Deltas..."},
      {"&Configure/&Styles/", 32800, "&Trace...\tF7"},
      {"&Configure/&Trace Placement Mode/", 32919, "Ortho/&45"},
      {"&Tools/", 32812, "Cross &Zovad Schematic\tCtrl+K"},
      {"&Library/", 32773, "&Footprint Editor\tF9"},
      {"&Help/", 57664, "&About Trazelon"},
  };
  const std::vector<Entry> items = Items(menu);
  for (const auto& [path, id, text] : cases) {
    bool found = false;
    for (const Entry& e : items)
      if (e.id == id && e.path == path) {
        found = true;
        EXPECT_EQ(e.text, text) << id;
      }
    EXPECT_TRUE(found) << path << id;
  }
  // Commands: 24 + 14 + 23 + 12 + 15 + 16 + 7 + 4 + 6 (File to Help).
  int commands = 0;
  for (const Entry& e : items) commands += e.id != 0 ? 1 : 0;
  EXPECT_EQ(commands, 121);
}

TEST(TrazelonMenus, EveryBoardMenuCommandIsTheViewsOrNamedElsewhere) {
  std::set<UINT> inMenu;
  for (const Entry& e : Items(Menu(129)))
    if (e.id) inMenu.insert(e.id);
  // No command is both the view's and another's.
  for (UINT id : inMenu)
    if (kNotViewCommands.count(id)) EXPECT_EQ(FindBoardCommandRow(id), nullptr) << id;
  // Every row is a menu command, or direct print or print preview, or one
  // of the style and layer box buttons, which have no menu item, or Ctrl+G's
  // Get (the board view's Component).
  const std::set<UINT> withoutItem = {57608, 57609, 32847, 32908, 32788};
  int count = 0;
  const PCBCommandRow* rows = BoardCommandRows(&count);
  std::set<UINT> seen;
  for (int i = 0; i < count; ++i) {
    EXPECT_TRUE(inMenu.count(rows[i].id) || withoutItem.count(rows[i].id)) << rows[i].id;
    EXPECT_TRUE(seen.insert(rows[i].id).second) << "twice: " << rows[i].id;
    // A row without work is greyed by its rule.
    if (!rows[i].run) EXPECT_EQ(rows[i].rule, PCBCommandRule::NotYet) << rows[i].id;
  }
  // Print has its command; the class library's direct print and preview
  // keep rows that grey them: without a row its view would print.
  ASSERT_NE(FindBoardCommandRow(57607u), nullptr);
  EXPECT_NE(FindBoardCommandRow(57607u)->run, nullptr);
  for (UINT id : {57608u, 57609u}) {
    const PCBCommandRow* row = FindBoardCommandRow(id);
    ASSERT_NE(row, nullptr) << id;
    EXPECT_EQ(row->run, nullptr) << id;
  }
  // A command whose work is not in the editor yet has no row (the frame
  // greys it as a command without handler).
  for (UINT id : {32938u})
    EXPECT_EQ(FindBoardCommandRow(id), nullptr) << id;
  // Trace, View Area and Cross Zovad have their rows with their tools.
  for (UINT id : {32786u, 32850u, 32812u}) {
    ASSERT_NE(FindBoardCommandRow(id), nullptr) << id;
    EXPECT_NE(FindBoardCommandRow(id)->run, nullptr) << id;
  }
}

TEST(TrazelonMenus, RecordedNamesOfTheRepeatableCommands) {
  const std::pair<UINT, const char*> cases[] = {
      {32853, "Draw Arc"},          {32891, "Arc - Center. & Radius"}, {32895, "Draw Rect. Corner & Delta's"},
      {32788, "Get Footprint"},     {32905, "Edit Move by RefDes"},    {32938, "Library Packaging"},
      {32935, "Tools DRC"},         {32916, "View Highlight Nets"},    {57603, ""},
      {32878, ""},                  {12345, ""},
  };
  for (const auto& [id, name] : cases) EXPECT_STREQ(BoardCommandRecordedName(id), name) << id;
}

TEST(TrazelonShortcuts, TheTableOfTheBoardWindow) {
  const AccelTemplate* table = FindAcceleratorTemplate(Program(), MAKEINTRESOURCE(128));
  ASSERT_NE(table, nullptr);
  std::map<std::pair<BYTE, WORD>, WORD> keys;
  for (UINT i = 0; i < table->count; ++i) {
    const AccelTemplateEntry& e = table->entries[i];
    EXPECT_TRUE(e.fVirt & FVIRTKEY);
    EXPECT_TRUE(keys.insert({{static_cast<BYTE>(e.fVirt & ~FVIRTKEY), e.key}, e.cmd}).second);
  }
  constexpr BYTE C = FCONTROL, S = FSHIFT, A = FALT, N = 0;
  const std::vector<std::tuple<BYTE, WORD, WORD>> expected = {
      {C, 'A', 32850}, {C, 'C', 57634}, {C, VK_INSERT, 57634}, {C, 'D', 32869}, {C, 'E', 32905},
      {C, 'F', 32906}, {C, 'G', 32788}, {C, 'I', 32848}, {C, 'K', 32812}, {C, 'L', 32854},
      {C, 'M', 32874}, {C, 'N', 32851}, {C, 'O', 32849}, {C, 'P', 57607}, {C, 'Q', 57636},
      {C, 'R', 32870}, {C, 'S', 57603}, {C, 'T', 32786}, {C, 'U', 32856}, {C, 'V', 57637},
      {S, VK_INSERT, 57637}, {C, 'W', 32910}, {C, 'X', 57635}, {S, VK_DELETE, 57635}, {C, 'Y', 57644},
      {C, 'Z', 57643}, {A, VK_BACK, 57643}, {N, VK_DELETE, 32801}, {N, VK_SPACE, 32878},
      {N, VK_F1 + 0, 32844}, {N, VK_F1 + 1, 32792}, {N, VK_F1 + 2, 32807}, {N, VK_F1 + 3, 32808},
      {N, VK_F1 + 4, 32806}, {N, VK_F1 + 5, 32799}, {N, VK_F1 + 6, 32800}, {N, VK_F1 + 7, 32837},
      {N, VK_F1 + 8, 32773}, {N, VK_F1 + 9, 32868}, {N, VK_F1 + 10, 32846}, {N, VK_F1 + 11, 32857},
  };
  EXPECT_EQ(keys.size(), expected.size());
  for (const auto& [mods, key, cmd] : expected) {
    auto it = keys.find({mods, key});
    ASSERT_NE(it, keys.end()) << int(mods) << " " << key;
    EXPECT_EQ(it->second, cmd) << int(mods) << " " << key;
  }
}
