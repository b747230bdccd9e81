// The pin dialogs of a library symbol: the graphic type of new pins ("Pin
// Type", "DLGPINTP"), the electrical rule type of every pin ("Edit Pin
// ERC", "DLGPERC") and all properties of one pin ("Change Pin", "DLGCHGP").
#pragma once

#include <string>
#include <vector>

#include "schematic/dialogs/choice_lists.h"
#include "schematic/dialogs/sch_dialog.h"

class CSymbol;
class CSymbolPin;

class CPinTypeDlg : public CSchDialog {
 public:
  explicit CPinTypeDlg(char letter);
  int OnInitDialog() override;
  int OnButton(int id) override;
  char Letter() const { return m_letter; }

  // The letters of buttons 101 to 112, in button order.
  static const char kLetters[12];

 private:
  char m_letter;
};

class CPinErcDlg : public CSchDialog {
 public:
  struct Entry {
    std::string name;
    char letter;
    int index;  // in the ERC table
  };
  // title: the window's (null or empty: the template's).
  CPinErcDlg(const std::vector<CSymbolPin*>& pins, int readOnly, const char* title = nullptr);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  // Sets every pin whose ERC letter changed: 1 when any did.
  int Apply(const std::vector<CSymbolPin*>& pins) const;
  const std::vector<Entry>& Entries() const { return m_entries; }

 private:
  std::string Line(const Entry& e) const;
  void ShowCurrent();

  std::vector<Entry> m_entries;
  int m_readOnly;
  std::string m_title;
  int m_current = 0;
  CChoiceLists m_lists;
};

class CChangePinDlg : public CSchDialog {
 public:
  // fullEdit: the symbol editor's change command (graphic type, hidden
  // net); the pin placement edits without it.
  CChangePinDlg(CSymbolPin* pin, CSymbol* symbol, int fullEdit);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

 protected:
  // Stores the fields into the pin: false after the warning of a refused
  // name (nothing stored).
  bool StorePin();
  // Edit Attributes: the pin's attributes in the symbol attributes dialog.
  void EditAttributes();
  char Chosen(CChoiceLists::Kind kind) const;
  void SetPinAttribute(int index, const std::string& value, bool createWhenMissing);

  CSymbolPin* m_pin;
  CSymbol* m_symbol;
  int m_fullEdit;
  CChoiceLists m_lists;
  CPinEditorRow m_row;
};

// "Pin List" ("DLGPLIST"): the pins of a symbol walked through in a list,
// each edited as in Change Pin; the fields are stored before another pin
// is shown and on OK. It works on copies of the symbol's pins (the caller
// takes them back after OK); the hidden pins' nets are the symbol's own
// attributes, written as the pins are stored, so Cancel puts them back.
class CPinListDlg : public CChangePinDlg {
 public:
  CPinListDlg(const std::vector<CSymbolPin*>& pins, CSymbol* symbol);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;

 private:
  void FillNames();
  void ShowPin(int index);
  void PutBackNets();

  std::vector<CSymbolPin*> m_pins;
  std::vector<std::string> m_entryNets;  // each hidden pin's net on entry
  int m_index = 0;
};

// The pin ERC editor of symbol ("Edit Pin ERC" on every pin; flags
// CSymbol::kDialogReadOnly shows them only): nonzero when a pin's type
// was changed. What CSymbol::EditPins runs in the editor.
int RunSymbolPinsDialog(CSymbol* symbol, int flags, const char* title);
