// The typed filter of a dialog's name list: a dialog that shows a list of
// names beside an edit box derives from ListFilter as well as from its
// dialog base and hands it every command first. Typing a pattern with
// wildcards marks the entries whose names match it and the list shows only
// those; typing a plain name moves the list to the first entry that begins
// with it.
#pragma once

#include "common/dlgbase.h"

class ListFilter {
 public:
  // The filter reads and fills the controls of dialog.
  explicit ListFilter(CDlgBase* dialog) : m_dialog(dialog) {}
  virtual ~ListFilter() = default;
  ListFilter(const ListFilter&) = delete;
  ListFilter& operator=(const ListFilter&) = delete;

  // --- what the dialog supplies ---
  // The edit box and the virtual list (negative: the filter is off).
  virtual int FilterEditId() = 0;
  virtual int FilterListId() = 0;
  // The entries (a name, a value and the selected flag, DlgListEntry's
  // enabled field) and their number.
  virtual DlgListEntry* FilterEntries() = 0;
  virtual int FilterEntryCount() = 0;
  // The filter made another entry current.
  virtual void OnFilterChange() {}
  // Hands the entries' selected flags to the list: by default the virtual
  // list is refilled with the selected entries and stands on the first.
  virtual void ShowFilterSelection(DlgListEntry* entries, int count);

  // Acts on a change of the edit box's text only (both ids valid): 1 when
  // it acted.
  int OnCommand(int id, int notification);
  // Reacts to the edit text: a pattern selects the matching entries; then,
  // when the list's current entry differs from the text (without case), the
  // list moves to the nearest entry and the dialog is told.
  void Apply();
  // The selected flags set by pattern (empty: left as they are; "*": every
  // entry; else the entries whose name matches, without case) and the list
  // refilled with the selected entries. How many are selected.
  int SelectMatching(const char* pattern);
  // The first entry of the list that begins with text (without case)
  // becomes current, searched after current's entry when text sorts after
  // current, else from the start; the focus goes back to the edit box.
  void ShowNearest(const char* text, const char* current);

  // Texts are read from the edit box up to this size with the terminator.
  static constexpr int kTextSize = 101;

 private:
  CDlgBase* m_dialog;
};
