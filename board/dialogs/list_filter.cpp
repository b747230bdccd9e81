/*
 * Turns each change of the edit box into a new list content or a new current line. OnCommand
 * passes the change to Apply, which lets SelectMatching refill the list for a pattern and then
 * lets ShowNearest move within the lines now shown. A plain name does not touch the enabled flags,
 * so it searches whatever the last pattern left.
 */
#include "board/dialogs/list_filter.h"

#include <strings.h>

#include <cstring>

#include "common/textops.h"
#include "platform/controls/controls.h"

int ListFilter::OnCommand(int id, int notification) {
  const int edit = FilterEditId();
  const int list = FilterListId();
  if (edit < 0 || list < 0 || id != edit || notification != EN_CHANGE) return 0;
  Apply();
  return 1;
}

void ListFilter::Apply() {
  char text[kTextSize] = "";
  m_dialog->GetItemText(FilterEditId(), text, sizeof text);
  if (HasWildcards(text) != 0) SelectMatching(text);
  const int list = FilterListId();
  if (m_dialog->GetVListCount(list) < 1) return;
  char current[kTextSize * 3] = "";
  if (m_dialog->GetVListCurText(list, current) != 0) current[0] = '\0';
  if (strcasecmp(current, text) == 0) return;
  ShowNearest(text, current);
  // Called even when ShowNearest found no line to move to.
  OnFilterChange();
}

int ListFilter::SelectMatching(const char* pattern) {
  DlgListEntry* entries = FilterEntries();
  const int count = entries != nullptr ? FilterEntryCount() : 0;
  const bool all = std::strcmp(pattern, "*") == 0;
  if (pattern[0] != '\0') {
    for (int i = 0; i < count; ++i)
      entries[i].enabled = all || WildcardMatch(pattern, entries[i].text != nullptr ? entries[i].text : "") != 0 ? 1 : 0;
  }
  int selected = 0;
  for (int i = 0; i < count; ++i)
    if (entries[i].enabled != 0) ++selected;
  ShowFilterSelection(entries, count);
  return selected;
}

void ListFilter::ShowFilterSelection(DlgListEntry* entries, int count) {
  m_dialog->LoadVListStrings(FilterListId(), entries, count, 1);
  // The refilled list stands on its first entry.
  for (int i = 0; i < count; ++i)
    if (entries[i].enabled != 0) {
      m_dialog->SetVListCurSel(FilterListId(), 0);
      break;
    }
}

void ListFilter::ShowNearest(const char* text, const char* current) {
  const int list = FilterListId();
  const int count = m_dialog->GetVListCount(list);
  int start = 0;
  // Text that sorts after the current line is searched from the line below it: from C10, typing C2
  // skips C10 and what precedes it. If the current line is not found, the search starts at 0.
  if (strcasecmp(text, current) > 0) {
    for (int i = 0; i < count; ++i) {
      char line[kTextSize * 3] = "";
      m_dialog->GetVListText(list, line, i);
      if (strcasecmp(line, current) == 0) {
        start = i + 1;
        break;
      }
    }
  }
  const std::size_t length = std::strlen(text);
  for (int i = start; i < count; ++i) {
    char line[kTextSize * 3] = "";
    m_dialog->GetVListText(list, line, i);
    if (strncasecmp(line, text, length) == 0) {
      m_dialog->SetVListCurSel(list, i);
      break;
    }
  }
  m_dialog->FocusItem(FilterEditId());
}
