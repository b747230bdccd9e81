// The edit window's side of the design hierarchy that asks the desktop: a
// level appended to the window's path, whether a file is held by one of the
// simulators, and whether another window of the same parent carries a
// title.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/ipcclient.h"
#include "common/pathname.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/view/hier_node.h"

namespace {

bool TitleMatches(HWND window, const char* title) {
  char text[101] = "";
  GetWindowText(window, text, sizeof text);
  return strncasecmp(text, title, 100) == 0;
}

}  // namespace

void CEditWindow::AppendHierarchyLevel(const char* level) {
  navigation::CHierNode* node = GetHierNode();
  if (!node) return;
  CHierPath path;
  path.CopyFrom(&node->path);
  path.Append(level);
  node->SetPath(&path);
}

int CEditWindow::IsFileHeldBySimulator(const char* path) {
  BOOL isFree = TRUE;
  DWORD holder = 0;
  IpcQueryFileHolder(path, 3, &isFree, &holder);
  if (!holder) return 0;
  char name[101] = "";
  int size = 100;
  if (!IpcGetProgramName(holder, name, &size)) return 0;
  return strncasecmp(name, "Sorvan", 6) == 0 || strncasecmp(name, "Mirtel", 6) == 0 ? 1 : 0;
}

int CEditWindow::SiblingWindowHasTitle(const char* title) {
  if (!hwnd || !title) return 0;
  for (HWND w = GetWindow(hwnd, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
    if (TitleMatches(w, title)) return 1;
  for (HWND w = GetWindow(hwnd, GW_HWNDFIRST); w && w != hwnd; w = GetWindow(w, GW_HWNDNEXT))
    if (TitleMatches(w, title)) return 1;
  return 0;
}
