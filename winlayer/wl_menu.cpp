#include "winlayer/wl_menu.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "common/appenv.h"
#include "common/settings.h"
#include "winlayer/wl_path.h"

namespace {

wlMenuMirror* g_mirror = nullptr;

// The model editor's sub-menus are numbered by bits 8 to 11 of the command id.
int subMenuIndex(UINT command) { return static_cast<int>((command >> 8) & 0xF); }

// "&<n> <path>", the path as the layer displays file names in menus.
std::string recentItemText(int number, const char* path) {
  UtlString shown;
  int width = wlMenu::kRecentTextWidth;
  int outLength = -1;
  // The display answers a negative length while the width is too small for
  // even its shortest form; each retry allows a little more. A path longer
  // than any menu text stops the growth at the path's own length.
  const int most = static_cast<int>(std::strlen(path)) + wlMenu::kRecentTextWidth;
  while (outLength < 0 && width <= most) {
    shown = UtlString(path).GetRelativeDisplayPath(nullptr, 1, width, &outLength);
    width += wlMenu::kRecentTextGrowth;
  }
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "&%d ", number);
  return std::string(prefix) + shown.GetText();
}

}  // namespace

wlMenu::wlMenu(const char* resourceName) {
  CAppEnv* env = GetAppEnv();
  m_menu = LoadMenu(env ? env->m_instance : nullptr, resourceName);
  int count = m_menu ? GetMenuItemCount(m_menu) : 0;
  m_loadedTopCount = count > 0 ? count : 0;
}

void wlMenu::setMirror(wlMenuMirror* mirror) { g_mirror = mirror; }
wlMenuMirror* wlMenu::mirror() { return g_mirror; }

wlMenuItem* wlMenu::findEntry(UINT command, UINT sub) const {
  if (!m_table) return nullptr;
  for (wlMenuItem* e = m_table; e->command != 0; ++e)
    if (e->command == command && e->sub == sub) return e;
  return nullptr;
}

