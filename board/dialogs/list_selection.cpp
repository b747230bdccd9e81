/*
 * Derives a list box's state from its line and selection counts and sets the two select buttons by
 * it, and also reads single lines whole.
 */
#include "board/dialogs/list_selection.h"

#include <cstring>

#include "common/dlgbase.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"

int ListSelectionState(CDlgBase& dialog, int id) {
  if (dialog.m_hWnd == nullptr || GetDlgItem(dialog.m_hWnd, id) == nullptr) return PCB_LIST_MISSING;
  const LRESULT count = dialog.GetListCount(id);
  // Tested before the selection, since zero selected of zero lines would otherwise be reported as
  // none selected.
  if (count <= 0) return PCB_LIST_EMPTY;
  const LRESULT selected = dialog.GetListSelCount(id);
  // A negative count, as an error gives, is treated as nothing selected.
  if (selected <= 0) return PCB_LIST_NONE_SELECTED;
  return selected >= count ? PCB_LIST_ALL_SELECTED : PCB_LIST_SOME_SELECTED;
}

void UpdateSelectButtons(CDlgBase& dialog, int listId, int selectAll, int unselectAll) {
  const int state = ListSelectionState(dialog, listId);
  const bool canSelect = state == PCB_LIST_NONE_SELECTED || state == PCB_LIST_SOME_SELECTED || state == PCB_LIST_MISSING;
  const bool canUnselect = state == PCB_LIST_ALL_SELECTED || state == PCB_LIST_SOME_SELECTED || state == PCB_LIST_MISSING;
  if (canSelect) {
    dialog.EnableItem(selectAll);
  } else {
    dialog.DisableItem(selectAll);
  }
  if (canUnselect) {
    dialog.EnableItem(unselectAll);
  } else {
    dialog.DisableItem(unselectAll);
  }
}

std::string ListLineText(CDlgBase& dialog, int id, int index) {
  const LRESULT length = SendDlgItemMessage(dialog.m_hWnd, id, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  // An empty line and the negative result for a bad index both end here, before the length is used
  // as a size.
  if (length <= 0) return std::string();
  std::string line(static_cast<std::size_t>(length) + 1, '\0');
  SendDlgItemMessage(dialog.m_hWnd, id, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(line.data()));
  // Drops the byte added for the terminator, and any excess if the reported length was more than
  // the text.
  line.resize(std::strlen(line.c_str()));
  return line;
}

std::string TextBeforeFirstBlank(const char* text) {
  // Only a space ends the name, not a tab: "R12 left" gives "R12", and a text that begins with a
  // space gives an empty name.
  const char* blank = std::strchr(text, ' ');
  return blank != nullptr ? std::string(text, static_cast<std::size_t>(blank - text)) : std::string(text);
}
