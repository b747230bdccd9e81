#include "tivak/dialogs/text_entry_dialog.h"

#include "zovad/dialogs/small_dialogs.h"

int askWindowTitle(HWND owner, const char* caption, std::string* text, int room) {
  CEditLineDlg dialog("", caption, text ? text->c_str() : "", room, true);
  const int result = dialog.DoModal(owner);
  if (result == 1 && text) *text = dialog.GetText();
  return result;
}
