#include "tivak/dialogs/text_entry_dialog.h"

#include <cstring>

#include "zovad/dialogs/small_dialogs.h"

int askWindowTitle(HWND owner, const char* caption, std::string* text, int room) {
  CEditLineDlg dialog("", caption, text ? text->c_str() : "", room, true);
  const int result = dialog.DoModal(owner);
  if (result == 1 && text) *text = dialog.GetText();
  return result;
}

const char* shortenPathForTitle(const char* path, const char* directory) {
  if (!path) return path;
  const char* dir = directory ? directory : "";
  std::size_t i = 0;
  while (path[i] && dir[i] && path[i] == dir[i]) ++i;
  if (dir[i] == '\0' && (path[i] == '\\' || path[i] == '/')) return path + i + 1;
  // A path of one character has no drive to drop.
  if (i == 0 || path[0] == '/' || std::strlen(path) < 2) return path;
  return path + 2;
}
