// The program's menu resources as the menu tests read them: every item of a
// menu template in pre-order with the popups' texts above it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/resources/resources.h"
#include "platform/window/menu.h"
#include "platform/window/wintypes_ui.h"

namespace menu_items {

inline HINSTANCE Program() { return FindResourceModule("kstv_trazelon_program"); }

struct Entry {
  std::string path;  // the popups' texts down to the item, joined by "/"
  UINT id;           // 0 for a popup or a separator
  std::string text;  // "-" for a separator
};

// The items of menu in pre-order.
inline std::vector<Entry> Items(const MenuTemplate* menu) {
  std::vector<Entry> out;
  std::vector<std::pair<std::string, UINT>> open;  // popup text, children left
  for (UINT i = 0; i < menu->total; ++i) {
    const MenuTemplateItem& item = menu->items[i];
    std::string path;
    for (auto& [text, left] : open) path += text + "/";
    const bool popup = (item.flags & MF_POPUP) != 0;
    out.push_back({path, popup ? 0 : item.id, (item.flags & MF_SEPARATOR) ? "-" : item.text});
    // This item uses one slot of its parent.
    if (!open.empty()) --open.back().second;
    if (popup) open.push_back({item.text, item.count});
    while (!open.empty() && open.back().second == 0) open.pop_back();
  }
  return out;
}

}  // namespace menu_items