void wlMenu::applyItemTable(wlMenuItem* table) {
  m_table = table;
  if (!table) return;
  for (wlMenuItem* e = table; e->command != 0; ++e) {
    // A command named twice: the first entry holds the state.
    wlMenuItem* first = findEntry(e->command, e->sub);
    const UINT id = static_cast<UINT>(e->command) | e->sub;
    if (e->flags & kMenuItemEnabled) {
      EnableMenuItem(m_menu, id, MF_BYCOMMAND | MF_ENABLED);
      first->flags |= kMenuItemEnabled;
      if (g_mirror) g_mirror->enableCommand(id);
    } else {
      EnableMenuItem(m_menu, id, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
      first->flags &= ~kMenuItemEnabled;
      if (g_mirror) g_mirror->disableCommand(id);
    }
    if (e->flags & kMenuItemChecked) {
      CheckMenuItem(m_menu, id, MF_BYCOMMAND | MF_CHECKED);
      first->flags |= kMenuItemChecked;
    } else {
      CheckMenuItem(m_menu, id, MF_BYCOMMAND | MF_UNCHECKED);
      first->flags &= ~kMenuItemChecked;
    }
    e->flags &= ~kMenuItemCleared;
  }
}

int wlMenu::enableItem(UINT command, UINT sub) {
  const UINT id = command | sub;
  EnableMenuItem(m_menu, id, MF_BYCOMMAND | MF_ENABLED);
  if (wlMenuItem* e = findEntry(command, sub)) e->flags |= kMenuItemEnabled;
  return g_mirror ? g_mirror->enableCommand(id) : 0;
}

int wlMenu::disableItem(UINT command, UINT sub) {
  const UINT id = command | sub;
  EnableMenuItem(m_menu, id, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
  if (wlMenuItem* e = findEntry(command, sub)) e->flags &= ~kMenuItemEnabled;
  return g_mirror ? g_mirror->disableCommand(id) : 0;
}

void wlMenu::checkItem(UINT command, UINT sub) {
  CheckMenuItem(m_menu, command | sub, MF_BYCOMMAND | MF_CHECKED);
  if (wlMenuItem* e = findEntry(command, sub)) e->flags |= kMenuItemChecked;
}

void wlMenu::uncheckItem(UINT command, UINT sub) {
  CheckMenuItem(m_menu, command | sub, MF_BYCOMMAND | MF_UNCHECKED);
  if (wlMenuItem* e = findEntry(command, sub)) e->flags &= ~kMenuItemChecked;
}

std::uint32_t wlMenu::itemFlags(UINT command, UINT sub, std::uint32_t mask) const {
  const wlMenuItem* e = findEntry(command, sub);
  return e ? (e->flags & mask) : 0;
}

BOOL wlMenu::setItemText(UINT command, UINT sub, const char* text) {
  const UINT id = command | sub;
  const UINT state = GetMenuState(m_menu, id, MF_BYCOMMAND);
  if (state == static_cast<UINT>(-1)) return FALSE;
  // A new text alone: the item stays as greyed and checked as it was.
  const UINT kept = state & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
  return ModifyMenu(m_menu, id, MF_BYCOMMAND | MF_STRING | kept, id, text);
}

BOOL wlMenu::appendItem(UINT command, UINT sub, const char* text, bool separatorFirst) {
  int index = subMenuIndex(command);
  if (GetMenuItemCount(m_menu) != m_loadedTopCount) ++index;
  HMENU popup = GetSubMenu(m_menu, index);
  if (!popup) return FALSE;
  if (separatorFirst && !AppendMenu(popup, MF_SEPARATOR, 0, nullptr)) return FALSE;
  return AppendMenu(popup, MF_STRING, command | sub, text);
}

void wlMenu::setRecentFiles(CStringSetting* const* files, UINT commandBase, UINT firstSub) {
  for (int i = 0; i < kRecentFiles; ++i) m_recent[i] = files ? files[i] : nullptr;
  m_recentBase = commandBase;
  m_recentFirstSub = firstSub;
}

bool wlMenu::haveRecentFiles() const {
  for (CStringSetting* s : m_recent)
    if (!s) return false;
  return true;
}

bool wlMenu::isNoFile(const char* entry) { return entry[0] == '\0' || strcasecmp(entry, kNoFile) == 0; }

void wlMenu::addRecentFile(const char* path) {
  if (!haveRecentFiles() || !path || !path[0]) return;
  // The new list: the path, then the old entries in order without the
  // path's old place (compared as paths: any case, "/" read as "\"), the
  // last one dropped. Entries below the path's old place keep theirs. An
  // empty or "(none)" entry amid the list (a hand-edited file) is closed
  // up rather than shifted past, so no entry is listed twice.
  // The file already first keeps its entry as written; only the items'
  // texts are brought up to date.
  if (UtlString(m_recent[0]->m_value).SamePath(path) == 0) {
    rebuildRecentFiles();
    return;
  }
  std::string next[kRecentFiles];
  int n = 0;
  next[n++] = path;
  for (int i = 0; i < kRecentFiles && n < kRecentFiles; ++i) {
    const char* old = m_recent[i]->m_value;
    if (isNoFile(old) || UtlString(old).SamePath(path) == 0) continue;
    next[n++] = old;
  }
  for (; n < kRecentFiles; ++n) next[n] = kNoFile;
  for (int i = 0; i < kRecentFiles; ++i)
    if (next[i] != m_recent[i]->m_value) m_recent[i]->Set(next[i].c_str());
  rebuildRecentFiles();
}

const char* wlMenu::recentFile(int index) const {
  if (!haveRecentFiles() || index < 0 || index >= kRecentFiles) return nullptr;
  return m_recent[index]->m_value;
}

void wlMenu::rebuildRecentFiles() {
  if (!haveRecentFiles()) return;
  for (int i = 0; i < m_recentShown; ++i)
    setItemText(m_recentBase, m_recentFirstSub + i, recentItemText(i + 1, m_recent[i]->m_value).c_str());
  for (int i = m_recentShown; i < kRecentFiles; ++i) {
    const char* entry = m_recent[i]->m_value;
    if (isNoFile(entry)) break;
    if (!appendItem(m_recentBase, m_recentFirstSub + i, recentItemText(i + 1, entry).c_str(), i == 0)) break;
    ++m_recentShown;
  }
}
