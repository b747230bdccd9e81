// The view lists of a symbol on the attribute list dialog: "Edit Views"
// ("DLGEDVW") edits the name/schematic pairs of a symbol's views, "Show
// Views" ("DLGSHVW") only shows them, and "Select View" ("DLGSELVW") picks
// one entry of a name/value list. Each works on a copy of the list that its
// caller hands over.
#pragma once

#include "schematic/dialogs/attribute_list_dialog.h"

class CPtrDList;
class CSymbol;

class CViewListDlg : public CAttributeListDlg {
 public:
  // showOnly: the "Show Views" template, nothing to save.
  CViewListDlg(CPtrDList* views, const char* title, int showOnly);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  void SaveAttribute() override;
  void ShowCurrent() override;

  static constexpr int kBrowse = 504;
  static constexpr int kValueLabel = 602;

 protected:
  int m_showOnly;
};

class CSelectViewDlg : public CViewListDlg {
 public:
  CSelectViewDlg(CPtrDList* entries, const char* title);

  int OnButton(int id) override;
  int OnCommand(int id, WPARAM wParam) override;
  void SaveAttribute() override {}
  void ShowCurrent() override;
};

// The view to descend into among the views of a symbol that has several:
// the index of the chosen entry, -1 after Cancel.
int ChooseViewDialog(const CPtrDList& views);
// The implementation list editor of symbol ("Edit Views", or "Show Views"
// with flags CSymbol::kDialogReadOnly) on a copy of its views, which
// replace the symbol's on OK: 0 when the list was replaced, 1 otherwise.
// What CSymbol::EditImplementations runs in the editor.
int RunSymbolViewsDialog(CSymbol* symbol, int flags, const char* title);
