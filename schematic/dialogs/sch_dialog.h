// The base of every dialog of the schematic editor: the suite's dialog base
// with a run operation that answers the button that closed the dialog, and
// the filling of list and combo boxes from name pairs.
//
// A dialog class names its template in its constructor (and its help
// context in m_helpId) and overrides the virtual operations of CDlgBase it
// needs: OnInitDialog, OnButton (1 before OK closes the dialog: 0 keeps it
// open), OnCommand (every command first), OnControl (the default command
// handling: Cancel never reaches OnButton; while m_suppressed is set a
// command only asks OnButton(4)), GetPositionRecord (a static DlgPosition of
// the class to remember where the dialog was), OnDrawItem and the others.
#pragma once

#include <string>

#include "common/dlgbase.h"
#include "schematic/libfiles/name_pair.h"

class scalarArray;

// The string-table text of id ("" when the table has none; *found, when
// given, tells which).
std::string DialogText(UINT id, bool* found = nullptr);

// The warning of a dialog asked to act while it runs a nested one.
constexpr UINT kMsgNestedDialogOpen = 13051;  // "Nested dialog must be closed before you can do this."
// What a dialog's OnButton is asked for every command while the dialog
// runs a nested one (m_suppressed set).
constexpr int kBusyCommand = 4;
void WarnNestedDialogOpen(CDlgBase* dlg);

class CSchDialog : public CDlgBase {
 public:
  // modeless: 1 only for a dialog that stays open while the program goes on.
  explicit CSchDialog(int modeless = 0) : CDlgBase(modeless) {}
  ~CSchDialog() override = default;

  // Shows the dialog over owner (null: the program's main window) and
  // answers m_result: the id of the button that closed a modal dialog (0
  // when its window could not be made, as for a missing template), the
  // window of a modeless one. The schematic editor never plays dialogs back
  // from a command file.
  int Run(HWND owner) override;

  // Replaces the pair array in *slot (oldCount entries, every text owned)
  // with one entry per pair of names, each text a copy of the pair's first
  // string, and fills control id with the texts as a combo box (combo set)
  // or a list box. Answers the new count.
  int FillNamePairs(scalarArray* names, int oldCount, CNamePair** slot, int id, int combo);
  // Frees array (nothing for null): the texts of the entries whose second
  // text or flag is set (those made for an alias or a derived entry; a
  // plain entry's text belongs to its library), then the array.
  static void FreeNamePairs(CNamePair* array, int count);

  // A list box filled with the texts of pairs (only the flagged ones when
  // asked) and a combo box with every text: 0 when adding fails.
  using CDlgBase::FillComboBox;
  using CDlgBase::FillListBox;
  int FillListBox(int id, const CNamePair* pairs, int count, int flaggedOnly);
  int FillComboBox(int id, const CNamePair* pairs, int count);
};
