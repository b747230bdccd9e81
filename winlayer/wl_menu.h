// The program's menu bar with its table of item states, mirrored to the
// toolbar, and the recent-file items of the first menu.
//
// A menu command is the bitwise or of a command id and a sub id (the model
// editor's File menu: 4096 | 1 ... 4096 | 9; its recent files 4106 to
// 4109). The state table belongs to the caller; the menu keeps a pointer.
#pragma once

#include <cstdint>

#include "platform/window/menu.h"
#include "platform/window/wintypes_ui.h"

class CStringSetting;

// One entry of a state table; a table ends with command id 0.
struct wlMenuItem {
  std::uint16_t command;
  std::uint16_t sub;
  std::uint32_t flags;
};
constexpr std::uint32_t kMenuItemEnabled = 0x1;  // bit 0
constexpr std::uint32_t kMenuItemChecked = 0x4;  // bit 2
// Bits 1 and 3, cleared when a table is applied.
constexpr std::uint32_t kMenuItemCleared = 0x2 | 0x8;

// What the menu tells the toolbar: a command's button follows its item's
// enabled state (never its check mark). The toolbar sets itself as the
// program's mirror while it exists; the answers are the toolbar's.
class wlMenuMirror {
 public:
  virtual ~wlMenuMirror() = default;
  virtual int enableCommand(UINT command) = 0;
  virtual int disableCommand(UINT command) = 0;
};

class wlMenu {
 public:
  // The recent-file entries read "(none)" when empty.
  static constexpr const char* kNoFile = "(none)";
  static constexpr int kRecentFiles = 4;
  static constexpr int kRecentTextWidth = 80;
  static constexpr int kRecentTextGrowth = 10;

  // Loads the menu resource from the program's instance (every module when
  // the program has made no environment) and counts its top-level items;
  // no table, no recent files. A missing resource leaves the menu null.
  explicit wlMenu(const char* resourceName);
  // The menu handle stays: the window it belongs to destroys it.
  virtual ~wlMenu() = default;
  wlMenu(const wlMenu&) = delete;
  wlMenu& operator=(const wlMenu&) = delete;

  HMENU handle() const { return m_menu; }

  // The toolbar's side of the mirror; null: no toolbar.
  static void setMirror(wlMenuMirror* mirror);
  static wlMenuMirror* mirror();

  // Keeps table and brings every item to its entry: enabled or greyed by
  // bit 0 (the button of the command too), checked by bit 2; the first
  // entry of the same command keeps the bits, and bits 1 and 3 of the entry
  // are cleared.
  void applyItemTable(wlMenuItem* table);
  // Enable or grey an item, its table bit 0 and the toolbar button; the
  // answer is the toolbar's, 0 without a toolbar.
  int enableItem(UINT command, UINT sub);
  int disableItem(UINT command, UINT sub);
  // Check marks of the item and bit 2 of its entry (the toolbar not told).
  void checkItem(UINT command, UINT sub);
  void uncheckItem(UINT command, UINT sub);
  // The entry's flags and mask; 0 without table or entry.
  std::uint32_t itemFlags(UINT command, UINT sub, std::uint32_t mask) const;
  // New text, the item's greyed and checked state kept. FALSE when the menu
  // has no such item.
  BOOL setItemText(UINT command, UINT sub, const char* text);
  // Appends to the sub-menu of bits 8 to 11 of the command id, counted one
  // further when the bar now holds another number of top-level items than
  // when it was loaded (a maximised child puts its system menu in front).
  BOOL appendItem(UINT command, UINT sub, const char* text, bool separatorFirst);

  // The four recent-file keys (an array of kRecentFiles, kept by the
  // caller), the command id of their menu and the sub id of the first;
  // null files: no recent-file list.
  void setRecentFiles(CStringSetting* const* files, UINT commandBase, UINT firstSub);
  // Puts path at the top of the list, the entries above its old place one
  // down, the last dropped, then rebuilds the items. Nothing without the
  // four keys.
  void addRecentFile(const char* path);
  // Gives the shown items their texts ("&<n> " and the path as the layer
  // displays it: relative to the current directory, shortened to 80
  // characters or the first width from 80 up in steps of 10 it fits),
  // then appends the items of the
  // further entries up to the first empty or "(none)" one (a separator
  // before the very first). Nothing without the four keys.
  void rebuildRecentFiles();
  int recentItemsShown() const { return m_recentShown; }
  // The path of recent entry index (0 to 3), "(none)" or empty when there
  // is none; null without the four keys.
  const char* recentFile(int index) const;

 private:
  wlMenuItem* findEntry(UINT command, UINT sub) const;
  bool haveRecentFiles() const;
  static bool isNoFile(const char* entry);

  wlMenuItem* m_table = nullptr;
  CStringSetting* m_recent[kRecentFiles] = {};
  UINT m_recentBase = 0;
  UINT m_recentFirstSub = 0;
  int m_recentShown = 0;
  HMENU m_menu = nullptr;
  int m_loadedTopCount = 0;
};
