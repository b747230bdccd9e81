// The edit window's side of the design hierarchy that needs no window of
// its own: a level appended to the window's path, the closing of the levels Pop
// leaves, whether a file is held by one of the simulators, and whether
// another window of the same parent carries a title.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/hier_node.h"
#include "schematic/design/schematic.h"
#include "schematic/view/close_page_window.h"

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

int CEditWindow::CloseHierarchyLevels() {
  constexpr int kErrNoLevel = 2602;
  constexpr UINT kMsgCloseIntermediate = 29144;  // "Close all intermediate schematics in hierarchy?"
  constexpr UINT kCaptionEditor = 29055;         // "Tornvik"
  navigation::CHierNode* node = GetHierNode();
  if (!node) return kErrNoLevel;

  // The schematic levels between this one and the level Pop returns to
  // (the root, or the level just below a symbol level) close with it.
  std::vector<CEditWindow*> windows;
  navigation::CHierNode* level = node->parent;
  while (level && level->isSchematic) {
    if (level->depth < 2) break;
    if (level->depth == 2 && level->parent && !level->parent->isSchematic) break;
    if (level->window) windows.push_back(level->window);
    level = level->parent;
  }
  CEditWindow* target = level && level->isSchematic ? level->window : nullptr;
  windows.push_back(this);

  int rc = 0;
  if (windows.size() == 1) {
    if (m_mode == kEditWindowSymbol) {
      CDrevnaApp* app = CDrevnaApp::Get();
      rc = app ? app->CloseSymbolDocuments() : 0;
    } else {
      rc = ClosePageWindow(GetPageContext());
    }
  } else if (MsgBoxYesNoId(kMsgCloseIntermediate, kCaptionEditor, hwnd, 0) == MSGBOX_YES) {
    for (CEditWindow* window : windows) {
      rc = ClosePageWindow(window->GetPageContext());
      if (rc != 0) break;
    }
  } else {
    rc = ClosePageWindow(GetPageContext());
  }
  if (target) {
    if (CDrevnaApp* app = CDrevnaApp::Get()) app->ActivateEditWindow(target);
  }
  return rc;
}
